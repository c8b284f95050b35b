// Import: a relay-database text in, a settings file out, both as bytes.
//
// Two layouts are read: the exporter's own (line by line in catalogue
// order) and the TRELAY layout (grouped by key, sorted by name). Both check
// every line's setting name against the one expected at its place, so a text
// with a missing, extra or swapped line is refused instead of being read
// shifted into the wrong settings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace setxfer {

// What an import found on one setting line: a value it refused (the text is
// then not converted), or a value it stored that the new settings file does
// not give back as written.
struct Finding {
  enum class Kind { Refused, ReadsBack };
  Kind kind = Kind::Refused;
  size_t line = 0;        // line number in the text, from 1
  std::string setting;    // the setting name as the text writes it
  std::string value;      // the value field as written, without its apostrophes
  std::string reason;     // "is not a number", "does not fit: 0 to 65535", "reads back as \"1.70\"", ...
  std::string read_back;  // ReadsBack: the value the new settings file gives back

  // "line N: "SETTING": "VALUE" REASON", the line the command line prints
  // after the file's name.
  std::string message() const;
};

struct ImportResult {
  bool ok = false;
  std::string settings_file;      // the complete settings file, when ok
  std::string error;              // "line N: expected ..., found ...", when a line is out of step
  std::vector<Finding> findings;  // refused values (then !ok), or values that read back otherwise
};

// Which importer a text goes to: TRELAY when its sixth line is exactly
// "[TRELAY]" and its seventh contains "NLOCKED".
bool is_trelay_layout(std::string_view text);

ImportResult import_own_layout(std::string_view text);
ImportResult import_trelay(std::string_view text);

// Picks the importer by is_trelay_layout().
ImportResult import_text(std::string_view text);

}  // namespace setxfer
