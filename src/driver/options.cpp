// The command line's options; see options.h.
#include "driver/options.h"

#include <algorithm>
#include <array>

#include "driver/commands.h"

namespace setxfer {
namespace {

// The plain conversion, with --yes or --no and no other option.
constexpr Command kConversion{Flag::None, 1, 2, true, false, run_answered_conversion};

const std::array kRows{
    OptionRow{"--yes", Flag::None, Overwrite::Yes, false,
              "  --yes, --no        answer the overwrite question in advance: replace, or keep the existing output\n",
              std::nullopt},
    OptionRow{"--no", Flag::None, Overwrite::No, false, "", std::nullopt},
    OptionRow{"--each", Flag::Each, Overwrite::Ask, false,
              "  --each FILE...     convert every file to its default output name; an existing output is kept\n"
              "                     unless --yes is given; one line per file and a count line\n",
              Command{Flag::None, 1, SIZE_MAX, true, false, run_each}},
    OptionRow{"--json", Flag::Json, Overwrite::Ask, false,
              "  --json FILE        the settings of a .dat or .txt as one JSON document\n",
              Command{Flag::None, 1, 1, false, true, run_json}},
    OptionRow{"--diff", Flag::Diff, Overwrite::Ask, false,
              "  --diff --json A B  the comparison as one JSON document\n",
              Command{Flag::Json | Flag::IgnoreTexts, 2, 2, false, false, run_diff}},
    OptionRow{"--check", Flag::Check, Overwrite::Ask, false,
              "  --check --json     the findings of --check as one JSON document\n",
              Command{Flag::Json, 1, SIZE_MAX, false, false, run_check}},
    OptionRow{"--table", Flag::Table, Overwrite::Ask, false,
              "  --table FILE...    one CSV table: a row per setting, a column per file, whether all agree\n",
              Command{Flag::Long, 1, SIZE_MAX, false, true, run_table}},
    OptionRow{"--ignore-texts", Flag::IgnoreTexts, Overwrite::Ask, false,
              "  --diff --ignore-texts A B  compare without the identification texts (date, author, comment ...)\n",
              std::nullopt},
    OptionRow{"--fingerprint", Flag::Fingerprint, Overwrite::Ask, false,
              "  --fingerprint FILE...      the fingerprint of each file's protection settings, as sha256sum writes\n",
              Command{Flag::None, 1, SIZE_MAX, false, true, run_fingerprint}},
    OptionRow{"--report", Flag::Report, Overwrite::Ask, false,
              "  --report FILE [OTHER] OUT.html  a settings sheet (with OTHER: a comparison) as one HTML page\n",
              Command{Flag::IgnoreTexts, 2, 3, true, false, run_report}},
    OptionRow{"--long", Flag::Long, Overwrite::Ask, false,
              "  --table --long FILE...  one CSV table: a row per file and setting (file, id, number, key, name, value, unit)\n",
              std::nullopt},
    OptionRow{"--set", Flag::Set, Overwrite::Ask, true,
              "  --set KEY:NAME=VALUE FILE...  change settings of .dat files in place (--set may be given more than once)\n",
              Command{Flag::None, 1, SIZE_MAX, true, false, run_set}},
};

const OptionRow* row_named(std::string_view name) {
  const auto it = std::find_if(kRows.begin(), kRows.end(), [&](const OptionRow& r) { return r.name == name; });
  return it == kRows.end() ? nullptr : &*it;
}

// The command the flags name: the one whose own flag is among them, with
// only flags that go with it beside it; nothing when there is none.
const Command* command_of(Flag flags) {
  if (flags == Flag::None) return &kConversion;
  for (const OptionRow& r : kRows) {
    if (!r.command || !any(flags, r.flag)) continue;
    if (!any(flags, Flag(~uint16_t(r.flag | r.command->with)))) return &*r.command;
  }
  return nullptr;
}

}  // namespace

std::span<const OptionRow> option_rows() { return kRows; }

std::optional<Parsed> parse_options(const std::vector<std::string>& args) {
  Options o;
  o.program = args.empty() ? std::string() : args[0];
  size_t i = 1;
  for (; i < args.size(); ++i) {
    const OptionRow* row = row_named(args[i]);
    if (!row) break;
    if (row->takes_value) {
      // Without its argument it is no option: the file names start with it.
      if (i + 1 == args.size()) break;
      o.values.push_back(args[++i]);
      o.flags = o.flags | row->flag;
    } else if (row->answer != Overwrite::Ask) {
      if (o.answer != Overwrite::Ask) return std::nullopt;
      o.answer = row->answer;
    } else {
      if (o.has(row->flag)) return std::nullopt;
      o.flags = o.flags | row->flag;
    }
  }
  if (i == 1) return std::nullopt;
  o.files.assign(args.begin() + static_cast<long>(i), args.end());
  const Command* command = command_of(o.flags);
  if (!command) return std::nullopt;
  if (o.answer != Overwrite::Ask && !command->answers) return std::nullopt;
  if (o.files.size() < command->min_files || o.files.size() > command->max_files) return std::nullopt;
  return Parsed{std::move(o), command};
}

std::string options_help() {
  std::string help = "Options, each before the file names:\n";
  for (const OptionRow& r : kRows) help += r.help;
  help +=
      "  --help, -h         this text\n"
      "  --version          the program's version\n";
  return help;
}

}  // namespace setxfer
