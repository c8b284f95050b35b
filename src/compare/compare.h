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

#include <string>
#include <string_view>

// SettingDiff, Comparison, compare_settings() and check_settings_file() are
// declared in the public header.
namespace setxfer {

// A value as a person reads it: up to its first zero byte (the COMMENT
// field), every other control byte shown as \xNN.
std::string shown_value(std::string_view value);

// The report: one aligned row per difference, a count line, and a line
// counting the differing bytes that no setting carries.
std::string format_comparison(const Comparison& c, std::string_view name_a, std::string_view name_b);

}  // namespace setxfer
