// The one-pass reading of lines written exactly as the exporter writes them
// against the general reading, which every other line takes: the two give
// the same results.
// - written_value() against check_value() for every catalogue row and the
//   values the exporter writes for it, and their near misses;
// - whole imports, both layouts, of generated texts and of their mutants
//   (blanks, letter case, other number and list forms, out-of-range values,
//   other units, other line ends, edited names and keys), each read with
//   the one-pass reading and without it: the same settings file, error and
//   findings.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "codecs/lists.h"
#include "codecs/numfmt.h"
#include "codecs/values.h"
#include "import/checks.h"
#include "import/import.h"
#include "import/reader.h"
#include "support/support.h"
#include "support/trelay_order.h"

namespace setxfer::test {
namespace {

// The values to try on a row: those the exporter writes for a spread of
// stored words, and forms near them that the exporter does not write.
std::vector<std::string> values_for(const cat::Line& l) {
  std::vector<std::string> out;
  const int64_t words[] = {0,     1,     -1,    2,     5,     9,     10,    42,      99,      100,       101,
                           255,   256,   -128,  -129,  127,   128,   999,   1000,    1205,    32767,     32768,
                           -32768, -32769, 65535, 65536, 65408, 65407, -5,   -50,    -120,    4294967295, -2147483648,
                           4294967296, 123456789012345LL};
  for (int64_t w : words) {
    out.push_back(std::to_string(w));
    for (int scale = 1; scale <= 3; ++scale) {
      for (int decimals = scale; decimals <= 4; ++decimals) {
        std::string s;
        append_scaled(s, w, scale, decimals);
        out.push_back(s);
      }
    }
  }
  for (const auto& t : l.forms()) {
    if (t.empty()) continue;
    const std::string s(t.view());
    out.push_back(s);
    std::string lower = s;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    out.push_back(lower);
    out.push_back(" " + s);
    out.push_back(s + " ");
  }
  for (int c = 0; c <= 12; ++c) out.push_back(std::string(curve_name(c)));
  for (ListKind kind : {ListKind::Inputs, ListKind::Outputs, ListKind::ExtInputs, ListKind::ExtOutputs,
                        ListKind::Initiate, ListKind::InputCond}) {
    for (uint32_t w : {0U, 1U, 2U, 3U, 5U, 0x41U, 0x80U, 0xFFU, 0x100U, 0x3F00U, 0x7FFFU, 0xFFFFU}) {
      out.push_back(list_text(kind, static_cast<uint16_t>(w)));
    }
  }
  for (const std::array<uint16_t, 5>& mask : {std::array<uint16_t, 5>{}, std::array<uint16_t, 5>{1, 0, 0, 0, 0},
                                               std::array<uint16_t, 5>{0x8005, 0, 0x10, 0, 1},
                                               std::array<uint16_t, 5>{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0x1FF}}) {
    std::string s;
    cat::append_element_list(s, mask);
    out.push_back(s);
    if (s.size() > 3) out.push_back(s.substr(0, s.size() - 1) + " \"");
  }
  const char* const misses[] = {"",      "None",   "none",   "+5",     "05",       "-0",     "00",    "5.",
                                ".5",    "1e1",    "1,5",    "0.00",   "-0.00",    "-0.05",  "01.20", "1.234",
                                "1.2",   "1.20",   "12.3",   "\"2,1\"", "\"1,1\"",  "1,2",    "\"1, 2\"", "\"\"",
                                "\"",    "\"FL\"", "\"1,FL\"", "\"9\"",  "\"19\"",  "\"23\"", "\"24\"", "\"1,,2\"",
                                "Enabled", "Disabled", "enabled", "DISABLED", "Enabled ", "abc", "-", "1 2",
                                "\"1,2,3,4,5,6,7,8\"", "0x10", "999999999999999999", "9999999999999999999"};
  for (const char* m : misses) out.push_back(m);
  return out;
}

TEST(PlainLane, WrittenValueGivesWhatTheCheckGives) {
  size_t taken = 0;
  for (const cat::Group& g : cat::export_groups()) {
    for (size_t r = 0; r < g.lines.size(); ++r) {
      const cat::Line& l = g.lines[r];
      if (l.fmt == cat::Fmt::Text || l.fmt == cat::Fmt::Raw) continue;
      for (const std::string& v : values_for(l)) {
        const check::Written w = check::written_value(l, v);
        if (!w.taken) continue;
        ++taken;
        const check::Verdict c = check::check_value(l, v);
        SCOPED_TRACE(std::string(l.name().view()) + ": \"" + v + "\"");
        ASSERT_TRUE(c.ok);
        EXPECT_FALSE(c.rewrite);
        ASSERT_EQ(c.exact.has_value(), w.has_exact);
        if (w.has_exact) {
          EXPECT_EQ(*c.exact, w.exact);
        }
        EXPECT_EQ(c.number.has_value(), w.has_number);
        if (c.number && w.has_number) {
          EXPECT_EQ(*c.number, w.number);
        }
      }
    }
  }
  EXPECT_GT(taken, 1000U);
}

// An import with the one-pass reading on or off.
ImportResult imported(std::string_view text, bool lane) {
  import::plain_lane = lane;
  ImportResult r = import_text(text);
  import::plain_lane = true;
  return r;
}

void expect_same_import(std::string_view text, const std::string& what) {
  const ImportResult a = imported(text, true);
  const ImportResult b = imported(text, false);
  SCOPED_TRACE(what);
  ASSERT_EQ(a.ok, b.ok);
  EXPECT_EQ(a.error, b.error);
  EXPECT_EQ(a.error_kind, b.error_kind);
  EXPECT_TRUE(a.settings_file == b.settings_file);
  ASSERT_EQ(a.findings.size(), b.findings.size());
  for (size_t i = 0; i < a.findings.size(); ++i) {
    EXPECT_EQ(a.findings[i].kind, b.findings[i].kind);
    EXPECT_EQ(a.findings[i].message(), b.findings[i].message());
    EXPECT_EQ(a.findings[i].read_back, b.findings[i].read_back);
  }
}

// The fields of a line, cut at its first three commas and its last one.
struct Cut {
  std::string head;   // number,'KEY'='NAME'
  std::string range;  // 'RANGE'
  std::string value;  // 'VALUE'
  std::string unit;   // 'UNIT'
  bool ok = false;
};
Cut cut(const std::string& line) {
  Cut c;
  size_t c1 = line.find(',');
  if (c1 == std::string::npos) return c;
  size_t c2 = line.find(',', c1 + 1);
  if (c2 == std::string::npos) return c;
  size_t c3 = line.find(',', c2 + 1);
  size_t c4 = line.rfind(',');
  if (c3 == std::string::npos || c4 <= c3) return c;
  c.head = line.substr(0, c2);
  c.range = line.substr(c2 + 1, c3 - c2 - 1);
  c.value = line.substr(c3 + 1, c4 - c3 - 1);
  c.unit = line.substr(c4 + 1);
  c.ok = c.value.size() >= 2 && c.value.front() == '\'' && c.value.back() == '\'';
  return c;
}
std::string joined(const Cut& c) { return c.head + "," + c.range + "," + c.value + "," + c.unit; }

// A mutant of one line: kind m of the mutations an editor or a fault makes.
std::string mutated(const std::string& line, int m, std::mt19937_64& rng) {
  Cut c = cut(line);
  if (!c.ok) return line + " ";
  std::string v = c.value.substr(1, c.value.size() - 2);
  auto put = [&](const std::string& nv) {
    c.value = "'" + nv + "'";
    return joined(c);
  };
  switch (m) {
    case 0: {  // letter case of the value
      for (char& ch : v) ch = static_cast<char>(std::islower(static_cast<unsigned char>(ch)) ? std::toupper(ch) : std::tolower(ch));
      return put(v);
    }
    case 1:
      return put(" " + v);
    case 2:
      return put(v + "\t");
    case 3:
      return put("");
    case 4:
      return put("None");
    case 5:
      return put("+" + v);
    case 6:
      return put("0" + v);
    case 7:
      return put(v + "0");
    case 8:
      return put(v.empty() ? "7" : v.substr(0, v.size() - 1) + "7");  // a digit past the step, or another item
    case 9:
      return put("99999");
    case 10:
      return put("-" + v);
    case 11:
      return put(v + "e0");
    case 12: {  // a list in another order, or unquoted
      if (v.size() > 2 && v.front() == '"') {
        std::string inner = v.substr(1, v.size() - 2);
        const size_t comma = inner.find(',');
        if (comma != std::string::npos) return put("\"" + inner.substr(comma + 1) + "," + inner.substr(0, comma) + "\"");
        return put(inner);
      }
      return put("\"" + v + "\"");
    }
    case 13:  // another unit
      c.unit = c.unit.size() > 2 ? "'" + c.unit.substr(2) : "'Volts'";
      return joined(c);
    case 14:  // the unit in other letters
      for (char& ch : c.unit) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      return joined(c);
    case 15:  // blanks around the fields
      return c.head + " , " + c.range + ", " + c.value + " ," + c.unit + " ";
    case 16:  // text after the unit field
      return line + "x";
    case 17: {  // the name in other letters
      std::string h = c.head;
      for (char& ch : h) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      c.head = h;
      return joined(c);
    }
    case 18:  // a blank at the start of the line
      return " " + line;
    case 19:  // the line stops after its value
      return c.head + "," + c.range + "," + c.value;
    case 20:  // an apostrophe inside the value
      return put(v + "'");
    case 21:  // the key changed
      return "9" + line;
    case 22:  // a stray carriage return
      return line + "\r";
    case 23:  // another range text
      c.range = c.range.size() <= 2 ? "'1-2'" : c.range.substr(0, c.range.size() - 1) + "0'";
      return joined(c);
    case 24:  // another element number (or one where the name has none)
      c.head.insert(c.head.size() - 1, "1");
      return joined(c);
    default: {
      std::uniform_int_distribution<size_t> at(0, line.size());
      std::string s = line;
      s.insert(at(rng), 1, ',');
      return s;
    }
  }
}

constexpr int kMutations = 26;

// A text from its lines, each ended as `ends` says: 0 CR LF, 1 LF.
std::string text_of(const std::vector<std::string>& lines, int ends) {
  std::string t;
  for (const std::string& l : lines) t += l + (ends == 0 ? "\r\n" : "\n");
  return t;
}

TEST(PlainLane, ImportsAsTheGeneralReading) {
  std::mt19937_64 rng(25);
  size_t texts = 0;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    const Form form = seed % 2 ? Form::E : Form::A;
    const char* ext = seed % 3 == 0 ? "0000" : "0001";
    const gen::Values values = seed % 4 == 0 ? gen::Values::Edge : seed % 4 == 1 ? gen::Values::Random : gen::Values::InRange;
    const std::string own = export_ok(generated_file(seed, form, ext, values));
    for (const bool trelay : {false, true}) {
      const std::string text = trelay ? trelay_text(own) : own;
      expect_same_import(text, "seed " + std::to_string(seed) + (trelay ? " TRELAY" : " own"));
      ++texts;
      const std::vector<std::string> lines = lines_of(text);
      // Every line mutated, a few at a time, each mutation on a line of
      // every kind in turn.
      for (int round = 0; round < 3; ++round) {
        for (size_t first = 6; first < lines.size(); first += 40) {
          std::vector<std::string> m = lines;
          std::string what;
          for (size_t i = first; i < m.size() && i < first + 40; i += 8) {
            const int kind = static_cast<int>((i + seed * 7 + static_cast<size_t>(round) * 11) % kMutations);
            m[i] = mutated(m[i], kind, rng);
            what += " line " + std::to_string(i + 1) + " kind " + std::to_string(kind);
          }
          expect_same_import(text_of(m, round == 1 ? 1 : 0), "seed " + std::to_string(seed) + what);
          ++texts;
        }
      }
      // The text without its last line end, and cut inside its last line.
      std::string cut_end = text;
      while (!cut_end.empty() && (cut_end.back() == '\n' || cut_end.back() == '\r')) cut_end.pop_back();
      expect_same_import(cut_end, "no line end at the end");
      expect_same_import(cut_end.substr(0, cut_end.size() - 2), "cut inside the last line");
      texts += 2;
    }
  }
  EXPECT_GT(texts, 200U);
}

// Each mutation alone on each of a text's lines (every fifth line, so that
// every row kind meets every mutation).
TEST(PlainLane, EachMutationAloneAsTheGeneralReading) {
  std::mt19937_64 rng(7);
  const std::string text = export_ok(generated_file(3, Form::E, "0001", gen::Values::InRange));
  const std::vector<std::string> lines = lines_of(text);
  for (size_t i = 6; i < lines.size(); i += 5) {
    std::vector<std::string> m = lines;
    const int kind = static_cast<int>((i / 5) % kMutations);
    m[i] = mutated(lines[i], kind, rng);
    expect_same_import(text_of(m, 0), "line " + std::to_string(i + 1) + " kind " + std::to_string(kind));
  }
}

// The TRELAY reading finds some texts anywhere in a line: "Enabled" and
// "Disabled" in a zone check, the items of a kept inputs list after its
// value, the element-list names of a mask, a choice's texts in the value
// field up to a comma. Each such text put into each field of every line
// (the setting number, the range, the value, the unit), read both ways.
TEST(PlainLane, TextsFoundAnywhereInTheLineAsTheGeneralReading) {
  struct Edit {
    int field;  // 0 the setting number, 1 the range, 2 the value (appended), 3 the unit, 4 the value (replaced)
    const char* text;
  };
  const Edit edits[] = {{0, "Enabled"},        {0, "Disabled"},         {0, "7Enabled8"},      {0, "78"},
                        {0, "21 #1"},          {0, "87 GD"},            {0, "'Zamo Inverse'"},   {0, "'IECI'1"},            {1, "Enabled"},        {1, "Disabled"},
                        {1, "50BF"},           {1, "3FL"},              {2, " Enabled"},       {2, " Disabled"},
                        {2, "Enabled,Disabled"}, {2, ",Enabled"},       {2, " 59N #1"},        {2, ",3,FL"},
                        {3, "Enabled"},        {3, "Disabled"},         {3, "XPRL #2"},        {3, "5FL"},
                        {4, "Disabled,Enabled"}, {4, "Enabled,x"},      {4, "Enabled Disabled"}, {4, "64F #2 78"},
                        {4, "\"1,FL\",2"},     {4, "None,6"}};
  for (const Form form : {Form::E, Form::A}) {
    const std::string text = trelay_text(export_ok(generated_file(9, form, "0001", gen::Values::InRange)));
    const std::vector<std::string> lines = lines_of(text);
    for (const Edit& e : edits) {
      for (size_t first = 13; first < 13 + 7; ++first) {
        std::vector<std::string> m = lines;
        for (size_t i = first; i < m.size(); i += 7) {
          Cut c = cut(m[i]);
          if (!c.ok) continue;
          switch (e.field) {
            case 0:
              c.head = e.text + c.head.substr(c.head.find(','));
              break;
            case 1:
              c.range.insert(c.range.size() - 1, e.text);
              break;
            case 2:
              c.value.insert(c.value.size() - 1, e.text);
              break;
            case 3:
              c.unit.insert(c.unit.size() - 1, e.text);
              break;
            default:
              c.value = "'" + std::string(e.text) + "'";
              break;
          }
          m[i] = joined(c);
        }
        expect_same_import(text_of(m, 0), std::string(form == Form::E ? "E" : "A") + " field " +
                                              std::to_string(e.field) + " \"" + e.text + "\" from line " +
                                              std::to_string(first + 1));
      }
    }
  }
}

// A curve line read in one pass is read by its value alone: no curve row's
// own texts (its key, name, first range, unit) name a curve, nor does its
// name with an element number after it.
TEST(PlainLane, NoCurveRowNamesACurveInItsOwnTexts) {
  size_t rows = 0;
  for (const cat::Group& g : cat::export_groups()) {
    for (const cat::Line& l : g.lines) {
      if (l.fmt != cat::Fmt::Curve) continue;
      ++rows;
      const std::string name(l.name().view());
      for (int c = 1; c <= 11; ++c) {
        const std::string_view curve = curve_name(c);
        ASSERT_FALSE(curve.empty());
        for (std::string_view own : {g.key.view(), l.name().view(), l.ranges()[0].view(), l.unit().view()}) {
          EXPECT_NE(own, curve) << name;
        }
        EXPECT_NE(curve.substr(0, name.size() + 1), name + " ") << name;
      }
    }
  }
  EXPECT_GT(rows, 0U);
}

// A text cut at every byte of a line, in a buffer that holds the cut text
// alone (a reading past the text's end is a fault the sanitizers see): a
// line of each kind, each value cut short, read both ways.
TEST(PlainLane, CutAtEveryByteAsTheGeneralReading) {
  for (const bool trelay : {false, true}) {
    const std::string own = export_ok(generated_file(5, Form::E, "0001", gen::Values::Edge));
    const std::string text = trelay ? trelay_text(own) : own;
    const std::vector<std::string> lines = lines_of(text);
    size_t at = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      const size_t next = text.find('\n', at) + 1;
      if (i >= 6 && i % 11 == 0) {
        for (size_t cut = at + 1; cut < next; ++cut) {
          const std::unique_ptr<char[]> buffer(new char[cut]);
          std::memcpy(buffer.get(), text.data(), cut);
          expect_same_import(std::string_view(buffer.get(), cut),
                             (trelay ? "TRELAY line " : "line ") + std::to_string(i + 1) + " cut at " + std::to_string(cut - at));
        }
      }
      at = next;
    }
  }
}

}  // namespace
}  // namespace setxfer::test
