// Setting-by-setting comparison of two relays' settings.
//
// Both sides are settings files (a text is imported first). Each is written
// out through the catalogue, and the two sets of setting lines are matched
// by function key and setting name: a setting whose value differs, or that
// only one side carries (form E against form A, extended system lines), is
// reported. Bookkeeping lines (checksums, file format, relay type, the
// transformer connection byte) are not settings and are not compared.
#pragma once

#include <setxfer/setxfer.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// SettingDiff, Comparison, compare_settings() and the checks of a file are
// declared in the public header.
namespace setxfer {

// One setting line as the exporter writes it, with where it comes from in
// the catalogue: its group (in export order), element and row. The two
// forms of a line that is written in one of two places share one row.
struct SettingLine {
  size_t group;
  int element;
  size_t row;
  std::string_view number;
  std::string_view key;
  std::string_view name;
  std::string_view range;
  std::string_view value;  // as written, line feeds as CR LF
  std::string_view unit;
};

struct SettingsComparison {
  bool ok = false;
  std::string error;   // what is wrong with a file that is not exported
  int error_side = 0;  // 1 for a, 2 for b
  size_t settings = 0; // settings that either file writes (bookkeeping bytes not counted)
};

// Walks the catalogue over two complete settings files at once and calls
// `differs` for every setting whose value differs (both lines given) or that
// only one file writes (the other null). Values are compared as a person
// reads them (the COMMENT up to its first zero byte); the header bytes the
// writer sets itself (checksums, file format, relay type, transformer
// connection) are not settings, and with `ignore_texts` the identification
// texts are left out too. Rows whose stored bytes are the same in both files
// are not written out. Of two lines given, the second's number and name are
// left empty (the first's stand for both).
SettingsComparison compare_setting_lines(std::string_view a, std::string_view b,
                                         const std::function<void(const SettingLine*, const SettingLine*)>& differs,
                                         bool ignore_texts = false);

// A value as a person reads it: up to its first zero byte (the COMMENT
// field), every other control byte shown as \xNN.
std::string shown_value(std::string_view value);

// Adds a finding of the whole file to a check's report; the report's status
// becomes 2 for a refusal, at least 1 otherwise.
void add_finding(CheckReport& report, std::string kind, std::string message, bool refusal);

// The message of a file that holds "64RC", which the conversion declines.
std::string declined_message();

// The messages of a check's findings, one each.
std::vector<std::string> messages_of(CheckReport report);

// The report: one aligned row per difference, a count line, and a line
// counting the differing bytes that no setting carries.
std::string format_comparison(const Comparison& c, std::string_view name_a, std::string_view name_b);

}  // namespace setxfer
