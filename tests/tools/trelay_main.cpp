// setxfer-trelay: reorders an exported text into the TRELAY layout, for fuzz
// seeds and hand tests.   setxfer-trelay EXPORTED.txt > TRELAY.txt
#include <fstream>
#include <iostream>
#include <sstream>

#include "support/trelay_order.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: setxfer-trelay EXPORTED.txt > TRELAY.txt\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "setxfer-trelay: cannot open " << argv[1] << "\n";
    return 1;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::cout << setxfer::test::trelay_text(ss.str());
  return 0;
}
