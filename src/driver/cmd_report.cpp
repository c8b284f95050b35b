// setxfer --report [--ignore-texts] FILE [OTHER] OUTPUT.html: the settings
// sheet of FILE, or its comparison with OTHER, written to OUTPUT as any
// output is written (the overwrite question or its answer, then a whole new
// file in its place). 0 when written, -1 otherwise.
#include <cctype>

#include "driver/commands.h"
#include "driver/files.h"
#include "driver/inputs.h"
#include "driver/names.h"
#include "driver/output.h"

namespace setxfer {
namespace {

// Whether a file's own name ends in ".html" or ".htm", letter case not counted.
bool html_name(const std::string& path) {
  std::string own(own_name(path));
  for (char& c : own) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return own.ends_with(".html") || own.ends_with(".htm");
}

}  // namespace

int run_report(const Options& o, Console& con) {
  const std::vector<std::string>& files = o.files;
  const std::string& output = files.back();
  if (!html_name(output)) {
    say_err(con, output + ": the report is written to a file named .html or .htm");
    return -1;
  }
  std::vector<Loaded> inputs;
  for (size_t i = 0; i + 1 < files.size(); ++i) {
    auto l = load(files[i], con);
    if (!l) return -1;
    inputs.push_back(std::move(*l));
  }
  auto report_file = [&](size_t i) {
    ReportFile f;
    f.name = files[i];
    f.bytes = inputs[i].source();
    f.text = inputs[i].text;
    return f;
  };
  ReportOptions options;
  options.ignore_texts = o.has(Flag::IgnoreTexts);
  const Report r = inputs.size() == 1 ? settings_report(report_file(0), options)
                                      : settings_report(report_file(0), report_file(1), options);
  if (!r.ok) {
    say_err(con, files[r.error_side == 2 ? 1 : 0] + ": " + r.error);
    return -1;
  }
  for (size_t i = 1; i + 1 < files.size(); ++i) {
    if (same_file(files[i], output)) {
      say_err(con, output + ": the output file is the input file");
      return -1;
    }
  }
  bool kept = false;
  if (!may_write(files[0], output, o.answer, con, kept)) return -1;
  return finish(output, r.html, "The settings report has been written to " + output + ".", con);
}

}  // namespace setxfer
