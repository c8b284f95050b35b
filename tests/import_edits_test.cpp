// Texts as engineers edit them, through the built program in both layouts:
// blanks around the fields, text after the unit, the RELAYType byte, empty
// list items, values outside their line's range, empty values, other units,
// edited bookkeeping lines, numbers of any length, header texts that hold
// line feeds; and the ranges of every catalogue row held against the values
// the exporter writes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "codecs/numfmt.h"
#include "export/export.h"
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

// A file whose values lie within their ranges, as the writer leaves it.
std::string in_range_file(Form form, const char* ext, bool ct5, uint64_t seed = 7) {
  gen::Options o;
  o.seed = seed;
  o.form = form;
  o.extioflag = ext;
  o.values = gen::Values::Realistic;
  std::string dat = gen::make_settings_file(o);
  dat[kCtRatingOffset] = ct5 ? 1 : 0;
  return within_ranges(dat, true);
}

const std::string& base_dat() {
  static const std::string dat = in_range_file(Form::E, "0001", true);
  return dat;
}
const std::string& base_text() {
  static const std::string text = export_ok(base_dat());
  return text;
}

enum class Layout { Own, Trelay };
constexpr Layout kLayouts[] = {Layout::Own, Layout::Trelay};
const char* label(Layout l) { return l == Layout::Own ? "own layout" : "TRELAY layout"; }
std::string in_layout(const std::string& own, Layout l) { return l == Layout::Own ? own : trelay_text(own); }

size_t index_of(std::string_view text, std::string_view name) {
  const std::vector<std::string> lines = lines_of(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (same_name(line_name(lines[i]), name)) return i;
  }
  ADD_FAILURE() << "no line " << name;
  return 0;
}

// The text with the line of `name` replaced by what `change` makes of it.
template <class F>
std::string changed(std::string_view text, std::string_view name, F&& change) {
  std::vector<std::string> lines = lines_of(text);
  std::string& l = lines[index_of(text, name)];
  l = change(l);
  return join_lines(lines);
}

// A line put together from its fields, with `gap` around every separator
// and `end` after the line.
std::string spaced(const std::string& line, std::string_view gap, std::string_view end, std::string_view lead = {}) {
  const LineFields f = line_fields(line);
  const std::string g(gap);
  return std::string(lead) + std::string(f.number) + g + "," + g + "'" + std::string(f.key) + "'" + g + "=" + g + "'" +
         std::string(f.name) + "'" + g + "," + g + "'" + std::string(f.range) + "'" + g + "," + g + "'" +
         std::string(f.value) + "'" + g + "," + g + "'" + std::string(f.unit) + "'" + std::string(end);
}

std::string with_fields(const std::string& line, std::string_view value, std::string_view unit) {
  const LineFields f = line_fields(line);
  return std::string(f.number) + ",'" + std::string(f.key) + "'='" + std::string(f.name) + "','" +
         std::string(f.range) + "','" + std::string(value) + "','" + std::string(unit) + "'";
}

// One case: the text made from the base text, the exit status, the lines
// on standard error after the file's name (line numbers found in the text
// of the layout by their setting names), and the text whose import gives
// the same settings file (for status 0; empty: not compared).
using Errors = std::vector<std::pair<std::string, std::string>>;  // setting name, message after "line N: "
struct Case {
  Case(std::string what_, std::string text_, int status_, Errors errors_ = {}, std::string same_as_ = {},
       bool own_layout_only_ = false, bool trelay_only_ = false)
      : what(std::move(what_)),
        text(std::move(text_)),
        status(status_),
        errors(std::move(errors_)),
        same_as(std::move(same_as_)),
        own_layout_only(own_layout_only_),
        trelay_only(trelay_only_) {}
  std::string what;
  std::string text;
  int status;
  Errors errors;
  std::string same_as;
  bool own_layout_only;
  bool trelay_only;
};

void run_case(const Case& c, Layout layout) {
  SCOPED_TRACE(c.what + ", " + label(layout));
  TempDir dir;
  const std::string text = in_layout(c.text, layout);
  write_file(dir.file("t.txt"), text);
  const Result r = run_in(dir.path, {"t.txt"});
  std::string err;
  for (const auto& [name, message] : c.errors) {
    err += "t.txt: line " + std::to_string(index_of(text, name) + 1) + ": " + message + "\n";
  }
  EXPECT_EQ(r.err, err);
  EXPECT_EQ(r.status, c.status);
  const bool written = std::filesystem::exists(dir.file("t.dat"));
  EXPECT_EQ(written, c.status == 0);
  if (written && !c.same_as.empty()) {
    EXPECT_TRUE(read_file(dir.file("t.dat")) == import_ok(in_layout(c.same_as, layout))) << "another settings file";
  }
}

// Where two files first differ.
std::string difference(std::string_view a, std::string_view b) {
  std::string d;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (a[i] != b[i]) d += " " + std::to_string(i);
  }
  if (a.size() != b.size()) d += " sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  return d.empty() ? "the same bytes" : "bytes" + d + " differ";
}

TEST(EngineersEdits, BlanksAroundTheFieldsAreNotPartOfThem) {
  const std::string& t = base_text();
  const std::string pickup = lines_of(t)[index_of(t, "DEF.TIME PICKUP 1")];
  std::vector<Case> cases;
  auto same = [&](std::string what, std::string_view name, auto change) {
    cases.push_back({std::move(what), changed(t, name, change), 0, {}, t});
  };
  same("a blank after the unit", "DEF.TIME PICKUP 1", [](const std::string& l) { return l + " "; });
  same("a tab after the unit", "DEF.TIME PICKUP 1", [](const std::string& l) { return l + "\t"; });
  same("'174' ,'Percent'", "DEF.TIME PICKUP 1", [](const std::string& l) {
    std::string s = l;
    return s.insert(s.rfind(','), " ");
  });
  same("'174', 'Percent'", "DEF.TIME PICKUP 1", [](const std::string& l) {
    std::string s = l;
    return s.insert(s.rfind(',') + 1, " ");
  });
  same("blanks and tabs at every separator and both ends", "DEF.TIME PICKUP 1",
       [](const std::string& l) { return spaced(l, " \t", "  ", " \t"); });
  same("blanks around the fields of a list line", "PHS DIST OUTPUTS 1",
       [](const std::string& l) { return spaced(l, " ", " "); });
  same("blanks around the fields of a choice line", "PHS DIST LOAD ENCR. BLINDER 1",
       [](const std::string& l) { return spaced(l, "  ", "\t"); });
  same("blanks around the fields of a zone check", "PHS DIST ZONE CHECK 1",
       [](const std::string& l) { return spaced(l, " ", ""); });
  same("blanks around the fields of a curve line", "INV.TIME NEUOV CHARACTERISTIC CURVE",
       [](const std::string& l) { return spaced(l, " ", " "); });
  same("blanks around the fields of a 21 number line", "PHS DIST NUMBER 1",
       [](const std::string& l) { return spaced(l, " ", " "); });
  same("blanks around the fields of a header text", "AUTHOR", [](const std::string& l) { return spaced(l, " ", " "); });
  // Inside the apostrophes every blank counts.
  const std::string author = changed(t, "AUTHOR", [](const std::string& l) { return with_fields(l, " J. O'Brien ", ""); });
  cases.push_back({"blanks inside a header text stay", changed(author, "AUTHOR", [](const std::string& l) {
                     return spaced(l, "\t", " ");
                   }),
                   0, {}, author});
  // A header text over two lines: blanks at its ends and around its fields
  // are not part of it, those inside it are.
  auto department = [&](std::string first, std::string second) {
    return changed(t, "DEPARTMENT", [&](const std::string&) { return first + "\r\n" + second; });
  };
  cases.push_back({"blanks around the fields of a header text over two lines",
                   department("0.5 , 'SS' = 'DEPARTMENT' , '' ,\t'P  ", "  Q' , ''  "), 0, {},
                   department("0.5,'SS'='DEPARTMENT','','P  ", "  Q',''")});
  // Text after the unit field is refused, named.
  cases.push_back({"a word after the unit", changed(t, "DEF.TIME PICKUP 1", [](const std::string& l) { return l + " x"; }),
                   255, {{"DEF.TIME PICKUP 1", "the line of \"DEF.TIME PICKUP 1\" has text after its unit field: \"x\""}}});
  cases.push_back({"a field after the unit",
                   changed(t, "DEF.TIME PICKUP 1", [](const std::string& l) { return l + ",'more'"; }), 255,
                   {{"DEF.TIME PICKUP 1", "the line of \"DEF.TIME PICKUP 1\" has text after its unit field: \",'more'\""}}});
  cases.push_back({"text and a comma after the unit",
                   changed(t, "DEF.TIME PICKUP 1", [](const std::string& l) { return l + " x, y"; }), 255,
                   {{"DEF.TIME PICKUP 1", "the line of \"DEF.TIME PICKUP 1\" has text after its unit field: \"x, y\""}}});
  ASSERT_FALSE(pickup.empty());
  for (const Case& c : cases) {
    for (Layout layout : kLayouts) run_case(c, layout);
  }
}

// A setting name is the one expected at its place whatever its letter case
// and the blanks at either end of it; a name with another element number is
// out of step.
TEST(EngineersEdits, SettingNamesAreMatchedWithoutLetterCaseOrBlanksAtTheirEnds) {
  const std::string& t = base_text();
  auto renamed = [&](std::string_view name, std::string_view to) {
    return changed(t, name, [&](const std::string& l) {
      const LineFields f = line_fields(l);
      return std::string(f.number) + ",'" + std::string(f.key) + "'='" + std::string(to) + "','" + std::string(f.range) +
             "','" + std::string(f.value) + "','" + std::string(f.unit) + "'";
    });
  };
  // Blanks before a name move its line in the TRELAY order (sorted by the
  // name as it stands), so those cases are for the own layout.
  const struct {
    const char* what;
    const char* name;
    const char* to;
    bool own_layout_only;
  } same_cases[] = {
      {"a numbered name in lower case", "PHS DIST OUTPUTS 1", "phs dist outputs 1", false},
      {"a numbered name in mixed case with blanks after it", "DEF.TIME PICKUP 1", "Def.Time Pickup 1 \t", false},
      {"a numbered name with blanks at its ends", "DEF.TIME PICKUP 1", "  Def.Time Pickup 1\t", true},
      {"a later element's name in lower case with blanks at its ends", "PHS DIST OUTPUTS 2", " phs dist outputs 2 ",
       true},
      {"a name without a number in lower case", "AUTHOR", "author", false},
      {"a name without a number with blanks at its ends", "RELAYType", " RELAYType  ", true},
  };
  std::vector<Case> cases;
  for (const auto& c : same_cases) cases.push_back({c.what, renamed(c.name, c.to), 0, {}, t, c.own_layout_only});
  cases.push_back({"a name with the next element's number", renamed("PHS DIST OUTPUTS 1", "phs dist outputs 2"), 255,
                   {{"phs dist outputs 2", "expected \"PHS DIST OUTPUTS 1\", found \"phs dist outputs 2\""}}, {}, true});
  cases.push_back({"a name as written with the next element's number", renamed("PHS DIST OUTPUTS 1", "PHS DIST OUTPUTS 2"),
                   255, {{"PHS DIST OUTPUTS 2", "expected \"PHS DIST OUTPUTS 1\", found \"PHS DIST OUTPUTS 2\""}}, {}, true});
  cases.push_back({"a name whose number has a digit more", renamed("DEF.TIME PICKUP 1", "DEF.TIME PICKUP 12"), 255,
                   {{"DEF.TIME PICKUP 12", "expected \"DEF.TIME PICKUP 1\", found \"DEF.TIME PICKUP 12\""}}, {}, true});
  for (const Case& c : cases) {
    for (Layout layout : kLayouts) {
      if (!c.own_layout_only || layout == Layout::Own) run_case(c, layout);
    }
  }
}

TEST(EngineersEdits, RelayTypeIsAOneByteNumberLine) {
  const std::string& t = base_text();
  auto relay_type = [&](std::string_view v) {
    return changed(t, "RELAYType", [&](const std::string& l) { return with_value(l, v); });
  };
  const std::string eight = relay_type("8");
  ASSERT_EQ(eight, t);  // a form E file's
  const std::string form = "\"RELAYType\": ";
  const std::vector<Case> cases = {
      // The TRELAY layout stores the byte: the value is checked.
      {"80e-1", relay_type("80e-1"), 0, {}, eight, false, true},
      {"7.5", relay_type("7.5"), 255, {{"RELAYType", form + "\"7.5\" is not a whole number"}}, "", false, true},
      {"300", relay_type("300"), 255, {{"RELAYType", form + "\"300\" does not fit: -128 to 127"}}, "", false, true},
      {"abc", relay_type("abc"), 255, {{"RELAYType", form + "\"abc\" is not a number"}}, "", false, true},
      {"empty", relay_type(""), 0, {{"RELAYType", form + "\"\" is empty: stored as 0"}}, relay_type("0"), false, true},
      // The own layout derives it from the record form: another value reads back otherwise.
      {"80e-1", relay_type("80e-1"), 0, {}, eight, true},
      {"7.5", relay_type("7.5"), 0, {{"RELAYType", form + "\"7.5\" reads back as \"8\""}}, eight, true},
      {"300", relay_type("300"), 0, {{"RELAYType", form + "\"300\" reads back as \"8\""}}, eight, true},
      {"abc", relay_type("abc"), 0, {{"RELAYType", form + "\"abc\" reads back as \"8\""}}, eight, true},
  };
  for (const Case& c : cases) run_case(c, c.trelay_only ? Layout::Trelay : Layout::Own);
}

TEST(EngineersEdits, EmptyListItemsAreUnknownAndARefusalNamesTheItems) {
  const std::string& t = base_text();
  auto list = [&](std::string_view name, std::string_view v) {
    return changed(t, name, [&](const std::string& l) { return with_value(l, v); });
  };
  const std::vector<Case> cases = {
      {"4,", list("PHS DIST OUTPUTS 1", "4,"), 255,
       {{"PHS DIST OUTPUTS 1", "\"PHS DIST OUTPUTS 1\": \"4,\" has an unknown item \"\": the items are 1 to 8"}}},
      {"1,,4", list("PHS DIST OUTPUTS 1", "\"1,,4\""), 255,
       {{"PHS DIST OUTPUTS 1", "\"PHS DIST OUTPUTS 1\": \"\"1,,4\"\" has an unknown item \"\": the items are 1 to 8"}}},
      {",", list("PHS DIST INPUTS 1", ","), 255,
       {{"PHS DIST INPUTS 1", "\"PHS DIST INPUTS 1\": \",\" has an unknown item \"\": the items are 1 to 6, FL"}}},
      {"6 on a line of 7 to 14", list("PHS DIST EXTENDED INPUTS 1", "\"6\""), 255,
       {{"PHS DIST EXTENDED INPUTS 1",
         "\"PHS DIST EXTENDED INPUTS 1\": \"\"6\"\" has an unknown item \"6\": the items are 7 to 14"}}},
      {"FL on an extended outputs line", list("PULSE RELAY EXTENDED", "FL"), 255,
       {{"PULSE RELAY EXTENDED", "\"PULSE RELAY EXTENDED\": \"FL\" has an unknown item \"FL\": the items are 9 to 23"}}},
  };
  for (const Case& c : cases) {
    for (Layout layout : kLayouts) run_case(c, layout);
  }
}

TEST(EngineersEdits, ValuesTheRelayMayNotTakeAreSaid) {
  const std::string& t = base_text();
  auto edit = [&](std::string_view name, std::string_view v, std::optional<std::string_view> unit = std::nullopt) {
    return changed(t, name, [&](const std::string& l) {
      return unit ? with_fields(l, v, *unit) : with_fields(l, v, line_fields(l).unit);
    });
  };
  const std::vector<Case> cases = {
      {"an empty value", edit("NOMINAL VOLTAGE", ""), 0,
       {{"NOMINAL VOLTAGE", "\"NOMINAL VOLTAGE\": \"\" is empty: stored as 0"}}, edit("NOMINAL VOLTAGE", "0")},
      {"None on a number line", edit("PHS DIST TIME DELAY 1", "None"), 0,
       {{"PHS DIST TIME DELAY 1", "\"PHS DIST TIME DELAY 1\": \"None\" is empty: stored as 0"}},
       edit("PHS DIST TIME DELAY 1", "0")},
      {"above the range", edit("DEF.TIME PICKUP 1", "250"), 0,
       {{"DEF.TIME PICKUP 1", "\"DEF.TIME PICKUP 1\": \"250\" is outside the range \"100-200\""}},
       edit("DEF.TIME PICKUP 1", "250")},
      {"NOMINAL VOLTAGE in neither reading", edit("NOMINAL VOLTAGE", "250.0"), 0,
       {{"NOMINAL VOLTAGE", "\"NOMINAL VOLTAGE\": \"250.0\" is outside the range \"50-140\""}},
       edit("NOMINAL VOLTAGE", "250.0")},
      {"NOMINAL VOLTAGE in the stored reading", edit("NOMINAL VOLTAGE", "12.0"), 0, {}, edit("NOMINAL VOLTAGE", "12.0")},
      {"a TIME DIAL inside by its stored integer only", edit("TIME DIAL", "4.43"), 0, {}, edit("TIME DIAL", "4.43")},
      {"a TIME DIAL inside by its written number only", edit("TIME DIAL", "60.00"), 0, {}, edit("TIME DIAL", "60.00")},
      {"a TIME DIAL outside both", edit("TIME DIAL", "0.49"), 0,
       {{"TIME DIAL", "\"TIME DIAL\": \"0.49\" is outside the range \"50-1100\""}}, edit("TIME DIAL", "0.49")},
      {"a negative delay in seconds", edit("PHS DIST TIME DELAY 1", "-5", "Seconds"), 0,
       {{"PHS DIST TIME DELAY 1", "\"PHS DIST TIME DELAY 1\": \"-5\" is outside the range \"1-8160\""},
        {"PHS DIST TIME DELAY 1", "\"PHS DIST TIME DELAY 1\": \"-5\" is given in \"Seconds\": the line's unit is \"Cycles\""}},
       edit("PHS DIST TIME DELAY 1", "-5")},
      {"an empty value in another unit", edit("PHS DIST TIME DELAY 1", "", "Seconds"), 0,
       {{"PHS DIST TIME DELAY 1", "\"PHS DIST TIME DELAY 1\": \"\" is empty: stored as 0"},
        {"PHS DIST TIME DELAY 1", "\"PHS DIST TIME DELAY 1\": \"\" is given in \"Seconds\": the line's unit is \"Cycles\""}},
       edit("PHS DIST TIME DELAY 1", "0")},
      {"a unit on a line without one", edit("SEAL IN TIME EXTENDED 0", "30", "Cycles"), 0,
       {{"SEAL IN TIME EXTENDED 0", "\"SEAL IN TIME EXTENDED 0\": \"30\" is given in \"Cycles\": the line has no unit"}},
       edit("SEAL IN TIME EXTENDED 0", "30")},
      {"the unit in other letters and blanks", edit("PHS DIST TIME DELAY 1", "60", " cYCLES "), 0, {},
       edit("PHS DIST TIME DELAY 1", "60")},
      {"a unit left out", edit("PHS DIST TIME DELAY 1", "60", ""), 0,
       {{"PHS DIST TIME DELAY 1", "\"PHS DIST TIME DELAY 1\": \"60\" is given in \"\": the line's unit is \"Cycles\""}},
       edit("PHS DIST TIME DELAY 1", "60")},
      {"two lines in other units, a line between them in its own",
       changed(edit("PHS DIST TIME DELAY 1", "-5", "Seconds"), "PHS DIST TIME DELAY 3",
               [](const std::string& l) { return with_fields(l, "30", "Minutes"); }),
       0,
       {{"PHS DIST TIME DELAY 1", "\"PHS DIST TIME DELAY 1\": \"-5\" is outside the range \"1-8160\""},
        {"PHS DIST TIME DELAY 1", "\"PHS DIST TIME DELAY 1\": \"-5\" is given in \"Seconds\": the line's unit is \"Cycles\""},
        {"PHS DIST TIME DELAY 3", "\"PHS DIST TIME DELAY 3\": \"30\" is given in \"Minutes\": the line's unit is \"Cycles\""}}},
      // Lines that are no number lines take no such warning.
      {"a list without its unit", edit("PHS DIST OUTPUTS 1", "None", "Amps"), 0, {}, edit("PHS DIST OUTPUTS 1", "None")},
  };
  for (const Case& c : cases) {
    for (Layout layout : kLayouts) run_case(c, layout);
  }
}

TEST(EngineersEdits, BookkeepingLinesAreComparedButTheChecksumByteIsNot) {
  const std::string& t = base_text();
  auto edit_in = [&](std::string_view text, std::string_view name, std::string_view v) {
    return changed(text, name, [&](const std::string& l) { return with_value(l, v); });
  };
  auto edit = [&](std::string_view name, std::string_view v) { return edit_in(t, name, v); };
  const std::vector<Case> cases = {
      {"CHECKSUM", edit("CHECKSUM", "5"), 0, {{"CHECKSUM", "\"CHECKSUM\": \"5\" reads back as \"0\""}}, t},
      {"FILEFORMAT", edit("FILEFORMAT", "2"), 0, {{"FILEFORMAT", "\"FILEFORMAT\": \"2\" reads back as \"1\""}}, t},
      {"TRANS CONNECTION", edit("TRANS CONNECTION", "1"), 0,
       {{"TRANS CONNECTION", "\"TRANS CONNECTION\": \"1\" reads back as \"0\""}}, t},
      {"HDCHECK", edit("HDCHECK", "99"), 0, {}, t},
      {"HDCHECK not a number", edit("HDCHECK", "abc"), 0, {}, t},
      {"the same values in other digits", edit_in(edit("CHECKSUM", "0.0"), "FILEFORMAT", "1e0"), 0, {}, t},
  };
  for (const Case& c : cases) {
    for (Layout layout : kLayouts) run_case(c, layout);
  }
}

TEST(EngineersEdits, NumbersOfAnyLengthAreReadExactly) {
  const std::string& t = base_text();
  auto edit = [&](std::string_view name, std::string_view v) {
    return changed(t, name, [&](const std::string& l) { return with_value(l, v); });
  };
  const std::string zeros(5000, '0');
  const std::vector<Case> cases = {
      {"30. and 5,000 zeros on a whole-number line", edit("PHS DIST TIME DELAY 1", "30." + zeros), 0, {},
       edit("PHS DIST TIME DELAY 1", "30")},
      {"120. and 5,000 zeros on a scaled line", edit("NOMINAL VOLTAGE", "120." + zeros), 0, {},
       edit("NOMINAL VOLTAGE", "120.0")},
      {"5,000 zeros and 30", edit("PHS DIST TIME DELAY 1", zeros + "30"), 0, {}, edit("PHS DIST TIME DELAY 1", "30")},
      {"30 and 5,000 zeros is too large", edit("PHS DIST TIME DELAY 1", "30" + zeros), 255,
       {{"PHS DIST TIME DELAY 1",
         "\"PHS DIST TIME DELAY 1\": \"30" + std::string(78, '0') + "...\" does not fit: -32768 to 32767"}}},
  };
  for (const Case& c : cases) {
    for (Layout layout : kLayouts) run_case(c, layout);
  }
}

// A header text that holds a line feed followed by something that looks
// like a setting line is part of the text: the exporter's text of such a
// file imports, in both layouts, through the library and the program.
TEST(EngineersEdits, HeaderTextsThatHoldSettingLikeLinesImport) {
  gen::Image img = gen::make_image({7, Form::E, "0001", gen::Values::Realistic, false});
  const std::vector<std::pair<HeaderText, std::string>> texts = {
      {HeaderText::Department, "P\n1,'SS'='X"},
      {HeaderText::Department, "P\n1.1,'SS'='IMVAL','',''\nQ"},
      {HeaderText::Author, "A\n0.9,'SS'='USERLINE 2','','x',''\n"},
      {HeaderText::UserLine1, "  a  \n\t b \t"},
      // The next row's key and name, closed, but under another setting number.
      {HeaderText::Author, "A\r\n5,'SS'='DEPARTMENT','','x',''\r\nB"},
      // A first line that closes by itself, and goes on in a line that is no setting line.
      {HeaderText::Author, "TMENT','','x',''\nB"},
      {HeaderText::UserLine2, "',''\nB"},
      // Such a first line, then a line that is no setting line, then one that is.
      {HeaderText::Author, "x',''\n1,'S\v',''\n0.6,'SS'='COMPANY','','y"},
  };
  for (const auto& [field, value] : texts) {
    SCOPED_TRACE(value);
    gen::Image i = img;
    i.header.texts[static_cast<size_t>(field)] = value;
    i.header.comment = "c\n1.2,'SS'='HDCHECK','','1',''\nd";
    const std::string dat = within_ranges(write_settings_file(i.header, i.records, i.form), true);
    const std::string text = export_ok(dat);
    for (Layout layout : kLayouts) {
      SCOPED_TRACE(label(layout));
      const ImportResult r = import_text(in_layout(text, layout));
      ASSERT_TRUE(r.ok) << r.error;
      EXPECT_TRUE(r.findings.empty()) << r.findings[0].message();
      if (layout == Layout::Own) {
        EXPECT_TRUE(r.settings_file == dat) << difference(r.settings_file, dat);
      } else {
        // The TRELAY layout keeps some record words otherwise (the 50BF
        // copies); the header texts come back whole.
        EXPECT_TRUE(r.settings_file.substr(0, 256) == dat.substr(0, 256));
        EXPECT_TRUE(r.settings_file.substr(257, 383) == dat.substr(257, 383));
      }
      run_case({"through the program", text, 0, {}, text}, layout);
    }
  }
  // A stray setting line after a header text whose line is whole is out of
  // step, in both layouts.
  {
    const std::string text = export_ok(within_ranges(write_settings_file(img.header, img.records, img.form), true));
    std::string stray = text;
    const size_t at = stray.find("0.5,'SS'='DEPARTMENT'");
    stray.insert(at, "9,'SS'='FREQUENCY','50/60','50','Hz'\r\n");
    for (Layout layout : {Layout::Own}) {
      const ImportResult r = import_text(in_layout(stray, layout));
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.error, "line 11: expected \"DEPARTMENT\", found \"FREQUENCY\"");
    }
  }
  // A text that holds the very line expected after it is read short, and
  // refused.
  gen::Image i = img;
  i.header.texts[static_cast<size_t>(HeaderText::Department)] = "P\n0.6,'SS'='COMPANY','";
  const std::string text = export_ok(write_settings_file(i.header, i.records, i.form));
  const ImportResult r = import_text(text);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "line 11: the line of \"DEPARTMENT\" lacks its range, value or unit field");
}

// A TRELAY heading that is not whole is refused where it is, before any
// setting line is read, through the program.
TEST(EngineersEdits, ATrelayHeadingThatIsNotWholeIsRefusedWhereItIs) {
  const std::string whole = trelay_text(base_text());
  auto without = [&](std::string_view line) {
    std::string t = whole;
    return t.erase(t.find(line), line.size() + 2);
  };
  std::string locked = whole;
  locked.replace(locked.find("STATUS=UNLOCKED"), 15, "STATUS=LOCKED");
  const struct {
    const char* what;
    std::string text;
    std::string err;
  } cases[] = {
      {"its twelfth line deleted", without("REVISION=1"),
       "t.txt: line 13: the TRELAY heading has thirteen lines; this is a setting line\n"},
      {"its ninth and twelfth lines deleted", [&] {
         std::string t = without("REVISION=1");
         return t.erase(t.find("LOCATION='UNIT 2'"), 19);
       }(),
       "t.txt: line 12: the TRELAY heading has thirteen lines; this is a setting line\n"},
      {"LOCKED for NLOCKED", locked,
       "t.txt: line 7: the seventh line of a TRELAY heading holds \"NLOCKED\"; found \"STATUS=LOCKED\"\n"},
      {"no seventh line", whole.substr(0, whole.find("STATUS=")),
       "t.txt: line 7: the text ends inside the TRELAY heading, which has thirteen lines\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir.file("t.txt"), c.text);
    const Result r = run_in(dir.path, {"t.txt"});
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 255);
    EXPECT_FALSE(std::filesystem::exists(dir.file("t.dat")));
  }
}

// ---------------------------------------------------------------------------
// The ranges of the catalogue, row by row.

struct Bounds {
  int64_t lo;
  int64_t hi;
};

// The whole numbers the field of a row holds.
Bounds field_bounds(const cat::Line& l) {
  if (l.f.width == 4) return l.f.sgn ? Bounds{-2147483648LL, 2147483647LL} : Bounds{0, 4294967295LL};
  const int bits = 8 * l.f.width;
  return l.f.sgn ? Bounds{-(int64_t{1} << (bits - 1)), (int64_t{1} << (bits - 1)) - 1}
                 : Bounds{0, (int64_t{1} << bits) - 1};
}

double number_of(const Decimal& d) {
  return std::stod((d.negative ? "-" : "") + (d.digits.empty() ? std::string("0") : d.digits) + "e" +
                   std::to_string(d.exponent));
}

// The stored integers within a range read as stored integers, and as the
// line's shown values; empty (lo > hi) where the field holds none.
std::pair<Bounds, Bounds> readings(const cat::Line& l, const std::pair<Decimal, Decimal>& r) {
  const Bounds f = field_bounds(l);
  const double m = std::pow(10.0, l.fmt == cat::Fmt::Scaled ? l.scale : 0);
  auto clip = [&](double a, double b) {
    return Bounds{std::max(static_cast<int64_t>(std::ceil(a - 1e-9)), f.lo),
                  std::min(static_cast<int64_t>(std::floor(b + 1e-9)), f.hi)};
  };
  return {clip(number_of(r.first), number_of(r.second)), clip(number_of(r.first) * m, number_of(r.second) * m)};
}

// The rows whose range can hold no value of their field in either reading
// are the rows marked so; every row with a numeric range is listed here.
TEST(CatalogueRanges, RowsWhoseRangeHoldsNoValueAreMarkedAndOnlyThey) {
  std::vector<std::string> impossible;
  size_t numeric = 0;
  for (const cat::Group& g : cat::export_groups()) {
    for (const cat::Line& l : g.lines) {
      if (!check::stores_number(l)) {
        EXPECT_FALSE(l.range_unchecked) << l.name().view();
        continue;
      }
      bool none = false;
      bool any = false;
      for (const auto& text : l.ranges()) {
        const auto r = check::numeric_range(text.view());
        if (!r) continue;
        any = true;
        const auto [stored, shown] = readings(l, *r);
        none = none || (stored.lo > stored.hi && shown.lo > shown.hi);
      }
      numeric += any;
      if (none) impossible.push_back(std::string(g.key.view()) + " " + std::string(l.name().view()));
      EXPECT_EQ(l.range_unchecked, none) << g.key.view() << " " << l.name().view();
    }
  }
  EXPECT_EQ(impossible, std::vector<std::string>{});
  EXPECT_EQ(numeric, 180U);
}

// Every line with a numeric range, on both record forms and both CT
// ratings: its range's ends in either reading give no warning, one step
// beyond both readings does; one text for each set of values, in both
// layouts.
TEST(CatalogueRanges, EveryRangeHoldsItsEndsAndWarnsOneStepBeyondBoth) {
  size_t warned = 0;
  for (const Form form : {Form::E, Form::A}) {
    for (const bool ct5 : {true, false}) {
      SCOPED_TRACE(std::string(form == Form::E ? "form E" : "form A") + (ct5 ? ", 5 A" : ", 1 A"));
      const std::string dat = in_range_file(form, "0001", ct5, 3);  // the extended tail carries VT VX RATIO
      const std::string text = export_ok(dat);
      const SettingsListing listing = list_settings(dat);
      ASSERT_TRUE(listing.ok);
      const std::vector<std::string> lines = lines_of(text);
      // The listing's rows stand in the text's order from its seventh line.
      ASSERT_EQ(lines.size(), listing.rows.size() + 6);
      // The values to write: each end of each reading, and one step beyond both.
      enum Which { StoredLo, StoredHi, ShownLo, ShownHi, Below, Above, kWhich };
      std::array<std::vector<std::string>, kWhich> edited;
      edited.fill(lines);
      std::array<std::set<size_t>, kWhich> expected;  // lines that warn
      for (size_t i = 0; i < listing.rows.size(); ++i) {
        const SettingRow& row = listing.rows[i];
        const cat::Line* l = cat::row_named(row.key, row.name);
        if (l == nullptr || !check::stores_number(*l) || l->range_unchecked) continue;
        // Lines a form A record has no bytes for are read and not stored.
        if (form == Form::A && !l->f.header && l->f.off + l->f.width > static_cast<int>(kRecordSizeA)) continue;
        const auto r = check::numeric_range(row.range);
        if (!r) continue;
        const auto [stored, shown] = readings(*l, *r);
        const Bounds f = field_bounds(*l);
        const int64_t low = std::min(stored.lo <= stored.hi ? stored.lo : f.hi, shown.lo <= shown.hi ? shown.lo : f.hi);
        const int64_t high = std::max(stored.lo <= stored.hi ? stored.hi : f.lo, shown.lo <= shown.hi ? shown.hi : f.lo);
        const std::array<std::optional<int64_t>, kWhich> values = {
            stored.lo <= stored.hi ? std::optional<int64_t>(stored.lo) : std::nullopt,
            stored.lo <= stored.hi ? std::optional<int64_t>(stored.hi) : std::nullopt,
            shown.lo <= shown.hi ? std::optional<int64_t>(shown.lo) : std::nullopt,
            shown.lo <= shown.hi ? std::optional<int64_t>(shown.hi) : std::nullopt,
            low > f.lo ? std::optional<int64_t>(low - 1) : std::nullopt,
            high < f.hi ? std::optional<int64_t>(high + 1) : std::nullopt,
        };
        for (size_t w = 0; w < kWhich; ++w) {
          if (!values[w]) continue;
          std::string v;
          if (l->fmt == cat::Fmt::Scaled) {
            append_scaled(v, *values[w], l->scale, l->decimals);
          } else {
            append_int(v, *values[w]);
          }
          edited[w][i + 6] = with_value(lines[i + 6], v);
          if (w == Below || w == Above) expected[w].insert(i + 7);
        }
      }
      for (size_t w = 0; w < kWhich; ++w) {
        for (Layout layout : kLayouts) {
          SCOPED_TRACE(std::string("values ") + std::to_string(w) + ", " + label(layout));
          const std::string own = join_lines(edited[w]);
          const std::string t = in_layout(own, layout);
          const ImportResult res = import_text(t);
          ASSERT_TRUE(res.ok) << res.error << (res.findings.empty() ? "" : res.findings[0].message());
          std::set<std::string> got;
          for (const Finding& f : res.findings) {
            EXPECT_EQ(f.kind, Finding::Kind::OutsideRange) << f.message();
            got.insert(f.setting + " " + f.value);
          }
          std::set<std::string> want;
          const std::vector<std::string> own_lines = lines_of(own);
          for (size_t n : expected[w]) want.insert(std::string(trim_blanks(line_name(own_lines[n - 1]))) + " " +
                                                   value_of(own_lines[n - 1]));
          EXPECT_EQ(got, want);
          if (layout == Layout::Own) warned += want.size();
        }
      }
    }
  }
  EXPECT_GT(warned, 1000U);
}

}  // namespace
}  // namespace setxfer::test
