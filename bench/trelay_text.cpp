// setxfer-trelay-text: the lines of an exported text in the TRELAY layout,
// for the whole-process comparison of the TRELAY importer.
//
//   setxfer-trelay-text EXPORTED.txt OUT.txt
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "support/trelay_order.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: setxfer-trelay-text EXPORTED.txt OUT.txt\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "setxfer-trelay-text: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string exported{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::ofstream out(argv[2], std::ios::binary);
  out << setxfer::test::trelay_text(exported);
  out.close();
  if (!out) {
    std::fprintf(stderr, "setxfer-trelay-text: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
