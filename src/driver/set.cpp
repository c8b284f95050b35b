// --set; see set.h.
#include "driver/set.h"

#include "compare/compare.h"
#include "driver/files.h"
#include "driver/reasons.h"
#include "formats/settings_file.h"

namespace setxfer {
namespace {

void line_out(Console& con, const std::string& s) { con.out(s + "\n"); }
void line_err(Console& con, const std::string& s) { con.err(s + "\n"); }

// A finding of set_settings() after the file's name: the setting as the
// change named it, then what the import says of its value.
std::string finding_line(const std::string& file, const SettingChange& c, const Finding& f) {
  const std::string m = f.message();  // "line N: "SETTING": "VALUE" ..."
  // Finds the end of the quoted setting and the start of the quoted value. Skipping 3 of the 4
  // characters keeps the value's opening quote, so the line goes on with "VALUE" in quotes; a
  // message without this pattern is shown whole.
  const size_t value = m.find("\": \"");
  return file + ": " + c.key + " " + c.name + ": " + (value == std::string::npos ? m : m.substr(value + 3));
}

// The last part of a path.
std::string_view own_name(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

int set_one(const std::vector<SettingChange>& changes, const std::string& name, const ReplaceFile& replace,
            Console& con) {
  if (own_name(name).find(".dat") == std::string_view::npos) {
    line_err(con, name + ": not a settings file (.dat): --set changes settings files");
    return -1;
  }
  const InputRead in = read_input(name, kInputLimit, kHeaderSize, kDeclinedMark);
  if (in.state == InputRead::State::TooLarge) {
    line_err(con, name + ": larger than 64 MiB");
    return -1;
  }
  if (in.state != InputRead::State::Read) {
    line_err(con, cannot_read(name));
    return -1;
  }
  const std::string* const file = &in.bytes;
  // Such a file is left alone and counts as kept (1), not as failed.
  if (in.holds) {
    line_out(con, name + ": not changed: file conversion is not supported for this file");
    return 1;
  }
  const SetResult res = set_settings(*file, changes);
  for (const Finding& f : res.findings) line_err(con, finding_line(name, changes[f.line - 1], f));
  if (!res.ok) {
    // The general error is shown only when no finding has already said what is wrong.
    if (res.findings.empty()) line_err(con, name + ": " + res.error);
    return -1;
  }
  // When the new bytes equal the old ones, nothing is asked or written, yet the lines below still
  // appear and the status is 0.
  if (res.settings_file != *file) {
    const int written = replace(name, res.settings_file);
    // Returns before the change lines, so no change is reported that was not written.
    if (written != 0) return written;
  }
  for (const ChangedSetting& c : res.changed) {
    line_out(con, name + ": " + c.key + " " + c.name + ": " + shown_value(c.old_value) + " -> " +
                      shown_value(c.new_value));
  }
  return 0;
}

}  // namespace

std::optional<SettingChange> parse_change(std::string_view arg) {
  const size_t colon = arg.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  // The search starts after the colon, so an equals sign in the key does not count. "G1:T=a=b" has
  // its colon at 2 and its equals sign at 4: key "G1", name "T", value "a=b". Key and name must
  // not be empty; the value may be.
  const size_t eq = arg.find('=', colon + 1);
  if (eq == std::string_view::npos || eq == colon + 1) return std::nullopt;
  return SettingChange{std::string(arg.substr(0, colon)), std::string(arg.substr(colon + 1, eq - colon - 1)),
                       std::string(arg.substr(eq + 1))};
}

int run_set(const std::vector<std::string>& args, const std::vector<std::string>& files, const ReplaceFile& replace,
            Console& con) {
  // Every change is parsed before the first file is opened, so one malformed --set stops the run
  // with all files untouched.
  std::vector<SettingChange> changes;
  for (const std::string& a : args) {
    std::optional<SettingChange> c = parse_change(a);
    if (!c) {
      line_err(con, "--set \"" + a + "\": not KEY:NAME=VALUE");
      return -1;
    }
    changes.push_back(std::move(*c));
  }
  bool kept = false;
  bool failed = false;
  for (const std::string& f : files) {
    // A failure does not stop the loop: later files still get their turn, and files already
    // changed stay changed.
    const int status = set_one(changes, f, replace, con);
    kept = kept || status == 1;
    failed = failed || status < 0;
  }
  // Failure outranks kept: statuses 0, 1 and -1 together give -1.
  return failed ? -1 : kept ? 1 : 0;
}

}  // namespace setxfer
