// setxfer: the settings of the R-7710A family of generator-protection relays,
// between the relay's settings file (.dat) and the ASPEN relay-database text
// (.txt). The one header of the library: include <setxfer/setxfer.h> and
// link setxfer::setxfer (CMake) or `pkg-config --cflags --libs setxfer`.
//
// Every function takes its input as bytes (a whole file read into memory)
// and returns its result as bytes and plain records; none reads or writes a
// file, prints, or throws for bad input. A failure is a result with ok ==
// false and a message saying what is wrong. The functions keep no state, so
// they may be called from several threads at once.
//
//   std::string dat = ...;  // the bytes of a settings file
//   setxfer::ExportResult text = setxfer::export_settings(dat);
//   if (!text.ok) fail(text.error);  // text.error_kind says what kind of failure
//   setxfer::ImportResult back = setxfer::import_text(text.text);
//   // back.settings_file == dat for a file the exporter wrote whole
//   setxfer::SettingsListing s = setxfer::list_settings(dat);
//   if (const setxfer::SettingRow* r = s.find("SS", "FREQUENCY")) use(r->value);
//   std::string digest = setxfer::settings_fingerprint(dat).sha256;
//   std::string page = setxfer::settings_report({"G01.dat", dat}).html;
//
//   // One setting changed, every other byte of the file kept:
//   setxfer::SetResult set = setxfer::set_settings(dat, {{"SS", "FREQUENCY", "50"}});
//   if (!set.ok) fail(set.error);  // also set.findings, one per refused value
//   for (const setxfer::Finding& f : set.findings) warn(f.message());  // "reads back as ..."
//   dat = set.settings_file;
#pragma once

#if __cplusplus < 201703L
#error "setxfer.h needs C++17 or later"
#endif

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Marks what the shared library exports; everything else in it is hidden.
// A Windows DLL exports it when built and its users import it (the CMake
// target of the DLL defines SETXFER_DLL for them); the static library needs
// neither.
#if defined(_WIN32)
#if defined(SETXFER_BUILDING_DLL)
#define SETXFER_API __declspec(dllexport)
#elif defined(SETXFER_DLL)
#define SETXFER_API __declspec(dllimport)
#else
#define SETXFER_API
#endif
#elif defined(__GNUC__)
#define SETXFER_API __attribute__((visibility("default")))
#else
#define SETXFER_API
#endif

namespace setxfer {

// The library's version, "MAJOR.MINOR.PATCH", as built.
SETXFER_API std::string_view version() noexcept;

// What kind of failure a result's error string tells, so that a program
// need not read the string.
enum class ErrorKind {
  None,
  NotSettingsFile,   // not a complete settings file: its form byte is not 'E' or 'A', or it is short
  NotAspen,          // the text's first line is not "[ASPEN RELAY DATABASE]"
  OutOfStep,         // a line is not the one expected at its place, or the text ends early
  RefusedValues,     // values refused: the findings say which (error: the first and the count)
  UnknownSetting,    // set_settings(): the file carries no setting of that key and name
  AmbiguousSetting,  // set_settings(): the name stands for several settings, or one is changed twice
};

// ---- Export: settings file to text ---------------------------------------

struct ExportResult {
  bool ok = false;
  std::string text;   // the relay-database text, CR LF line ends
  std::string error;  // what is wrong with the input, when !ok
  ErrorKind error_kind = ErrorKind::None;
};

// Only complete settings files are exported: form byte 'E' or 'A' and at
// least the header block plus 71 whole records; anything else is refused.
SETXFER_API ExportResult export_settings(std::string_view settings_file);

// ---- Import: text to settings file ---------------------------------------

// What an import found on one setting line: a value it refused (the text is
// then not converted), or a value it stored that the new settings file does
// not give back as written; or, on a number line, a value outside the
// line's range, an empty value (stored as 0), or a unit other than the
// line's. All but Refused are warnings: the text is converted.
struct Finding {
  enum class Kind {
    Refused,
    ReadsBack,
    OutsideRange,  // "is outside the range \"50-140\""
    Empty,         // "is empty: stored as 0"
    OtherUnit,     // "is given in \"Seconds\": the line's unit is \"Cycles\""
  };
  Kind kind = Kind::Refused;
  std::size_t line = 0;   // line number in the text, from 1
  std::string setting;    // the setting name as the text writes it
  std::string value;      // the value field as written, without its apostrophes
  std::string reason;     // "is not a number", "does not fit: 0 to 65535", "reads back as \"1.70\"", ...
  std::string read_back;  // ReadsBack: the value the new settings file gives back

  // "line N: "SETTING": "VALUE" REASON", the line the command line prints
  // after the file's name.
  SETXFER_API std::string message() const;
};

struct ImportResult {
  bool ok = false;
  std::string settings_file;      // the complete settings file, when ok
  // What is wrong, whenever !ok: "The .txt file is not in ASPEN format.",
  // "line N: expected ..., found ..." for a line out of step, or for
  // refused values the first of them and their count ("line 22: ... (and 3
  // more refused values)").
  std::string error;
  ErrorKind error_kind = ErrorKind::None;  // NotAspen, OutOfStep or RefusedValues, when !ok
  std::vector<Finding> findings;  // refused values (then !ok), or warnings (values that read back
                                  // otherwise, outside their range, empty, in another unit)
};

// Reads both layouts of the text: the exporter's own (line by line in the
// catalogue's order) and the TRELAY layout (sixth line "[TRELAY]", seventh
// containing "NLOCKED"; grouped by key, sorted by name; a text whose sixth
// line is "[TRELAY]" but whose heading is not whole is refused). As the command
// line reads a text: a UTF-8 byte-order mark before the first line is left
// out, and a text whose first line is not "[ASPEN RELAY DATABASE]" is
// refused. Every line's setting name is checked against the one expected at
// its place, so a text with a missing, extra or swapped line is refused
// instead of being read into the wrong settings.
SETXFER_API ImportResult import_text(std::string_view text);

// ---- Check ---------------------------------------------------------------

// One thing a check found in a file.
struct CheckFinding {
  // What it is. A text: "refused" (a value the import refuses),
  // "reads_back" (a value that does not read back as written),
  // "outside_range", "empty", "other_unit" (a value the relay may not take), "warning"
  // (any other warning of the import), "out_of_step" (the import's error: a
  // line out of step, a text that ends early), "not_aspen", "declined". A
  // settings file: "refused_file" (incomplete, or of no record form),
  // "record" (a record's key or instance number), "checksum",
  // "uncarried_bytes" (bytes no setting carries that are not zero),
  // "extra_bytes" (bytes after the form's size), "declined" (it holds
  // "64RC", which the conversion declines).
  std::string kind;
  bool refusal = false;  // the file would not convert
  std::size_t line = 0;  // the text's line, from 1; 0 for a finding of the whole file
  std::string setting;   // the setting name as the text writes it; empty for the whole file
  std::string value;     // the value field as written, without its apostrophes
  std::string message;   // as the command line prints it after the file's name
};

struct CheckReport {
  // 0: nothing found; 1: findings, and the file would convert; 2: the file
  // would not convert (some finding is a refusal).
  int status = 0;
  std::vector<CheckFinding> findings;
};

// What a check of a settings file finds, as a file: whether it is exported
// at all (complete, of record form 'E' or 'A'; nothing else is looked at
// then but "64RC"), its records' keys and instance numbers against the
// record table, its checksum, bytes that no setting line carries and that
// are not zero where the writer leaves zero, bytes after the form's size,
// and "64RC" after its header.
SETXFER_API CheckReport check_settings(std::string_view settings_file);

// What a check of a text finds: "The .txt file is not in ASPEN format."
// alone for a text whose first line is not "[ASPEN RELAY DATABASE]" (a
// UTF-8 byte-order mark before it is left out, as the import does);
// otherwise the import's findings, then its error, and "64RC" anywhere in
// the text.
SETXFER_API CheckReport check_relay_text(std::string_view text);

// The messages of check_settings(), one each; empty when nothing is found.
SETXFER_API std::vector<std::string> check_settings_file(std::string_view settings_file);

// The messages of check_relay_text(), as the command line's --check prints
// them after the file's name ("line 22: \"FREQUENCY\": \"abc\" is none of:
// 60, 50"); empty when the text imports and every value reads back as
// written.
SETXFER_API std::vector<std::string> check_text(std::string_view text);

// ---- The settings of a file, as data -------------------------------------

// Where a setting's value is stored: a header field, or a field of a record.
struct SettingPlace {
  bool header = false;
  int record = -1;  // 0 to 70; -1 for a header field
  int offset = 0;   // in the header, or in the record
  int width = 2;    // bytes; 0 for a line whose value no byte of the file
                    // carries (a fixed text; a form E field on a form A file)
};

// One setting line of a settings file, as its text would carry it.
struct SettingRow {
  // The setting's identity, "KEY:NAME": the function key and the name the
  // catalogue gives the setting for its element ("XPRL:Initiate VIA COMM
  // PORT 1", "24IT:INV.TIME CHARACTERISTIC CURVE"), blanks at either end
  // left out; the same whatever the value and from version to version. The
  // later ones of a name that stands more than once in a key end in "#2",
  // "#3" ("BM:BrkMn TIMING METHOD SELECT#2").
  std::string id;
  std::string number;  // the setting number ("0.1", "3", "127")
  std::string key;     // the function key ("SS", "25S", "XPRL")
  std::string name;    // the full name, element number included
  std::string range;
  std::string value;   // as the text writes it (line feeds in header texts as CR LF)
  std::string unit;
  SettingPlace place;
  // A line the writer fills on its own (HDCHECK, CHECKSUM, FILEFORMAT,
  // RELAYType, TRANS CONNECTION): not a setting, and not compared.
  bool bookkeeping = false;
};

struct SettingsListing {
  bool ok = false;
  std::string error;        // what is wrong with a file that is not exported
  ErrorKind error_kind = ErrorKind::None;
  char form = 0;            // 'E' or 'A'
  std::string extioflag;    // as stored, at most four characters
  std::vector<SettingRow> rows;  // every setting line, in the text's order

  // The row of the setting with this function key and name ("SS",
  // "FREQUENCY"), or null when the file carries none. Names are matched as
  // the importers match a line's name: letter case and blanks at either end
  // do not count, and a name that changes with the value is found by either
  // form ("XPRL", "INITIATE VIA COMM PORT 1" whatever the value). The name
  // part of an identity also finds its row. Two names are written more than
  // once, and the plain name gives the first row of each: 59N "NEUOvV 20 HZ
  // INJECTION MODE" (three rows) and BM "BrkMn TIMING METHOD SELECT" (two);
  // "...#2" and "...#3" find the others.
  SETXFER_API const SettingRow* find(std::string_view key, std::string_view name) const;
  // The row of the setting with this identity ("SS:FREQUENCY"), or null.
  SETXFER_API const SettingRow* find(std::string_view id) const;
};

// The setting lines of a complete settings file, in the exporter's order,
// with where each value is stored.
SETXFER_API SettingsListing list_settings(std::string_view settings_file);

// ---- Fingerprint ---------------------------------------------------------

struct Fingerprint {
  bool ok = false;
  std::string error;   // what is wrong with a file that is not exported
  std::string sha256;  // 64 lower-case hexadecimal digits
};

// A SHA-256 over the protection settings of a complete settings file, the
// same for two files whose settings are the same, whatever their
// identification texts (VERSION, RELAY, DATE, AUTHOR, DEPARTMENT, COMPANY,
// USERLINE 1 and 2, COMMENT). It is taken over the setting lines as the
// exporter writes them, CR LF after each, in the text's order, without
// those texts and without the bookkeeping lines (HDCHECK, CHECKSUM,
// FILEFORMAT, RELAYType, TRANS CONNECTION); a file of form A records is
// taken as the form E file with the same settings, its form E lines written
// from zero bytes.
SETXFER_API Fingerprint settings_fingerprint(std::string_view settings_file);

// ---- Compare -------------------------------------------------------------

struct SettingDiff {
  std::string id;      // the setting's identity (SettingRow::id)
  std::string number;  // setting number, from the side that carries it (A first)
  std::string key;
  std::string name;
  std::string value_a;  // empty when only B carries the setting
  std::string value_b;  // empty when only A carries it
  // The same values as the text writes them (value_a and value_b show them
  // as a person reads them: up to a zero byte, other control bytes as \xNN).
  std::string text_a;
  std::string text_b;
  std::string unit;
  bool only_a = false;
  bool only_b = false;
};

struct Comparison {
  bool ok = false;
  std::string error;   // what is wrong with the file on error_side, when !ok
  ErrorKind error_kind = ErrorKind::None;
  int error_side = 0;  // 1 for a, 2 for b
  std::vector<SettingDiff> diffs;
  std::size_t settings = 0;  // settings compared (carried by either side)
  // Bytes that no setting line of either side carries, compared where both
  // files have them (the header, each record, the trailer), and how many of
  // them differ.
  std::size_t unlisted_bytes = 0;
  std::size_t unlisted_differ = 0;
};

// Compares two relays' settings files setting by setting, matched by
// function key and setting name (import a text first to compare it). A
// setting whose value differs, or that only one side carries, is a diff;
// bookkeeping lines (checksums, file format, relay type, the transformer
// connection byte) are not settings and are not compared.
SETXFER_API Comparison compare_settings(std::string_view a, std::string_view b);

// What a comparison may leave out.
struct CompareOptions {
  // The identification texts (VERSION, RELAY, DATE, AUTHOR, DEPARTMENT,
  // COMPANY, USERLINE 1, USERLINE 2, COMMENT), with the writer's copy of
  // DEPARTMENT (header bytes 602 to 639): neither compared nor counted.
  bool ignore_texts = false;
};
SETXFER_API Comparison compare_settings(std::string_view a, std::string_view b, const CompareOptions& options);

// ---- Report --------------------------------------------------------------

// One file of a settings report.
struct ReportFile {
  std::string name;        // as the page names it
  std::string_view bytes;  // a complete settings file, or a relay-database text
  // The bytes are a text: it is imported first, and what the import finds is
  // marked on the settings of its lines.
  bool text = false;
};

struct ReportOptions {
  // With another file: the identification texts are shown but not compared.
  bool ignore_texts = false;
};

struct Report {
  bool ok = false;
  std::string html;    // the page, when ok
  std::string error;   // what is wrong with the file on error_side, when !ok
  int error_side = 0;  // 1 for the file, 2 for the other
};

// A settings sheet as one self-contained HTML page (inline styles, no script,
// nothing fetched; printable, each element group from a new page): the
// identification texts, the fingerprint and the system settings, then one
// section per element group in the text's order, one block per element with
// its zone-check (enable) state, each setting as a row of number, name,
// value, unit and range. Every text of the files is escaped: markup and
// control bytes show as text.
SETXFER_API Report settings_report(const ReportFile& file, const ReportOptions& options = {});

// The same for two files side by side: each setting changed, carried by one
// file only, or unchanged, the changed ones first in each element, and a
// summary of what changed at the top.
SETXFER_API Report settings_report(const ReportFile& file, const ReportFile& other,
                                   const ReportOptions& options = {});

// ---- Change settings -----------------------------------------------------

// One setting to change: its function key and name, matched as find()
// matches them (or its identity's name part), and the new value as a text
// writes it, without apostrophes ("60", "ENABLED", "1,3,FL", "Unit 2").
struct SettingChange {
  std::string key;
  std::string name;
  std::string value;
};

// One setting changed: its identity, key and name (SettingRow::id and the
// identity's name), and its value before and after, as the text writes them
// (the new value as the new file gives it back: "1.70" for "1.7").
struct ChangedSetting {
  std::string id;
  std::string key;
  std::string name;
  std::string old_value;
  std::string new_value;
};

struct SetResult {
  bool ok = false;
  std::string settings_file;  // the changed file, when ok
  std::string error;          // what is wrong, when !ok
  ErrorKind error_kind = ErrorKind::None;
  // The import's findings on the changed settings: refused values (then
  // !ok), and values that read back otherwise or that the relay may not
  // take. `line` is the change's number in `changes`, from 1.
  std::vector<Finding> findings;
  std::vector<ChangedSetting> changed;  // one per change, in order, when ok
};

// Changes settings of a settings file. Each value is checked as the import
// checks it, and stored as the importer stores it, in every place the
// importer puts it (DEPARTMENT's copy at 602, words that several records
// carry); the checksum byte is recomputed, and every other byte of the file
// is kept as it was, also bytes that no setting carries. A change whose
// setting the file does not carry (a form E line of a form A file), whose
// name stands for several settings, or whose value is refused leaves the
// file unchanged (ok false).
SETXFER_API SetResult set_settings(std::string_view settings_file, const std::vector<SettingChange>& changes);

}  // namespace setxfer
