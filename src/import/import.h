// Import: a relay-database text in, a settings file out, both as bytes.
//
// Two layouts are read: the exporter's own (line by line in catalogue
// order) and the TRELAY layout (grouped by key, sorted by name). Both check
// every line's setting name against the one expected at its place, so a text
// with a missing, extra or swapped line is refused instead of being read
// shifted into the wrong settings; and every value against what its line can
// carry, with a finding for each value refused or read back otherwise.
#pragma once

#include <setxfer/setxfer.h>

#include <string_view>

// Finding, ImportResult and import_text() are declared in the public header.
namespace setxfer {

// Which importer a text goes to: TRELAY when its sixth line is exactly
// "[TRELAY]"; that importer refuses a heading that is not whole (a seventh
// line without "NLOCKED", a setting line among its thirteen lines).
bool is_trelay_layout(std::string_view text);

ImportResult import_own_layout(std::string_view text);
ImportResult import_trelay(std::string_view text);

}  // namespace setxfer
