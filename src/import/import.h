// Import: a relay-database text in, a settings file out, both as bytes.
//
// Two layouts are read: the exporter's own (line by line in catalogue
// order) and the TRELAY layout (grouped by key, sorted by name). Both check
// every line's setting name against the one expected at its place, so a text
// with a missing, extra or swapped line is refused instead of being read
// shifted into the wrong settings.
#pragma once

#include <string>
#include <string_view>

namespace setxfer {

struct ImportResult {
  bool ok = false;
  std::string settings_file;  // the complete settings file, when ok
  std::string error;          // "line N: expected ..., found ...", when !ok
};

// Which importer a text goes to: TRELAY when its sixth line is exactly
// "[TRELAY]" and its seventh contains "NLOCKED".
bool is_trelay_layout(std::string_view text);

ImportResult import_own_layout(std::string_view text);
ImportResult import_trelay(std::string_view text);

// Picks the importer by is_trelay_layout().
ImportResult import_text(std::string_view text);

}  // namespace setxfer
