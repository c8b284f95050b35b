// Properties the fuzz targets check beyond "no crash".
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "compare/compare.h"
#include "compare/report.h"
#include "export/export.h"
#include "import/import.h"
#include "import/reader.h"
#include "support/ranges.h"
#include "support/trelay_order.h"

namespace setxfer::fuzz {

[[noreturn]] inline void fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "property violated: %s %.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// An import read with the one-pass reading of lines as the exporter writes
// them, against the same import with every line read the general way: the
// same result, findings and error.
template <class Import>
inline ImportResult check_same_as_general_reading(std::string_view text, Import&& import) {
  ImportResult a = import(text);
  import::plain_lane = false;
  const ImportResult b = import(text);
  import::plain_lane = true;
  if (a.ok != b.ok || a.settings_file != b.settings_file || a.error != b.error) {
    fail("the one-pass reading and the general reading differ:", a.ok ? b.error : a.error);
  }
  if (a.findings.size() != b.findings.size()) fail("the one-pass reading finds otherwise");
  for (size_t i = 0; i < a.findings.size(); ++i) {
    if (a.findings[i].kind != b.findings[i].kind || a.findings[i].message() != b.findings[i].message() ||
        a.findings[i].read_back != b.findings[i].read_back) {
      fail("the one-pass reading finds otherwise:", a.findings[i].message() + " / " + b.findings[i].message());
    }
  }
  return a;
}

// Settings that an export and import cannot give back as they were: those
// whose catalogue row states a loss.
inline bool may_change(const SettingDiff& d) {
  const cat::Line* row = cat::row_named(d.key, d.name);
  return row != nullptr && cat::loss_of(*row) != cat::Loss::None;
}

// Whether a finding is a warning that a fuzzed file may give: a value
// outside its line's range (the fuzzer's values need not lie within them).
// An exported text never holds an empty value or another unit.
inline bool range_warning(const Finding& f) { return f.kind == Finding::Kind::OutsideRange; }

// The settings an import warns about as not coming back, by name and count.
inline std::map<std::string, int> warned(const ImportResult& r) {
  std::map<std::string, int> w;
  for (const Finding& f : r.findings) {
    if (range_warning(f)) continue;
    if (f.kind != Finding::Kind::ReadsBack) fail("exported text has a refused value or another warning:", f.message());
    ++w[f.setting];
  }
  return w;
}

// The import warnings of a text are exactly the settings that do not come
// back: one for each setting the text carries whose value the new file gives
// back otherwise (as the comparison with the file the text came from finds
// them), none for any other.
inline void check_warnings(std::string_view from, const Comparison& c, const ImportResult& r, const char* layout) {
  std::map<std::string, int> expected;
  for (const SettingDiff& d : c.diffs) {
    if (!d.only_b) ++expected[d.name];
  }
  // The bookkeeping lines, which the comparison leaves out, warn too where
  // the writer stores another value (HDCHECK, the checksum byte, never).
  const SettingsListing a = list_settings(from);
  const SettingsListing b = list_settings(r.settings_file);
  if (!a.ok || !b.ok) fail("listing failed:", a.ok ? b.error : a.error);
  for (const SettingRow& row : a.rows) {
    if (!row.bookkeeping || row.name == "HDCHECK") continue;
    for (const SettingRow& back : b.rows) {
      if (back.key == row.key && back.name == row.name && back.value != row.value) ++expected[row.name];
    }
  }
  if (warned(r) != expected) fail("warnings are not the settings that changed, layout", layout);
}

// A file whose values lie within their ranges exports to a text that
// imports with no finding but values that read back otherwise (a RELAY, a
// ZONE NUMBER the writer sets on its own): nothing about ranges, empty values
// or units, in either layout.
inline void check_in_range(std::string_view dat, const ImportResult& r, const char* layout) {
  size_t looked_at = 0;
  if (!test::outside_their_ranges(dat, looked_at).empty()) return;
  for (const Finding& f : r.findings) {
    if (f.kind != Finding::Kind::ReadsBack) {
      fail("text of a file within its ranges has a finding:", std::string(layout) + " " + f.message());
    }
  }
}

inline Comparison compared(std::string_view from, const ImportResult& r) {
  Comparison c = compare_settings(from, r.settings_file);
  if (!c.ok) fail("comparison failed:", c.error);
  return c;
}

// The properties of an exported text, each a function of its own so that
// the fuzz targets can share them out (each target checks some on every
// input; together they check all).

// The exporter's text of a settings file imports in its own layout, with no
// refused value.
inline ImportResult check_text_imports(const std::string& text) {
  ImportResult back = import_own_layout(text);
  if (!back.ok) fail("exported text does not import:", back.error);
  warned(back);
  return back;
}

// The file the text imports to differs from the original only in the
// settings whose catalogue row states a loss, and the import warns of
// exactly the settings that changed.
// --check counts the bytes that no setting line carries and that the
// conversion would clear (zero in the file it writes, here `back`).
inline void check_uncarried_count(std::string_view dat, const std::string& back) {
  const std::vector<bool> carried = carried_bytes(dat);
  size_t stray = 0;
  for (size_t i = 0; i < std::min(dat.size(), back.size()); ++i) stray += !carried[i] && back[i] == '\0' && dat[i] != '\0';
  std::string found;
  for (const CheckFinding& f : check_settings(dat).findings) {
    if (f.kind == "uncarried_bytes") found = f.message;
  }
  if (found.rfind(std::to_string(stray) + " byte", 0) != 0 && !(stray == 0 && found.empty())) {
    fail("--check counts the uncarried bytes otherwise:", found + " (the conversion clears " + std::to_string(stray) + ")");
  }
}

inline void check_settings_back(std::string_view dat, const ImportResult& back) {
  check_uncarried_count(dat, back.settings_file);
  check_in_range(dat, back, "own");
  const Comparison c = compared(dat, back);
  for (const SettingDiff& d : c.diffs) {
    if (!may_change(d)) fail("setting not carried:", d.key + " " + d.name + " [" + d.value_a + "] -> [" + d.value_b + "]");
  }
  check_warnings(dat, c, back, "own");
}

// The text reordered into the TRELAY layout imports, with the warnings of
// the settings that changed.
inline void check_trelay_form(std::string_view from, std::string_view text) {
  const ImportResult trelay = import_trelay(test::trelay_text(text));
  if (!trelay.ok) fail("TRELAY form of an exported text does not import:", trelay.error);
  check_in_range(from, trelay, "TRELAY");
  check_warnings(from, compared(from, trelay), trelay, "TRELAY");
}

// From the first import on, the conversion converts a file back to itself.
// (The first import may still move byte 561 of a plain header tail, the
// high byte of a VT VX RATIO that the plain tail does not carry, and with
// it the checksum.) `with_trelay`: the TRELAY form of the second text is
// checked too.
inline void check_fixed_point(const std::string& first_import, bool with_trelay) {
  std::string prev = first_import;
  for (int round = 0; round < 2; ++round) {
    const ExportResult again = export_settings(prev);
    if (!again.ok) fail("imported file does not export:", again.error);
    if (round == 0 && with_trelay) check_trelay_form(prev, again.text);
    const ImportResult next = import_own_layout(again.text);
    if (!next.ok) fail("re-exported text does not import:", next.error);
    // A file the writer made exports to a text that imports without a word
    // (but for values outside their ranges).
    for (const Finding& f : next.findings) {
      if (!range_warning(f)) fail("text of an imported file has a finding:", f.message());
    }
    for (size_t i = 0; i < prev.size() && round == 1; ++i) {
      if (prev[i] != next.settings_file[i]) fail("imported file is not a fixed point at byte", std::to_string(i));
    }
    for (size_t i = 0; i < prev.size() && round == 0; ++i) {
      if (prev[i] != next.settings_file[i] && i != 256 && i != 561) fail("settings moved at byte", std::to_string(i));
    }
    prev = next.settings_file;
  }
}

// Every property of an exported text.
inline void check_round_trip(std::string_view dat, const std::string& text) {
  const ImportResult back = check_text_imports(text);
  check_settings_back(dat, back);
  check_trelay_form(dat, text);
  check_fixed_point(back.settings_file, true);
}

// The report of a text that imports is made, and its page is plain ASCII in
// which no text of the file opens an element of its own.
inline void check_report(std::string_view text) {
  const Report r = make_report(ReportFile{"fuzz.txt", text, true}, nullptr, {}, "setxfer");
  if (!r.ok) fail("the report of a text that imports failed:", r.error);
  std::string lower;
  lower.reserve(r.html.size());
  for (char c : r.html) {
    if (!((c >= 0x20 && c < 0x7F) || c == '\n')) fail("the report is not plain ASCII");
    lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  if (lower.find("<script") != std::string::npos) fail("the report holds a script element");
}

}  // namespace setxfer::fuzz
