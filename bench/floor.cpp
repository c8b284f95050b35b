// The floor for the whole-process comparison: a program built like setxfer
// that does only the file work a conversion cannot avoid. It reads the input
// file whole and writes an output of the given size, filled from the input
// bytes, with one write, and prints nothing.
//
//   setxfer-floor INPUT OUTPUT SIZE
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: setxfer-floor INPUT OUTPUT SIZE\n", stderr);
    return 2;
  }
  std::FILE* in = std::fopen(argv[1], "rb");
  if (!in) return 1;
  std::string input;
  char buf[65536];
  for (size_t got; (got = std::fread(buf, 1, sizeof buf, in)) > 0;) input.append(buf, got);
  std::fclose(in);
  if (input.empty()) input.push_back('\0');

  const size_t size = std::strtoul(argv[3], nullptr, 10);
  std::string output;
  output.reserve(size);
  while (output.size() < size) output.append(input, 0, size - output.size());

  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) return 1;
  const bool ok = std::fwrite(output.data(), 1, output.size(), out) == output.size();
  return std::fclose(out) == 0 && ok ? 0 : 1;
}
