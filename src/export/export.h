// Export: a settings file in, the relay-database text out, both as bytes.
//
// The text is the opening block and then every catalogue group in its fixed
// order. Only complete settings files are exported: form byte 'E' or 'A' and
// at least the header block plus 71 whole records; anything else is refused
// with a message that says what is wrong.
#pragma once

#include <setxfer/setxfer.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// export_settings() and list_settings() with their results are declared in
// the public header.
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
// connection) are not settings. Rows whose stored bytes are the same in
// both files are not written out.
SettingsComparison compare_setting_lines(std::string_view a, std::string_view b,
                                         const std::function<void(const SettingLine*, const SettingLine*)>& differs);

}  // namespace setxfer
