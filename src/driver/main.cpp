// setxfer: converts generator-protection relay settings between the relay's
// settings file (.dat) and the ASPEN relay-database text (.txt).
#include <iostream>
#include <string>
#include <vector>

#include "driver/cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  return setxfer::run_cli(args, std::cin, std::cout, std::cerr);
}
