// The settings of files as documents on standard output: --json FILE (one
// JSON document), --table FILE... (one CSV table, a column per file),
// --table --long FILE... (a row per file and setting) and --fingerprint
// FILE... (a line per file, as sha256sum writes).
#include <algorithm>
#include <cstdint>
#include <span>

#include "catalogue/catalogue.h"
#include "catalogue/identity.h"
#include "compare/compare.h"
#include "driver/commands.h"
#include "driver/inputs.h"
#include "driver/output.h"
#include "formats/csv_writer.h"
#include "formats/json_writer.h"
#include "formats/text_layout.h"

namespace setxfer {
namespace {

// A document is written to standard output in pieces of about this size.
constexpr size_t kOutChunk = size_t{1} << 16;

// setxfer --table FILE...: one CSV table, a row per setting and a column
// per file. Settings are matched by their identity, so that a setting is one
// row whatever its value; rows follow the exporter's order. Only the values
// of each file are kept while the others are read.
int run_wide_table(const std::vector<std::string>& files, Console& con) {
  const std::span<const cat::Setting> all = cat::settings();
  // A file's values, as compared (the COMMENT up to its first zero byte),
  // one after another, and where each setting's stands (kNone where the file
  // carries none).
  constexpr uint32_t kNone = UINT32_MAX;
  struct Column {
    std::string values;
    std::vector<std::pair<uint32_t, uint32_t>> at;  // from, size
    bool has(size_t i) const { return at[i].first != kNone; }
    std::string_view value(size_t i) const { return std::string_view(values).substr(at[i].first, at[i].second); }
  };
  // Per setting, from the first file that carries it.
  std::vector<std::string> number(all.size());
  std::vector<std::string> unit(all.size());
  std::vector<bool> carried(all.size(), false);
  std::vector<Column> columns(files.size());
  std::vector<std::string> fingerprints;
  for (size_t fi = 0; fi < files.size(); ++fi) {
    const auto file = settings_of(files[fi], con);
    if (!file) return -1;
    const auto l = listing_of(files[fi], *file, con);
    if (!l) return -1;
    fingerprints.push_back(settings_fingerprint(*file).sha256);
    Column& c = columns[fi];
    c.at.assign(all.size(), {kNone, 0});
    for (const SettingRow& r : l->rows) {
      if (r.bookkeeping) continue;  // not settings, as --diff leaves them out
      const size_t i = cat::setting_with_id(r.id);
      const std::string_view v = std::string_view(r.value).substr(0, r.value.find('\0'));
      c.at[i] = {static_cast<uint32_t>(c.values.size()), static_cast<uint32_t>(v.size())};
      c.values += v;
      if (!carried[i]) {
        carried[i] = true;
        number[i] = r.number;
        unit[i] = r.unit;
      }
    }
    c.values.shrink_to_fit();
    c.at.shrink_to_fit();
  }
  std::string csv;
  CsvWriter w(csv);
  for (const char* h : {"number", "key", "setting", "unit"}) w.field(h);
  for (const std::string& f : files) w.field(f);
  w.field("same");
  w.end_row();
  const std::span<const cat::Group> groups = cat::export_groups();
  for (size_t i = 0; i < all.size(); ++i) {
    if (!carried[i]) continue;
    w.field(number[i]);
    w.field(groups[all[i].group].key.view());
    w.field(all[i].name);
    w.field(unit[i]);
    bool same = true;
    for (const Column& c : columns) {
      w.field(c.has(i) ? shown_value(c.value(i)) : std::string());
      same = same && c.has(i) && columns[0].has(i) && c.value(i) == columns[0].value(i);
    }
    w.field(same ? "yes" : "no");
    w.end_row();
    if (csv.size() >= kOutChunk) {
      con.document(csv);
      csv.clear();
    }
  }
  // The last row: each file's fingerprint, under no number and no key.
  for (const char* h : {"", "", "fingerprint", ""}) w.field(h);
  for (const std::string& f : fingerprints) w.field(f);
  w.field(std::all_of(fingerprints.begin(), fingerprints.end(), [&](const std::string& f) { return f == fingerprints[0]; })
              ? "yes"
              : "no");
  w.end_row();
  con.document(csv);
  return 0;
}

// setxfer --table --long FILE...: one CSV table, a row per file and
// setting (file, id, number, key, name, value, unit), each file's rows
// written as soon as it is read, so that memory stays as it is for any
// number of files. A file that cannot be read ends the table there.
int run_long_table(const std::vector<std::string>& files, Console& con) {
  std::string csv;
  CsvWriter w(csv);
  for (const char* h : {"file", "id", "number", "key", "name", "value", "unit"}) w.field(h);
  w.end_row();
  for (const std::string& f : files) {
    const auto l = listing_of(f, con);
    if (!l) return -1;
    for (const SettingRow& r : l->rows) {
      if (r.bookkeeping) continue;
      w.field(f);
      w.field(r.id);
      w.field(r.number);
      w.field(r.key);
      w.field(trim_blanks(r.name));
      w.field(shown_value(r.value));
      w.field(r.unit);
      w.end_row();
    }
    con.document(csv);
    csv.clear();
  }
  return 0;
}

// A file name as sha256sum writes it after a digest: a name holding a
// backslash, a line feed or a carriage return is written with those escaped
// (\\, \\n, \\r), and the line then starts with a backslash.
std::string checksum_line(const std::string& digest, const std::string& name) {
  std::string escaped;
  for (char c : name) {
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (c == '\r') {
      escaped += "\\r";
    } else {
      escaped += c;
    }
  }
  return (escaped.size() != name.size() ? "\\" : "") + digest + "  " + escaped + "\n";
}

}  // namespace

// The file's setting lines as one JSON document.
int run_json(const Options& o, Console& con) {
  const std::string& name = o.files[0];
  const auto file = settings_of(name, con);
  if (!file) return -1;
  const auto l = listing_of(name, *file, con);
  if (!l) return -1;
  std::string doc;
  doc.reserve(l->rows.size() * 120);
  JsonWriter w(doc);
  w.begin_object();
  w.member("format", "setxfer settings");
  w.member("version", kDocumentVersion);
  w.member("file", name);
  w.member("record_form", std::string_view(&l->form, 1));
  w.member("extioflag", l->extioflag);
  w.member("fingerprint", settings_fingerprint(*file).sha256);
  w.key("settings");
  w.begin_array();
  for (const SettingRow& r : l->rows) {
    w.begin_object();
    w.member("id", r.id);
    w.member("number", r.number);
    w.member("key", r.key);
    w.member("name", r.name);
    w.member("range", r.range);
    w.member("value", r.value);
    w.member("unit", r.unit);
    w.end_object();
  }
  w.end_array();
  w.end_object();
  con.document(doc);
  return 0;
}

int run_table(const Options& o, Console& con) {
  return o.has(Flag::Long) ? run_long_table(o.files, con) : run_wide_table(o.files, con);
}

// One line per file, the fingerprint of its protection settings and its
// name. Every file is tried; 0 when each had one, -1 when any could not be
// read.
int run_fingerprint(const Options& o, Console& con) {
  int status = 0;
  for (const std::string& name : o.files) {
    const auto file = settings_of(name, con);
    if (!file) {
      status = -1;
      continue;
    }
    const Fingerprint f = settings_fingerprint(*file);
    if (!f.ok) {
      say_err(con, name + ": " + f.error);
      status = -1;
      continue;
    }
    con.out(checksum_line(f.sha256, name));
  }
  return status;
}

}  // namespace setxfer
