// The commands of the command line, one file each (cmd_*.cpp), each run
// with the options that name it (see options.h). Each returns the run's exit
// status.
#pragma once

#include "driver/console.h"
#include "driver/options.h"

namespace setxfer {

// The documents' format version; later versions may add keys, never remove
// or change one.
inline constexpr int kDocumentVersion = 1;

// The plain conversion: args[0] is the program name, then one to three file
// names (cmd_convert.cpp).
int run_conversion(const std::vector<std::string>& args, Overwrite answer, Console& con);
// The same with --yes or --no before one or two file names.
int run_answered_conversion(const Options& o, Console& con);

int run_each(const Options& o, Console& con);         // --each FILE... (cmd_each.cpp)
int run_check(const Options& o, Console& con);        // --check [--json] FILE... (cmd_check.cpp)
int run_diff(const Options& o, Console& con);         // --diff [--json] [--ignore-texts] A B (cmd_diff.cpp)
int run_json(const Options& o, Console& con);         // --json FILE (cmd_listing.cpp)
int run_table(const Options& o, Console& con);        // --table [--long] FILE... (cmd_listing.cpp)
int run_fingerprint(const Options& o, Console& con);  // --fingerprint FILE... (cmd_listing.cpp)
int run_report(const Options& o, Console& con);       // --report [--ignore-texts] FILE [OTHER] OUT (cmd_report.cpp)
int run_set(const Options& o, Console& con);          // --set KEY:NAME=VALUE... FILE... (cmd_set.cpp)

}  // namespace setxfer
