// The command line's options; see options.h.
#include "driver/options.h"

#include <algorithm>
#include <array>

#include "driver/commands.h"

namespace setxfer {
namespace {

// The plain conversion, with --yes or --no and no other option.
constexpr Command kConversion{.max_files = 2, .answers = true, .run = run_answered_conversion};

// A row without a command only adds to another: its flag must stand in the `with` of a command's
// row, or command_of() finds no command for it. A new flag needs its own bit in Flag as well as
// its row here.
constexpr std::array kRows{
    OptionRow{.name = "--yes",
              .answer = Overwrite::Yes,
              .help = "  --yes, --no        answer the overwrite question in advance: replace, or keep the existing output\n"},
    OptionRow{.name = "--no", .answer = Overwrite::No},
    OptionRow{.name = "--each",
              .flag = Flag::Each,
              .help = "  --each FILE...     convert every file to its default output name; an existing output is kept\n"
                      "                     unless --yes is given; one line per file and a count line\n",
              .command = Command{.answers = true, .run = run_each}},
    OptionRow{.name = "--json",
              .flag = Flag::Json,
              .help = "  --json FILE        the settings of a .dat or .txt as one JSON document\n",
              .command = Command{.max_files = 1, .document = true, .run = run_json}},
    OptionRow{.name = "--diff",
              .flag = Flag::Diff,
              .help = "  --diff --json A B  the comparison as one JSON document\n",
              .command = Command{.with = Flag::Json | Flag::IgnoreTexts, .min_files = 2, .max_files = 2, .run = run_diff}},
    OptionRow{.name = "--check",
              .flag = Flag::Check,
              .help = "  --check --json     the findings of --check as one JSON document\n",
              .command = Command{.with = Flag::Json, .run = run_check}},
    OptionRow{.name = "--table",
              .flag = Flag::Table,
              .help = "  --table FILE...    one CSV table: a row per setting, a column per file, whether all agree\n",
              .command = Command{.with = Flag::Long, .document = true, .run = run_table}},
    OptionRow{.name = "--ignore-texts",
              .flag = Flag::IgnoreTexts,
              .help = "  --diff --ignore-texts A B  compare without the identification texts (date, author, comment ...)\n"},
    OptionRow{.name = "--fingerprint",
              .flag = Flag::Fingerprint,
              .help = "  --fingerprint FILE...      the fingerprint of each file's protection settings, as sha256sum writes\n",
              .command = Command{.document = true, .run = run_fingerprint}},
    OptionRow{.name = "--report",
              .flag = Flag::Report,
              .help = "  --report FILE [OTHER] OUT.html  a settings sheet (with OTHER: a comparison) as one HTML page\n",
              .command = Command{.with = Flag::IgnoreTexts, .min_files = 2, .max_files = 3, .answers = true, .run = run_report}},
    OptionRow{.name = "--long",
              .flag = Flag::Long,
              .help = "  --table --long FILE...  one CSV table: a row per file and setting (file, id, number, key, name, value, unit)\n"},
    OptionRow{.name = "--set",
              .flag = Flag::Set,
              .takes_value = true,
              .help = "  --set KEY:NAME=VALUE FILE...  change settings of .dat files in place (--set may be given more than once)\n",
              .command = Command{.answers = true, .run = run_set}},
};

// The whole argument must equal the name; there are no short forms and no "--name=value". The
// pointer leads into the constant table, so it stays valid.
const OptionRow* row_named(std::string_view name) {
  const auto it = std::find_if(kRows.begin(), kRows.end(), [&](const OptionRow& r) { return r.name == name; });
  return it == kRows.end() ? nullptr : &*it;
}

// The command the flags name: the one whose own flag is among them, with
// only flags that go with it beside it; nothing when there is none.
const Command* command_of(Flag flags) {
  // parse_options() has already turned away a line without options, so no flags here means that
  // only --yes or --no was given.
  if (flags == Flag::None) return &kConversion;
  for (const OptionRow& r : kRows) {
    if (!r.command || !any(flags, r.flag)) continue;
    // Masks out the row's own flag and its companions; a bit left over rules the row out. --diff
    // --json is 0x08 | 0x02 = 0x0A: the --json row allows 0x02 and leaves 0x08, so the search goes
    // on; the --diff row allows 0x8A and leaves nothing, so its command is taken.
    if (!any(flags, Flag(~uint16_t(r.flag | r.command->with)))) return &*r.command;
  }
  // Reached when no row covers all the flags: --json --table (neither allows the other), or --long
  // alone, which names no command.
  return nullptr;
}

}  // namespace

std::optional<Parsed> parse_options(const std::vector<std::string>& args) {
  Options o;
  o.program = args.empty() ? std::string() : args[0];
  size_t i = 1;
  for (; i < args.size(); ++i) {
    const OptionRow* row = row_named(args[i]);
    // The first argument that is not in the table ends the options, so a "--yes" after a file name
    // is itself a file name.
    if (!row) break;
    if (row->takes_value) {
      // Without its argument it is no option: the file names start with it.
      if (i + 1 == args.size()) break;
      // The next argument is taken whatever it looks like, even "--yes", and the loop's own step
      // then passes it. Repeating the option is allowed: the values pile up in order while the
      // flag's bit stays the same.
      o.values.push_back(args[++i]);
      o.flags = o.flags | row->flag;
    } else if (row->answer != Overwrite::Ask) {
      // A second answer is refused even when it repeats the first: --yes --yes fails as --yes --no
      // does.
      if (o.answer != Overwrite::Ask) return std::nullopt;
      o.answer = row->answer;
    } else {
      if (o.has(row->flag)) return std::nullopt;
      o.flags = o.flags | row->flag;
    }
  }
  // Also catches an empty argument list, for which begin() + 1 below would lie past the end.
  if (i == 1) return std::nullopt;
  // The list may come out empty here; the minimum number of files, at least 1 for each command,
  // refuses it below.
  o.files.assign(args.begin() + static_cast<long>(i), args.end());
  const Command* command = command_of(o.flags);
  if (!command) return std::nullopt;
  if (o.answer != Overwrite::Ask && !command->answers) return std::nullopt;
  if (o.files.size() < command->min_files || o.files.size() > command->max_files) return std::nullopt;
  // The command points into the constant tables, not into the options, so it outlives the moved
  // Options.
  return Parsed{std::move(o), command};
}

std::string options_help() {
  std::string help = "Options, each before the file names:\n";
  // A row without help text adds nothing: --no is described in the lines of --yes.
  for (const OptionRow& r : kRows) help += r.help;
  help +=
      "  --help, -h         this text\n"
      "  --version          the program's version\n";
  return help;
}

}  // namespace setxfer
