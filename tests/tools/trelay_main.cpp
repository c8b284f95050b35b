// setxfer-trelay: reorders an exported text into the TRELAY layout, for fuzz
// seeds and hand tests.   setxfer-trelay EXPORTED.txt > TRELAY.txt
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
  const std::vector<std::string> args = setxfer::program_arguments(argc, argv);
  if (args.size() != 2) {
    std::fputs("usage: setxfer-trelay EXPORTED.txt > TRELAY.txt\n", stderr);
    return 2;
  }
  const setxfer::InputRead text = setxfer::read_input(args[1], setxfer::kInputLimit);
  if (text.state != setxfer::InputRead::State::Read) {
    std::fprintf(stderr, "setxfer-trelay: cannot open %s\n", args[1].c_str());
    return 1;
  }
  return setxfer::write_whole(stdout, setxfer::test::trelay_text(text.bytes)) ? 0 : 1;
}
