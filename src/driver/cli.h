// The setxfer command line: banner, arguments, direction by the input's
// name, the "64RC" refusal, output names, the overwrite question, the
// conversion and its closing message. A thin layer over export_settings()
// and import_text(); the console is a parameter so that tests can drive it
// in process.
#pragma once

#include <string>
#include <vector>

#include "driver/console.h"

namespace setxfer {

// args[0] is the program name. Returns the process exit status (0 or -1).
int run_cli(const std::vector<std::string>& args, Console& console);

}  // namespace setxfer
