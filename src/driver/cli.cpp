// The command line; see cli.h. The banner, then the command the options
// name (options.h), --help, --version, or the plain conversion.
#include "driver/cli.h"

#include <optional>

#include "driver/commands.h"
#include "driver/options.h"
#include "driver/output.h"

namespace setxfer {
namespace {

constexpr const char* kBanner = "Version: K-4172V00.00.01";
constexpr const char* kUsage =
    "\nUsage: setxfer.exe aaa.dat(.txt) bbb.txt(.dat) or  setxfer.exe bbb.dat(.txt)\n";
constexpr const char* kDiffHelp =
    "       setxfer --diff aaa.dat(.txt) bbb.dat(.txt)   compare two relays' settings\n"
    "       setxfer --check aaa.dat(.txt) ...            check files, write nothing\n";
constexpr const char* kVersionLine = "setxfer " SETXFER_VERSION;

// The command line's run, before its writes to standard output are judged.
int run_command(const std::vector<std::string>& args, Console& con) {
  const std::optional<Parsed> parsed = parse_options(args);
  // Where a document goes to standard output, nothing else does.
  if (parsed && (parsed->command->document || parsed->options.has(Flag::Json))) {
    say_err(con, kBanner);
  } else {
    say_out(con, kBanner);
  }
  if (parsed) return parsed->command->run(parsed->options, con);
  if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
    con.out(std::string(kUsage) + kDiffHelp + options_help());
    return 0;
  }
  if (args.size() == 2 && args[1] == "--version") {
    say_out(con, kVersionLine);
    return 0;
  }
  if (args.size() < 2 || args.size() > 4) {
    con.err(kUsage);
    return -1;
  }
  return run_conversion(args, Overwrite::Ask, con);
}

}  // namespace

int run_cli(const std::vector<std::string>& args, Console& con) {
  const int status = run_command(args, con);
  // A message or document that was not written whole fails the run.
  if (con.out_failed()) {
    con.err("setxfer: cannot write standard output: " + con.out_failure() + "\n");
    return -1;
  }
  return con.err_failed() ? -1 : status;
}

}  // namespace setxfer
