// The TRELAY-layout importer: its line sequence against the layout's ordering
// rule, the line handlings, the refusal of texts out of step, and round trips
// of generated settings files (export, reorder into TRELAY, import).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <tuple>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "formats/settings_file.h"
#include "formats/text_layout.h"
#include "gen/generator.h"
#include "import/import.h"
#include "import/trelay_layout.h"
#include "support/catalogue_support.h"
#include "support/support.h"
#include "support/trelay_order.h"

namespace setxfer::test {
namespace {

// Makes a generated settings file and exports it to text, failing the test if either step does not
// go through. ext is the EXTIOFLAG text, which decides on the extended system lines apart from the
// form. The defaults for values and seed serve the tests that look at line names and order; those
// that check stored values or round trips choose their own.
std::string exported(Form form, const std::string& ext, gen::Values values = gen::Values::Realistic,
                     uint64_t seed = 1) {
  gen::Options o;
  o.form = form;
  o.extioflag = ext;
  o.values = values;
  o.seed = seed;
  return export_ok(gen::make_settings_file(o));
}

// Index of the nth line named `name`.
size_t index_of(const std::vector<SettingLine>& lines, std::string_view name, int nth = 0) {
  // nth counts from zero and goes down only on a name match, since the && stops before it
  // otherwise. With nth 1 the first match brings it to 0 and the second match returns, which is
  // how the second of the two BrkMn TIMING METHOD SELECT lines is reached.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (same_name(lines[i].name, name) && nth-- == 0) return i;
  }
  ADD_FAILURE() << "no line " << name;
  return 0;
}

// Replaces the value (between the apostrophes) of the nth line named `name`.
void set_value(std::vector<SettingLine>& lines, std::string_view name, std::string_view value, int nth = 0) {
  // The reference reaches into the vector, so the edit is made in place. Only text changes; name
  // and key keep what they held, and later lookups by name still find the line.
  std::string& t = lines[index_of(lines, name, nth)].text;
  // Start and length both come from the old text, so they have to be taken before the replace. The
  // new value may be longer or shorter than the old one.
  const size_t start = value_start(t);
  const size_t len = text_value(t).size();
  t.replace(start, len, value);
}

// Line number of vector index i in the text: after the thirteen heading lines.
size_t line_number(size_t i) { return trelay::kHeadingLines + i + 1; }

// The check is an EXPECT because a fatal assertion cannot stand in a function that returns a
// value. After a failed import the caller still receives settings_file and has to check its size
// before reading fields at offsets.
std::string import_trelay_ok(const std::vector<SettingLine>& lines) {
  const ImportResult r = import_trelay(trelay_text(lines));
  EXPECT_TRUE(r.ok) << r.error;
  return r.settings_file;
}

struct Variant {
  Form form;
  const char* ext;
  // The extended system lines add the same 17 to both forms: 672 + 17 = 689 and 854 + 17 = 871.
  // Without the thirteen heading lines the four texts hold 659, 841, 858 and 676 setting lines.
  size_t lines;  // with the heading
};
// The three texts the layout describes, and a form A text with the extended
// system lines (EXTIOFLAG "0001" writes them whatever the form).
constexpr Variant kVariants[] = {
    {Form::A, "0000", 672},
    {Form::E, "0000", 854},
    {Form::E, "0001", 871},
    {Form::A, "0001", 689},
};

// ---------------------------------------------------------------------------
// Sorting by name and the importer's sequence.

TEST(TrelayOrder, TextsFromTheOrderingRuleHaveTheImportersSequence) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(std::string(v.form == Form::E ? "form E " : "form A ") + v.ext);
    const std::string text = trelay_text(exported(v.form, v.ext));
    const std::vector<std::string> lines = lines_of(text);
    EXPECT_EQ(lines.size(), v.lines);
    // Indexes count from zero, so these are the sixth line, which names the layout, and the
    // seventh, which has to hold NLOCKED. The importer looks at both before it reads a setting
    // line.
    EXPECT_EQ(lines[5], "[TRELAY]");
    EXPECT_NE(lines[6].find("NLOCKED"), std::string::npos);
    EXPECT_TRUE(is_trelay_layout(text));

    const std::vector<SettingLine> order = trelay_order(exported(v.form, v.ext));
    const std::vector<std::string> expected = trelay::expected_names(v.form, std::string(v.ext) == "0001");
    // Fatal, because the loop below indexes expected with the positions of order.
    ASSERT_EQ(order.size(), expected.size());
    for (size_t i = 0; i < order.size(); ++i) {
      // The first difference ends the test: one line too many or too few shifts all that follow,
      // and the later messages would only repeat it.
      ASSERT_TRUE(same_name(order[i].name, expected[i]))
          << "line " << line_number(i) << ": the ordering rule gives \"" << order[i].name << "\", the importer expects \""
          << expected[i] << "\"";
    }
  }
}

// The sixth line chooses the layout only when it is exactly "[TRELAY]"
// (with or without its CR); any neighbour sends the text to the own-layout
// importer, which refuses it as it refuses any text out of its order.
TEST(TrelayOrder, OnlyTheExactSixthLineChoosesTheLayout) {
  struct Case {
    const char* sixth;  // the sixth line, without its line end
    const char* end;    // the line end of every line
    bool trelay;
  };
  // The cases change case, blanks, brackets or length by a little. In "[TRELAY]\r" with CR LF ends
  // the line closes with two CRs; one belongs to the line end and the other makes the line differ.
  constexpr Case kCases[] = {
      {"[TRELAY]", "\r\n", true},   {"[TRELAY]", "\n", true},     {"[TRELAY] ", "\r\n", false},
      {" [TRELAY]", "\r\n", false}, {"[trelay]", "\r\n", false}, {"[Trelay]", "\n", false},
      {"[TRELAY]]", "\r\n", false}, {"[TRELAY", "\r\n", false},  {"[TRELAY]\r", "\r\n", false},
      {"[TRELAY]\t", "\n", false},   {"", "\r\n", false},
  };
  const std::string original = trelay_text(exported(Form::E, "0001"));
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "sixth line \"" << c.sixth << "\", ends " << (c.end[0] == '\r' ? "CR LF" : "LF"));
    std::string text;
    int n = 0;
    for (const std::string& line : lines_of(original)) {
      // n counts from one and goes up for each line, so the sixth line alone is replaced. The rest
      // stay whole, so that whatever changes in the result comes from that line or from the line
      // ends.
      text += ++n == 6 ? std::string(c.sixth) : line;
      text += c.end;
    }
    EXPECT_EQ(is_trelay_layout(text), c.trelay);
    const ImportResult r = import_text(text);
    if (c.trelay) {
      EXPECT_TRUE(r.ok) << r.error;
      // The expected file comes from the importer called directly on the CR LF text. The LF case
      // therefore also shows that line ends do not change the stored bytes.
      EXPECT_EQ(r.settings_file, import_trelay(original).settings_file);
    } else {
      // The refusal has to be the own-layout importer's, word for word, which shows where the
      // dispatch sent the text. The check for a message that is not empty keeps two empty errors
      // from passing as equal.
      const ImportResult own = import_own_layout(text);
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.error, own.error);
      EXPECT_FALSE(r.error.empty());
    }
  }
}

// Lines per group, form A and form E, as the layout's group table gives them.
TEST(TrelayOrder, GroupsStandInTableOrderWithTheirLineCounts) {
  struct Count {
    const char* group;
    size_t a, e;
  };
  // The counts add up to 659 for form A and 841 for form E; with the thirteen heading lines these
  // are the 672 and 854 of kVariants. A line added to a group has to be counted in both tables.
  static const Count kCounts[] = {
      {"21", 43, 49},   {"24DT", 20, 26}, {"25D", 9, 12},   {"25S", 12, 14},  {"27", 18, 24},   {"27TN", 44, 48},
      {"32", 27, 33},   {"40", 26, 34},   {"46DT", 6, 8},   {"46IT", 8, 10},  {"49", 12, 16},   {"50", 12, 16},
      {"50/27", 8, 10}, {"50BF", 11, 15}, {"50DT", 16, 20}, {"50N", 6, 8},    {"51N", 7, 9},    {"51V", 9, 11},
      {"59", 21, 27},   {"59D", 6, 8},    {"59N", 21, 27},  {"59X", 12, 16},  {"60FL", 7, 10},  {"64B", 6, 8},
      {"64F", 14, 18},  {"64S", 8, 10},   {"67NDT", 7, 9},  {"67NIT", 11, 13}, {"78", 12, 14},  {"81", 24, 32},
      {"81A", 43, 55},  {"81R", 14, 18},  {"87", 16, 20},   {"87GD", 7, 9},   {"BM", 12, 16},   {"XPRL", 78, 120},
      {"SS", 41, 41},   {"TCM", 5, 7},
  };
  // The first two variants are the ones with EXTIOFLAG "0000". The table gives SS 41 lines in both
  // forms, so the extended lines are counted apart, below.
  for (const Variant& v : {kVariants[0], kVariants[1]}) {
    std::vector<std::pair<std::string, size_t>> groups;
    for (const SettingLine& l : trelay_order(exported(v.form, v.ext))) {
      const std::string g = trelay_group_of(l.key);
      // A new entry opens when the group differs from that of the line before, not when it is new
      // to the list. A group split into two runs would stand here twice and break the size check,
      // so this also tests that each group is in one piece.
      if (groups.empty() || groups.back().first != g) groups.emplace_back(g, 0);
      ++groups.back().second;
    }
    // Fatal, since kCounts is indexed with the positions of groups.
    ASSERT_EQ(groups.size(), std::size(kCounts));
    for (size_t i = 0; i < groups.size(); ++i) {
      EXPECT_EQ(groups[i].first, kCounts[i].group);
      EXPECT_EQ(groups[i].second, v.form == Form::E ? kCounts[i].e : kCounts[i].a) << kCounts[i].group;
    }
  }
  // With EXTIOFLAG "0001" the system setup group has its 17 extended lines.
  size_t ss = 0;
  // The comparison adds 1 for each SS line and 0 for the others: 41 plain lines and 17 extended
  // ones make 58.
  for (const SettingLine& l : trelay_order(exported(Form::E, "0001"))) ss += l.key == "SS";
  EXPECT_EQ(ss, 58U);
}

// Where sorting plainly by name and the importer's sequence part. Each pair:
// the sequence reads `first` right before `then`, while sorting by name puts
// `then` earlier.
TEST(TrelayOrder, SortingByNameDisagreesWithTheImportersSequenceHere) {
  struct Pair {
    const char* key;
    const char* first;
    const char* then;
  };
  // The entries stand in the order in which the sequence meets them, because the found pairs are
  // compared with them index by index. A new pair has to go in at its place, not at the end.
  static const Pair kDisagreements[] = {
      // A name that another continues with a blank stands after it.
      {"25D", "DEAD INPUT ENABLED EXTENDED", "DEAD INPUT ENABLED"},
      {"25S", "SYN CHK DELTA VOLTAGE ENA", "SYN CHK DELTA VOLTAGE"},
      {"27TN", "THARU EXTENDED INPUTS 2", "THARU EXTENDED INPUTS"},
      {"27TN", "THARU EXTENDED OUTPUTS 2", "THARU EXTENDED OUTPUTS"},
      {"27TN", "THARU FORWARD UNDER POWER BLOCK ENA 2", "THARU FORWARD UNDER POWER BLOCK ENA"},
      {"27TN", "THARU FORWARD UNDER POWER BLOCK ENA", "THARU FORWARD UNDER POWER BLOCK"},
      {"27TN", "THARU HIGH BAND FORWARD POWER BLOCK ENA 2", "THARU HIGH BAND FORWARD POWER BLOCK ENA"},
      {"27TN", "THARU HIGH/LOW BAND FORWARD POWER BLOCK ENA 2", "THARU HIGH/LOW BAND FORWARD POWER BLOCK ENA"},
      {"27TN", "THARU INPUTS 2", "THARU INPUTS"},
      {"27TN", "THARU LAG POWER FACTOR BLOCK ENA 2", "THARU LAG POWER FACTOR BLOCK ENA"},
      {"27TN", "THARU LAG POWER FACTOR BLOCK ENA", "THARU LAG POWER FACTOR BLOCK"},
      {"27TN", "THARU LAG UNDER VAR BLOCK ENA 2", "THARU LAG UNDER VAR BLOCK ENA"},
      {"27TN", "THARU LAG UNDER VAR BLOCK ENA", "THARU LAG UNDER VAR BLOCK"},
      {"27TN", "THARU LEAD POWER FACTOR BLOCK ENA 2", "THARU LEAD POWER FACTOR BLOCK ENA"},
      {"27TN", "THARU LEAD POWER FACTOR BLOCK ENA", "THARU LEAD POWER FACTOR BLOCK"},
      {"27TN", "THARU LEAD UNDER VAR BLOCK ENA 2", "THARU LEAD UNDER VAR BLOCK ENA"},
      {"27TN", "THARU LEAD UNDER VAR BLOCK ENA", "THARU LEAD UNDER VAR BLOCK"},
      {"27TN", "THARU LOW BAND FORWARD POWER BLOCK ENA 2", "THARU LOW BAND FORWARD POWER BLOCK ENA"},
      {"27TN", "THARU OUTPUTS 2", "THARU OUTPUTS"},
      // Element 2 first, which neither reading of the rule gives.
      {"27TN", "THARU PICKUP 2", "THARU PICKUP 1"},
      {"27TN", "THARU POSITIVE SEQUENCE VOLTAGE BLOCK ENA 2", "THARU POSITIVE SEQUENCE VOLTAGE BLOCK ENA"},
      {"27TN", "THARU POSITIVE SEQUENCE VOLTAGE BLOCK ENA", "THARU POSITIVE SEQUENCE VOLTAGE BLOCK"},
      {"27TN", "THARU REVERSE UNDER POWER BLOCK ENA 2", "THARU REVERSE UNDER POWER BLOCK ENA"},
      {"27TN", "THARU REVERSE UNDER POWER BLOCK ENA", "THARU REVERSE UNDER POWER BLOCK"},
      {"50BF", "BRK.FAIL INPUT INITIATE EXTENDED", "BRK.FAIL INPUT INITIATE"},
      {"50BF", "BRK.FAIL NEUTRAL CURRENT ENA", "BRK.FAIL NEUTRAL CURRENT"},
      {"50BF", "BRK.FAIL OUTPUT INITIATE EXTENDED", "BRK.FAIL OUTPUT INITIATE"},
      {"50BF", "BRK.FAIL PHASE CURRENT ENA", "BRK.FAIL PHASE CURRENT"},
      {"60FL", "VTFULOS INPUT INITIATE EXTENDED", "VTFULOS INPUT INITIATE"},
      {"78", "MHOCHR. POLE SLIP COUNTER RESET TIME", "MHOCHR. POLE SLIP COUNTER"},
      {"BM", "BrkMn INPUT INITIATE EXTENDED", "BrkMn INPUT INITIATE"},
      {"BM", "BrkMn OUTPUT INITIATE EXTENDED", "BrkMn OUTPUT INITIATE"},
      {"SS", "LATCH RELAY EXTENDED", "LATCH RELAY"},
      {"SS", "PULSE RELAY EXTENDED", "PULSE RELAY"},
      // Element numbers in text order: 0, 1, 10 to 14, 2 to 9.
      {"SS", "SEAL IN TIME EXTENDED 14", "SEAL IN TIME EXTENDED 2"},
  };
  // Form E with the extended lines gives the fullest text, so each line that either ordering can
  // place is in it.
  const std::string text = exported(Form::E, "0001");
  const std::vector<SettingLine> rule = trelay_order(text, TrelayOrder::ByName);
  const std::vector<SettingLine> sequence = trelay_order(text, TrelayOrder::Sequence);
  // For this text both orderings hold the same number of lines and differ in order alone. For form
  // A they do not, as the last part of the test shows.
  ASSERT_EQ(rule.size(), sequence.size());
  std::map<std::string, size_t> rule_pos;
  // The key is the whole line, not its name, because names repeat: BM has two BrkMn TIMING METHOD
  // SELECT lines. With the name as key the later one would overwrite the position of the earlier.
  for (size_t i = 0; i < rule.size(); ++i) rule_pos[rule[i].text] = i;
  std::vector<Pair> found;
  std::vector<std::string> keep;  // storage for the names of `found`
  // The pairs hold pointers into these strings, and short strings keep their characters inside the
  // string object. If the vector grew and moved them, earlier pointers would dangle. Two names per
  // neighbouring pair stay below twice the number of lines, so it does not grow.
  keep.reserve(2 * sequence.size());
  for (size_t i = 0; i + 1 < sequence.size(); ++i) {
    // The last line of one group and the first of the next are no pair; the order of the groups is
    // tested elsewhere.
    if (trelay_group_of(sequence[i].key) != trelay_group_of(sequence[i + 1].key)) continue;
    // Only neighbours are compared, so a whole run out of place gives one entry. The seal-in times
    // are read 0, 1, 10 to 14, 2 to 9: each step goes up in the name ordering except the one from
    // 14 to 2, and that is the pair listed.
    if (rule_pos[sequence[i].text] < rule_pos[sequence[i + 1].text]) continue;
    keep.push_back(sequence[i].name);
    const char* first = keep.back().c_str();
    keep.push_back(sequence[i + 1].name);
    // The key pointer stays good because sequence is not changed after this and outlives found.
    found.push_back({sequence[i].key.c_str(), first, keep.back().c_str()});
  }
  ASSERT_EQ(found.size(), std::size(kDisagreements));
  for (size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(std::string(found[i].key), kDisagreements[i].key);
    EXPECT_TRUE(same_name(found[i].first, kDisagreements[i].first)) << found[i].first;
    EXPECT_TRUE(same_name(found[i].then, kDisagreements[i].then)) << found[i].then;
  }

  // Form A: the exporter writes three XPRL lines per gate that the sequence
  // reads only from form E texts; the rule keeps them (690 lines, not 672).
  const std::string text_a = exported(Form::A, "0000");
  const std::vector<SettingLine> rule_a = trelay_order(text_a, TrelayOrder::ByName);
  const std::vector<SettingLine> sequence_a = trelay_order(text_a, TrelayOrder::Sequence);
  std::set<std::string> kept;
  // Again the whole line is the key, so that a line is left out by its own text and not by a name
  // that another line shares.
  for (const SettingLine& l : sequence_a) kept.insert(l.text);
  std::vector<std::string> left_out;
  for (const SettingLine& l : rule_a) {
    // left_out follows the order of the rule. That is why the expected list runs through all six
    // gates for one name before the next, with "RESET TIMER" before "RESETDELAY", since a blank
    // sorts before a letter. The 3 names for 6 gates are the 18 lines between 672 and 690.
    if (!kept.count(l.text)) left_out.push_back(l.name);
  }
  std::vector<std::string> expected_left_out;
  for (const char* piece : {"DROPOUT OR RESET TIMER", "DROPOUT OR RESETDELAY", "NEW GATE CONFIG"}) {
    for (int n = 1; n <= 6; ++n) expected_left_out.push_back(std::string(piece) + " " + std::to_string(n));
  }
  EXPECT_EQ(left_out, expected_left_out);
  EXPECT_EQ(rule_a.size() + trelay::kHeadingLines, 690U);
}

// Each step of the reading order reads a catalogue row for an element the
// row is written for, and its handling fits that row's format; the rows that
// also store the catalogue's copy of their word or read only form E texts are
// the few the exceptions name.
TEST(TrelaySequence, StepsFitTheirCatalogueLinesAndStateOnlyTheListedDifferences) {
  using trelay::Handling;
  // Tells whether a handling can read the value that the catalogue row writes. It compares format
  // and, where one format has several uses, the row's import or test field as well; it does not
  // look at offsets.
  auto fits = [](Handling h, const cat::Line& l) {
    switch (h) {
      case Handling::Skip: return true;
      case Handling::Number:
        return l.fmt == cat::Fmt::Num || l.fmt == cat::Fmt::WideByte || l.fmt == cat::Fmt::Scaled ||
               l.fmt == cat::Fmt::Outputs || l.fmt == cat::Fmt::ExtInputs || l.fmt == cat::Fmt::ExtOutputs ||
               l.fmt == cat::Fmt::Initiate || l.fmt == cat::Fmt::InputCond ||
               (l.fmt == cat::Fmt::Inputs && l.imp == cat::Imp::InputsPlain);
      // Number and Kept share the Inputs format between them: a row imported as InputsPlain is
      // stored at once, any other is held until its zone check is known. The two conditions are
      // opposites, so an Inputs row fits exactly one of the two.
      case Handling::Kept: return l.fmt == cat::Fmt::Inputs && l.imp != cat::Imp::InputsPlain;
      case Handling::ZoneCheck: return l.fmt == cat::Fmt::Enable;
      case Handling::Curve: return l.fmt == cat::Fmt::Curve;
      // Profile rows have the Choice format too, so the format alone would let any choice through
      // here. The test field narrows it to profile numbers.
      case Handling::Profile: return l.fmt == cat::Fmt::Choice && l.test == cat::Test::Profile;
      case Handling::Choice:
      case Handling::MaskBit:
      case Handling::VcEnable: return l.fmt == cat::Fmt::Choice;
      case Handling::ElementMask: return l.fmt == cat::Fmt::InitFunc;
      case Handling::Text: return l.fmt == cat::Fmt::Text;
      case Handling::Comment: return l.fmt == cat::Fmt::Raw;
      case Handling::RelayType: return l.fmt == cat::Fmt::Num;
    }
    // Reached for a value that has no case above. A handling added to the enumeration without a
    // case here fails the test at its first step.
    return false;
  };
  // The rows that differ from their catalogue rows, and how.
  const std::map<cat::Id, std::string> kDiffering = {
      {cat::Id::LosfVcOutputs1, "also stored at the catalogue's copy, 8"},
      {cat::Id::LosfVcOutputs2, "also stored at the catalogue's copy, 8"},
      {cat::Id::LosfZoneCheck1, "the inputs word also stored at the LOSF INPUTS copy, 6"},
      {cat::Id::LosfZoneCheck2, "the inputs word also stored at the LOSF INPUTS copy, 6"},
      {cat::Id::XprlDropoutOrResetdelay, "form E only, though written for form A too"},
      {cat::Id::XprlNewGateConfig, "form E only, though written for form A too"},
      {cat::Id::XprlDropoutOrResetTimer, "form E only, though written for form A too"},
  };
  const std::span<const cat::Group> groups = cat::export_groups();
  std::set<cat::Id> differing;
  std::set<std::tuple<int, int, int>> read;
  size_t at = 0;
  for (const trelay::StepGroup& sg : trelay::step_groups()) {
    // at is the number of steps seen so far, so this shows that each group begins where the one
    // before ended, with no gap and no overlap. Together with the total after the loops it proves
    // that the groups cover the whole list.
    EXPECT_EQ(sg.first, at) << "the groups follow each other";
    for (const trelay::Step& step : trelay::steps().subspan(sg.first, sg.count)) {
      ++at;
      // The three checks are fatal and stand in this order because each guards the next access:
      // the group before g is taken, the row before l is taken, and the element before k is used
      // to work out a record.
      ASSERT_LT(step.group, groups.size());
      const cat::Group& g = groups[step.group];
      ASSERT_LT(step.row, g.lines.size());
      ASSERT_LT(step.k, g.count);
      const cat::Line& l = g.lines[step.row];
      SCOPED_TRACE(std::string(l.name()) + " " + std::to_string(step.k));
      // A set, because a row comes up once for each element it is read for while the expected list
      // names it once.
      if ((step.flags & (trelay::kCopy | trelay::kFormEOnly)) != 0) differing.insert(l.id);
      EXPECT_TRUE(fits(step.handling, l)) << "handling does not fit the catalogue line";
      // k counts elements from zero. A First row is written for element 0 alone and a Later row
      // for the elements after it, so a step outside those would wait for a line that the exporter
      // does not write.
      EXPECT_FALSE(l.cond == cat::Cond::First && step.k != 0);
      EXPECT_FALSE(l.cond == cat::Cond::Later && step.k == 0);
      // Groups without records have a negative first_record and share -1 for all elements; the
      // others count up from their first. With a first record of 6, k 2 gives 8. Two steps on the
      // same row and record would read one line twice, and the insert below then reports false.
      const int record = g.first_record < 0 ? -1 : g.first_record + step.k;
      EXPECT_TRUE(read.insert({step.group, step.row, record}).second) << "read twice";
    }
  }
  EXPECT_EQ(at, trelay::steps().size());
  std::set<cat::Id> expected;
  // The texts in kDiffering are there for the reader; the comparison takes the ids only. A row
  // that gains or loses one of the two flags has to be added to or removed from that map.
  for (const auto& [id, why] : kDiffering) expected.insert(id);
  EXPECT_EQ(differing, expected);
  EXPECT_EQ(read.size() + trelay::kHeadingLines, 871U);  // every line a text can hold, once

  // Every catalogue row is read for every element it is written for; of the
  // two 25S phase rows, which write one setting, one is read.
  std::vector<std::string> unread;
  // The loops above start from the steps and look for their rows; these start from the rows and
  // look for their steps. Both are needed: the first finds steps that should not be there, the
  // second finds rows that no step reads.
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    const cat::Group& g = groups[gi];
    for (int k = 0; k < g.count; ++k) {
      for (size_t li = 0; li < g.lines.size(); ++li) {
        const cat::Line& l = g.lines[li];
        if ((l.cond == cat::Cond::First && k != 0) || (l.cond == cat::Cond::Later && k == 0)) continue;
        // Has to be worked out just as in the loop that filled read. Otherwise the lookups would
        // miss and rows that are read would be listed as unread.
        const int record = g.first_record < 0 ? -1 : g.first_record + k;
        const auto is_read = [&](size_t row) { return read.count({static_cast<int>(gi), static_cast<int>(row), record}) > 0; };
        // A negative result means that the row has no alternative. Where there is one, reading
        // either of the two is enough, because they write the same setting.
        const int other = cat::alternative_row(g, li);
        if (!is_read(li) && !(other >= 0 && is_read(static_cast<size_t>(other)))) {
          unread.push_back(std::string(g.key.view()) + " " + std::string(g.lines[li].name().view()) + " " +
                           std::to_string(k));
        }
      }
    }
  }
  // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
  // group, row and element of each entry.
  EXPECT_EQ(unread, std::vector<std::string>{}) << unread.size();
}

// ---------------------------------------------------------------------------
// Line handlings.

class TrelayLines : public ::testing::Test {
 protected:
  // Built anew for each test, as the framework makes a fixture object per test, so a test may edit
  // it in place. Form E with EXTIOFLAG "0001" has all the lines a text can hold, so an edit can
  // name any of them.
  std::vector<SettingLine> lines = trelay_order(exported(Form::E, "0001", gen::Values::Realistic, 7));
};

struct Edit {
  const char* name;
  // Goes between the apostrophes as it stands, so the lists of inputs, outputs and functions bring
  // their own double quotes.
  const char* value;
  // Counts from zero among lines of the same name. Only the BM timing-method cases need it.
  int nth = 0;
};
struct Case {
  const char* what;
  std::vector<Edit> edits;
  // The values are the stored bits, so negative numbers appear in two's complement. "-1.500" in
  // thousandths is -1500, and 65536 - 1500 = 64036 = 0xFA24; "-2.3" in tenths is -23, which gives
  // 0xFFE9.
  std::vector<Poke> expect;
};

TEST_F(TrelayLines, ValuesAreStoredAsTheSequenceSays) {
  const std::vector<Case> cases = {
      {"RELAYType is taken from its line, not from the form",
       {{"RELAYType", "7"}},
       {{kHeader, 514, 1, 7}}},
      {"RELAYType keeps the low 8 bits", {{"RELAYType", "-1"}}, {{kHeader, 514, 1, 0xFF}}},
      {"21: each zone check goes with the INPUTS line of its element",
       {{"PHS DIST INPUTS 1", "\"1\""},
        {"PHS DIST INPUTS 2", "\"2\""},
        {"PHS DIST INPUTS 3", "\"3,FL\""},
        {"PHS DIST ZONE CHECK 1", "Enabled"},
        {"PHS DIST ZONE CHECK 2", "Disabled"},
        {"PHS DIST ZONE CHECK 3", "Enabled"}},
       {{6, 6, 2, 0x81}, {7, 6, 2, 0x02}, {8, 6, 2, 0xC4}}},
      {"27TN: zone checks paired by name, the INPUTS of #2 standing first",
       {{"THARU INPUTS", "\"1\""},
        {"THARU INPUTS 2", "\"2,3\""},
        {"THARU ZONE CHECK 1", "Enabled"},
        {"THARU ZONE CHECK 2", "Disabled"}},
       {{15, 6, 2, 0x81}, {16, 6, 2, 0x06}}},
      {"27TN: one block enable, the same word in both records",
       {{"THARU FORWARD UNDER POWER BLOCK ENA", "DISABLED"},
        {"THARU FORWARD UNDER POWER BLOCK ENA 2", "DISABLED"},
        {"THARU REVERSE UNDER POWER BLOCK ENA", "DISABLED"},
        {"THARU REVERSE UNDER POWER BLOCK ENA 2", "DISABLED"},
        {"THARU LEAD UNDER VAR BLOCK ENA", "DISABLED"},
        {"THARU LEAD UNDER VAR BLOCK ENA 2", "DISABLED"},
        {"THARU LAG UNDER VAR BLOCK ENA", "DISABLED"},
        {"THARU LAG UNDER VAR BLOCK ENA 2", "DISABLED"},
        {"THARU LEAD POWER FACTOR BLOCK ENA", "DISABLED"},
        {"THARU LEAD POWER FACTOR BLOCK ENA 2", "DISABLED"},
        {"THARU LAG POWER FACTOR BLOCK ENA", "DISABLED"},
        {"THARU LAG POWER FACTOR BLOCK ENA 2", "DISABLED"},
        {"THARU POSITIVE SEQUENCE VOLTAGE BLOCK ENA", "ENABLED"},
        {"THARU POSITIVE SEQUENCE VOLTAGE BLOCK ENA 2", "DISABLED"},
        {"THARU HIGH/LOW BAND FORWARD POWER BLOCK ENA", "DISABLED"},
        {"THARU HIGH/LOW BAND FORWARD POWER BLOCK ENA 2", "Enabled"}},  // letter case does not count
       {{15, 32, 2, 0x8040}, {16, 32, 2, 0x8040}}},
      {"40: LOSF outputs kept at 28, VC outputs at 8 and 24, inputs at 6 and 26, VC inputs and enable at 22",
       {{"LOSF INPUTS 1", "\"1\""},
        {"LOSF ZONE CHECK 1", "Enabled"},
        {"LOSF OUTPUTS 1", "\"3\""},
        {"LOSF VC INPUTS 1", "\"2\""},
        {"VC1", "ENABLED"},
        {"LOSF VC OUTPUTS 1", "\"5\""},
        {"LOSF INPUTS 2", "\"4\""},
        {"LOSF ZONE CHECK 2", "Disabled"},
        {"LOSF OUTPUTS 2", "\"6\""},
        {"LOSF VC INPUTS 2", "\"FL\""},
        {"VC2", "DISABLED"},
        {"LOSF VC OUTPUTS 2", "\"7\""}},
       {{20, 6, 2, 0x81},
        {20, 26, 2, 0x81},
        {20, 28, 2, 0x04},
        {20, 8, 2, 0x10},
        {20, 24, 2, 0x10},
        {20, 22, 2, 0x82},
        {21, 6, 2, 0x08},
        {21, 26, 2, 0x08},
        {21, 28, 2, 0x20},
        {21, 8, 2, 0x40},
        {21, 24, 2, 0x40},
        {21, 22, 2, 0x40}}},
      {"25D: the dead-check inputs keep bit 7 clear whatever the zone check",
       {{"DEAD INPUT ENABLED", "\"1,3\""}, {"DEAD CHK ZONE CHECK", "Enabled"}},
       {{58, 20, 2, 0x0005}}},
      {"25S phase texts", {{"25S SYNC CHECK PHASE", "PHASE CA"}}, {{57, 18, 2, 2}}},
      {"32: signed thousandths, texts without the blanks around them",
       {{"DIR.PWR PICKUP 1", "-1.500"}, {"DIR.PWR OVERPOWER/UNDERPOWER 1", "UNDERPOWER"}, {"DIR.PWR TARGET LED 1", "ENABLED "}},
       {{17, 10, 2, 0xFA24}, {17, 14, 2, 1}, {17, 16, 2, 1}}},
      {"51V voltage mode: restraint, blanks around it not counted",
       {{"INV.TIME PHSOV VOLTAGECONTROL/RESTRAINT", "VOLTAGE RESTRAINT "}},
       {{34, 18, 2, 3}}},
      {"51V voltage mode: control", {{"INV.TIME PHSOV VOLTAGECONTROL/RESTRAINT", "VOLTAGE CONTROL"}}, {{34, 18, 2, 2}}},
      {"59: selection bits from exact texts, in all three records",
       {{" 1", "PHSOvV POSITIVE SEQUENCE VOLTAGE"},
        {" 2", "PHSOvV PHASE VOLTAGE"},
        {" 3", "PHSOvV POSITIVE SEQUENCE VOLTAGE"}},
       {{35, 14, 2, 5}, {36, 14, 2, 5}, {37, 14, 2, 5}}},
      {"59: letter case does not count",
       {{" 1", "PHSOvV POSITIVE SEQUENCE VOLTAGE"}, {" 2", "PHSOvV PHASE VOLTAGE"}, {" 3", "PHSOVV POSITIVE SEQUENCE VOLTAGE"}},
       {{35, 14, 2, 5}, {36, 14, 2, 5}, {37, 14, 2, 5}}},
      {"60FL: the input-initiate list in bits 8 to 13", {{"VTFULOS INPUT INITIATE", "\"2,5\""}}, {{41, 12, 2, 0x1200}}},
      {"67NIT choices",
       {{"RDOV INV.TIME OPERATING CURRENT", "IN"}, {"RDOV INV.TIME POLARIZING QUANTITY", "VN"}},
       {{61, 22, 2, 1}, {61, 20, 2, 1}}},
      {"81 time delay: the whole word", {{"Freq. TIME DELAY 1", "65500"}}, {{47, 12, 2, 65500}}},
      {"81A: 32-bit time delay and status, the bands of #1 and #2",
       {{"ACC. ACC STATUS 1", "-1"},
        {"ACC. ACC STATUS 2", "4294967295"},
        {"ACC. TIME DELAY 1", "360000"},
        {"ACC. HIGH BAND 1", "60.30"},
        {"ACC. LOW BAND 1", "59.10"},
        {"ACC. LOW BAND 2", "58.20"}},
       {{62, 48, 4, 0xFFFFFFFF},
        {63, 48, 4, 0xFFFFFFFF},
        {62, 44, 4, 360000},
        {62, 10, 2, 6030},
        {62, 12, 2, 5910},
        {63, 10, 2, 5820}}},
      {"BM: the second timing-method line decides",
       {{"BrkMn TIMING METHOD SELECT", "I^2T", 0}, {"BrkMn TIMING METHOD SELECT", "KA", 1}},
       {{56, 24, 2, 0}}},
      {"BM: the second timing-method line decides, set",
       {{"BrkMn TIMING METHOD SELECT", "IT", 0}, {"BrkMn TIMING METHOD SELECT", "KA^2", 1}},
       {{56, 24, 2, 1}}},
      {"XPRL: dropout timers of gates 1 and 3, the same word in all six records",
       {{"DROPOUT OR RESET TIMER 1", "DROPOUT TIMER"},
        {"DROPOUT OR RESET TIMER 2", "RESET TIMER"},
        {"DROPOUT OR RESET TIMER 3", "DROPOUT TIMER"},
        {"DROPOUT OR RESET TIMER 4", "RESET TIMER"},
        {"DROPOUT OR RESET TIMER 5", "RESET TIMER"},
        {"DROPOUT OR RESET TIMER 6", "RESET TIMER"}},
       {{0, 54, 2, 5}, {1, 54, 2, 5}, {2, 54, 2, 5}, {3, 54, 2, 5}, {4, 54, 2, 5}, {5, 54, 2, 5}}},
      {"XPRL: element masks",
       {{"INITIATING FUNCTION PICKUP 2", "\" 21 #1, 24IT, 81A #6\""}, {"INITIATING FUNCTION TIMEOUT 2", "None"}},
       {{1, 18, 2, 0x0011}, {1, 20, 2, 0}, {1, 22, 2, 0}, {1, 24, 2, 0}, {1, 26, 2, 0x0800},
        {1, 34, 4, 0}, {1, 38, 4, 0}, {1, 42, 2, 0}}},
      {"XPRL profile numbers", {{"PROFILE NUMBER 1", "NA"}, {"PROFILE NUMBER 2", "3"}}, {{0, 28, 2, 0}, {1, 28, 2, 3}}},
      {"system setup choices and signed scaled values",
       {{"DELTA Y", "DELTA-AB"},
        {"VT CONFIGURATION", "Line to Ground"},
        {"50DT SPLIT PHASE DIFFERENTIAL", "ENABLED"},
        {"CT 2ND RATING", "1"},
        {"NOMINAL VOLTAGE", "-2.3"},
        {"IMVAL", "65480"}},
       {{kHeader, 555, 1, 1}, {kHeader, 518, 1, 1}, {kHeader, 557, 1, 1}, {kHeader, 516, 1, 0}, {kHeader, 520, 2, 0xFFE9}, {kHeader, 255, 1, 200}}},
      {"extended seal-in times stored by their number, read in text order",
       {{"SEAL IN TIME EXTENDED 10", "777"}, {"SEAL IN TIME EXTENDED 2", "-5"}, {"SEAL IN TIME 7", "8160"}},
       {{kHeader, 586, 2, 777}, {kHeader, 570, 2, 0xFFFB}, {kHeader, 538, 2, 8160}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case edits a fresh copy, so no edit carries over to the next and the order of the cases
    // does not matter.
    std::vector<SettingLine> edited = lines;
    for (const Edit& e : c.edits) set_value(edited, e.name, e.value, e.nth);
    const std::string dat = import_trelay_ok(edited);
    // Fatal, because the reads below go to fixed offsets. An import that failed may have left a
    // short or empty file, and the size check stops before those reads.
    ASSERT_EQ(dat.size(), file_size(Form::E));
    for (const Poke& x : c.expect) {
      EXPECT_EQ(field_at(dat, x.record, x.off, x.width), x.value) << "record " << x.record << " offset " << x.off;
    }
  }
}

TEST_F(TrelayLines, HeaderTextsKeepCommasApostrophesAndLineFeeds) {
  // Longer than what is kept, so the cut is tested as well as the text. The two marked characters
  // show that it is stored from its beginning and in its order, which a row of equal letters could
  // not show.
  const std::string comment(300, 'x');
  std::string comment_edit = comment;
  comment_edit[0] = 'A';
  comment_edit[253] = 'Z';
  set_value(lines, "COMPANY", "Smith, Jones & Co.");
  set_value(lines, "AUTHOR", "J. O'Brien, P.E.");
  // The value runs over two lines of the text, so the importer has to join them before it looks
  // for the closing apostrophe. The CR LF between them is stored as a single LF, as the expected
  // bytes below show.
  set_value(lines, "DEPARTMENT", "Line one\r\nLine two, 'quoted'");
  set_value(lines, "COMMENT", comment_edit);
  const std::string dat = import_trelay_ok(lines);
  // The length is passed because the expected text includes its closing zero byte: 18 characters
  // and the zero make 19. Without the length the string would end before the zero and the ending
  // would go untested.
  EXPECT_EQ(dat.substr(142, 19), std::string("Smith, Jones & Co.\0", 19));
  EXPECT_EQ(dat.substr(38, 17), std::string("J. O'Brien, P.E.\0", 17));
  EXPECT_EQ(dat.substr(90, 28), std::string("Line one\nLine two, 'quoted'\0", 28));
  EXPECT_EQ(dat.substr(kCommentOffset, kCommentKept), comment_edit.substr(0, kCommentKept));
  // The comment is cut, not refused, and the byte after the kept part is zero, so the field ends
  // properly even when the text was too long.
  EXPECT_EQ(dat[kCommentOffset + kCommentKept], '\0');
}

TEST_F(TrelayLines, FormTestLooksAtTheWholeLineAfterTheCircleDiameters) {
  // A form A text: the line after the three diameters is an IMPEDANCE ANGLE line.
  std::vector<SettingLine> a = trelay_order(exported(Form::A, "0000"));
  // The form is not told to the importer; it finds it from the line after the three diameters. The
  // file size shows which form it chose, since the records of the two forms differ in size.
  const std::string dat = import_trelay_ok(a);
  EXPECT_EQ(dat.size(), file_size(Form::A));
  EXPECT_EQ(field_at(dat, kHeader, 514, 1), 7U);

  // RELAYType 8 in a form A text: the byte follows the line.
  set_value(a, "RELAYType", "8");
  // Sets the number apart from the form: the text is still read in form A order, and only the byte
  // in the header changes.
  EXPECT_EQ(field_at(import_trelay_ok(a), kHeader, 514, 1), 8U);

  // "EXTENDED" in the value of that line makes the text form E, whose
  // EXTENDED lines are then missing.
  std::vector<SettingLine> b = trelay_order(exported(Form::A, "0000"));
  // A new list, since a already has its RELAYType changed. The word goes into the value and not
  // the name, which shows that the form test searches the whole line.
  set_value(b, "PHS DIST IMPEDANCE ANGLE 1", "EXTENDED");
  const ImportResult r = import_trelay(trelay_text(b));
  EXPECT_FALSE(r.ok);
  // The line number is 13 heading lines + index 3 + 1 = 17: the three diameters take indexes 0 to
  // 2, and the next line is the first at which the two forms part.
  EXPECT_EQ(r.error, "line 17: expected \"PHS DIST EXTENDED INPUTS 1\", found \"PHS DIST IMPEDANCE ANGLE 1\"");
}

// ---------------------------------------------------------------------------
// Texts out of step.

TEST_F(TrelayLines, TextsOutOfStepAreRefusedWithLineAndNames) {
  struct Refusal {
    const char* what;
    // The index is that of the line at which the importer has to stop, which is not always the one
    // that was edited. It counts in the changed list.
    std::function<size_t(std::vector<SettingLine>&)> change;  // returns the index of the offending line
    const char* expected;
    const char* found;  // empty: the end of the text
  };
  // The lambdas hold the name as a pointer, which is enough because the names passed in are string
  // literals. After the erase the next line has moved up to index i, so the error expects the
  // erased name and finds its follower.
  auto erase = [](const char* name) {
    return [name](std::vector<SettingLine>& ls) {
      const size_t i = index_of(ls, name);
      ls.erase(ls.begin() + static_cast<std::ptrdiff_t>(i));
      return i;
    };
  };
  auto duplicate = [](const char* name) {
    return [name](std::vector<SettingLine>& ls) {
      const size_t i = index_of(ls, name);
      // The copy goes in before the original and is read as the expected line. The original moves
      // to i + 1 and is the one too many, hence the index returned. Inserting an element of the
      // same vector is allowed; the library has to cope with it.
      ls.insert(ls.begin() + static_cast<std::ptrdiff_t>(i), ls[i]);
      return i + 1;
    };
  };
  auto swap = [](const char* a, const char* b) {
    return [a, b](std::vector<SettingLine>& ls) {
      // a has to be the earlier of the two lines in the sequence, since reading stops at the first
      // one out of place. Its index is taken before the swap, while it still stands there.
      const size_t i = index_of(ls, a);
      std::swap(ls[i], ls[index_of(ls, b)]);
      return i;
    };
  };
  const std::vector<Refusal> refusals = {
      {"a missing line", erase("PHS DIST ZONE CHECK 2"), "PHS DIST ZONE CHECK 2", "PHS DIST ZONE CHECK 3"},
      {"a line too many", duplicate("SYN CHK DELAY"), "SYN CHK DELTA F ENA", "SYN CHK DELAY"},
      {"two lines swapped", swap("DEF.TIME PICKUP 1", "DEF.TIME PICKUP 2"), "DEF.TIME PICKUP 1", "DEF.TIME PICKUP 2"},
      {"mixed-case name before capitals swapped", swap("BrkMn Phase A", "BrkMn PHASE B"), "BrkMn Phase A",
       "BrkMn PHASE B"},
      {"a setting line after a header text is not taken into it", duplicate("COMPANY"), "CT 2ND RATING", "COMPANY"},
      {"one extended system line missing", erase("SEAL IN TIME EXTENDED 10"), "SEAL IN TIME EXTENDED 10",
       "SEAL IN TIME EXTENDED 11"},
      {"the text ends in the XPRL group",
       [](std::vector<SettingLine>& ls) {
         const size_t i = index_of(ls, "INITIALIZING INPUTS 4");
         // Cuts the list before line i, so i is one past the last line left. The refusal names
         // that line number although the text has no such line.
         ls.resize(i);
         return i;
       },
       "INITIALIZING INPUTS 4", ""},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    // Each change works on its own copy, so the lines of one refusal do not show up in the next.
    std::vector<SettingLine> changed = lines;
    const size_t at = r.change(changed);
    const std::string text = trelay_text(changed);
    const std::string expected = "line " + std::to_string(line_number(at)) + ": expected \"" + r.expected +
                                 "\", found " +
                                 (std::string_view(r.found).empty() ? std::string("the end of the text")
                                                                     : "\"" + std::string(r.found) + "\"");
    const ImportResult res = import_trelay(text);
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(res.error, expected);
    // A refused text gives no settings file at all, not one filled up to the line where reading
    // stopped.
    EXPECT_TRUE(res.settings_file.empty());
  }

  // A heading that is not whole is refused where it is, before any setting
  // line is read: a setting line stands among its thirteen lines, or its
  // seventh line lacks NLOCKED.
  const std::string whole = trelay_text(lines);
  struct Heading {
    const char* what;
    std::string text;
    std::string error;
  };
  std::string twelve = whole;
  twelve.erase(twelve.find("REVISION=1\r\n"), 12);
  std::string locked = whole;
  // Taking out the two letters before LOCKED leaves the line in place and the count at thirteen,
  // so the refusal can come from the word alone.
  locked.replace(locked.find("STATUS=UNLOCKED"), 15, "STATUS=LOCKED");
  std::string six = whole;
  // Removes everything from the seventh line up to the first setting line, which leaves six lines.
  // The sixth still reads [TRELAY], so the layout is chosen before the heading is refused.
  six.erase(six.find("STATUS=UNLOCKED"), six.find("45,") - six.find("STATUS=UNLOCKED"));
  const Heading headings[] = {
      {"its twelfth line deleted", twelve, "line 13: the TRELAY heading has thirteen lines; this is a setting line"},
      {"LOCKED for NLOCKED", locked,
       "line 7: the seventh line of a TRELAY heading holds \"NLOCKED\"; found \"STATUS=LOCKED\""},
      {"six lines", six, "line 7: the TRELAY heading has thirteen lines; this is a setting line"},
      {"the text ends in it", whole.substr(0, whole.find("[TSETTINGS]")),
       "line 10: the text ends inside the TRELAY heading, which has thirteen lines"},
  };
  for (const Heading& h : headings) {
    SCOPED_TRACE(h.what);
    // Goes through the dispatch and not straight to the TRELAY importer: a damaged heading still
    // has its sixth line and must not be handed to the own-layout importer, whose message would be
    // a different one.
    const ImportResult res = import_text(h.text);
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(res.error, h.error);
    // No findings, because the refusal comes before the first setting value is looked at.
    EXPECT_TRUE(res.findings.empty());
  }
}

TEST_F(TrelayLines, AcceptedVariationsGiveTheSameFile) {
  const std::string base = import_trelay_ok(lines);

  // The two 27TN INPUTS lines in the other order: paired by name all the same.
  std::vector<SettingLine> swapped = lines;
  // The sequence has THARU INPUTS 2 first, so this puts the pair into number order. It is the one
  // exchange shown to be accepted; the refusals above show that other swapped lines are not.
  std::swap(swapped[index_of(swapped, "THARU INPUTS")], swapped[index_of(swapped, "THARU INPUTS 2")]);
  EXPECT_EQ(import_trelay_ok(swapped), base);

  // Lines after the last TCM line are not read.
  std::string text = trelay_text(lines) + "999,'XX'='NOT A SETTING','','1',''\r\ngarbage\r\n";
  // The two lines added would be refused inside the sequence, one for its name and one for its
  // form. After the last step they change neither the result nor the stored bytes.
  const ImportResult r = import_trelay(text);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.settings_file, base);

  // The import dispatch sends the text here.
  EXPECT_EQ(import_ok(trelay_text(lines)), base);
}

TEST(TrelayImport, CurveAndModeLinesLeftOutForTheirCodesImport) {
  // Curve codes the exporter has no text for: no CHARACTERISTIC CURVE lines
  // (and no 51N TIME DIAL line); mode codes outside their lists: no 51V mode
  // and no 67NIT polarizing line.
  gen::Image img = gen::make_image({});
  // Codes 0 and 12 lie just outside the range 1 to 11 that has curve texts, one on each side. The
  // edits are made on the image because no text could carry such codes.
  put16(&img.records[33][12], 0);
  // Not zero, so that the zero expected after the import proves that the time dial was lost with
  // its line and not simply empty from the start.
  put16(&img.records[33][14], 123);
  put16(&img.records[34][12], 12);
  put16(&img.records[34][18], 4);
  put16(&img.records[61][14], 0);
  put16(&img.records[61][20], 3);
  const std::string text = export_ok(write_settings_file(img.header, img.records, img.form));
  const std::vector<SettingLine> order = trelay_order(text);
  // The six lines are the 51N curve and its time dial, the 51V curve and mode, and the 67NIT curve
  // and polarizing quantity. 871 is the count of a form E text with the extended lines, so the
  // default image is of that kind.
  EXPECT_EQ(order.size() + trelay::kHeadingLines, 871U - 6);
  const std::string dat = import_trelay_ok(order);
  // A field whose line is left out comes back as zero, not as the code it had. Codes 12, 4 and 3
  // and the time dial 123 are therefore lost on the way, and the import still succeeds.
  for (const Poke& x : std::vector<Poke>{{33, 12, 2, 0}, {33, 14, 2, 0}, {34, 12, 2, 0}, {34, 18, 2, 0},
                                             {61, 14, 2, 0}, {61, 20, 2, 0}}) {
    EXPECT_EQ(field_at(dat, x.record, x.off, x.width), x.value) << "record " << x.record << " offset " << x.off;
  }
}

// ---------------------------------------------------------------------------
// Round trips: export, reorder into TRELAY, import.

struct Spot {
  int record;  // -1: header
  int off;
  int width;
  // For the reader; no check uses it. The lookup of the curve code below passes an empty one.
  const char* why;
};

// Where the TRELAY import and the own-layout import of the same text differ.
// Everything else, choices, codes and flags included, comes back as the own
// layout gives it back.
constexpr Spot kUnlikeOwnLayout[] = {
    {29, 26, 2, "50BF inputs word: the own layout also stores it at 26, the TRELAY sequence at 6 only"},
    {29, 28, 2, "50BF outputs word: the own layout also stores it at 28, the TRELAY sequence at 8 only"},
    {-1, 256, 1, "the checksum, which covers those two words"},
};

// Fields a text carries that do not come back into the settings file it was
// exported from (besides what no line carries, and the many-to-one values:
// flags, codes, curve and profile numbers, which come back as the own
// layout gives them back).
constexpr Spot kNotBack[] = {
    {33, 14, 2, "51N time dial: no TIME DIAL line is written when the curve code at 12 is outside 1 to 11"},
};

// Turns a spot into a byte offset in the file. The record size depends on the form, so one table
// of spots serves both forms; a header spot is already an offset from the start of the file.
size_t offset_of(Form form, const Spot& s) {
  return s.record < 0 ? static_cast<size_t>(s.off)
                      : kHeaderSize + static_cast<size_t>(s.record) * record_size(form) + static_cast<size_t>(s.off);
}

TEST(TrelayRoundTrip, GeneratedFilesComeBackThroughTheTrelayLayout) {
  // Counts the runs that reached the comparisons: 3 kinds of values, 4 variants and 4 seeds make
  // 48. The check at the end fails if a list was emptied or a loop cut short.
  int runs = 0;
  for (const gen::Values values : {gen::Values::Realistic, gen::Values::Edge, gen::Values::Random}) {
    for (const Variant& v : kVariants) {
      for (uint64_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("values " + std::to_string(static_cast<int>(values)) + (v.form == Form::E ? " form E " : " form A ") +
                     v.ext + " seed " + std::to_string(seed));
        gen::Options o;
        o.form = v.form;
        o.extioflag = v.ext;
        o.values = values;
        o.seed = seed;
        const std::string dat = gen::make_settings_file(o);
        const std::string text = export_ok(dat);
        // The own-layout import of the same text is the measure for what a text can carry at all.
        // Comparing with it separates losses of the TRELAY route from those that any export
        // brings.
        const ImportResult own = import_own_layout(text);
        ASSERT_TRUE(own.ok) << own.error;
        const ImportResult tr = import_trelay(trelay_text(text));
        ASSERT_TRUE(tr.ok) << tr.error;
        // Fatal, since the loops below use the positions of dat to index the imported file.
        ASSERT_EQ(tr.settings_file.size(), dat.size());
        ++runs;

        std::vector<uint8_t> skip(dat.size(), 0);
        for (const Spot& s : kUnlikeOwnLayout) {
          // Marks all bytes of a spot, as a word takes two. The checksum has to be among them,
          // because it changes whenever the words it covers do.
          for (int i = 0; i < s.width; ++i) skip[offset_of(v.form, s) + static_cast<size_t>(i)] = 0xFF;
        }
        for (size_t i = 0; i < dat.size(); ++i) {
          if (skip[i]) continue;
          // Through uint8_t to int, so that a failure prints numbers from 0 to 255 and not
          // characters or negative values.
          ASSERT_EQ(static_cast<int>(static_cast<uint8_t>(tr.settings_file[i])),
                    static_cast<int>(static_cast<uint8_t>(own.settings_file[i])))
              << "byte " << i << " differs from the own-layout import";
        }

        // One mask byte per file byte, with a set bit where the original has to come back. It
        // works in bits because a word can hold some flags that a line carries and others that
        // none does.
        std::vector<uint8_t> mask = exact_mask(v.form, v.ext);
        // Read from the original file, since the import stores zero when the curve line was left
        // out. The cast makes it signed, so 0xFFFF counts as -1 and falls below the range.
        const int curve = static_cast<int16_t>(get16(reinterpret_cast<const uint8_t*>(dat.data()) +
                                                     offset_of(v.form, {33, 12, 2, ""})));
        if (curve < 1 || curve > 11) {
          for (const Spot& s : kNotBack) {
            // Clears the mask for this file alone. With a curve code from 1 to 11 the TIME DIAL
            // line is written, and the time dial has to come back like any other field.
            for (int i = 0; i < s.width; ++i) mask[offset_of(v.form, s) + static_cast<size_t>(i)] = 0;
          }
        }
        for (size_t i = 0; i < dat.size(); ++i) {
          // The exclusive or leaves the bits that differ and the mask drops those not expected
          // back. With 0x81 in the original, 0x01 imported and a mask of 0x7F, the difference 0x80
          // is masked to 0 and passes; with a mask of 0xFF it fails.
          ASSERT_EQ((tr.settings_file[i] ^ dat[i]) & mask[i], 0) << "byte " << i << " does not come back";
        }
      }
    }
  }
  EXPECT_EQ(runs, 48);
}

}  // namespace
}  // namespace setxfer::test
