// Setting-by-setting comparison of two settings files.
#include <gtest/gtest.h>


#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <set>
#include <tuple>

#include "catalogue/catalogue.h"
#include "compare/compare.h"
#include "export/export.h"
#include "formats/text_layout.h"
#include "support/support.h"
#include "support/trelay_order.h"
#include "walk/walk.h"

namespace setxfer::test {
namespace {

std::string canonical(uint64_t seed, Form form = Form::E, const char* ext = "0001",
                      gen::Values values = gen::Values::Realistic) {
  return gen::make_settings_file({seed, form, ext, values, true});
}

// The file with one record byte changed and the checksum made right again.
std::string with_byte(std::string dat, size_t offset, uint8_t value) {
  dat[offset] = static_cast<char>(value);
  dat[kChecksumOffset] = static_cast<char>(checksum_of(dat));
  return dat;
}

std::vector<std::string> names(const Comparison& c) {
  std::vector<std::string> out;
  for (const SettingDiff& d : c.diffs) out.push_back(d.key + " " + d.name);
  return out;
}

// Two generated settings files to compare.
struct PairCase {
  uint64_t seed_a, seed_b;
  Form form_a, form_b;
  const char* ext_a;
  const char* ext_b;
  gen::Values values;
  bool texts = false;  // control and zero bytes in b's texts
  int tail_b = 0;      // bytes b has beyond its form's size: < 0 cut, > 0 added
};

TEST(Compare, IdenticalFilesAndAFileAgainstItsOwnExport) {
  for (Form form : {Form::E, Form::A}) {
    for (gen::Values values : {gen::Values::Realistic, gen::Values::Edge, gen::Values::Random}) {
      // Not canonical: the file as a relay might hold it, with bytes no setting carries.
      const std::string dat = gen::make_settings_file({7, form, "0001", values, false});
      const Comparison same = compare_settings(dat, dat);
      ASSERT_TRUE(same.ok) << same.error;
      EXPECT_TRUE(same.diffs.empty());
      // Every setting line the exporter writes for the file, bookkeeping aside.
      const SettingsListing listing = list_settings(dat);
      EXPECT_EQ(same.settings, static_cast<size_t>(std::count_if(listing.rows.begin(), listing.rows.end(),
                                                                 [](const SettingRow& r) { return !r.bookkeeping; })));
      if (values != gen::Values::Realistic) continue;  // edge and random values include lossy codes
      const std::string back = import_ok(export_ok(dat));
      const Comparison c = compare_settings(dat, back);
      ASSERT_TRUE(c.ok);
      EXPECT_TRUE(c.diffs.empty()) << ::testing::PrintToString(names(c));
    }
  }
}

struct ByteCase {
  size_t offset;                       // in a form E file
  uint8_t value;
  std::vector<std::string> expected;   // "KEY NAME" of every setting that differs
};

TEST(Compare, OneChangedByteNamesExactlyTheSettingsItCarries) {
  const size_t rec = kHeaderSize;
  const std::vector<ByteCase> cases = {
      {515, 1, {"SS FREQUENCY"}},                                   // after forcing 0 below
      {rec + 6 * 66 + 10, 0x55, {"21 PHS DIST CIRCLE DIAMETER 1"}},
      // The inputs word carries both the zone check (bit 7) and the inputs list.
      {rec + 6 * 66 + 6, 0x81, {"21 PHS DIST ZONE CHECK 1", "21 PHS DIST INPUTS 1"}},
      // Record 6 offset 24 also decides the 21 #3 out-of-step delay enable.
      {rec + 6 * 66 + 24, 1, {"21 PHS DIST OUT OF STEP BLOCK ENA 1", "21 PHS DIST OUT OF STEP DELAY ENA 3"}},
      // Offset 6 of a 40 record is read by no line.
      {rec + 20 * 66 + 6, 0x7F, {}},
      // The 59 voltage-selection word: bit 1 of record 36 is element 2's.
      {rec + 36 * 66 + 14, 0x02, {"59 2"}},
  };
  for (const ByteCase& bc : cases) {
    std::string base = canonical(3);
    base = with_byte(base, bc.offset, 0);
    if (bc.offset == rec + 36 * 66 + 14) {  // clear the shared word in all three records
      for (int r = 35; r <= 37; ++r) base = with_byte(base, rec + static_cast<size_t>(r) * 66 + 14, 0);
    }
    if (bc.offset == rec + 6 * 66 + 24) base = with_byte(with_byte(base, rec + 7 * 66 + 24, 0), rec + 7 * 66 + 25, 0);
    const std::string changed = with_byte(base, bc.offset, bc.value);
    const Comparison c = compare_settings(base, changed);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(names(c), bc.expected) << "offset " << bc.offset;
  }
}

TEST(Compare, FormEAgainstFormAListsTheSettingsOnlyOneSideCarries) {
  const std::string e = canonical(5, Form::E, "0001");
  const std::string a = canonical(5, Form::A, "0000");
  const Comparison c = compare_settings(e, a);
  ASSERT_TRUE(c.ok);
  size_t only_a = 0;
  size_t only_e = 0;
  for (const SettingDiff& d : c.diffs) {
    only_e += d.only_a;
    only_a += d.only_b;
  }
  EXPECT_EQ(only_a, 0u);
  // The extended system lines and every form E line of the elements, as
  // the catalogue marks them.
  size_t expected = 0;
  for (const cat::Group& g : cat::export_groups()) {
    for (const cat::Line& l : g.lines) {
      if (l.cond == cat::Cond::FormE || l.cond == cat::Cond::ExtSys) expected += static_cast<size_t>(g.count);
    }
  }
  EXPECT_EQ(only_e, expected);
  const std::string report = format_comparison(c, "e.dat", "a.dat");
  EXPECT_NE(report.find("(not carried)"), std::string::npos);
  EXPECT_NE(report.find(std::to_string(c.diffs.size()) + " of " + std::to_string(c.settings) + " settings differ."),
            std::string::npos);
}

TEST(Compare, ReportAlignsColumnsAndCounts) {
  const std::string base = with_byte(canonical(9), 515, 0);
  const std::string changed = with_byte(base, 515, 1);
  const Comparison c = compare_settings(base, changed);
  const std::string report = format_comparison(c, "a.dat", "b.dat");
  const auto lines = lines_of(report);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].find("a.dat"), lines[1].find("50"));
  EXPECT_EQ(lines[0].find("b.dat"), lines[1].find("60"));
  EXPECT_NE(lines[1].find("FREQUENCY"), std::string::npos);
  EXPECT_EQ(lines[2], "1 of " + std::to_string(c.settings) + " settings differ.");
  // The checksum byte is carried by its bookkeeping line, so it is not counted.
  const std::string bytes_line = " of " + std::to_string(c.unlisted_bytes) + " bytes that no setting carries differ.";
  EXPECT_EQ(lines[3], "0" + bytes_line);
  EXPECT_EQ(format_comparison(compare_settings(base, base), "a", "b"),
            "0 of " + std::to_string(c.settings) + " settings differ.\n0" + bytes_line + "\n");
  std::string stray = base;
  stray[556] = static_cast<char>(~stray[556]);  // the reserved byte, which no setting carries
  EXPECT_EQ(lines_of(format_comparison(compare_settings(base, stray), "a", "b")),
            (std::vector<std::string>{"0 of " + std::to_string(c.settings) + " settings differ.", "1" + bytes_line}));
}

// The report's rows to the byte: columns as wide as their widest cell and
// two blanks, the side that lacks a setting "(not carried)", no blanks at a
// row's end (a value's own trailing blanks included).
TEST(Compare, ReportRowsAreWrittenToTheByte) {
  Comparison c;
  c.ok = true;
  c.settings = 9;
  c.unlisted_bytes = 3;
  c.unlisted_differ = 1;
  const auto diff = [](const char* number, const char* key, const char* name, const char* a, const char* b,
                       const char* unit, bool only_a, bool only_b) {
    SettingDiff d;
    d.number = number;
    d.key = key;
    d.name = name;
    d.value_a = a;
    d.value_b = b;
    d.unit = unit;
    d.only_a = only_a;
    d.only_b = only_b;
    return d;
  };
  c.diffs = {diff("5.1", "SS", "FREQUENCY", "50", "60", "Hz", false, false),
             diff("12", "21", "PHS DIST INPUTS 1", "\"IN1, IN2\"", "", "", true, false),
             diff("7", "SS", "COMMENT", "ab  ", "x  ", "", false, false),
             diff("9", "BM", "X", "", "1", "Cycles", false, true)};
  EXPECT_EQ(format_comparison(c, "a.dat", "b.dat"),
            "number  key  setting            a.dat          b.dat          unit\n"
            "5.1     SS   FREQUENCY          50             60             Hz\n"
            "12      21   PHS DIST INPUTS 1  \"IN1, IN2\"     (not carried)\n"
            "7       SS   COMMENT            ab             x\n"
            "9       BM   X                  (not carried)  1              Cycles\n"
            "4 of 9 settings differ.\n"
            "1 of 3 bytes that no setting carries differ.\n");
  // Names of the files wider than every value widen their columns.
  c.diffs.resize(1);
  EXPECT_EQ(format_comparison(c, "first-relay.dat", "b"),
            "number  key  setting    first-relay.dat  b   unit\n"
            "5.1     SS   FREQUENCY  50               60  Hz\n"
            "1 of 9 settings differ.\n"
            "1 of 3 bytes that no setting carries differ.\n");
}

// Every byte of a file, changed alone, either changes a setting or is
// counted as a byte that no setting carries, never both: the count misses no
// byte a setting is read from and counts each other byte once.
TEST(Compare, EachChangedByteIsASettingOrCountedApart) {
  struct Case {
    Form form;
    const char* ext;
    size_t stride;  // every byte, or every stride-th (the count is then not checked)
    size_t unlisted;  // bytes no setting is read from or copied to
  };
  for (const Case& k : {Case{Form::E, "0001", 1, 3188}, Case{Form::A, "0000", 5, 2591}, Case{Form::E, "0000", 7, 3221}}) {
    SCOPED_TRACE(std::string(k.form == Form::E ? "form E " : "form A ") + k.ext);
    const std::string base = gen::make_settings_file({6, k.form, k.ext, gen::Values::Random, false});
    const Comparison same = compare_settings(base, base);
    ASSERT_TRUE(same.ok);
    EXPECT_EQ(same.unlisted_differ, 0u);
    EXPECT_EQ(same.unlisted_bytes, k.unlisted);
    size_t counted = 0;
    for (size_t at = 0; at < base.size(); at += k.stride) {
      if (at == kFormByteOffset) continue;  // another form is another layout
      std::string changed = base;
      changed[at] = static_cast<char>(~changed[at]);
      const Comparison c = compare_settings(base, changed);
      ASSERT_TRUE(c.ok) << at;
      EXPECT_EQ(c.unlisted_bytes, same.unlisted_bytes);
      ASSERT_LE(c.unlisted_differ, 1u) << at;
      if (c.unlisted_differ == 1) {
        ++counted;
        EXPECT_TRUE(c.diffs.empty()) << "byte " << at << ": " << ::testing::PrintToString(names(c));
      }
    }
    if (k.stride == 1) {
      EXPECT_EQ(counted, same.unlisted_bytes);
    }
  }
}

// A text and its TRELAY form carry the same settings.
TEST(Compare, ATextAndItsTrelayFormCompareEqual) {
  for (Form form : {Form::E, Form::A}) {
    for (const char* ext : {"0001", "0000"}) {
      for (gen::Values values : {gen::Values::Realistic, gen::Values::Edge, gen::Values::Random}) {
        const std::string text = export_ok(gen::make_settings_file({4, form, ext, values, false}));
        const std::string own = import_ok(text);
        const std::string trelay = import_ok(trelay_text(text));
        const Comparison c = compare_settings(own, trelay);
        ASSERT_TRUE(c.ok) << c.error;
        EXPECT_TRUE(c.diffs.empty()) << ::testing::PrintToString(names(c));
      }
    }
  }
}

// The comparison and the listing read a file through the same lines: the
// settings compared and every difference are what the two files' listings
// give, a setting being its function key, name and the how-manieth row of
// that name (the two 25S phase rows are one setting; a name that changes
// with the value changes only its letter case or blanks). Pairs of files of
// random and edge values, of both forms and both EXTIOFLAG kinds.
TEST(Compare, TheDifferencesAreThoseOfTheTwoListings) {
  // A setting: function key, name (upper case, without blanks at the ends)
  // and the how-manieth row of that name.
  using Key = std::tuple<std::string, std::string, int>;
  auto settings_of = [](const SettingsListing& l, std::map<Key, const SettingRow*>& out) {
    std::map<std::pair<std::string, std::string>, int> seen;
    for (const SettingRow& r : l.rows) {
      if (r.bookkeeping) continue;
      std::string name(trim_blanks(r.name));
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::toupper(ch); });
      out[Key{r.key, name, seen[{r.key, name}]++}] = &r;
    }
  };
  using Case = PairCase;
  // A difference as one text: number, key, name, the two values as the
  // text writes them ("-" for a side without the setting), unit.
  auto shown = [](const std::string& number, const std::string& key, std::string_view name, const std::string* a,
                  const std::string* b, const std::string& unit) {
    return number + "|" + key + "|" + std::string(name) + "|" + (a ? *a : "-") + "|" + (b ? *b : "-") + "|" + unit;
  };
  size_t diffs = 0;
  for (const Case& k : {Case{1, 2, Form::E, Form::E, "0001", "0001", gen::Values::Random},
                        Case{3, 4, Form::E, Form::A, "0001", "0000", gen::Values::Random},
                        Case{5, 6, Form::A, Form::E, "0000", "0001", gen::Values::Edge},
                        Case{7, 8, Form::A, Form::A, "0000", "0001", gen::Values::Edge},
                        Case{9, 9, Form::E, Form::E, "0001", "0000", gen::Values::Realistic}}) {
    SCOPED_TRACE(::testing::Message() << "seeds " << k.seed_a << " " << k.seed_b);
    const std::string a = gen::make_settings_file({k.seed_a, k.form_a, k.ext_a, k.values, false});
    const std::string b = gen::make_settings_file({k.seed_b, k.form_b, k.ext_b, k.values, false});
    const Comparison c = compare_settings(a, b);
    ASSERT_TRUE(c.ok) << c.error;
    std::map<Key, const SettingRow*> in_a;
    std::map<Key, const SettingRow*> in_b;
    const SettingsListing la = list_settings(a);
    const SettingsListing lb = list_settings(b);
    settings_of(la, in_a);
    settings_of(lb, in_b);
    std::map<Key, std::pair<const SettingRow*, const SettingRow*>> both;
    for (const auto& [key, r] : in_a) both[key].first = r;
    for (const auto& [key, r] : in_b) both[key].second = r;
    EXPECT_EQ(c.settings, both.size());
    std::vector<std::string> expected;
    for (const auto& [key, rows] : both) {
      const auto& [ra, rb] = rows;
      // Values as a person reads them: up to a zero byte.
      if (ra && rb && ra->value.substr(0, ra->value.find('\0')) == rb->value.substr(0, rb->value.find('\0'))) continue;
      const SettingRow& r = ra ? *ra : *rb;
      expected.push_back(shown(r.number, r.key, trim_blanks(r.name), ra ? &ra->value : nullptr,
                               rb ? &rb->value : nullptr, r.unit));
    }
    std::vector<std::string> found;
    for (const SettingDiff& d : c.diffs) {
      found.push_back(shown(d.number, d.key, d.name, d.only_b ? nullptr : &d.text_a, d.only_a ? nullptr : &d.text_b,
                            d.unit));
    }
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    std::vector<std::string> missing;
    std::vector<std::string> extra;
    std::set_difference(expected.begin(), expected.end(), found.begin(), found.end(), std::back_inserter(missing));
    std::set_difference(found.begin(), found.end(), expected.begin(), expected.end(), std::back_inserter(extra));
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
    EXPECT_TRUE(extra.empty()) << ::testing::PrintToString(extra);
    diffs += found.size();
  }
  EXPECT_EQ(diffs, 2414u);  // so that the pairs do differ
}

// The command line's report and document are made from the differences as
// the walk finds them; the public comparison gives the same settings, and
// the bytes no setting carries are counted as the two files' carried-byte
// masks give them. Pairs of generated files of both forms and header tails,
// with control bytes and zero bytes in their texts, a trailer cut short and
// bytes after it, with the identification texts and without.
TEST(Compare, TheReportAndTheCountsOverGeneratedPairs) {
  // A header text with a control byte in it, the COMMENT with a zero byte
  // and text after it, the checksum made right again.
  const auto with_texts = [](std::string dat, uint64_t seed) {
    const TextField& company = kTextFields[static_cast<size_t>(HeaderText::Company)];
    dat[company.offset + seed % 5] = '\x07';
    dat[kCommentOffset + 3] = '\0';
    dat[kCommentOffset + 4] = static_cast<char>('a' + seed % 26);
    dat[kChecksumOffset] = static_cast<char>(checksum_of(dat));
    return dat;
  };
  using Case = PairCase;
  const Case cases[] = {
      {1, 2, Form::E, Form::E, "0001", "0001", gen::Values::Random, false, 0},
      {3, 3, Form::E, Form::E, "0001", "0001", gen::Values::Realistic, true, 0},
      {4, 5, Form::E, Form::A, "0001", "0000", gen::Values::Edge, true, -3},
      {6, 7, Form::A, Form::E, "0000", "0101", gen::Values::Random, false, 9},
      {8, 8, Form::A, Form::A, "0000", "0000", gen::Values::InRange, true, -5},
      {9, 10, Form::E, Form::A, "00001", "0001", gen::Values::Realistic, false, 5000},
  };
  const std::set<std::string> texts = {"VERSION", "RELAY",  "DATE",       "AUTHOR",     "DEPARTMENT",
                                       "COMPANY", "COMMENT", "USERLINE 1", "USERLINE 2"};
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "seeds " << k.seed_a << " " << k.seed_b);
    const std::string a = gen::make_settings_file({k.seed_a, k.form_a, k.ext_a, k.values, false});
    std::string b = gen::make_settings_file({k.seed_b, k.form_b, k.ext_b, k.values, false});
    if (k.texts) b = with_texts(b, k.seed_b);
    if (k.tail_b < 0) b.resize(b.size() + static_cast<size_t>(k.tail_b));
    if (k.tail_b > 0) b += std::string(static_cast<size_t>(k.tail_b), 'x');
    // The carried bytes of each file, counted byte by byte where both have them.
    const std::vector<bool> ca = carried_bytes(a);
    const std::vector<bool> cb = carried_bytes(b);
    size_t unlisted = 0;
    size_t differ = 0;
    const auto look = [&](size_t i, size_t j) {
      if (ca[i] || cb[j]) return;
      ++unlisted;
      differ += a[i] != b[j];
    };
    for (size_t i = 0; i < kHeaderSize; ++i) look(i, i);
    const size_t rs_a = record_size(k.form_a);
    const size_t rs_b = record_size(k.form_b);
    for (size_t r = 0; r < kRecordCount; ++r) {
      for (size_t o = 0; o < std::min(rs_a, rs_b); ++o) look(kHeaderSize + r * rs_a + o, kHeaderSize + r * rs_b + o);
    }
    for (size_t i = 0; i < kTrailerSize; ++i) {
      const size_t at_a = kHeaderSize + kRecordCount * rs_a + i;
      const size_t at_b = kHeaderSize + kRecordCount * rs_b + i;
      if (at_a < a.size() && at_b < b.size()) look(at_a, at_b);
    }
    Comparison full;
    for (const bool ignore : {false, true}) {
      SCOPED_TRACE(ignore ? "without the texts" : "with the texts");
      CompareOptions options;
      options.ignore_texts = ignore;
      const Comparison c = compare_settings(a, b, options);
      ASSERT_TRUE(c.ok) << c.error;
      EXPECT_EQ(c.unlisted_bytes, unlisted);
      EXPECT_EQ(c.unlisted_differ, differ);
      const DiffList d = diff_settings(a, b, ignore);
      ASSERT_TRUE(d.ok);
      std::string report;
      format_comparison(d, "a.dat", "b.dat", [&](std::string_view piece) { report += piece; });
      EXPECT_EQ(report, format_comparison(c, "a.dat", "b.dat"));
      ASSERT_EQ(d.rows.size(), c.diffs.size());
      for (size_t i = 0; i < d.rows.size(); ++i) EXPECT_EQ(d.id(d.rows[i]), c.diffs[i].id);
      if (!ignore) {
        full = c;
        continue;
      }
      // Without the texts: the same differences but those of the texts.
      std::vector<std::string> expected;
      size_t text_settings = 0;
      for (const SettingDiff& x : full.diffs) {
        if (x.key == "SS" && texts.count(x.name) != 0) continue;
        expected.push_back(x.id + "|" + x.text_a + "|" + x.text_b);
      }
      for (const SettingRow& r : list_settings(a).rows) text_settings += r.key == "SS" && texts.count(r.name) != 0;
      std::vector<std::string> found;
      for (const SettingDiff& x : c.diffs) found.push_back(x.id + "|" + x.text_a + "|" + x.text_b);
      EXPECT_EQ(found, expected);
      EXPECT_EQ(c.settings, full.settings - text_settings);
      if (k.texts) {
        // The texts of b differ from a's, and show their control bytes.
        EXPECT_LT(c.diffs.size(), full.diffs.size());
        EXPECT_NE(format_comparison(full, "a", "b").find("\\x07"), std::string::npos);
      }
    }
  }
}

TEST(Compare, BadInputOnEitherSideIsAnError) {
  const std::string good = canonical(1);
  const std::string cut = good.substr(0, 1000);
  EXPECT_FALSE(compare_settings(good, cut).ok);
  EXPECT_FALSE(compare_settings(cut, good).ok);
  EXPECT_NE(compare_settings(good, cut).error.find("incomplete"), std::string::npos);
}

// The walk that gives only the lines' places (the carried-byte marks) visits
// the lines the full walk visits, with the same forms, over generated files.
TEST(Compare, AWalkWithoutValuesVisitsTheLinesOfTheFullWalk) {
  using Visit = std::tuple<size_t, size_t, int, int>;  // group, row, element, form
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    for (Form form : {Form::E, Form::A}) {
      for (gen::Values values : {gen::Values::Realistic, gen::Values::Edge, gen::Values::Random}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << (form == Form::E ? " E" : " A"));
        const std::string file = gen::make_settings_file({seed, form, seed % 2 ? "0001" : "0000", values, false});
        walk::SettingsView v;
        walk::open(file, v);
        ASSERT_TRUE(v.error.empty());
        std::vector<Visit> full;
        std::vector<Visit> places;
        std::string long_value;
        walk::each_line(v.source, long_value, [&](const walk::WrittenLine& w) {
          full.emplace_back(w.group, w.row, w.k, w.form);
        });
        walk::each_line(
            v.source, long_value, [&](const walk::WrittenLine& w) { places.emplace_back(w.group, w.row, w.k, w.form); },
            false);
        EXPECT_EQ(full, places);
      }
    }
  }
}

}  // namespace
}  // namespace setxfer::test
