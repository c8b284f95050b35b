// The floor for the whole-process comparison: a program built like setxfer
// that does only the file work a conversion cannot avoid. It reads the input
// file whole and writes an output of the given size, filled from the input
// bytes, with one write, and prints nothing; given several files, it does
// the same for each in turn. An output named "-" is standard output.
//
//   setxfer-floor INPUT OUTPUT SIZE [INPUT OUTPUT SIZE ...]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool convert(const char* in_name, const char* out_name, size_t size) {
  std::FILE* in = std::fopen(in_name, "rb");
  if (!in) return false;
  std::string input;
  char buf[65536];
  for (size_t got; (got = std::fread(buf, 1, sizeof buf, in)) > 0;) input.append(buf, got);
  std::fclose(in);
  if (input.empty()) input.push_back('\0');

  std::string output;
  output.reserve(size);
  while (output.size() < size) output.append(input, 0, size - output.size());

  const bool to_stdout = std::string_view(out_name) == "-";
  std::FILE* out = to_stdout ? stdout : std::fopen(out_name, "wb");
  if (!out) return false;
  const bool ok = std::fwrite(output.data(), 1, output.size(), out) == output.size();
  return (to_stdout ? std::fflush(out) : std::fclose(out)) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || (argc - 1) % 3 != 0) {
    std::fputs("usage: setxfer-floor INPUT OUTPUT SIZE [INPUT OUTPUT SIZE ...]\n", stderr);
    return 2;
  }
  int status = 0;
  for (int i = 1; i + 2 < argc; i += 3) {
    if (!convert(argv[i], argv[i + 1], std::strtoul(argv[i + 2], nullptr, 10))) status = 1;
  }
  return status;
}
