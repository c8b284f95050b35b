// Export: a settings file in, the relay-database text out, both as bytes.
//
// The text is the opening block and then every catalogue group in its fixed
// order. Only complete settings files are exported: form byte 'E' or 'A' and
// at least the header block plus 71 whole records; anything else is refused
// with a message that says what is wrong.
#pragma once

#include <string>
#include <string_view>

namespace setxfer {

struct ExportResult {
  bool ok = false;
  std::string text;   // the relay-database text, CR LF line ends
  std::string error;  // what is wrong with the input, when !ok
};

ExportResult export_settings(std::string_view settings_file);

}  // namespace setxfer
