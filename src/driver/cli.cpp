// The command line; see cli.h.
#include "driver/cli.h"

#include <istream>
#include <ostream>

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
    "       setxfer --diff aaa.dat(.txt) bbb.dat(.txt)   compare two relays' settings\n";
constexpr const char* kRcNotice = "Please use higher version of Relvio software for file conversion.";
constexpr const char* kWrongTypes = "Fileconversion did not take place at this time!!Enter the correct filetypes!!";
constexpr const char* kCannotOpen = "The input file cannot be opened or does not exsist.";
constexpr const char* kOverwrite = "File already exists, do you want to overwrite? (y/n):";
constexpr const char* kAskAgain = "Please enter y or n: ";
constexpr const char* kRefused = "Run the program with different output filename.";
constexpr const char* kNotAspen = "The .txt file is not in ASPEN format.";
constexpr const char* kTextDone = "A new ASPEN .txt file has been created.";
constexpr const char* kDatDone = "A new corvane .dat file has been created.";

// Room for any text the importers read to their last line; larger inputs are
// read only this far.
constexpr size_t kTextLimit = size_t{64} << 20;

bool holds(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

std::string replace_first(std::string s, const char* from, const char* to) {
  const size_t p = s.find(from);
  if (p != std::string::npos) s.replace(p, std::char_traits<char>::length(from), to);
  return s;
}

void say(std::ostream& os, const std::string& text) { os << text << '\n' << std::flush; }

// The overwrite dialogue. The end of standard input counts as "n".
bool may_overwrite(std::istream& in, std::ostream& out) {
  out << kOverwrite << std::flush;
  std::string word;
  if (!(in >> word)) return false;
  while (word != "Y" && word != "y" && word != "N" && word != "n") {
    out << kAskAgain << std::flush;
    in.get();
    if (!(in >> word)) return false;
  }
  return word == "Y" || word == "y";
}

// Status of a finished conversion: write the output, or report why not.
int finish(const std::string& output, const std::string& bytes, const char* done, std::ostream& out,
           std::ostream& err) {
  const std::string problem = write_replacing(output, bytes);
  if (!problem.empty()) {
    say(err, problem);
    return -1;
  }
  say(out, done);
  return 0;
}

int run_export(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  std::string input;
  std::string output;
  if (args.size() == 3) {
    input = args[1];
    output = args[2];
    if (!holds(output, ".txt")) {
      say(out, kWrongTypes);
      return 0;
    }
  } else if (args.size() == 2) {
    input = args[1];
    output = replace_first(input, ".dat", ".txt");
  }
  // The exporter needs no more than the header and 71 form E records.
  const auto file = input.empty() ? std::nullopt : read_prefix(input, file_size(Form::E));
  if (!file) {
    say(out, kCannotOpen);
    return -1;
  }
  if (can_open(output)) {
    if (same_file(input, output)) {
      say(err, output + ": the output file is the input file");
      return -1;
    }
    if (!may_overwrite(in, out)) {
      say(out, kRefused);
      return -1;
    }
  }
  const ExportResult res = export_settings(*file);
  if (!res.ok) {
    say(err, input + ": " + res.error);
    return -1;
  }
  return finish(output, res.text, kTextDone, out, err);
}

int run_import(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  std::string input;
  std::string output;
  if (args.size() == 3) {
    input = args[1];
    output = args[2];
    if (!holds(output, ".dat")) {
      say(out, kWrongTypes);
      return 0;
    }
  } else if (args.size() == 2) {
    input = args[1];
    output = replace_first(input, ".txt", ".dat");
  }
  const auto text = input.empty() ? std::nullopt : read_prefix(input, kTextLimit);
  if (!text) {
    say(out, kCannotOpen);
    return -1;
  }
  if (can_open(output)) {
    if (same_file(input, output)) {
      say(err, output + ": the output file is the input file");
      return -1;
    }
    if (!may_overwrite(in, out)) {
      say(out, kRefused);
      return -1;
    }
  }
  const size_t lf = text->find('\n');
  std::string_view first = std::string_view(*text).substr(0, lf);
  if (lf != std::string::npos && !first.empty() && first.back() == '\r') first.remove_suffix(1);
  if (first != kAspenFirstLine) {
    say(out, kNotAspen);
    return -1;
  }
  const ImportResult res = import_text(*text);
  if (!res.ok) {
    say(err, input + ": " + res.error);
    return -1;
  }
  return finish(output, res.settings_file, kDatDone, out, err);
}

// One side of a comparison as a settings file: a text is imported first,
// with every check of the import.
std::optional<std::string> settings_of(const std::string& name, std::ostream& err) {
  const bool is_txt = holds(name, ".txt");
  if (!is_txt && !holds(name, ".dat")) {
    say(err, name + ": neither a settings file (.dat) nor a relay-database text (.txt)");
    return std::nullopt;
  }
  const auto bytes = read_prefix(name, is_txt ? kTextLimit : file_size(Form::E));
  if (!bytes) {
    say(err, "Cannot Open" + name);
    return std::nullopt;
  }
  if (!is_txt) return bytes;
  const size_t lf = bytes->find('\n');
  std::string_view first = std::string_view(*bytes).substr(0, lf);
  if (lf != std::string::npos && !first.empty() && first.back() == '\r') first.remove_suffix(1);
  if (first != kAspenFirstLine) {
    say(err, name + ": " + kNotAspen);
    return std::nullopt;
  }
  ImportResult res = import_text(*bytes);
  if (!res.ok) {
    say(err, name + ": " + res.error);
    return std::nullopt;
  }
  return std::move(res.settings_file);
}

// setxfer --diff A B: 0 when no setting differs, 1 when one does, -1 on an error.
int run_diff(const std::string& a, const std::string& b, std::ostream& out, std::ostream& err) {
  const auto sa = settings_of(a, err);
  if (!sa) return -1;
  const auto sb = settings_of(b, err);
  if (!sb) return -1;
  const Comparison c = compare_settings(*sa, *sb);
  if (!c.ok) {
    say(err, (c.error_side == 2 ? b : a) + ": " + c.error);
    return -1;
  }
  out << format_comparison(c, a, b) << std::flush;
  return c.diffs.empty() ? 0 : 1;
}

}  // namespace

int run_cli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  say(out, kBanner);
  if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
    out << kUsage << kDiffHelp << std::flush;
    return 0;
  }
  if (args.size() == 4 && args[1] == "--diff") return run_diff(args[2], args[3], out, err);
  if (args.size() == 2 && args[1] == "--version") return 0;
  if (args.size() < 2 || args.size() > 4) {
    err << kUsage << std::flush;
    return -1;
  }
  for (const std::string& a : args) {
    if (a == "/rc") say(out, kRcNotice);
  }
  const std::string& input = args[1];
  if (!can_open(input)) {
    say(err, "Cannot Open" + input);
    return -1;
  }
  const bool is_dat = holds(input, ".dat");
  const bool is_txt = holds(input, ".txt");
  if (is_dat && file_contains(input, kHeaderSize, "64RC")) {
    say(out, "File conversion is not supported for " + input);
    return 0;
  }
  if (is_txt && file_contains(input, 0, "64RC")) {
    say(out, "File conversion is not supported for " + input);
    return 0;
  }
  if (is_txt) return run_import(args, in, out, err);
  if (is_dat) return run_export(args, in, out, err);
  say(out, kWrongTypes);
  return 0;
}

}  // namespace setxfer
