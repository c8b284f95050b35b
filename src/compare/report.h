// The settings report: one self-contained HTML page of a relay's settings,
// or of two relays' settings side by side.
//
// The page is built from the catalogue walk over each settings file (a text
// is imported first and its findings are marked on their settings): the
// identification texts, the fingerprint and the system settings at the top,
// then one section per element group in the text's order, one block per
// element with its zone-check (enable) state. Inline styles only, no script,
// nothing fetched; printed, each element group starts a new page and table
// headings repeat on every page.
//
// settings_report() (src/api) and its types are declared in the public header.
#pragma once

#include <setxfer/setxfer.h>

#include <string>
#include <string_view>

namespace setxfer {

// Appends a value, name or header text as page text: as a person reads it
// (up to its first zero byte, control bytes as \xNN, as --diff shows them),
// markup characters escaped, bytes from 0xA0 on as the Latin-1 characters
// they stand for, bytes 0x80 to 0x9F as \xNN. The page stays plain ASCII.
void append_html(std::string& out, std::string_view text);

// The page of one file, or of two side by side (other not null); `writer`
// names the program that wrote it, at the foot of the page.
Report make_report(const ReportFile& file, const ReportFile* other, const ReportOptions& options,
                   std::string_view writer);

}  // namespace setxfer
