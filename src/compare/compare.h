// Setting-by-setting comparison of two relays' settings.
//
// Both sides are settings files (a text is imported first). Each is written
// out through the catalogue, and the two sets of setting lines are matched
// by function key and setting name: a setting whose value differs, or that
// only one side carries (form E against form A, extended system lines), is
// reported. Bookkeeping lines (checksums, file format, relay type, the
// transformer connection byte) are not settings and are not compared.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace setxfer {

struct SettingDiff {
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
  std::string error;
  int error_side = 0;  // 1 for a, 2 for b
  std::vector<SettingDiff> diffs;
  size_t settings = 0;  // settings compared (carried by either side)
  // Bytes that no setting line of either side carries, compared where both
  // files have them (the header, each record, the trailer), and how many of
  // them differ.
  size_t unlisted_bytes = 0;
  size_t unlisted_differ = 0;
};

// A value as a person reads it: up to its first zero byte (the COMMENT
// field), every other control byte shown as \xNN.
std::string shown_value(std::string_view value);

// a and b are complete settings files.
Comparison compare_settings(std::string_view a, std::string_view b);

// What is wrong with a settings file, one message each: it is incomplete
// (and nothing else is looked at), a record's key or instance number is not
// the record table's, the checksum does not add up, and how many bytes that
// no setting line carries are not zero where the writer leaves zero. Empty
// when nothing is found.
std::vector<std::string> check_settings_file(std::string_view file);

// The report: one aligned row per difference, a count line, and a line
// counting the differing bytes that no setting carries.
std::string format_comparison(const Comparison& c, std::string_view name_a, std::string_view name_b);

}  // namespace setxfer
