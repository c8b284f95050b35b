// setxfer: converts generator-protection relay settings between the relay's
// settings file (.dat) and the ASPEN relay-database text (.txt).
#include <cstdio>
#include <string>
#include <vector>

#include "driver/cli.h"
#include "driver/console.h"
#include "driver/files.h"

int main(int argc, char** argv) {
  // Every message is written whole and flushed at once, so standard output
  // needs no buffer of its own.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  setxfer::reserve_standard_streams();
  std::vector<std::string> args(argv, argv + argc);
  setxfer::StdioConsole console;
  return setxfer::run_cli(args, console);
}
