// setxfer-trelay: a text in the exporter's own layout rewritten in the
// TRELAY layout (the same setting lines after the thirteen-line TRELAY
// heading, grouped by function key and sorted by name), on standard output.
//   setxfer-trelay OWN.txt > TRELAY.txt
// The input must import as it stands, and the TRELAY text written imports to
// the same settings (the two importers leave a few bytes that no setting
// carries apart); otherwise nothing is written and the status is 1.
#include <setxfer/setxfer.h>

#include <cstdio>
#include <string>

#include <vector>

#include "driver/files.h"
#include "driver/platform.h"
#include "support/trelay_order.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

int wmain(int argc, wchar_t** argv) {
  // The text goes out as bytes, the same on every system.
  _setmode(_fileno(stdout), _O_BINARY);
#else
int main(int argc, char** argv) {
#endif
  using namespace setxfer;
  const std::vector<std::string> args = program_arguments(argc, argv);
  if (args.size() != 2 || args[1].empty() || args[1][0] == '-') {
    std::fputs("usage: setxfer-trelay OWN.txt > TRELAY.txt\n", stderr);
    return 2;
  }
  const std::string& name = args[1];
  const InputRead in = read_input(name, kInputLimit);
  if (in.state != InputRead::State::Read) {
    std::fprintf(stderr, "setxfer-trelay: %s: %s\n", name.c_str(),
                 in.state == InputRead::State::TooLarge ? "larger than 64 MiB" : "cannot be read");
    return 1;
  }
  const ImportResult own = import_text(in.bytes);
  if (!own.ok) {
    for (const Finding& f : own.findings) std::fprintf(stderr, "setxfer-trelay: %s: %s\n", name.c_str(), f.message().c_str());
    if (own.error_kind != ErrorKind::RefusedValues) {
      std::fprintf(stderr, "setxfer-trelay: %s: %s\n", name.c_str(), own.error.c_str());
    }
    return 1;
  }
  // The lines as the exporter writes them for the file the text stands for.
  const std::string trelay = test::trelay_text(export_settings(own.settings_file).text);
  const ImportResult back = import_text(trelay);
  if (!back.ok || !compare_settings(back.settings_file, own.settings_file).diffs.empty()) {
    std::fprintf(stderr, "setxfer-trelay: %s: the TRELAY text does not import to the same settings\n", name.c_str());
    return 1;
  }
  if (!write_whole(stdout, trelay)) {
    std::fputs("setxfer-trelay: cannot write standard output\n", stderr);
    return 1;
  }
  return 0;
}
