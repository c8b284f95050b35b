// The setxfer command line: the banner, then the command its leading
// options name (options.h, one file per command: cmd_*.cpp), --help,
// --version, or the plain conversion (direction by the input's name, the
// "64RC" refusal, output names, the overwrite question, the closing
// message). A thin layer over the library; the console is a parameter so
// that tests can drive it in process.
#pragma once

#include <string>
#include <vector>

#include "driver/console.h"

namespace setxfer {

// args[0] is the program name. Returns the process exit status.
int run_cli(const std::vector<std::string>& args, Console& console);

}  // namespace setxfer
