// setxfer-trelay-refs OUTPUT: writes the place of every TRELAY row element's
// catalogue line, in reading order, as the initialiser rows that the
// importer compiles in (src/import/trelay_refs.h). Run by the build.
#include <cstdio>
#include <string>
#include <vector>

#include "driver/files.h"
#include "import/trelay_refs.h"
#include "import/trelay_sequences.h"

// The text as a comment can hold it: printable characters, no backslash
// (which at the end of the line would join the next line to the comment).
std::string comment(const std::string& s) {
  std::string c;
  for (char ch : s) c += (ch >= 0x20 && ch < 0x7f && ch != '\\') ? ch : '?';
  return c;
}

int main(int argc, char** argv) {
  using namespace setxfer::trelay;
  if (argc != 2) {
    std::fputs("usage: setxfer-trelay-refs OUTPUT\n", stderr);
    return 2;
  }
  const std::vector<RefPlace> places = resolve_places();
  std::string out = "// Written by setxfer-trelay-refs from the catalogue and the TRELAY sequence.\n";
  size_t at = 0;
  for (const Group& g : trelay_groups()) {
    for (const Row& row : g.rows) {
      for (size_t e = 0; e < row.elements.count; ++e, ++at) {
        const RefPlace& p = places[at];
        Ref ref;
        set_place(ref, p);
        out += "{" + std::to_string(p.group) + ", " + std::to_string(p.line) + ", " + std::to_string(p.record) + ", " + (p.slow_check ? "true" : "false") + "},";
        out += "  // " + comment(std::string(row.key.view()) + ": " + (p.group < 0 ? "no catalogue line" : ref.name())) + "\n";
      }
    }
  }
  // Replaced only by a complete table, so that a failed run leaves none half written.
  const std::string error = setxfer::write_replacing(argv[1], out);
  if (!error.empty()) {
    std::fprintf(stderr, "setxfer-trelay-refs: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
