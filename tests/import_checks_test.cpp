// The import checks: a value is stored as written or the text is refused, and
// a value that the new settings file gives back otherwise is warned about.
// Each case runs in both layouts (the own layout and its TRELAY form).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "catalogue/catalogue.h"
#include "codecs/lists.h"
#include "codecs/numfmt.h"
#include "codecs/values.h"
#include "compare/compare.h"
#include "export/export.h"
#include "import/read_back.h"
#include "formats/settings_file.h"
#include "formats/text_layout.h"
#include "gen/generator.h"
#include "import/checks.h"
#include "import/import.h"
#include "support/catalogue_support.h"
#include "support/support.h"
#include "support/trelay_order.h"

namespace setxfer::test {
namespace {

// A file as the writer leaves it (exported texts of it import without a word).
std::string canonical_file(Form form, const char* ext, uint64_t seed = 7) {
  gen::Options o;
  o.seed = seed;
  o.form = form;
  o.extioflag = ext;
  o.values = gen::Values::Realistic;
  o.canonical = true;
  return within_ranges(gen::make_settings_file(o), true);
}

// Built on first use and then kept for the whole run, so the reference stays valid. The warning
// cases below hold pointers to this text next to a pointer to a local one, which works only
// because it never moves.
const std::string& base_text() {
  static const std::string text = export_ok(canonical_file(Form::E, "0001"));
  return text;
}

// The line of `name` (the nth of that name), its index from 0.
size_t index_of(std::string_view text, std::string_view name, int nth = 0) {
  const std::vector<std::string> lines = lines_of(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    // The count goes down only on a matching name, because the right side of the && is skipped
    // otherwise. With nth = 1 the first match sees 1 and leaves 0, and the second match sees 0 and
    // returns its index.
    if (same_name(line_name(lines[i]), name) && nth-- == 0) return i;
  }
  ADD_FAILURE() << "no line " << name;
  return 0;
}

// The text with the value field of the nth line of `name` replaced.
std::string edit(std::string_view text, std::string_view name, std::string_view value, int nth = 0) {
  std::vector<std::string> lines = lines_of(text);
  std::string& l = lines[index_of(text, name, nth)];
  l = with_value(l, value);
  return join_lines(lines);
}

std::string current_value(std::string_view text, std::string_view name, int nth = 0) {
  return value_of(lines_of(text)[index_of(text, name, nth)]);
}

// Tests edit the text in the own layout and convert it afterwards. A line can stand elsewhere in
// the TRELAY form, so expected line numbers have to be looked up in the converted text and not in
// the edited one.
enum class Layout { Own, Trelay };
constexpr Layout kLayouts[] = {Layout::Own, Layout::Trelay};
const char* label(Layout l) { return l == Layout::Own ? "own layout" : "TRELAY layout"; }
std::string in_layout(const std::string& own, Layout l) { return l == Layout::Own ? own : trelay_text(own); }

// Joins the text-level error and the message of each finding, so that a failed expectation prints
// what the import had to say.
std::string messages(const ImportResult& r) {
  std::string m = r.error;
  for (const Finding& f : r.findings) m += "\n" + f.message();
  return m;
}

// ---------------------------------------------------------------------------
// Other ways of writing a value store the same file, without a word.

TEST(ImportChecks, OtherFormsOfAValueStoreTheSameFileWithoutAWord) {
  struct Case {
    const char* name;
    const char* canonical;
    const char* other;
  };
  const Case cases[] = {
      // Choices: letter case and blanks at either end do not count.
      {"PHS DIST ZONE CHECK 1", "Enabled", "ENABLED"},
      {"PHS DIST ZONE CHECK 1", "Disabled", "  disabled "},
      {"PHS DIST LOAD ENCR. BLINDER 1", "ENABLED", "Enabled"},
      {"THARU POSITIVE SEQUENCE VOLTAGE BLOCK ENA", "ENABLED", "enabled"},
      {"FREQUENCY", "60", " 60 "},
      {"25S SYNC CHECK PHASE", "PHASE C", "phase c"},
      {"INV.TIME NEUOV CHARACTERISTIC CURVE", "IEEE Very Inverse", "IEEE VERY INVERSE"},
      {"PROFILE NUMBER 1", "NA", "na"},
      // Whole numbers: any decimal form of the same number.
      {"PHS DIST TIME DELAY 1", "60", "60.0"},
      {"PHS DIST TIME DELAY 1", "60", "6e1"},
      {"PHS DIST TIME DELAY 1", "60", "+60"},
      {"PHS DIST TIME DELAY 1", "60", "600E-1"},
      {"PHS DIST TIME DELAY 1", "5", " 5 "},
      {"PHS DIST OFFSET 1", "-5.00", " -5 "},
      {"PROFILE NUMBER 1", "7", "7.0"},
      {"ACC. TIME DELAY 1", "360000", "360000.000"},
      // Scaled numbers: the same value in other digits.
      {"PHS DIST CIRCLE DIAMETER 1", "1.70", "1.7"},
      {"PHS DIST CIRCLE DIAMETER 1", "1.70", "+1.70"},
      {"PHS DIST CIRCLE DIAMETER 1", "1.70", "17e-1"},
      {"PHS DIST OFFSET 1", "-2.30", "-2.3"},
      // Lists: in any order, without double quotes, blanks around items.
      {"PHS DIST OUTPUTS 1", "\"1,2,5\"", "\"5,2,1\""},
      {"PHS DIST OUTPUTS 1", "\"1,2,5\"", "1,2,5"},
      {"PHS DIST OUTPUTS 1", "\"1,2,5\"", "\" 1 , 2,5 \""},
      {"PHS DIST OUTPUTS 1", "None", "none"},
      {"PHS DIST INPUTS 1", "\"2,FL\"", "FL,2"},
      {"PHS DIST EXTENDED OUTPUTS 1", "\"9,23\"", "\"23, 9\""},
      {"INITIATING FUNCTION PICKUP 1", "\" 21 #1, 27 #2, 32 #1\"", "\"27#2, 21 #1,32#1\""},
      {"INITIATING FUNCTION PICKUP 1", "None", "NONE"},
  };
  for (const Case& c : cases) {
    for (Layout layout : kLayouts) {
      SCOPED_TRACE(std::string(c.name) + " '" + c.other + "' for '" + c.canonical + "', " + label(layout));
      const ImportResult want = import_text(in_layout(edit(base_text(), c.name, c.canonical), layout));
      ASSERT_TRUE(want.ok) << messages(want);
      EXPECT_TRUE(want.findings.empty()) << messages(want);
      const ImportResult got = import_text(in_layout(edit(base_text(), c.name, c.other), layout));
      ASSERT_TRUE(got.ok) << messages(got);
      EXPECT_TRUE(got.findings.empty()) << messages(got);
      EXPECT_EQ(got.settings_file, want.settings_file);
    }
  }
}

// ---------------------------------------------------------------------------
// Values a line cannot carry are refused, naming line, setting, value and
// reason; nothing is written.

TEST(ImportChecks, ValuesALineCannotCarryAreRefusedWithTheirReason) {
  struct Case {
    const char* name;
    std::string value;
    std::string reason;
  };
  const std::string cat_items =
      "the items are 21 #1 to #3, 24DT #1 to #2, 24IT, 27 #1 to #3, 27TN #1 to #2, 32 #1 to #3, 40 #1 to #2, 46DT, "
      "46IT, 50 #1 to #2, 50/27, 50BF, 50DT #1 to #2, 50N, 51N, 51V, 59 #1 to #3, 59N #1 to #3, 60FL, 64B, "
      "64F #1 to #2, 64S, 78, 81 #1 to #4, 81R #1 to #2, 87 #1 to #2, 87 GD, 25S, 25D, 59D, 67NDT, 67NIT, "
      "49 #1 to #2, BM, TC, 81A #1 to #6, XPRL #1 to #6, 40VC #1 to #2, 59X #1 to #2";
  const std::vector<Case> cases = {
      // Numbers outside the field the exporter writes.
      {"NOMINAL CURRENT", "700", "does not fit: -327.68 to 327.67"},
      {"PHS DIST CIRCLE DIAMETER 1", "6000", "does not fit: -3276.80 to 3276.70"},
      {"PHS DIST OFFSET 1", "-4000", "does not fit: -3276.80 to 3276.70"},
      {"PHS DIST TIME DELAY 1", "40000", "does not fit: -32768 to 32767"},
      {"Freq. TIME DELAY 1", "-1", "does not fit: 0 to 65535"},
      {"ACC. TIME DELAY 1", "4294967296", "does not fit: -2147483648 to 4294967295"},
      {"ACC. ACC STATUS 2", "-2147483649", "does not fit: -2147483648 to 4294967295"},
      {"IMVAL", "200", "does not fit: 0 to 127 or 65408 to 65535"},
      {"VT VX RATIO", "-1", "does not fit: 0.00 to 6553.50"},
      {"PHS DIST TIME DELAY 1", "1e30", "does not fit: -32768 to 32767"},
      {"PHS DIST CIRCLE DIAMETER 1", "1e39", "does not fit: -3276.80 to 3276.70"},
      // Not one decimal number.
      {"PHS DIST CIRCLE DIAMETER 1", "1,7", "is not a number"},
      {"PHS DIST TIME DELAY 1", "abc", "is not a number"},
      {"PHS DIST TIME DELAY 1", "0x10", "is not a number"},
      {"PHS DIST TIME DELAY 1", "1.5.0", "is not a number"},
      {"PHS DIST TIME DELAY 1", "12 A", "is not a number"},
      {"PHS DIST TIME DELAY 1", "1/2/3", "is not a number"},
      {"PHS DIST TIME DELAY 1", "--1", "is not a number"},
      {"PHS DIST TIME DELAY 1", "1.5", "is not a whole number"},
      {"PHS DIST TIME DELAY 1", "65e-1", "is not a whole number"},
      // Choices: none of the line's texts.
      {"FREQUENCY", "60Hz", "is none of: 60, 50"},
      {"FREQUENCY", "60.0", "is none of: 60, 50"},
      {"PHS DIST ZONE CHECK 1", "ON", "is none of: Enabled, Disabled"},
      {"PHS DIST LOAD ENCR. BLINDER 1", "YES", "is none of: ENABLED, DISABLED"},
      {"PROFILE NUMBER 1", "x", "is none of: NA, 1, 2, 3, 4"},
      {"PROFILE NUMBER 1", "1.5", "is none of: NA, 1, 2, 3, 4"},
      // Lists: items the line's list does not hold.
      {"PHS DIST OUTPUTS 1", "\"12\"", "has an unknown item \"12\": the items are 1 to 8"},
      {"PHS DIST OUTPUTS 1", "\"9\"", "has an unknown item \"9\": the items are 1 to 8"},
      {"PHS DIST OUTPUTS 1", "10", "has an unknown item \"10\": the items are 1 to 8"},
      {"PHS DIST OUTPUTS 1", "\"1-3\"", "has an unknown item \"1-3\": the items are 1 to 8"},
      {"PHS DIST INPUTS 1", "\"1,fl\"", "has an unknown item \"fl\": the items are 1 to 6, FL"},
      {"PHS DIST EXTENDED INPUTS 1", "\"6\"", "has an unknown item \"6\": the items are 7 to 14"},
      {"PHS DIST EXTENDED OUTPUTS 1", "\"8\"", "has an unknown item \"8\": the items are 9 to 23"},
      {"ACTIVATE INPUT CONDITION", "\"15\"", "has an unknown item \"15\": the items are 1 to 14"},
      {"BRK.FAIL INPUT INITIATE", "\"7\"", "has an unknown item \"7\": the items are 1 to 6"},
      {"INITIATING FUNCTION PICKUP 1", "\" 21 #1, 99 #1\"", "has an unknown item \"99 #1\": " + cat_items},
      // Empty items are unknown items.
      {"PHS DIST OUTPUTS 1", "\"4,\"", "has an unknown item \"\": the items are 1 to 8"},
      {"PHS DIST OUTPUTS 1", "1,,4", "has an unknown item \"\": the items are 1 to 8"},
      {"PHS DIST OUTPUTS 1", ",", "has an unknown item \"\": the items are 1 to 8"},
      {"PHS DIST INPUTS 1", "", "has an unknown item \"\": the items are 1 to 6, FL"},
  };
  for (const Case& c : cases) {
    for (Layout layout : kLayouts) {
      SCOPED_TRACE(std::string(c.name) + " '" + c.value + "', " + label(layout));
      const std::string text = in_layout(edit(base_text(), c.name, c.value), layout);
      const ImportResult r = import_text(text);
      EXPECT_FALSE(r.ok);
      EXPECT_TRUE(r.settings_file.empty());
      EXPECT_EQ(r.error_kind, ErrorKind::RefusedValues);
      ASSERT_EQ(r.findings.size(), 1U) << messages(r);
      const Finding& f = r.findings[0];
      EXPECT_EQ(r.error, f.message());  // the first refused value, the only one
      EXPECT_EQ(f.kind, Finding::Kind::Refused);
      EXPECT_EQ(f.line, index_of(text, c.name) + 1);
      EXPECT_EQ(f.setting, c.name);
      EXPECT_EQ(f.value, c.value);
      EXPECT_EQ(f.reason, c.reason);
      EXPECT_EQ(f.message(), "line " + std::to_string(f.line) + ": \"" + c.name + "\": \"" + c.value + "\" " + c.reason);
    }
  }
}

TEST(ImportChecks, ACurveNotOfTheListNamesTheElevenCurves) {
  // The expected reason is put together from the codec's own names in code order 1 to 11, with a
  // comma before each name but the first. The test therefore fixes the order and the number of
  // curves, and the spelling stays with curve_name.
  std::string reason = "is none of: ";
  for (int code = 1; code <= 11; ++code) reason += std::string(code > 1 ? ", " : "") + std::string(curve_name(code));
  const ImportResult r = import_text(edit(base_text(), "INV.TIME NEUOV CHARACTERISTIC CURVE", "Inverse"));
  ASSERT_EQ(r.findings.size(), 1U);
  EXPECT_EQ(r.findings[0].reason, reason);
}

TEST(ImportChecks, EveryRefusedValueIsReportedInTextOrderAtMostAHundred) {
  for (Layout layout : kLayouts) {
    SCOPED_TRACE(label(layout));
    std::string own = edit(base_text(), "PHS DIST OUTPUTS 1", "\"0\"");
    own = edit(own, "NOMINAL CURRENT", "x");
    own = edit(own, "PHS DIST TIME DELAY 2", "1.5");
    const std::string text = in_layout(own, layout);
    const ImportResult r = import_text(text);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.findings.size(), 3U) << messages(r);
    for (size_t i = 1; i < r.findings.size(); ++i) EXPECT_LT(r.findings[i - 1].line, r.findings[i].line);
    // A refused value and a line out of step after it: both are said.
    std::vector<std::string> lines = lines_of(text);
    lines.pop_back();
    const ImportResult both = import_text(join_lines(lines));
    EXPECT_FALSE(both.ok);
    EXPECT_EQ(both.findings.size(), 3U) << messages(both);
    EXPECT_NE(both.error.find("found the end of the text"), std::string::npos) << both.error;
  }
  // Every whole-number line refused: the first hundred are reported.
  std::string flooded;
  size_t refusable = 0;
  for (const std::string& l : lines_of(base_text())) {
    const std::string v = value_of(l);
    const bool whole = !v.empty() && v.find_first_not_of("0123456789") == std::string::npos &&
                       line_name(l).find("ZONE NUMBER") == std::string_view::npos;
    if (!whole) {
      flooded += l + "\r\n";
      continue;
    }
    ++refusable;
    flooded += with_value(l, "abc") + "\r\n";
  }
  ASSERT_EQ(refusable, 177U);
  const ImportResult r = import_text(flooded);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.findings.size(), check::Findings::kMaxRefused);
}

// ---------------------------------------------------------------------------
// Values stored that do not come back as written: one warning each, the
// conversion otherwise unchanged.

TEST(ImportChecks, ValuesThatReadBackOtherwiseAreWarned) {
  const std::string plain = export_ok(canonical_file(Form::E, "0000"));
  const std::string relay = current_value(base_text(), "RELAY");
  std::string other_form = relay;
  other_form[5] = other_form[5] == 'Z' ? 'Y' : 'Z';
  const std::string bm_second = current_value(base_text(), "BrkMn TIMING METHOD SELECT", 1);
  const bool bm_set = bm_second == "KA^2";
  const std::string oos = current_value(base_text(), "PHS DIST OUT OF STEP DELAY ENA 3");
  struct Case {
    const std::string* text;
    std::string name;
    int nth;
    std::string value;
    std::string read_back;
  };
  const std::vector<Case> cases = {
      {&base_text(), "PHS DIST CIRCLE DIAMETER 1", 0, "1.75", "1.70"},
      {&base_text(), "NOMINAL CURRENT", 0, "1.005", "1.00"},
      {&base_text(), "AUTHOR", 0, std::string(60, 'a'), std::string(50, 'a')},
      {&base_text(), "RELAY", 0, other_form, relay},
      // Bookkeeping lines written with another value than the writer stores.
      {&base_text(), "CHECKSUM", 0, "5", "0"},
      {&base_text(), "FILEFORMAT", 0, "2", "1"},
      {&base_text(), "TRANS CONNECTION", 0, "1", "0"},
      {&base_text(), "PHSDIFF.CUR ZONE NUMBER 1", 0, "2", "1"},
      {&base_text(), "DEF.TIME ZONE NUMBER 1", 0, "DEFINITE TIME #2", "DEFINITE TIME #1"},
      {&base_text(), "BrkMn TIMING METHOD SELECT", 0, bm_set ? "IT" : "I^2T", bm_set ? "I^2T" : "IT"},
      {&base_text(), "PHS DIST OUT OF STEP DELAY ENA 3", 0, oos == "ENABLED" ? "DISABLED" : "ENABLED", oos},
      {&plain, "VT VX RATIO", 0, "1.23", current_value(plain, "VT VX RATIO")},
  };
  for (const Case& c : cases) {
    for (Layout layout : kLayouts) {
      SCOPED_TRACE(c.name + " '" + c.value + "', " + label(layout));
      const std::string text = in_layout(edit(*c.text, c.name, c.value, c.nth), layout);
      const ImportResult r = import_text(text);
      ASSERT_TRUE(r.ok) << messages(r);
      ASSERT_EQ(r.findings.size(), 1U) << messages(r);
      const Finding& f = r.findings[0];
      EXPECT_EQ(f.kind, Finding::Kind::ReadsBack);
      EXPECT_EQ(f.line, index_of(text, c.name, c.nth) + 1);
      EXPECT_EQ(f.setting, c.name);
      EXPECT_EQ(f.value, c.value);
      EXPECT_EQ(f.read_back, c.read_back);
      EXPECT_EQ(f.message(), "line " + std::to_string(f.line) + ": \"" + c.name + "\": \"" + c.value +
                                 "\" reads back as \"" + c.read_back + "\"");
      // The file is the one the text gives: exported again, the line reads as warned.
      EXPECT_EQ(current_value(export_ok(r.settings_file), c.name, c.nth), c.read_back);
    }
  }
}

// ---------------------------------------------------------------------------
// Lines that are not whole, and text after the last line.

TEST(ImportChecks, LinesWithoutTheirFieldsAreOutOfStep) {
  const size_t i = index_of(base_text(), "PHS DIST OUTPUTS 1");
  const std::string line = lines_of(base_text())[i];
  const std::string no_unit = line.substr(0, line.rfind(','));
  const std::string no_value = line.substr(0, line.rfind(',', line.rfind(',') - 1));
  for (const std::string& cut : {no_unit, no_value}) {
    std::vector<std::string> lines = lines_of(base_text());
    lines[i] = cut;
    const std::string text = join_lines(lines);
    for (Layout layout : kLayouts) {
      SCOPED_TRACE(cut + ", " + label(layout));
      const std::string t = layout == Layout::Own ? text : trelay_text(text);
      const ImportResult r = import_text(t);
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.error, "line " + std::to_string(index_of(t, "PHS DIST OUTPUTS 1") + 1) +
                             ": the line of \"PHS DIST OUTPUTS 1\" lacks its range, value or unit field");
    }
  }
}

TEST(ImportChecks, AStrayLineAfterAOneLineHeaderTextIsOutOfStep) {
  std::vector<std::string> lines = lines_of(base_text());
  const size_t i = index_of(base_text(), "AUTHOR");
  lines.insert(lines.begin() + static_cast<long>(i) + 1, "a stray line");
  const ImportResult r = import_text(join_lines(lines));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error.rfind("line " + std::to_string(i + 2) + ": expected ", 0), 0U) << r.error;
}

TEST(ImportChecks, CharactersAfterTheLastLineAreNotRead) {
  for (Layout layout : kLayouts) {
    SCOPED_TRACE(label(layout));
    const std::string text = in_layout(base_text(), layout);
    const ImportResult want = import_text(text);
    ASSERT_TRUE(want.ok);
    // The last tail looks like a line of a settings text, to show that reading stops after the
    // last expected line by position and not by what follows.
    for (const std::string& tail : {std::string("xyz"), std::string("\r\n\r\n"), std::string("1,'X'='Y'")}) {
      const ImportResult r = import_text(text + tail);
      ASSERT_TRUE(r.ok) << messages(r);
      EXPECT_TRUE(r.findings.empty()) << messages(r);
      EXPECT_EQ(r.settings_file, want.settings_file);
    }
    // Without the last line end the text is complete too.
    const ImportResult r = import_text(text.substr(0, text.size() - 2));
    // Only the final CR LF, two characters, was taken off, so the last line still has all its
    // fields.
    ASSERT_TRUE(r.ok) << messages(r);
    EXPECT_EQ(r.settings_file, want.settings_file);
  }
}

// ---------------------------------------------------------------------------
// The checks as the catalogue states them: for every row whose value is
// stored, each value the exporter can write for the row is accepted (and
// stores what the row's field holds), a value just outside is refused.

struct Extremes {
  // Both ends belong to the range and are raw field values before any scaling. They take 64 bits
  // because the range of a 32-bit field runs from the signed minimum to the unsigned maximum.
  int64_t lo;
  int64_t hi;
};

// What a field holds as the exporter reads it.
Extremes field_values(const cat::Line& l) {
  // This has to come before the general rule, as the numbers of such a line do not follow from the
  // width of its field. The range returned has a gap that callers must handle.
  if (l.fmt == cat::Fmt::WideByte) return {0, 65535};  // 0-127 and 65408-65535, checked apart
  if (l.f.width == 4) return {-2147483648LL, 4294967295LL};  // both readings of the two 32-bit fields
  const int bits = 8 * l.f.width;
  // A signed field of two bytes gives -32768 to 32767 and an unsigned one 0 to 65535.
  return l.f.sgn ? Extremes{-(int64_t{1} << (bits - 1)), (int64_t{1} << (bits - 1)) - 1}
                 : Extremes{0, (int64_t{1} << bits) - 1};
}

// Turns a raw field value into the text of its line with the exporter's own formatting. A raw 17
// in tenths with two decimals becomes 1.70, so callers can step through raw values and get the
// texts that belong to them.
std::string number_text(const cat::Line& l, int64_t v) {
  std::string s;
  if (l.fmt == cat::Fmt::Scaled) {
    append_scaled(s, v, l.scale, l.decimals);
  } else {
    append_int(s, v);
  }
  return s;
}

TEST(ImportChecks, EveryRowAcceptsWhatTheExporterWritesAndRefusesJustOutside) {
  size_t rows = 0;
  for (const cat::Group& g : cat::export_groups()) {
    for (const cat::Line& l : g.lines) {
      if (!check::checked_row(l)) continue;
      ++rows;
      SCOPED_TRACE(std::string(g.key.view()) + " " + std::string(l.name().view()));
      auto accepted = [&](const std::string& v) {
        const check::Verdict verdict = check::check_value(l, v);
        EXPECT_TRUE(verdict.ok) << "'" << v << "' " << verdict.reason;
        return verdict;
      };
      auto refused = [&](const std::string& v, std::string_view reason_start) {
        const check::Verdict verdict = check::check_value(l, v);
        EXPECT_FALSE(verdict.ok) << "'" << v << "'";
        EXPECT_EQ(verdict.reason.rfind(reason_start, 0), 0U) << "'" << v << "' " << verdict.reason;
      };
      const bool number = l.fmt == cat::Fmt::Num || l.fmt == cat::Fmt::WideByte || l.fmt == cat::Fmt::Scaled;
      if (number) {
        const Extremes e = field_values(l);
        for (int64_t v : {e.lo, e.hi, int64_t{0}, e.lo + 1, e.hi - 1}) {
          if (l.fmt == cat::Fmt::WideByte && v > 127 && v < 65408) continue;
          const check::Verdict verdict = accepted(number_text(l, v));
          ASSERT_TRUE(verdict.number);
          const int64_t mask = l.f.width == 4 ? 0xFFFFFFFFLL : (int64_t{1} << (8 * l.f.width)) - 1;
          EXPECT_EQ(*verdict.number & mask, v & mask) << number_text(l, v);
        }
        // Below an unsigned scaled field: the conversion truncates toward
        // zero, so one step below 0 still gives 0; two steps do not.
        const bool unsigned_scaled = l.fmt == cat::Fmt::Scaled && !l.f.sgn;
        refused(number_text(l, e.lo - (unsigned_scaled ? 2 : 1)), "does not fit: ");
        refused(number_text(l, e.hi + 1), "does not fit: ");
        if (l.fmt == cat::Fmt::WideByte) {
          refused("128", "does not fit: ");
          refused("65407", "does not fit: ");
        }
        refused("1 2", "is not a number");
        if (l.fmt != cat::Fmt::Scaled) refused("0.5", "is not a whole number");
      } else if (l.fmt == cat::Fmt::Choice || l.fmt == cat::Fmt::Enable || l.fmt == cat::Fmt::Curve) {
        std::vector<std::string> texts;
        if (l.fmt == cat::Fmt::Enable) texts = {"Enabled", "Disabled"};
        if (l.fmt == cat::Fmt::Curve) {
          for (int c = 1; c <= 11; ++c) texts.emplace_back(curve_name(c));
        }
        if (l.fmt == cat::Fmt::Choice) {
          for (const auto& f : l.forms()) {
            if (!f.empty()) texts.emplace_back(f.view());
          }
        }
        for (const std::string& t : texts) {
          accepted(t);
          refused("~" + t, "is none of: ");
        }
      } else if (const std::optional<ListKind> kind = cat::list_kind_of(l.fmt)) {
        for (uint16_t w : {uint16_t{0}, uint16_t{0xFFFF}, uint16_t{0x5555}}) {
          std::string list;
          append_list(list, *kind, w);
          accepted(list);
        }
        refused("\"0\"", "has an unknown item \"0\"");
        refused("\"99\"", "has an unknown item \"99\"");
      } else if (l.fmt == cat::Fmt::InitFunc) {
        std::array<uint16_t, 5> all;
        all.fill(0xFFFF);
        std::string list;
        cat::append_element_list(list, all);
        accepted(list);
        accepted("None");
        refused("\"21 #9\"", "has an unknown item \"21 #9\"");
      } else {
        ADD_FAILURE() << "a checked row of no known kind";
      }
    }
  }
  EXPECT_EQ(rows, 483U);  // the rows (an element's lines once), not the lines of a text
}

// The rows whose value no conversion takes from a text say so themselves:
// the bookkeeping bytes the writer fills, and every instance number but the
// 21 number lines', which the own-layout import stores.
TEST(ImportChecks, RowsThatStoreNothingAreMarkedOnTheRow) {
  std::vector<std::string> bookkeeping;
  size_t instances = 0;
  for (const cat::Group& g : cat::export_groups()) {
    for (const cat::Line& l : g.lines) {
      if (l.bookkeeping) {
        bookkeeping.emplace_back(l.name().view());
        EXPECT_TRUE(l.f.header);
        EXPECT_FALSE(check::checked_row(l));
      }
      // Every row at a record's instance number (a number, or a choice of
      // texts for the 24DT zone numbers).
      const bool at_instance = !l.f.header && l.f.record < 0 && l.f.off == kInstanceOffset &&
                               (l.fmt == cat::Fmt::Num || l.fmt == cat::Fmt::Choice);
      EXPECT_EQ(at_instance && l.imp != cat::Imp::KeyNumber, l.imp == cat::Imp::Instance) << l.name().view();
      if (l.imp == cat::Imp::Instance) {
        ++instances;
        EXPECT_FALSE(check::checked_row(l));
      }
    }
  }
  EXPECT_EQ(bookkeeping, (std::vector<std::string>{"HDCHECK", "CHECKSUM", "FILEFORMAT", "RELAYType", "TRANS CONNECTION"}));
  EXPECT_EQ(instances, 28U);
}

// A setting written by one of two rows names the other on each: the pairs
// are whole, written under opposite conditions, and hold the same field.
TEST(ImportChecks, AlternativeRowsComeInPairs) {
  size_t pairs = 0;
  for (const cat::Group& g : cat::export_groups()) {
    for (size_t row = 0; row < g.lines.size(); ++row) {
      const int other = cat::alternative_row(g, row);
      // A negative answer means that the row stands alone.
      if (other < 0) continue;
      ASSERT_LT(static_cast<size_t>(other), g.lines.size());
      // Going from a row to its partner and from there to the partner's partner must end at the
      // row again.
      EXPECT_EQ(cat::alternative_row(g, static_cast<size_t>(other)), static_cast<int>(row));
      const cat::Line& a = g.lines[row];
      const cat::Line& b = g.lines[static_cast<size_t>(other)];
      EXPECT_NE(a.cond, b.cond);
      EXPECT_EQ(a.f.off, b.f.off);
      // The pair is met twice, once from each side, and counted only when the partner is the later
      // row.
      pairs += other > static_cast<int>(row);
    }
  }
  EXPECT_EQ(pairs, 1U);  // the 25S phase
}

// ---------------------------------------------------------------------------
// The command line: findings on standard error, the conversion as said.

// A scaled number written as the exporter writes it stores, for every value
// of its field, what reading it in single precision stores (with the field's
// own sign), and the check knows it as that value; so does a whole number.
TEST(ImportChecks, NumbersAsTheExporterWritesThemStoreWhatTheirReadingGives) {
  std::vector<std::tuple<int, int, int, bool>> seen;  // scale, decimals, width, sign
  for (const cat::Group& g : cat::export_groups()) {
    for (const cat::Line& l : g.lines) {
      if (!check::checked_row(l) || l.fmt != cat::Fmt::Scaled) continue;
      const std::tuple<int, int, int, bool> kind{l.scale, l.decimals, l.f.width, l.f.sgn};
      if (std::find(seen.begin(), seen.end(), kind) != seen.end()) continue;
      seen.push_back(kind);
      SCOPED_TRACE(std::string(g.key.view()) + " " + std::string(l.name().view()));
      const Extremes e = field_values(l);
      const int64_t step = l.f.width == 4 ? 65521 : 1;
      for (int64_t v = e.lo; v <= e.hi; v += step) {
        const std::string text = number_text(l, v);
        const check::Verdict verdict = check::check_value(l, text);
        const double want = scaled_integer(read_float(text).value_or(0.0f), l.scale, l.f.sgn);
        ASSERT_TRUE(verdict.ok && verdict.number) << text;
        ASSERT_EQ(static_cast<double>(*verdict.number), want) << text;
        if (l.f.width <= 2) {
          ASSERT_EQ(verdict.exact, v) << text;
        }
      }
      // Other forms of a value are not the exporter's.
      for (const char* other : {"-0.0", "00.5", "+1.0", "1.", ".5", "1e1"}) {
        EXPECT_FALSE(check::check_value(l, other).exact) << other;
      }
    }
  }
  EXPECT_EQ(seen.size(), 8U);
  for (const cat::Group& g : cat::export_groups()) {
    for (const cat::Line& l : g.lines) {
      if (!check::checked_row(l) || l.fmt != cat::Fmt::Num) continue;
      EXPECT_EQ(check::check_value(l, "12").exact, 12);
      for (const char* other : {"012", "-0", " 12", "12.0"}) EXPECT_FALSE(check::check_value(l, other).exact) << other;
    }
  }
}

// The read-back of a value the check found exactly as the exporter writes
// it (compared at the level of the stored value) answers as the comparison
// of the texts does: for every checked line of settings files of both forms
// and values of the line's kind, the one the file holds and others.
TEST(ImportChecks, AValueComparedAtItsLevelReadsBackAsItsTextDoes) {
  size_t exact = 0;
  for (const std::string& file : {canonical_file(Form::E, "0001"), canonical_file(Form::A, "0000", 11)}) {
    const ReadBack back(file);
    ASSERT_TRUE(back.ok());
    for (const cat::Group& g : cat::export_groups()) {
      for (int k = 0; k < g.count; ++k) {
        for (size_t row = 0; row < g.lines.size(); ++row) {
          const cat::Line& l = g.lines[row];
          if (!check::checked_row(l)) continue;
          std::string written;
          if (back.match(g, row, k, "", written) != ReadBack::Match::Other) continue;
          std::vector<std::string> values{written};
          if (l.fmt == cat::Fmt::Num || l.fmt == cat::Fmt::WideByte || l.fmt == cat::Fmt::Scaled) {
            const std::optional<int64_t> n = check::check_value(l, written).exact;
            for (int64_t d : {-1, 1, 256, -65536}) {
              if (n) values.push_back(number_text(l, *n + d));
            }
          } else if (const std::optional<ListKind> kind = cat::list_kind_of(l.fmt)) {
            const std::optional<int64_t> n = check::check_value(l, written).exact;
            for (int b = 0; b < 16 && n; ++b) {
              std::string list;
              append_list(list, *kind, static_cast<uint16_t>(*n ^ (1 << b)));
              values.push_back(list);
            }
          } else {
            for (const auto& f : l.forms()) values.emplace_back(f.view());
            for (const char* t : {"Enabled", "Disabled"}) values.emplace_back(t);
            for (int c = 1; c <= 11; ++c) values.emplace_back(curve_name(c));
          }
          for (const std::string& v : values) {
            const check::Verdict verdict = check::check_value(l, v);
            if (!verdict.ok || !verdict.exact) continue;
            ++exact;
            std::string as_text;
            std::string at_level;
            const ReadBack::Match want = back.match(g, row, k, v, as_text);
            EXPECT_EQ(back.match(g, row, k, v, at_level, verdict.exact), want) << l.name().view() << " '" << v << "'";
            if (want == ReadBack::Match::Other) {
              EXPECT_EQ(at_level, as_text) << l.name().view() << " '" << v << "'";
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(exact, 11633U);
}

TEST(ImportChecksProgram, ARefusedTextIsNotConvertedAndAWarnedOneIs) {
  TempDir dir;
  std::string refused = edit(base_text(), "NOMINAL CURRENT", "700");
  refused = edit(refused, "PHS DIST OUTPUTS 1", "\"9\"");
  write_file(dir.file("bad.txt"), refused);
  Result r = run_in(dir.path, {"bad.txt"});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "Version: K-4172V00.00.01\n");
  EXPECT_EQ(r.err, "bad.txt: line " + std::to_string(index_of(refused, "NOMINAL CURRENT") + 1) +
                       ": \"NOMINAL CURRENT\": \"700\" does not fit: -327.68 to 327.67\n"
                       "bad.txt: line " + std::to_string(index_of(refused, "PHS DIST OUTPUTS 1") + 1) +
                       ": \"PHS DIST OUTPUTS 1\": \"\"9\"\" has an unknown item \"9\": the items are 1 to 8\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("bad.dat")));

  const std::string warned = edit(base_text(), "PHS DIST CIRCLE DIAMETER 1", "1.75");
  write_file(dir.file("warned.txt"), warned);
  r = run_in(dir.path, {"warned.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Version: K-4172V00.00.01\nA new corvane .dat file has been created.\n");
  EXPECT_EQ(r.err, "warned.txt: line " + std::to_string(index_of(warned, "PHS DIST CIRCLE DIAMETER 1") + 1) +
                       ": \"PHS DIST CIRCLE DIAMETER 1\": \"1.75\" reads back as \"1.70\"\n");
  EXPECT_EQ(read_file(dir.file("warned.dat")), import_ok(warned));
}

TEST(ImportChecksProgram, CheckReadsEachFileAndWritesNothing) {
  TempDir dir;
  const std::string dat = canonical_file(Form::E, "0001");
  write_file(dir.file("good.dat"), dat);
  write_file(dir.file("good.txt"), base_text());
  const std::string warned = edit(base_text(), "PHS DIST CIRCLE DIAMETER 1", "1.75");
  write_file(dir.file("warned.txt"), warned);
  std::string damaged = dat;
  damaged[kHeaderSize + 7 * kRecordSizeE + 10] ^= 0x10;  // a flipped bit: the checksum does not add up
  write_file(dir.file("damaged.dat"), damaged);
  std::string stray = dat;
  stray[kHeaderSize + 7 * kRecordSizeE + kRecordSizeE - 1] = 'x';  // the last byte of a record, carried by no line
  stray[kChecksumOffset] = static_cast<char>(checksum_of(stray));
  write_file(dir.file("stray.dat"), stray);
  std::string moved = dat;
  moved[kHeaderSize + 9 * kRecordSizeE + 4] = 5;  // 24DT #1 with instance number 5
  moved[kChecksumOffset] = static_cast<char>(checksum_of(moved));
  write_file(dir.file("moved.dat"), moved);
  write_file(dir.file("short.dat"), dat.substr(0, 700));
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path)) ++files;

  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
  };
  const std::string banner = "Version: K-4172V00.00.01\n";
  const std::vector<Case> cases = {
      {{"--check", "good.dat", "good.txt"}, 0, banner + "good.dat: no findings\ngood.txt: no findings\n", ""},
      {{"--check", "warned.txt", "good.dat"}, 1, banner + "good.dat: no findings\n",
       "warned.txt: line " + std::to_string(index_of(warned, "PHS DIST CIRCLE DIAMETER 1") + 1) +
           ": \"PHS DIST CIRCLE DIAMETER 1\": \"1.75\" reads back as \"1.70\"\n"},
      {{"--check", "damaged.dat"}, 1, banner, "damaged.dat: checksum does not match: the file may be damaged\n"},
      {{"--check", "stray.dat"}, 1, banner, "stray.dat: 1 byte that no setting line carries is not zero\n"},
      {{"--check", "moved.dat"}, 1, banner,
       "moved.dat: record 9 holds key \"24\" and instance 5, the record table says \"24\" and 1\n"},
      {{"--check", "short.dat"}, 2, banner,
       "short.dat: incomplete settings file: 700 bytes, a file of form E records needs at least 5326 (header and 71 "
       "records)\n"},
      {{"--check", "missing.txt", "good.txt"}, 255, banner + "good.txt: no findings\n", "missing.txt: no such file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    const Result r = run_in(dir.path, c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
  size_t after = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path)) ++after;
  EXPECT_EQ(after, files) << "--check wrote a file";
}

// ---------------------------------------------------------------------------
// How messages show what a text holds: a finding on one line, with its line
// ends as \n and \r and its other control bytes as \xNN, cut after 80
// characters; a compared value up to its first zero byte, every control
// byte as \xNN.

TEST(ImportChecks, MessagesShowControlBytesAsEscapes) {
  struct Case {
    std::string value;
    std::string in_finding;
    std::string compared;
  };
  const std::string long_value(90, 'a');
  const std::vector<Case> cases = {
      {"plain", "plain", "plain"},
      {"a\r\nb", "a\\r\\nb", "a\\x0D\\x0Ab"},
      {std::string("\x01\x1F\x7F", 3), "\\x01\\x1F\\x7F", "\\x01\\x1F\\x7F"},
      {"\t", "\\x09", "\\x09"},
      {"\xE9\x80 ~", "\xE9\x80 ~", "\xE9\x80 ~"},
      {std::string("a\0b", 3), "a\\x00b", "a"},
      {long_value, std::string(80, 'a') + "...", long_value},
      {std::string(79, 'a') + "\n\n", std::string(79, 'a') + "\\n...", std::string(79, 'a') + "\\x0A\\x0A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in_finding);
    Finding f;
    f.kind = Finding::Kind::Refused;
    f.line = 7;
    f.setting = "NAME";
    f.value = c.value;
    f.reason = "is not a number";
    EXPECT_EQ(f.message(), "line 7: \"NAME\": \"" + c.in_finding + "\" is not a number");
    EXPECT_EQ(shown_value(c.value), c.compared);
  }
}


// A line noted with its verdict at once (read_noted) is read back as one
// whose verdict is noted in the entry read() gives: the same findings, on
// every checked row of every group's first element.
TEST(ImportChecks, LinesNotedWithTheirVerdictGiveTheSameFindings) {
  const std::string file = import_ok(base_text());
  check::Findings entry;
  check::Findings whole;
  size_t number = 0;
  for (const cat::Group& g : cat::export_groups()) {
    for (size_t row = 0; row < g.lines.size(); ++row) {
      const cat::Line& l = g.lines[row];
      if (!check::checked_row(l) || l.recomputed) continue;
      for (std::string_view value : {"1", "1.75", "None", "Enabled"}) {
        const check::Verdict v = check::check_value(l, value);
        if (!v.ok) continue;
        const check::ReadLine line{++number, l.name().view(), value, &g, static_cast<uint16_t>(row), 0};
        check::note_verdict(entry.read(line), l, v, number % 2 ? "Zz" : l.unit().view());
        check::ReadLine noted = line;
        check::note_verdict(noted, l, v, number % 2 ? "Zz" : l.unit().view());
        whole.read_noted(noted);
      }
    }
  }
  entry.read_back(file);
  whole.read_back(file);
  const std::vector<Finding> a = entry.take();
  const std::vector<Finding> b = whole.take();
  ASSERT_GT(a.size(), 100U);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].message(), b[i].message());
}


// A line's findings keep its line number, name and value whatever their
// size and wherever the value lives: line numbers beyond 32 bits, a long
// name, a value in a buffer of its own, next to lines noted plainly.
TEST(ImportChecks, FindingsKeepLargeLineNumbersAndValuesApart) {
  const std::string file = import_ok(base_text());
  const std::string long_name(70000, 'N');
  std::vector<std::string> own;  // values that live apart from the others
  for (int i = 0; i < 3; ++i) own.push_back("Zz" + std::to_string(i));
  const std::string text = "0.5 9 Qq";
  check::Findings f;
  std::vector<std::tuple<size_t, std::string_view, std::string_view>> expected;
  size_t number = 0;
  for (const cat::Group& g : cat::export_groups()) {
    for (size_t row = 0; row < g.lines.size() && expected.size() < 40; ++row) {
      const cat::Line& l = g.lines[row];
      if (!check::checked_row(l) || l.recomputed || l.fmt != cat::Fmt::Choice) continue;
      const size_t at = expected.size();
      const size_t line = at % 3 == 0 ? (size_t{1} << 33) + at : ++number;
      const std::string_view name = at % 4 == 1 ? std::string_view(long_name) : l.name().view();
      const std::string_view value = at % 2 ? std::string_view(own[at % 3]) : std::string_view(text).substr(6);
      f.read(check::ReadLine{line, name, value, &g, static_cast<uint16_t>(row), 0});
      expected.emplace_back(line, name, value);
    }
  }
  f.read_back(file);
  const std::vector<Finding> found = f.take();
  ASSERT_EQ(found.size(), expected.size());
  for (size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].kind, Finding::Kind::ReadsBack);
    EXPECT_EQ(found[i].line, std::get<0>(expected[i]));
    const std::string_view name = std::get<1>(expected[i]);
    EXPECT_EQ(found[i].setting, name.substr(0, name.find_last_not_of(' ') + 1));  // shown without end blanks
    EXPECT_EQ(found[i].value, std::get<2>(expected[i]));
  }
}

// A long value (header texts, COMMENT, initiating-function lists), compared
// in place, reads back as its text does: the text the file writes is the
// same, and every text near it is another one, given as the file writes it.
TEST(ImportChecks, ALongValueReadsBackAsItsWrittenTextDoes) {
  size_t compared = 0;
  std::vector<std::string> files{canonical_file(Form::E, "0001"), canonical_file(Form::A, "0000", 11)};
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    gen::Options o;
    o.seed = seed;
    o.form = seed % 2 ? Form::E : Form::A;
    o.values = seed % 3 ? gen::Values::Random : gen::Values::Edge;
    files.push_back(gen::make_settings_file(o));
  }
  // Header texts and COMMENT of several lines.
  std::string lines = files[0];
  for (const HeaderText t : {HeaderText::Author, HeaderText::Department}) {
    const TextField& f = kTextFields[static_cast<size_t>(t)];
    lines.replace(f.offset, 8, "ab\ncd\n\nz");
  }
  lines.replace(kCommentOffset + 3, 5, "\nx\ny\n");
  files.push_back(lines);
  for (const std::string& file : files) {
    const ReadBack back(file);
    ASSERT_TRUE(back.ok());
    for (const cat::Group& g : cat::export_groups()) {
      for (int k = 0; k < g.count; ++k) {
        for (size_t row = 0; row < g.lines.size(); ++row) {
          const cat::Fmt f = g.lines[row].fmt;
          if (f != cat::Fmt::Text && f != cat::Fmt::Raw && f != cat::Fmt::InitFunc) continue;
          std::string written;
          if (back.match(g, row, k, "\x01", written) != ReadBack::Match::Other) continue;
          std::vector<std::string> near{"", "None", "\"\"", written + "x", written + ",", " " + written};
          if (!written.empty()) {
            near.push_back(written.substr(0, written.size() - 1));
            near.push_back(written.substr(1));
            std::string changed = written;
            changed[changed.size() / 2] = changed[changed.size() / 2] == 'A' ? 'B' : 'A';
            near.push_back(changed);
          }
          if (const size_t crlf = written.find("\r\n"); crlf != std::string::npos) {
            near.push_back(std::string(written).erase(crlf, 1));
          }
          if (const size_t comma = written.find(','); comma != std::string::npos) {
            near.push_back(std::string(written).erase(comma, 1));
            near.push_back(std::string(written).replace(comma, 1, "\""));
          }
          std::string out;
          EXPECT_EQ(back.match(g, row, k, written, out), ReadBack::Match::Same) << g.lines[row].name().view();
          for (const std::string& v : near) {
            if (v == written) continue;
            ++compared;
            out.clear();
            EXPECT_EQ(back.match(g, row, k, v, out), ReadBack::Match::Other) << g.lines[row].name().view() << " '" << v << "'";
            EXPECT_EQ(out, written) << g.lines[row].name().view() << " '" << v << "'";
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 1000U);
}

// No empty value and no "None" on a number line is taken as written exactly
// as the exporter writes a number: the read-back says such a value is empty
// only where it is not.
TEST(ImportChecks, AnEmptyNumberIsNeverAnExactOne) {
  size_t rows = 0;
  for (const cat::Group& g : cat::export_groups()) {
    for (const cat::Line& l : g.lines) {
      if (!check::stores_number(l)) continue;
      ++rows;
      for (const char* v : {"", " ", "None", "none", "NONE", " None "}) {
        EXPECT_FALSE(check::check_value(l, v).exact) << l.name().view() << " '" << v << "'";
      }
    }
  }
  EXPECT_GT(rows, 150U);
}

// Two values of a number line are the same setting when they are the same
// number, however they are written: every pair of a table of numbers
// against the numbers' exact values.
TEST(ImportChecks, NumbersAreTheSameSettingByTheirValue) {
  const cat::Line* scaled = nullptr;
  for (const cat::Group& g : cat::export_groups()) {
    for (const cat::Line& l : g.lines) {
      if (scaled == nullptr && l.fmt == cat::Fmt::Scaled) scaled = &l;
    }
  }
  ASSERT_NE(scaled, nullptr);
  const std::vector<std::string> numbers{
      "0", "-0", "0.0", "000", ".0", "0.", "", "None", "1.7", "1.70", "01.700", "17e-1", "-1.7", "-1.70", "1.75",
      "1.705", "10", "1e1", "10.000", "9.999", "123456789012345678", "123456789012345678.0", "1234567890123456789",
      "1234567890123456789.00", "999999999999999999", "99999999999999999.9", "9.99999999999999999", "0.000000000000000001", "1e-18", "-999999999999999999",
      "4294967295", "65535", "65535.0", "6553.5", "+7", "7", "7.", "0.5", ".5", "5e-1"};
  const auto value = [](const std::string& v) -> std::optional<Decimal> {
    if (v.empty() || v == "None") return Decimal{};
    const std::optional<Decimal> d = parse_decimal(v);
    if (!d) return std::nullopt;
    return d->normal();
  };
  for (const std::string& a : numbers) {
    for (const std::string& b : numbers) {
      const std::optional<Decimal> da = value(a);
      const std::optional<Decimal> db = value(b);
      ASSERT_TRUE(da && db) << a << " " << b;
      EXPECT_EQ(check::same_setting(*scaled, a, b), *da == *db) << "'" << a << "' '" << b << "'";
    }
  }
}

}  // namespace
}  // namespace setxfer::test
