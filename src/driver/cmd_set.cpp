// setxfer --set "KEY:NAME=VALUE" [--set ...] FILE...: settings of settings
// files changed in place, through set_settings(). One line per change on
// standard output ("NAME: KEY NAME: OLD -> NEW"); refused values, warnings
// and errors one line each on standard error. 0 when every file was
// changed, 1 when some were kept, -1 when any failed (a failed file is left
// as it was).
#include <optional>
#include <string_view>

#include "compare/compare.h"
#include "driver/commands.h"
#include "driver/files.h"
#include "driver/inputs.h"
#include "driver/names.h"
#include "driver/output.h"
#include "formats/settings_file.h"

namespace setxfer {
namespace {

// A change as the command line takes it, "KEY:NAME=VALUE": the key up to
// the first colon, the name up to the next equals sign, the value the rest.
// Nothing when the text is not of that form.
std::optional<SettingChange> parse_change(std::string_view arg) {
  const size_t colon = arg.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const size_t eq = arg.find('=', colon + 1);
  if (eq == std::string_view::npos || eq == colon + 1) return std::nullopt;
  return SettingChange{std::string(arg.substr(0, colon)), std::string(arg.substr(colon + 1, eq - colon - 1)),
                       std::string(arg.substr(eq + 1))};
}

// A finding of set_settings() after the file's name: the setting as the
// change named it, then what the import says of its value.
std::string finding_line(const std::string& file, const SettingChange& c, const Finding& f) {
  const std::string m = f.message();  // "line N: "SETTING": "VALUE" ..."
  const size_t value = m.find("\": \"");
  return file + ": " + c.key + " " + c.name + ": " + (value == std::string::npos ? m : m.substr(value + 3));
}

int set_one(const std::vector<SettingChange>& changes, const std::string& name, Overwrite answer, Console& con) {
  if (!name_holds(name, ".dat")) {
    say_err(con, name + ": not a settings file (.dat): --set changes settings files");
    return -1;
  }
  // Read whole, so that the bytes after the records stay as they are.
  const InputRead in = read_input(name, kInputLimit, kHeaderSize, kDeclinedMark);
  if (in.state != InputRead::State::Read) {
    say_err(con, unread(name, in));
    return -1;
  }
  const std::string* const file = &in.bytes;
  if (in.holds) {
    say_out(con, name + ": not changed: file conversion is not supported for this file");
    return 1;
  }
  const SetResult res = set_settings(*file, changes);
  for (const Finding& f : res.findings) say_err(con, finding_line(name, changes[f.line - 1], f));
  if (!res.ok) {
    if (res.findings.empty()) say_err(con, name + ": " + res.error);
    return -1;
  }
  if (res.settings_file != *file) {
    const int written = replace_in_place(name, res.settings_file, answer, con);
    if (written != 0) return written;
  }
  for (const ChangedSetting& c : res.changed) {
    say_out(con, name + ": " + c.key + " " + c.name + ": " + shown_value(c.old_value) + " -> " +
                     shown_value(c.new_value));
  }
  return 0;
}

}  // namespace

int run_set(const Options& o, Console& con) {
  std::vector<SettingChange> changes;
  for (const std::string& a : o.values) {
    std::optional<SettingChange> c = parse_change(a);
    if (!c) {
      say_err(con, "--set \"" + a + "\": not KEY:NAME=VALUE");
      return -1;
    }
    changes.push_back(std::move(*c));
  }
  bool kept = false;
  bool failed = false;
  for (const std::string& f : o.files) {
    const int status = set_one(changes, f, o.answer, con);
    kept = kept || status == 1;
    failed = failed || status < 0;
  }
  return failed ? -1 : kept ? 1 : 0;
}

}  // namespace setxfer
