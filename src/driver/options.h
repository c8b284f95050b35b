// The command line's options: leading arguments that start with "--", read
// by one parser from one table. An option is a flag, a flag that takes the
// argument after it (--set), or an answer to the overwrite question (--yes,
// --no); a flag may name a command, which then says how many files it
// takes, which other flags go with it, and whether --yes or --no does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/console.h"
#include "driver/output.h"

namespace setxfer {

// The flags, one bit each.
enum class Flag : uint16_t {
  None = 0,
  Each = 1 << 0,
  Json = 1 << 1,
  Table = 1 << 2,
  Diff = 1 << 3,
  Check = 1 << 4,
  Fingerprint = 1 << 5,
  Report = 1 << 6,
  IgnoreTexts = 1 << 7,
  Long = 1 << 8,
  Set = 1 << 9,
};
constexpr Flag operator|(Flag a, Flag b) { return Flag(uint16_t(a) | uint16_t(b)); }
constexpr bool any(Flag a, Flag b) { return (uint16_t(a) & uint16_t(b)) != 0; }

// The options of one command line.
struct Options {
  std::string program;  // args[0]
  Overwrite answer = Overwrite::Ask;
  Flag flags = Flag::None;
  std::vector<std::string> values;  // the arguments of the options that take one (--set), in order
  std::vector<std::string> files;   // the arguments after the options

  bool has(Flag f) const { return any(flags, f); }
};

// What a command is and how it runs: the flags that may go with the one
// that names it, its number of files, whether --yes and --no go with it,
// and whether it writes a document (JSON, CSV, lines for a script) on
// standard output (with --json every command does).
struct Command {
  Flag with = Flag::None;
  size_t min_files = 1;
  size_t max_files = SIZE_MAX;
  bool answers = false;
  bool document = false;
  int (*run)(const Options&, Console&) = nullptr;
};

// One option, a row of the table of options (options.cpp, in the order of
// --help): its name, its flag (none for an answer) or the answer it
// gives, whether it takes the argument after it (and may then be given more
// than once), the lines --help gives it, and the command it names, if any.
struct OptionRow {
  std::string_view name;
  Flag flag = Flag::None;
  Overwrite answer = Overwrite::Ask;
  bool takes_value = false;
  std::string_view help = {};
  std::optional<Command> command = std::nullopt;
};

// The options of a command line and the command they make, when its leading
// arguments are options that form one: the plain conversion (--yes or --no
// alone), or the one command named, with flags that go with it and as many
// files as it takes. Otherwise (no option, an option twice, options that do
// not go together, the wrong number of files) nothing: the arguments are
// then all file names, as the plain command line takes them.
struct Parsed {
  Options options;
  const Command* command;
};
std::optional<Parsed> parse_options(const std::vector<std::string>& args);

// The options part of --help: each option's lines, then --help and --version.
std::string options_help();

}  // namespace setxfer
