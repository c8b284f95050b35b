// setxfer: converts generator-protection relay settings between the relay's
// settings file (.dat) and the ASPEN relay-database text (.txt).
#include <cstdio>
#include <string>
#include <vector>

#include "driver/cli.h"
#include "driver/console.h"
#include "driver/files.h"
#include "driver/platform.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

int wmain(int argc, wchar_t** argv) {
  // Documents are the same bytes as on every system; the console writes the
  // line ends of messages itself.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#else
int main(int argc, char** argv) {
#endif
  // Every message is written whole and flushed at once, so standard output
  // needs no buffer of its own.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  setxfer::reserve_standard_streams();
  const std::vector<std::string> args = setxfer::program_arguments(argc, argv);
  setxfer::StdioConsole console;
  return setxfer::run_cli(args, console);
}
