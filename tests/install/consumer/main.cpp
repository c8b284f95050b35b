// A user of the installed library: exports a settings file given on the
// command line and prints the number of setting lines.
#include <export/export.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  const std::string dat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const setxfer::ExportResult r = setxfer::export_settings(dat);
  if (!r.ok) {
    std::cerr << r.error << "\n";
    return 1;
  }
  size_t lines = 0;
  for (char c : r.text) lines += c == '\n';
  std::cout << lines << "\n";
  return 0;
}
