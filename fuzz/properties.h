// Properties the fuzz targets check beyond "no crash".
#pragma once

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "compare/compare.h"
#include "export/export.h"
#include "import/import.h"
#include "support/trelay_order.h"

namespace setxfer::fuzz {

[[noreturn]] inline void fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "property violated: %s %.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// Settings that an export and import cannot give back as they were: those
// whose catalogue row states a loss.
inline bool may_change(const SettingDiff& d) {
  const cat::Line* row = cat::row_named(d.key, d.name);
  return row != nullptr && cat::loss_of(*row) != cat::Loss::None;
}

// A settings file that exports must import again, differ from the original
// only in the settings above, and from the next conversion on convert back
// to itself. (The first import may still move byte 561 of a plain header
// tail, the high byte of a VT VX RATIO that the plain tail does not carry,
// and with it the checksum.)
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
inline void check_warnings(std::string_view from, const ImportResult& r, const char* layout) {
  const Comparison c = compare_settings(from, r.settings_file);
  if (!c.ok) fail("comparison failed:", c.error);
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

inline void check_trelay_form(std::string_view from, std::string_view text) {
  const ImportResult trelay = import_trelay(test::trelay_text(text));
  if (!trelay.ok) fail("TRELAY form of an exported text does not import:", trelay.error);
  check_warnings(from, trelay, "TRELAY");
}

inline void check_round_trip(std::string_view dat, const std::string& text) {
  const ImportResult back = import_own_layout(text);
  if (!back.ok) fail("exported text does not import:", back.error);
  const Comparison c = compare_settings(dat, back.settings_file);
  if (!c.ok) fail("comparison failed:", c.error);
  for (const SettingDiff& d : c.diffs) {
    if (!may_change(d)) fail("setting not carried:", d.key + " " + d.name + " [" + d.value_a + "] -> [" + d.value_b + "]");
  }
  check_warnings(dat, back, "own");
  check_trelay_form(dat, text);
  std::string prev = back.settings_file;
  for (int round = 0; round < 2; ++round) {
    const ExportResult again = export_settings(prev);
    if (!again.ok) fail("imported file does not export:", again.error);
    const ImportResult next = import_own_layout(again.text);
    if (!next.ok) fail("re-exported text does not import:", next.error);
    // A file the writer made exports to a text that imports without a word
    // (but for values outside their ranges).
    for (const Finding& f : next.findings) {
      if (!range_warning(f)) fail("text of an imported file has a finding:", f.message());
    }
    if (round == 0) check_trelay_form(prev, again.text);
    for (size_t i = 0; i < prev.size() && round == 1; ++i) {
      if (prev[i] != next.settings_file[i]) fail("imported file is not a fixed point at byte", std::to_string(i));
    }
    for (size_t i = 0; i < prev.size() && round == 0; ++i) {
      if (prev[i] != next.settings_file[i] && i != 256 && i != 561) fail("settings moved at byte", std::to_string(i));
    }
    prev = next.settings_file;
  }
}

}  // namespace setxfer::fuzz
