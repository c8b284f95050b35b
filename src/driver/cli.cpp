// The command line; see cli.h.
#include "driver/cli.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <list>
#include <map>
#include <optional>
#include <string_view>

#include "catalogue/catalogue.h"
#include "catalogue/identity.h"
#include "compare/compare.h"
#include "driver/files.h"
#include "driver/reasons.h"
#include "driver/set.h"
#include "export/export.h"
#include "formats/csv_writer.h"
#include "formats/json_writer.h"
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
constexpr const char* kOptionsHelp =
    "Options, each before the file names:\n"
    "  --yes, --no        answer the overwrite question in advance: replace, or keep the existing output\n"
    "  --each FILE...     convert every file to its default output name; an existing output is kept\n"
    "                     unless --yes is given; one line per file and a count line\n"
    "  --json FILE        the settings of a .dat or .txt as one JSON document\n"
    "  --diff --json A B  the comparison as one JSON document\n"
    "  --check --json     the findings of --check as one JSON document\n"
    "  --table FILE...    one CSV table: a row per setting, a column per file, whether all agree\n"
    "  --diff --ignore-texts A B  compare without the identification texts (date, author, comment ...)\n"
    "  --fingerprint FILE...      the fingerprint of each file's protection settings, as sha256sum writes\n"
    "  --report FILE [OTHER] OUT.html  a settings sheet (with OTHER: a comparison) as one HTML page\n"
    "  --table --long FILE...  one CSV table: a row per file and setting (file, id, number, key, name, value, unit)\n"
    "  --set KEY:NAME=VALUE FILE...  change settings of .dat files in place (--set may be given more than once)\n"
    "  --help, -h         this text\n"
    "  --version          the program's version\n";
constexpr const char* kVersionLine = "setxfer " SETXFER_VERSION;
constexpr const char* kRcNotice = "Please use higher version of Relvio software for file conversion.";
constexpr const char* kWrongTypes = "Fileconversion did not take place at this time!!Enter the correct filetypes!!";
constexpr const char* kCannotOpen = "The input file cannot be opened or does not exsist.";
constexpr const char* kOverwrite = "File already exists, do you want to overwrite? (y/n):";
constexpr const char* kAskAgain = "Please enter y or n: ";
constexpr const char* kRefused = "Run the program with different output filename.";
constexpr const char* kTextDone = "A new ASPEN .txt file has been created.";
constexpr const char* kDatDone = "A new corvane .dat file has been created.";


std::string replace_first(std::string s, const char* from, const char* to) {
  const size_t p = s.find(from);
  if (p != std::string::npos) s.replace(p, std::char_traits<char>::length(from), to);
  return s;
}

bool holds(std::string_view s, const char* what) { return s.find(what) != std::string::npos; }

// The last part of a path: a file's own name, without the folders to it.
// Windows names also separate folders by "\" and may start with a drive
// ("C:G01.dat", "D:\relays\G01.dat").
std::string_view own_name(std::string_view path) {
#ifdef _WIN32
  const size_t slash = path.find_last_of("/\\");
  if (slash == std::string_view::npos && path.size() >= 2 && path[1] == ':') return path.substr(2);
#else
  const size_t slash = path.rfind('/');
#endif
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Whether the file's own name holds the extension: the folders leading to
// it decide nothing (rev.dat.v2/G02.txt is a text).
bool name_holds(const std::string& path, const char* ext) { return holds(own_name(path), ext); }

// The default output name: the first `from` of the file's own name replaced.
std::string output_name(const std::string& input, const char* from, const char* to) {
  const size_t dir = input.size() - own_name(input).size();
  return input.substr(0, dir) + replace_first(input.substr(dir), from, to);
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

// The input of a conversion, read to its end: the bytes the conversion needs
// (a settings file's header and records, a whole text), and whether it holds
// "64RC" (a settings file after its header, a text anywhere).
InputRead read_conversion_input(const std::string& name, bool is_txt) {
  return read_input(name, is_txt ? kInputLimit : file_size(Form::E), is_txt ? 0 : kHeaderSize, kDeclinedMark);
}

// The error line of an input over the limit of every input.
std::string too_large(const std::string& name) { return name + ": larger than 64 MiB"; }

// The bytes of a file that commands other than the conversion read (the
// settings file's header and records, a whole text), or their error line.
std::optional<std::string> read_listed(const std::string& name, bool is_txt, Console& con) {
  InputRead in = read_input(name, is_txt ? kInputLimit : file_size(Form::E));
  if (in.state == InputRead::State::Read) return std::move(in.bytes);
  say_err(con, in.state == InputRead::State::TooLarge ? too_large(name) : cannot_read(name));
  return std::nullopt;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The overwrite dialogue: each word of the answer lines, up to the first
// "Y", "y", "N" or "n"; every other word, and a line too long to be an
// answer, asks again. The end of standard input counts as "n", and so does
// a question that could not be shown.
bool may_overwrite(Console& con) {
  con.out(kOverwrite);
  std::string line;
  while (!con.out_failed()) {
    const Console::Line got = con.read_line(line);
    if (got == Console::Line::End) return false;
    if (got == Console::Line::Long) {
      con.out(kAskAgain);
      continue;
    }
    for (size_t at = 0; at < line.size() && !con.out_failed();) {
      while (at < line.size() && blank(line[at])) ++at;
      const size_t end = std::find_if(line.begin() + static_cast<long>(at), line.end(), blank) - line.begin();
      const std::string_view word = std::string_view(line).substr(at, end - at);
      at = end;
      if (word.empty()) break;
      if (word == "Y" || word == "y") return true;
      if (word == "N" || word == "n") return false;
      con.out(kAskAgain);
    }
  }
  return false;
}

// The answer to the overwrite question: asked, or given in advance by
// --yes or --no.
enum class Overwrite { Ask, Yes, No };

// "NAME: cannot write: permission denied", for an existing output the user
// may not write.
std::string denied(const std::string& output) { return output + ": cannot write: permission denied"; }

// "cannot write NAME: REASON", for an output name that cannot be looked at
// (errno tells why).
std::string cannot_look(const std::string& output) { return "cannot write " + output + ": " + std::strerror(errno); }

// Whether the conversion may write `output`: whatever has that name (a file
// of any kind, a symbolic link even if it leads nowhere) is the input's own
// name (refused) or is replaced only when the user says so and may write it.
// `kept` tells a refusal by --no (the output kept, as --each keeps it).
bool may_write(const std::string& input, const std::string& output, Overwrite answer, Console& con, bool& kept) {
  const Found found = probe(output);
  if (found == Found::Missing) return true;
  if (found == Found::Unknown) {
    say_err(con, cannot_look(output));
    return false;
  }
  if (same_file(input, output)) {
    say_err(con, output + ": the output file is the input file");
    return false;
  }
  const bool yes = answer == Overwrite::Ask ? may_overwrite(con) : answer == Overwrite::Yes;
  if (!yes) {
    say_out(con, kRefused);
    kept = answer == Overwrite::No;
    return false;
  }
  if (found == Found::RegularFile && write_denied(output)) {
    say_err(con, denied(output));
    return false;
  }
  return true;
}

// Status of a finished conversion: write the output, or report why not. A
// run whose messages can no longer be shown writes nothing more.
int finish(const std::string& output, const std::string& bytes, const char* done, Console& con) {
  if (con.out_failed()) return -1;
  const std::string problem = write_replacing(output, bytes);
  if (!problem.empty()) {
    say_err(con, problem);
    return -1;
  }
  say_out(con, done);
  return 0;
}

// What an import found, one line each on standard error: a text not in
// ASPEN format, or the refused values and the values that do not read back,
// then the line out of step, if any. False when the text was not converted.
bool report_import(const std::string& name, const ImportResult& res, Console& con) {
  for (const Finding& f : res.findings) say_err(con, name + ": " + f.message());
  // Refused values are the findings; their summary in `error` is for the library's callers.
  if (!res.ok && res.error_kind != ErrorKind::RefusedValues) say_err(con, name + ": " + res.error);
  return res.ok;
}

// A settings file whose checksum does not add up is read on, with a warning.
// A file too short to be read is refused with its own error line instead.
void warn_checksum(const std::string& name, std::string_view file, Console& con) {
  if (file.size() <= kFormByteOffset) return;
  const char form = file[kFormByteOffset];
  if (form != 'E' && form != 'A') return;
  if (file.size() < min_export_size(form == 'E' ? Form::E : Form::A)) return;
  if (!checksum_matches(file)) say_err(con, name + ": checksum does not match: the file may be damaged");
}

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
  const ExportResult res = export_settings(*file);
  if (!res.ok) {
    say_err(con, names->input + ": " + res.error);
    return -1;
  }
  warn_checksum(names->input, *file, con);
  return finish(names->output, res.text, kTextDone, con);
}

int run_import(const std::vector<std::string>& args, const std::optional<std::string>& file, Overwrite answer,
               Console& con) {
  int status = 0;
  const std::optional<Names> names = conversion_names(args, file, ".txt", ".dat", answer, con, status);
  if (!names) return status;
  const ImportResult res = import_text(*file);
  if (res.error_kind == ErrorKind::NotAspen) {
    say_out(con, res.error);
    return -1;
  }
  if (!report_import(names->input, res, con)) return -1;
  return finish(names->output, res.settings_file, kDatDone, con);
}

// One conversion as the plain command line gives it: args[0] is the program
// name, then one to three file names.
int run_conversion(const std::vector<std::string>& args, Overwrite answer, Console& con) {
  for (const std::string& a : args) {
    if (a == "/rc") say_out(con, kRcNotice);
  }
  const std::string& input = args[1];
  const bool is_dat = name_holds(input, ".dat");
  const bool is_txt = name_holds(input, ".txt");
  if (!is_dat && !is_txt) {
    if (!can_open(input)) {
      say_err(con, "Cannot Open" + input);
      return -1;
    }
    say_out(con, kWrongTypes);
    return 0;
  }
  // A name with both extensions is a text.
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

// One file read as a settings file: its bytes as read, whether they are a
// text, and the settings file (a text imported, with every check of the
// import).
struct Loaded {
  std::string bytes;
  bool text = false;
  std::string settings;

  // The text without a byte-order mark, or the settings file.
  std::string_view source() const { return text ? without_bom(bytes) : std::string_view(bytes); }
};

// One file as a settings file. Error lines name the file.
std::optional<Loaded> load(const std::string& name, Console& con) {
  Loaded l;
  l.text = name_holds(name, ".txt");
  if (!l.text && !name_holds(name, ".dat")) {
    say_err(con, name + ": neither a settings file (.dat) nor a relay-database text (.txt)");
    return std::nullopt;
  }
  auto bytes = read_listed(name, l.text, con);
  if (!bytes) return std::nullopt;
  l.bytes = std::move(*bytes);
  if (!l.text) {
    warn_checksum(name, l.bytes, con);
    l.settings = l.bytes;
    return l;
  }
  ImportResult res = import_text(l.source());
  if (!report_import(name, res, con)) return std::nullopt;
  l.settings = std::move(res.settings_file);
  return l;
}

std::optional<std::string> settings_of(const std::string& name, Console& con) {
  auto l = load(name, con);
  if (!l) return std::nullopt;
  return std::move(l->settings);
}

// The settings of one file as its text writes them, or an error line.
std::optional<SettingsListing> listing_of(const std::string& name, std::string_view file, Console& con) {
  SettingsListing l = list_settings(file);
  if (!l.ok) {
    say_err(con, name + ": " + l.error);
    return std::nullopt;
  }
  return l;
}

// The settings of one file, read as a settings file, or an error line.
std::optional<SettingsListing> listing_of(const std::string& name, Console& con) {
  const auto file = settings_of(name, con);
  if (!file) return std::nullopt;
  return listing_of(name, *file, con);
}

// The documents' format names and version; later versions may add keys,
// never remove or change one.
constexpr int kDocumentVersion = 1;

// setxfer --diff [--json] A B: 0 when no setting differs, 1 when one does,
// -1 on an error.
// With `ignore_texts` the identification texts are left out.
int run_diff(const std::string& a, const std::string& b, bool json, bool ignore_texts, Console& con) {
  const auto sa = settings_of(a, con);
  if (!sa) return -1;
  const auto sb = settings_of(b, con);
  if (!sb) return -1;
  CompareOptions options;
  options.ignore_texts = ignore_texts;
  const Comparison c = compare_settings(*sa, *sb, options);
  if (!c.ok) {
    say_err(con, (c.error_side == 2 ? b : a) + ": " + c.error);
    return -1;
  }
  if (!json) {
    con.out(format_comparison(c, a, b));
  } else {
    std::string doc;
    JsonWriter w(doc);
    w.begin_object();
    w.member("format", "setxfer comparison");
    w.member("version", kDocumentVersion);
    w.member("a", a);
    w.member("b", b);
    w.member("ignore_texts", ignore_texts);
    w.member("settings", uint64_t{c.settings});
    w.member("settings_differ", uint64_t{c.diffs.size()});
    w.member("unlisted_bytes", uint64_t{c.unlisted_bytes});
    w.member("unlisted_bytes_differ", uint64_t{c.unlisted_differ});
    w.key("differences");
    w.begin_array();
    for (const SettingDiff& d : c.diffs) {
      w.begin_object();
      w.member("id", d.id);
      w.member("number", d.number);
      w.member("key", d.key);
      w.member("name", d.name);
      w.key("a");
      if (d.only_b) {
        w.null_value();
      } else {
        w.value(d.text_a);
      }
      w.key("b");
      if (d.only_a) {
        w.null_value();
      } else {
        w.value(d.text_b);
      }
      w.member("unit", d.unit);
      w.end_object();
    }
    w.end_array();
    w.end_object();
    con.document(doc);
  }
  return c.diffs.empty() ? 0 : 1;
}

// setxfer --json FILE: the file's setting lines as one JSON document.
int run_json(const std::string& name, Console& con) {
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

// A document is written to standard output in pieces of about this size.
constexpr size_t kOutChunk = size_t{1} << 16;

// setxfer --table FILE...: one CSV table, a row per setting and a column
// per file. Settings are matched by their identity, so that a setting is one
// row whatever its value; rows follow the exporter's order. Only the values
// of each file are kept while the others are read.
int run_table(const std::vector<std::string>& files, Console& con) {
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

// setxfer --fingerprint FILE...: one line per file, the fingerprint of its
// protection settings and its name. Every file is tried; 0 when each had
// one, -1 when any could not be read.
int run_fingerprint(const std::vector<std::string>& files, Console& con) {
  int status = 0;
  for (const std::string& name : files) {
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

// Whether a file's own name ends in ".html" or ".htm", letter case not counted.
bool html_name(const std::string& path) {
  std::string own(own_name(path));
  for (char& c : own) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return own.ends_with(".html") || own.ends_with(".htm");
}

// setxfer --report FILE [OTHER] OUTPUT.html: the settings sheet of FILE, or
// its comparison with OTHER, written to OUTPUT as any output is written
// (the overwrite question or its answer, then a whole new file in its
// place). 0 when written, -1 otherwise.
int run_report(const std::vector<std::string>& files, Overwrite answer, bool ignore_texts, Console& con) {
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
  options.ignore_texts = ignore_texts;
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
  if (!may_write(files[0], output, answer, con, kept)) return -1;
  return finish(output, r.html, ("The settings report has been written to " + output + ".").c_str(), con);
}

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
  const bool is_txt = name_holds(name, ".txt");
  if (!is_txt && !name_holds(name, ".dat")) {
    return unreadable("unknown_type", "neither a settings file (.dat) nor a relay-database text (.txt)");
  }
  // Read whole, so that bytes past a settings file's size and "64RC" anywhere are seen.
  const InputRead in = read_input(name, kInputLimit);
  if (in.state == InputRead::State::TooLarge) return unreadable("too_large", "larger than 64 MiB");
  if (in.state != InputRead::State::Read) return unreadable("unreadable", "cannot be opened for reading");
  c.report = is_txt ? check_relay_text(in.bytes) : check_settings(in.bytes);
  c.status = c.report.status;
  return c;
}

// The worse of two --check statuses: -1, then 2, 1, 0.
int worse(int a, int b) { return a < 0 || b < 0 ? -1 : std::max(a, b); }

// setxfer --check [--json] FILE...: every file read and checked, nothing
// written. Each finding is one line on standard error; a file without any
// gets "NAME: no findings" on standard output. With --json, one document on
// standard output instead. The worst file gives the status: 0 nothing
// found, 1 findings and every file would convert, 2 some file would not
// convert, -1 some file could not be read.
int run_check(const std::vector<std::string>& names, bool json, Console& con) {
  std::vector<CheckedFile> files;
  files.reserve(names.size());
  int status = 0;
  for (const std::string& name : names) {
    files.push_back(check_one(name));
    status = worse(status, files.back().status);
    if (json) continue;
    const CheckedFile& c = files.back();
    if (c.status < 0 && c.report.findings.front().kind == "unreadable") {
      say_err(con, cannot_read(name));
      continue;
    }
    for (const CheckFinding& f : c.report.findings) say_err(con, name + ": " + f.message);
    if (c.report.findings.empty()) say_out(con, name + ": no findings");
    files.pop_back();  // reported
  }
  if (!json) return status;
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
  return status;
}

// What became of one file of --each.
enum class Outcome { Converted, Kept, Failed };

// The default output name of a file of --each, by its own name's rules;
// empty for a name that holds neither extension.
std::string each_output(const std::string& input) {
  if (name_holds(input, ".txt")) return output_name(input, ".txt", ".dat");
  if (name_holds(input, ".dat")) return output_name(input, ".dat", ".txt");
  return {};
}

// "INPUT -> OUTPUT", or the input alone where there is no output name.
std::string each_names(const std::string& input) {
  const std::string output = each_output(input);
  return output.empty() ? input : input + " -> " + output;
}

// One file of --each, by its own name's rules to its default output name.
// Nothing is asked: an existing output is kept unless `answer` is Yes.
Outcome convert_one(const std::string& input, Overwrite answer, Console& con) {
  const bool is_txt = name_holds(input, ".txt");
  if (!is_txt && !name_holds(input, ".dat")) {
    say_err(con, input + ": neither a settings file (.dat) nor a relay-database text (.txt)");
    return Outcome::Failed;
  }
  const std::string output = each_output(input);
  const std::string names = input + " -> " + output;
  const InputRead in = read_conversion_input(input, is_txt);
  if (in.state != InputRead::State::Read) {
    say_err(con, in.state == InputRead::State::TooLarge ? too_large(input) : cannot_read(input));
    return Outcome::Failed;
  }
  if (in.holds) {
    say_out(con, names + ": not converted: file conversion is not supported for this file");
    return Outcome::Kept;
  }
  std::string converted;
  if (is_txt) {
    ImportResult res = import_text(in.bytes);
    if (!report_import(input, res, con)) return Outcome::Failed;
    converted = std::move(res.settings_file);
  } else {
    ExportResult res = export_settings(in.bytes);
    if (!res.ok) {
      say_err(con, input + ": " + res.error);
      return Outcome::Failed;
    }
    warn_checksum(input, in.bytes, con);
    converted = std::move(res.text);
  }
  const Found found = probe(output);
  if (found == Found::Unknown) {
    say_err(con, input + ": " + cannot_look(output));
    return Outcome::Failed;
  }
  if (found != Found::Missing) {
    if (same_file(input, output)) {
      say_err(con, input + ": " + output + ": the output file is the input file");
      return Outcome::Failed;
    }
    if (answer != Overwrite::Yes) {
      say_out(con, names + ": kept, the output exists");
      return Outcome::Kept;
    }
  }
  if (found == Found::RegularFile && write_denied(output)) {
    say_err(con, input + ": " + denied(output));
    return Outcome::Failed;
  }
  if (con.out_failed()) return Outcome::Failed;
  const std::string problem = write_replacing(output, converted);
  if (!problem.empty()) {
    say_err(con, input + ": " + problem);
    return Outcome::Failed;
  }
  say_out(con, names);
  return Outcome::Converted;
}

// setxfer --each FILE...: 0 when every file was converted, 1 when some were
// kept, -1 when any failed.
int run_each(const std::vector<std::string>& files, Overwrite answer, Console& con) {
  size_t converted = 0;
  size_t kept = 0;
  size_t failed = 0;
  for (const std::string& f : files) {
    // A run whose messages can no longer be shown converts nothing more.
    if (con.out_failed()) return -1;
    switch (convert_one(f, answer, con)) {
      case Outcome::Converted: ++converted; break;
      case Outcome::Kept: ++kept; break;
      case Outcome::Failed:
        // One line per file on standard output, a failed one too; why it
        // failed is on standard error.
        say_out(con, each_names(f) + ": failed");
        ++failed;
        break;
    }
  }
  say_out(con, std::to_string(files.size()) + (files.size() == 1 ? " file: " : " files: ") +
                   std::to_string(converted) + " converted, " + std::to_string(kept) + " skipped, " +
                   std::to_string(failed) + " failed");
  return failed ? -1 : kept ? 1 : 0;
}

// The options: leading arguments that start with "--".
struct Options {
  Overwrite answer = Overwrite::Ask;
  bool each = false;
  bool json = false;
  bool table = false;
  bool diff = false;
  bool check = false;
  bool fingerprint = false;
  bool report = false;
  bool ignore_texts = false;
  bool long_table = false;  // --table --long
  std::vector<std::string> sets;   // the changes of --set, in order
  std::vector<std::string> files;  // the arguments after the options

  // The commands that write a JSON or CSV document, or lines for a script,
  // on standard output.
  bool document() const { return json || table || fingerprint; }
};

// The options of a command line, when its leading arguments are options that
// form one of the option commands. Otherwise (no option, an option twice,
// options that do not go together, the wrong number of files) nothing: the
// arguments are then all file names, as the plain command line takes them.
std::optional<Options> parse_options(const std::vector<std::string>& args) {
  Options o;
  size_t i = 1;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool* flag = a == "--each"           ? &o.each
                 : a == "--json"         ? &o.json
                 : a == "--table"        ? &o.table
                 : a == "--diff"         ? &o.diff
                 : a == "--check"        ? &o.check
                 : a == "--fingerprint"  ? &o.fingerprint
                 : a == "--report"       ? &o.report
                 : a == "--ignore-texts" ? &o.ignore_texts
                 : a == "--long"         ? &o.long_table
                                         : nullptr;
    if (flag) {
      if (*flag) return std::nullopt;
      *flag = true;
    } else if (a == "--set" && i + 1 < args.size()) {
      o.sets.push_back(args[++i]);
    } else if (a == "--yes" || a == "--no") {
      if (o.answer != Overwrite::Ask) return std::nullopt;
      o.answer = a == "--yes" ? Overwrite::Yes : Overwrite::No;
    } else {
      break;
    }
  }
  if (i == 1) return std::nullopt;
  o.files.assign(args.begin() + static_cast<long>(i), args.end());
  const size_t n = o.files.size();
  const bool answered = o.answer != Overwrite::Ask;
  // --json goes with --diff and --check, or stands alone.
  const int commands = o.each + o.table + o.diff + o.check + o.fingerprint + o.report +
                       (o.json && !o.diff && !o.check) + !o.sets.empty();
  if (commands > 1) return std::nullopt;
  if (o.ignore_texts && !o.diff && !o.report) return std::nullopt;
  if (o.long_table && !o.table) return std::nullopt;
  if (!o.sets.empty()) return n >= 1 ? std::optional(o) : std::nullopt;
  if (o.check) return !answered && n >= 1 ? std::optional(o) : std::nullopt;
  if (o.report) return n == 2 || n == 3 ? std::optional(o) : std::nullopt;
  if (o.fingerprint) return !answered && n >= 1 ? std::optional(o) : std::nullopt;
  if (o.diff) return !answered && n == 2 ? std::optional(o) : std::nullopt;
  if (o.json) return !answered && n == 1 ? std::optional(o) : std::nullopt;
  if (o.table) return !answered && n >= 1 ? std::optional(o) : std::nullopt;
  if (o.each) return n >= 1 ? std::optional(o) : std::nullopt;
  return n == 1 || n == 2 ? std::optional(o) : std::nullopt;
}

// A settings file changed by --set, replaced as any output is: the
// overwrite question (or --yes, --no), the permission, the atomic replace.
int replace_in_place(const std::string& name, std::string_view bytes, Overwrite answer, Console& con) {
  // A run whose messages can no longer be shown changes nothing more.
  if (con.out_failed()) return -1;
  // A symbolic link (or anything but a regular file) is not replaced by a
  // file: the file it names would keep its old settings.
  if (probe(name) != Found::RegularFile) {
    say_err(con, name + ": cannot write: not a regular file");
    return -1;
  }
  const bool yes = answer == Overwrite::Ask ? may_overwrite(con) : answer == Overwrite::Yes;
  if (!yes) {
    say_out(con, name + ": kept, not changed");
    return 1;
  }
  if (write_denied(name)) {
    say_err(con, denied(name));
    return -1;
  }
  const std::string problem = write_replacing(name, bytes);
  if (!problem.empty()) {
    say_err(con, problem);
    return -1;
  }
  return 0;
}

int run_options(const std::string& program, const Options& o, Console& con) {
  if (!o.sets.empty()) {
    return run_set(o.sets, o.files, [&](const std::string& name, std::string_view bytes) {
      return replace_in_place(name, bytes, o.answer, con);
    }, con);
  }
  if (o.check) return run_check(o.files, o.json, con);
  if (o.report) return run_report(o.files, o.answer, o.ignore_texts, con);
  if (o.fingerprint) return run_fingerprint(o.files, con);
  if (o.diff) return run_diff(o.files[0], o.files[1], o.json, o.ignore_texts, con);
  if (o.json) return run_json(o.files[0], con);
  if (o.table) return o.long_table ? run_long_table(o.files, con) : run_table(o.files, con);
  if (o.each) return run_each(o.files, o.answer, con);
  std::vector<std::string> args{program};
  args.insert(args.end(), o.files.begin(), o.files.end());
  return run_conversion(args, o.answer, con);
}

// The command line's run, before its writes to standard output are judged.
int run_command(const std::vector<std::string>& args, Console& con) {
  const std::optional<Options> options = parse_options(args);
  // Where a document goes to standard output, nothing else does.
  if (options && options->document()) {
    say_err(con, kBanner);
  } else {
    say_out(con, kBanner);
  }
  if (options) return run_options(args[0], *options, con);
  if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
    con.out(std::string(kUsage) + kDiffHelp + kOptionsHelp);
    return 0;
  }
  if (args.size() == 2 && args[1] == "--version") {
    say_out(con, kVersionLine);
    return 0;
  }
  if (args.size() < 2 || args.size() > 4) {
    con.err(kUsage);
    return -1;
  }
  return run_conversion(args, Overwrite::Ask, con);
}

}  // namespace

int run_cli(const std::vector<std::string>& args, Console& con) {
  const int status = run_command(args, con);
  // A message or document that was not written whole fails the run.
  if (con.out_failed()) {
    con.err("setxfer: cannot write standard output: " + con.out_failure() + "\n");
    return -1;
  }
  return con.err_failed() ? -1 : status;
}

}  // namespace setxfer
