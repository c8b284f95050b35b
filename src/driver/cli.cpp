// The command line; see cli.h.
#include "driver/cli.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "compare/compare.h"
#include "driver/files.h"
#include "export/export.h"
#include "formats/settings_file.h"
#include "formats/text_layout.h"
#include "import/import.h"

namespace setxfer {
namespace {

constexpr const char* kBanner = "Version: K-4172V00.00.01";
constexpr const char* kUsage =
    "\nUsage: setxfer.exe aaa.dat(.txt) bbb.txt(.dat) or  setxfer.exe bbb.dat(.txt)\n";
constexpr const char* kDiffHelp =
    "       setxfer --diff aaa.dat(.txt) bbb.dat(.txt)   compare two relays' settings\n"
    "       setxfer --check aaa.dat(.txt) ...            check files, write nothing\n";
constexpr const char* kRcNotice = "Please use higher version of Relvio software for file conversion.";
constexpr const char* kWrongTypes = "Fileconversion did not take place at this time!!Enter the correct filetypes!!";
constexpr const char* kCannotOpen = "The input file cannot be opened or does not exsist.";
constexpr const char* kOverwrite = "File already exists, do you want to overwrite? (y/n):";
constexpr const char* kAskAgain = "Please enter y or n: ";
constexpr const char* kRefused = "Run the program with different output filename.";
constexpr const char* kNotAspen = "The .txt file is not in ASPEN format.";
constexpr const char* kTextDone = "A new ASPEN .txt file has been created.";
constexpr const char* kDatDone = "A new corvane .dat file has been created.";

// Inputs holding these four characters are declined.
constexpr std::string_view kRc = "64RC";

// Room for any text the importers read to their last line; larger inputs are
// read only this far.
constexpr size_t kTextLimit = size_t{64} << 20;

bool holds(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

std::string replace_first(std::string s, const char* from, const char* to) {
  const size_t p = s.find(from);
  if (p != std::string::npos) s.replace(p, std::char_traits<char>::length(from), to);
  return s;
}

// One message line, written and flushed at once.
void say_out(Console& con, std::string text) {
  text += '\n';
  con.out(text);
}
void say_err(Console& con, std::string text) {
  text += '\n';
  con.err(text);
}

// The input of a conversion, read once: the bytes the conversion needs, and
// whether it holds "64RC" from `from` to its end.
struct Input {
  bool opened = false;
  std::optional<std::string> bytes;  // at most the conversion's limit; none if unreadable
  bool holds_rc = false;
};

Input read_input(const std::string& name, size_t limit, size_t from) {
  Input in;
  // One byte more than the conversion needs tells whether that is the whole file.
  in.bytes = read_prefix(name, limit + 1);
  if (!in.bytes) {
    in.opened = can_open(name);
    if (in.opened) in.holds_rc = file_contains(name, from, kRc);
    return in;
  }
  in.opened = true;
  const std::string_view head(*in.bytes);
  in.holds_rc = head.find(kRc, from) != std::string_view::npos;
  if (head.size() > limit) {
    // A larger file is searched on to its end in chunks, from where a match
    // could still start, and only its first `limit` bytes are kept.
    if (!in.holds_rc) in.holds_rc = file_contains(name, std::max(from, head.size() - (kRc.size() - 1)), kRc);
    in.bytes->resize(limit);
  }
  return in;
}

// The overwrite dialogue. The end of standard input counts as "n".
bool may_overwrite(Console& con) {
  con.out(kOverwrite);
  std::string word;
  if (!con.read_word(word)) return false;
  while (word != "Y" && word != "y" && word != "N" && word != "n") {
    con.out(kAskAgain);
    con.get();
    if (!con.read_word(word)) return false;
  }
  return word == "Y" || word == "y";
}

// Whether the conversion may write `output`: a file that is there is the
// input's own name (refused) or is replaced only when the user says so.
bool may_write(const std::string& input, const std::string& output, Console& con) {
  if (!can_open(output)) return true;
  if (same_file(input, output)) {
    say_err(con, output + ": the output file is the input file");
    return false;
  }
  if (!may_overwrite(con)) {
    say_out(con, kRefused);
    return false;
  }
  return true;
}

// Status of a finished conversion: write the output, or report why not.
int finish(const std::string& output, const std::string& bytes, const char* done, Console& con) {
  const std::string problem = write_replacing(output, bytes);
  if (!problem.empty()) {
    say_err(con, problem);
    return -1;
  }
  say_out(con, done);
  return 0;
}

// What an import found, one line each on standard error: the refused values
// and the values that do not read back, then the line out of step, if any.
// False when the text was not converted.
bool report_import(const std::string& name, const ImportResult& res, Console& con) {
  for (const Finding& f : res.findings) say_err(con, name + ": " + f.message());
  if (!res.error.empty()) say_err(con, name + ": " + res.error);
  return res.ok;
}

// The first line of a text, without its line end, against the ASPEN heading.
bool aspen_heading(std::string_view text) {
  const size_t lf = text.find('\n');
  std::string_view first = text.substr(0, lf);
  if (lf != std::string::npos && !first.empty() && first.back() == '\r') first.remove_suffix(1);
  return first == kAspenFirstLine;
}

// `file` holds the input's first bytes (none when it could not be read).
int run_export(const std::vector<std::string>& args, const std::optional<std::string>& file, Console& con) {
  std::string input;
  std::string output;
  if (args.size() == 3) {
    input = args[1];
    output = args[2];
    if (!holds(output, ".txt")) {
      say_out(con, kWrongTypes);
      return 0;
    }
  } else if (args.size() == 2) {
    input = args[1];
    output = replace_first(input, ".dat", ".txt");
  }
  if (input.empty() || !file) {
    say_out(con, kCannotOpen);
    return -1;
  }
  if (!may_write(input, output, con)) return -1;
  const ExportResult res = export_settings(*file);
  if (!res.ok) {
    say_err(con, input + ": " + res.error);
    return -1;
  }
  return finish(output, res.text, kTextDone, con);
}

int run_import(const std::vector<std::string>& args, const std::optional<std::string>& text, Console& con) {
  std::string input;
  std::string output;
  if (args.size() == 3) {
    input = args[1];
    output = args[2];
    if (!holds(output, ".dat")) {
      say_out(con, kWrongTypes);
      return 0;
    }
  } else if (args.size() == 2) {
    input = args[1];
    output = replace_first(input, ".txt", ".dat");
  }
  if (input.empty() || !text) {
    say_out(con, kCannotOpen);
    return -1;
  }
  if (!may_write(input, output, con)) return -1;
  if (!aspen_heading(*text)) {
    say_out(con, kNotAspen);
    return -1;
  }
  const ImportResult res = import_text(*text);
  if (!report_import(input, res, con)) return -1;
  return finish(output, res.settings_file, kDatDone, con);
}

// One side of a comparison as a settings file: a text is imported first,
// with every check of the import.
std::optional<std::string> settings_of(const std::string& name, Console& con) {
  const bool is_txt = holds(name, ".txt");
  if (!is_txt && !holds(name, ".dat")) {
    say_err(con, name + ": neither a settings file (.dat) nor a relay-database text (.txt)");
    return std::nullopt;
  }
  const auto bytes = read_prefix(name, is_txt ? kTextLimit : file_size(Form::E));
  if (!bytes) {
    say_err(con, "Cannot Open" + name);
    return std::nullopt;
  }
  if (!is_txt) return bytes;
  if (!aspen_heading(*bytes)) {
    say_err(con, name + ": " + kNotAspen);
    return std::nullopt;
  }
  ImportResult res = import_text(*bytes);
  if (!report_import(name, res, con)) return std::nullopt;
  return std::move(res.settings_file);
}

// setxfer --diff A B: 0 when no setting differs, 1 when one does, -1 on an error.
int run_diff(const std::string& a, const std::string& b, Console& con) {
  const auto sa = settings_of(a, con);
  if (!sa) return -1;
  const auto sb = settings_of(b, con);
  if (!sb) return -1;
  const Comparison c = compare_settings(*sa, *sb);
  if (!c.ok) {
    say_err(con, (c.error_side == 2 ? b : a) + ": " + c.error);
    return -1;
  }
  con.out(format_comparison(c, a, b));
  return c.diffs.empty() ? 0 : 1;
}

// setxfer --check FILE...: every file read and checked, nothing written. Each
// finding is one line on standard error; a file without any gets "NAME: no
// findings" on standard output. 0 when nothing was found, 1 when something
// was, -1 when a file could not be read.
int run_check(const std::vector<std::string>& names, Console& con) {
  int status = 0;
  for (const std::string& name : names) {
    const bool is_txt = holds(name, ".txt");
    if (!is_txt && !holds(name, ".dat")) {
      say_err(con, name + ": neither a settings file (.dat) nor a relay-database text (.txt)");
      status = -1;
      continue;
    }
    const auto bytes = read_prefix(name, is_txt ? kTextLimit : file_size(Form::E));
    if (!bytes) {
      say_err(con, "Cannot Open" + name);
      status = -1;
      continue;
    }
    bool found = false;
    if (!is_txt) {
      for (const std::string& problem : check_settings_file(*bytes)) {
        say_err(con, name + ": " + problem);
        found = true;
      }
    } else if (!aspen_heading(*bytes)) {
      say_err(con, name + ": " + kNotAspen);
      found = true;
    } else {
      const ImportResult res = import_text(*bytes);
      report_import(name, res, con);
      found = !res.ok || !res.findings.empty();
    }
    if (!found) say_out(con, name + ": no findings");
    if (found && status == 0) status = 1;
  }
  return status;
}

}  // namespace

int run_cli(const std::vector<std::string>& args, Console& con) {
  say_out(con, kBanner);
  if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
    con.out(std::string(kUsage) + kDiffHelp);
    return 0;
  }
  if (args.size() == 4 && args[1] == "--diff") return run_diff(args[2], args[3], con);
  if (args.size() >= 3 && args[1] == "--check") return run_check({args.begin() + 2, args.end()}, con);
  if (args.size() == 2 && args[1] == "--version") {
    say_out(con, "setxfer " + std::string(version()));
    return 0;
  }
  if (args.size() < 2 || args.size() > 4) {
    con.err(kUsage);
    return -1;
  }
  for (const std::string& a : args) {
    if (a == "/rc") say_out(con, kRcNotice);
  }
  const std::string& input = args[1];
  const bool is_dat = holds(input, ".dat");
  const bool is_txt = holds(input, ".txt");
  if (!is_dat && !is_txt) {
    if (!can_open(input)) {
      say_err(con, "Cannot Open" + input);
      return -1;
    }
    say_out(con, kWrongTypes);
    return 0;
  }
  // A name with both extensions is a text. "64RC" declines a settings file
  // anywhere after its header, a text anywhere. The exporter needs no more
  // than the header and 71 form E records.
  const Input in = read_input(input, is_txt ? kTextLimit : file_size(Form::E), is_txt ? 0 : kHeaderSize);
  if (!in.opened) {
    say_err(con, "Cannot Open" + input);
    return -1;
  }
  if (in.holds_rc) {
    say_out(con, "File conversion is not supported for " + input);
    return 0;
  }
  return is_txt ? run_import(args, in.bytes, con) : run_export(args, in.bytes, con);
}

}  // namespace setxfer
