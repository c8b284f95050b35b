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

#include <optional>
#include <string_view>

// Finding, ImportResult and import_text() are declared in the public header.
namespace setxfer {

// A text as the command line and the library read it: without the UTF-8
// byte-order mark an editor may put before its first line; nothing when its
// first line (without its line end) is not the ASPEN heading.
std::optional<std::string_view> opened_text(std::string_view bytes);

// Which importer a text goes to: TRELAY when its sixth line is exactly
// "[TRELAY]"; that importer refuses a heading that is not whole (a seventh
// line without "NLOCKED", a setting line among its thirteen lines).
bool is_trelay_layout(std::string_view text);

// The name of a finding's kind, as --check --json and the report give it
// ("refused", "reads_back", "outside_range", "empty", "other_unit").
std::string_view finding_kind_name(Finding::Kind k);

ImportResult import_own_layout(std::string_view text);
ImportResult import_trelay(std::string_view text);

}  // namespace setxfer
