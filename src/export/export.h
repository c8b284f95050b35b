// Export: a settings file in, the relay-database text out, both as bytes.
//
// The text is the opening block and then every catalogue group in its fixed
// order. Only complete settings files are exported: form byte 'E' or 'A' and
// at least the header block plus 71 whole records; anything else is refused
// with a message that says what is wrong.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace setxfer {

struct ExportResult {
  bool ok = false;
  std::string text;   // the relay-database text, CR LF line ends
  std::string error;  // what is wrong with the input, when !ok
};

ExportResult export_settings(std::string_view settings_file);

// One setting line as the exporter writes it, with where it comes from in
// the catalogue: its group (in export order), element and row. The two
// forms of a line that is written in one of two places share one row.
struct SettingLine {
  size_t group;
  int element;
  size_t row;
  bool bookkeeping;  // a header byte the writer sets itself (checksums, format, relay type)
  std::string_view number;
  std::string_view key;
  std::string_view name;
  std::string_view range;
  std::string_view value;  // as written, line feeds as CR LF
  std::string_view unit;
};

// Hands every setting line of a complete settings file to `sink`, in output
// order. False, with the reason in *error, for a file export_settings refuses.
bool for_each_setting_line(std::string_view settings_file, const std::function<void(const SettingLine&)>& sink,
                           std::string* error);

}  // namespace setxfer
