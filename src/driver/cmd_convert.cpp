// The plain conversion: a settings file exported to a text, or a text
// imported to a settings file, the direction by the input's name; the
// "/rc" notice, the "64RC" refusal, the output name given or derived, the
// overwrite question and the closing message.
#include <optional>

#include "driver/commands.h"
#include "driver/inputs.h"
#include "driver/names.h"
#include "driver/output.h"

namespace setxfer {
namespace {

constexpr const char* kRcNotice = "Please use higher version of Relvio software for file conversion.";
constexpr const char* kWrongTypes = "Fileconversion did not take place at this time!!Enter the correct filetypes!!";
constexpr const char* kCannotOpen = "The input file cannot be opened or does not exsist.";
constexpr const char* kTextDone = "A new ASPEN .txt file has been created.";
constexpr const char* kDatDone = "A new corvane .dat file has been created.";

// The input and output names of a conversion from `from` to `to` as args
// give them, once the output may be written; otherwise nothing, with the
// run's exit status in `status`. `file` holds the input's first bytes (none
// when it could not be read).
struct Names {
  std::string input;
  std::string output;
};
std::optional<Names> conversion_names(const std::vector<std::string>& args, const std::optional<std::string>& file,
                                      const char* from, const char* to, Overwrite answer, Console& con,
                                      int& status) {
  Names n;
  if (args.size() == 3) {
    n.input = args[1];
    n.output = args[2];
    if (!name_holds(n.output, to)) {
      say_out(con, kWrongTypes);
      status = 0;
      return std::nullopt;
    }
  } else if (args.size() == 2) {
    n.input = args[1];
    n.output = output_name(n.input, from, to);
  }
  status = -1;
  if (n.input.empty() || !file) {
    say_out(con, kCannotOpen);
    return std::nullopt;
  }
  bool kept = false;
  if (!may_write(n.input, n.output, answer, con, kept)) {
    // --no keeps an existing output with status 1, as --each counts it.
    if (kept) status = 1;
    return std::nullopt;
  }
  return n;
}

int run_export(const std::vector<std::string>& args, const std::optional<std::string>& file, Overwrite answer,
               Console& con) {
  int status = 0;
  const std::optional<Names> names = conversion_names(args, file, ".dat", ".txt", answer, con, status);
  if (!names) return status;
  const std::optional<std::string> text = exported(names->input, *file, con);
  if (!text) return -1;
  return finish(names->output, *text, kTextDone, con);
}

int run_import(const std::vector<std::string>& args, const std::optional<std::string>& file, Overwrite answer,
               Console& con) {
  int status = 0;
  const std::optional<Names> names = conversion_names(args, file, ".txt", ".dat", answer, con, status);
  if (!names) return status;
  const ImportResult res = import_text(*file);
  // A text not in ASPEN format is told on standard output, without the file's name.
  if (res.error_kind == ErrorKind::NotAspen) {
    say_out(con, res.error);
    return -1;
  }
  if (!report_import(names->input, res, con)) return -1;
  return finish(names->output, res.settings_file, kDatDone, con);
}

}  // namespace

int run_conversion(const std::vector<std::string>& args, Overwrite answer, Console& con) {
  for (const std::string& a : args) {
    if (a == "/rc") say_out(con, kRcNotice);
  }
  const std::string& input = args[1];
  const FileKind kind = kind_by_name(input);
  if (kind == FileKind::Neither) {
    if (!can_open(input)) {
      say_err(con, "Cannot Open" + input);
      return -1;
    }
    say_out(con, kWrongTypes);
    return 0;
  }
  const bool is_txt = kind == FileKind::Text;
  InputRead in = read_conversion_input(input, is_txt);
  if (in.state == InputRead::State::CannotOpen) {
    say_err(con, "Cannot Open" + input);
    return -1;
  }
  if (in.state == InputRead::State::TooLarge) {
    say_err(con, too_large(input));
    return -1;
  }
  if (in.holds) {
    say_out(con, "File conversion is not supported for " + input);
    return 0;
  }
  std::optional<std::string> file;
  if (in.state == InputRead::State::Read) file = std::move(in.bytes);
  return is_txt ? run_import(args, file, answer, con) : run_export(args, file, answer, con);
}

int run_answered_conversion(const Options& o, Console& con) {
  std::vector<std::string> args{o.program};
  args.insert(args.end(), o.files.begin(), o.files.end());
  return run_conversion(args, o.answer, con);
}

}  // namespace setxfer
