// setxfer --check [--json] FILE...: every file read and checked, nothing
// written. Each finding is one line on standard error; a file without any
// gets "NAME: no findings" on standard output. With --json, one document on
// standard output instead. The worst file gives the status: 0 nothing
// found, 1 findings and every file would convert, 2 some file would not
// convert, -1 some file could not be read.
#include <algorithm>
#include <cstdint>
#include <utility>

#include <setxfer/setxfer.h>

#include "driver/commands.h"
#include "driver/files.h"
#include "driver/names.h"
#include "driver/output.h"
#include "driver/reasons.h"
#include "formats/json_writer.h"

namespace setxfer {
namespace {

// One file of --check: its name, its report, and its status (-1 when it
// could not be read).
struct CheckedFile {
  const std::string* name;
  int status;
  CheckReport report;
};

CheckedFile check_one(const std::string& name) {
  CheckedFile c{&name, -1, {}};
  const auto unreadable = [&](std::string kind, std::string message) {
    CheckFinding f;
    f.kind = std::move(kind);
    f.refusal = true;
    f.message = std::move(message);
    c.report.findings.push_back(std::move(f));
    return c;
  };
  const FileKind kind = kind_by_name(name);
  if (kind == FileKind::Neither) return unreadable("unknown_type", kNeitherKind);
  // Read whole, so that bytes past a settings file's size and "64RC" anywhere are seen.
  const InputRead in = read_input(name, kInputLimit);
  if (in.state == InputRead::State::TooLarge) return unreadable("too_large", "larger than 64 MiB");
  if (in.state != InputRead::State::Read) return unreadable("unreadable", "cannot be opened for reading");
  c.report = kind == FileKind::Text ? check_relay_text(in.bytes) : check_settings(in.bytes);
  c.status = c.report.status;
  return c;
}

// The worse of two --check statuses: -1, then 2, 1, 0.
int worse(int a, int b) { return a < 0 || b < 0 ? -1 : std::max(a, b); }

void write_document(const std::vector<CheckedFile>& files, int status, Console& con) {
  std::string doc;
  JsonWriter w(doc, 4);
  w.begin_object();
  w.member("format", "setxfer check");
  w.member("version", kDocumentVersion);
  w.member("status", status);
  w.key("files");
  w.begin_array();
  for (const CheckedFile& c : files) {
    w.begin_object();
    w.member("file", *c.name);
    w.member("status", c.status);
    w.key("findings");
    w.begin_array();
    for (const CheckFinding& f : c.report.findings) {
      w.begin_object();
      w.member("kind", f.kind);
      w.key("line");
      if (f.line == 0) {
        w.null_value();
      } else {
        w.value(uint64_t{f.line});
      }
      // A finding of the whole file, or of a line without its setting (a line out of step), has none.
      const bool of_setting = !f.setting.empty();
      for (const auto& [key, text] : {std::pair{"setting", &f.setting}, std::pair{"value", &f.value}}) {
        w.key(key);
        if (of_setting) {
          w.value(*text);
        } else {
          w.null_value();
        }
      }
      w.member("message", f.message);
      w.end_object();
    }
    w.end_array();
    w.end_object();
  }
  w.end_array();
  w.end_object();
  con.document(doc);
}

}  // namespace

int run_check(const Options& o, Console& con) {
  const bool json = o.has(Flag::Json);
  std::vector<CheckedFile> files;
  files.reserve(o.files.size());
  int status = 0;
  for (const std::string& name : o.files) {
    files.push_back(check_one(name));
    status = worse(status, files.back().status);
    if (json) continue;
    const CheckedFile& c = files.back();
    if (c.status < 0 && c.report.findings.front().kind == "unreadable") {
      say_err(con, cannot_read(name));
      continue;
    }
    if (c.report.findings.empty()) {
      say_out(con, name + ": no findings");
    } else {
      // A file's findings, a line each, written together.
      std::string lines;
      for (const CheckFinding& f : c.report.findings) {
        lines += name;
        lines += ": ";
        lines += f.message;
        lines += '\n';
      }
      con.err(lines);
    }
    files.pop_back();  // reported
  }
  if (json) write_document(files, status, con);
  return status;
}

}  // namespace setxfer
