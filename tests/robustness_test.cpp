// Bad input. Whatever a user hands the program ends either in a correct
// conversion or in one clear error line (what is wrong, which file, which
// line where there is one) with exit status -1 and no output created or
// changed: never a crash, a hang, a read past the end of the input, or a
// success message over a file that holds wrong values.
//
// The cases here run in process through the library, on inputs placed so
// that their last byte is the last readable byte of the process (a read past
// the end faults at once); the ones that need the process (existing outputs,
// huge inputs, time and memory) are in program_limits_test.cpp.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "export/export.h"
#include "formats/settings_file.h"
#include "formats/text_layout.h"
#include "import/import.h"
#include "support/bad_input.h"
#include "support/support.h"
#include "support/trelay_order.h"

namespace setxfer::test {
namespace {

// ---------------------------------------------------------------------------
// Settings files.

// One error line: not empty, no line break.
void expect_one_line(const std::string& e) {
  EXPECT_FALSE(e.empty());
  EXPECT_EQ(e.find('\n'), std::string::npos) << e;
  EXPECT_EQ(e.find('\r'), std::string::npos) << e;
}

TEST(SettingsFileInput, CutAtEveryLengthIsRefusedBelowHeaderAnd71RecordsAndExportedFromThere) {
  for (const Sample* s : {&form_e(), &form_a()}) {
    SCOPED_TRACE(s->what);
    const Form form = s->dat[kFormByteOffset] == 'E' ? Form::E : Form::A;
    ASSERT_EQ(s->dat.size(), file_size(form));
    for (size_t n = 0; n <= s->dat.size(); ++n) {
      SCOPED_TRACE(testing::Message() << n << " bytes");
      const ExportResult r = export_guarded(std::string_view(s->dat).substr(0, n));
      if (n < min_export_size(form)) {
        ASSERT_FALSE(r.ok);
        EXPECT_TRUE(r.text.empty());
        expect_one_line(r.error);
        // It says how long the file is.
        EXPECT_NE(r.error.find(std::to_string(n) + (n == 1 ? " byte," : " bytes")), std::string::npos) << r.error;
      } else {
        ASSERT_TRUE(r.ok) << r.error;
        // The trailer is not read as a record.
        EXPECT_SAME_BYTES(r.text, s->text);
      }
    }
  }
}

TEST(SettingsFileInput, EveryFormByteButEAndAIsRefused) {
  for (const Sample* s : {&form_e(), &form_a()}) {
    SCOPED_TRACE(s->what);
    for (int b = 0; b < 256; ++b) {
      SCOPED_TRACE(testing::Message() << "form byte " << b);
      std::string dat = s->dat;
      dat[kFormByteOffset] = static_cast<char>(b);
      const ExportResult r = export_guarded(dat);
      if (b == 'E' || b == 'A') {
        // A form A file relabelled E is too short for 71 form E records.
        const bool fits = dat.size() >= min_export_size(b == 'E' ? Form::E : Form::A);
        EXPECT_EQ(r.ok, fits) << r.error;
        if (!fits) expect_one_line(r.error);
        continue;
      }
      ASSERT_FALSE(r.ok);
      EXPECT_TRUE(r.text.empty());
      expect_one_line(r.error);
      EXPECT_NE(r.error.find("form"), std::string::npos) << r.error;
      // The byte found is named, as a character or as its code.
      const bool printable = b >= 0x20 && b < 0x7F;
      const std::string as_char = std::string("'") + static_cast<char>(b) + "'";
      EXPECT_TRUE((printable && r.error.find(as_char) != std::string::npos) ||
                  r.error.find(std::to_string(b)) != std::string::npos)
          << r.error;
    }
  }
}

// ---------------------------------------------------------------------------
// Texts cut short, with a line removed, doubled, or two lines swapped. Each
// check runs on texts of the exporter's own layout and on the same texts in
// the TRELAY layout.

// Cuts after every line (after every `step`th past the first 40 setting
// lines and before the last 20).
void check_cuts_at_line_ends(const Sample& s, size_t step = 1) {
  SCOPED_TRACE(s.what);
  const Lines& ls = s.lines;
  for (size_t k = 0; k <= ls.size(); k += (k < s.first + 40 || k + 20 > ls.size()) ? 1 : step) {
    SCOPED_TRACE(testing::Message() << k << " lines kept");
    const Lines kept(ls.begin(), ls.begin() + static_cast<long>(k));
    const ImportResult r = import_guarded(join_lines(kept));
    if (k == ls.size()) {
      ASSERT_TRUE(r.ok) << r.error;
      EXPECT_SAME_BYTES(r.settings_file, s.back);
      continue;
    }
    ASSERT_FALSE(r.ok);
    if (k == 0) {  // not even the heading: refused as the command line refuses it
      EXPECT_EQ(r.error_kind, ErrorKind::NotAspen);
      EXPECT_EQ(r.error, "The .txt file is not in ASPEN format.");
      continue;
    }
    EXPECT_EQ(r.error_kind, ErrorKind::OutOfStep);
    EXPECT_EQ(line_number_of(r.error), k + 1) << r.error;
    EXPECT_NE(r.error.find("the text ends") == std::string::npos ? r.error.find("found the end of the text")
                                                                 : r.error.find("the text ends"),
              std::string::npos)
        << r.error;
    if (k < s.first) continue;  // the heading (a TRELAY text's says it is not whole)
    const std::optional<LineError> le = parse_line_error(r.error);
    ASSERT_TRUE(le) << r.error;
    EXPECT_FALSE(le->found) << r.error;
    EXPECT_EQ(le->line, k + 1) << r.error;
    // The first line that is not there; a line the text need not carry
    // (form E, extended system and value-dependent lines) may be passed
    // over, so the name is that of one of the next missing lines.
    bool named = false;
    for (size_t j = k; j < ls.size() && j < k + 18; ++j) named = named || same_name(le->expected, line_name(ls[j]));
    EXPECT_TRUE(named) << r.error;
  }
  // Without the last line end the text is still whole.
  std::string no_eol = s.text;
  no_eol.resize(no_eol.size() - 2);
  const ImportResult r = import_guarded(no_eol);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_SAME_BYTES(r.settings_file, s.back);
}

TEST(TextInput, CutAtEveryLineEndIsRefusedUntilTheLastLine) {
  for (const Sample* s : own_samples()) check_cuts_at_line_ends(*s);
}

// A TRELAY text cut at any line end before its last setting line, the
// thirteen-line heading included, is refused.
TEST(TrelayInput, CutAtEveryLineEndIsRefusedUntilTheLastLine) {
  const std::vector<const Sample*> samples = trelay_samples();
  for (size_t n = 0; n < samples.size(); ++n) check_cuts_at_line_ends(*samples[n], 1 + 6 * n);
}

// A text cut inside a line has lost part of that line; cut inside its last
// setting line it must not pass for the whole text with other values.
// A text cut inside its last setting line is refused, also where the cut
// leaves the setting's name whole (a list '" 59D, 59N #3"' cut after
// " 59D, 59N #" would set other bits): the last line read must be whole, its
// value closed by an apostrophe and followed by a unit field.
void check_cuts_inside_lines(const Sample& s, size_t step) {
  SCOPED_TRACE(s.what);
  const Lines& ls = s.lines;
  std::vector<size_t> sample = {s.first, index_named(ls, "AUTHOR"), index_named(ls, "PHS DIST OUTPUTS 1"),
                                index_named(ls, "NOMINAL VOLTAGE"), ls.size() - 1};
  for (size_t i = s.first + 1; i + 1 < ls.size(); i += step) sample.push_back(i);
  for (const size_t i : sample) {
    const Lines before(ls.begin(), ls.begin() + static_cast<long>(i));
    const std::string head = join_lines(before);
    for (size_t cut = 1; cut < ls[i].size(); ++cut) {
      SCOPED_TRACE(testing::Message() << "line " << i + 1 << " \"" << ls[i] << "\" cut after " << cut << " bytes");
      const ImportResult r = import_guarded(head + ls[i].substr(0, cut));
      if (r.ok) {
        EXPECT_TRUE(r.settings_file == s.back)
            << "a text cut inside a line is accepted with other values: " << difference_text(r.settings_file, s.back);
        continue;
      }
      // At the cut line, or (the name being whole) at the missing next one.
      const size_t n = line_number_of(r.error);
      EXPECT_GE(n, i + 1) << r.error;
      EXPECT_LE(n, i + 2) << r.error;
    }
  }
}

TEST(TextInput, CutInsideALineIsRefused) {
  for (const Sample* s : {&form_e(), &form_a()}) check_cuts_inside_lines(*s, 37);
}

TEST(TrelayInput, CutInsideALineIsRefused) {
  for (const Sample* s : trelay_samples()) check_cuts_inside_lines(*s, 211);
}

// A text that ends, without a line end, inside the value of a line whose
// name stands whole is refused at that line, by its name: in both layouts,
// for a number, a list and a header text.
TEST(TextInput, ATextEndingInsideALineNamesThatLine) {
  std::vector<const Sample*> samples = own_samples();
  for (const Sample* s : trelay_samples()) samples.push_back(s);
  for (const Sample* s : samples) {
    SCOPED_TRACE(s->what);
    for (const char* name : {"NOMINAL VOLTAGE", "PHS DIST OUTPUTS 1", "AUTHOR", "TCM ZONE NUMBER"}) {
      const size_t i = index_named(s->lines, name);
      const std::string& line = s->lines[i];
      const Lines before(s->lines.begin(), s->lines.begin() + static_cast<long>(i));
      for (const size_t keep : {value_start(line), value_start(line) + 1, line.size() - 1}) {
        SCOPED_TRACE(testing::Message() << name << " cut after " << keep << " bytes");
        const ImportResult r = import_guarded(join_lines(before) + line.substr(0, keep));
        ASSERT_FALSE(r.ok);
        EXPECT_EQ(r.error, "line " + std::to_string(i + 1) + ": the text ends inside the line of \"" + name + "\"");
      }
    }
  }
}

// Lines where an importer decides what follows, edited at every position
// whatever the step: the first and last line of each key's group, the
// value-dependent lines, the line after the three PHS DIST CIRCLE DIAMETER
// lines, the extended system lines.
bool decides(const Lines& ls, size_t i) {
  if (i + 1 >= ls.size() || key_of(ls[i]) != key_of(ls[i - 1]) || key_of(ls[i]) != key_of(ls[i + 1])) return true;
  const std::string name = name_of(ls[i]);
  return kValueDependent.count(name) || name.find("RELAY EXTENDED") != std::string::npos ||
         name_of(ls[i - 1]).find("CIRCLE DIAMETER 3") != std::string::npos;
}

// Every line removed, doubled, and swapped with the next one, at every
// position (the first 74 setting lines, then every `step`th and every line
// that decides()).
// A header text line (VERSION to USERLINE 2, COMMENT) that is whole is never
// joined with the lines after it; a text that runs over several lines reads
// on across every line but the one expected after it, so a line removed,
// doubled or swapped within its reach may become part of the text (only the
// header texts then differ) or be refused where the text ends.
// In the TRELAY layout the line after IMVAL tells whether the seventeen
// extended system lines follow. Without its LATCH RELAY EXTENDED line a text
// is read as one without them and is refused where the next extended line
// stands (four lines on, "PULSE RELAY EXTENDED" where "PULSE RELAY" is
// expected), not at the missing line itself.
//
// Edits of a continuation line change a header text's value, not the
// order of the settings; they are not tried.
void check_edits(const Sample& s, size_t step) {
  SCOPED_TRACE(s.what);
  const Lines& ls = s.lines;
  for (size_t i = s.first; i < ls.size(); ++i) {
    if (i >= s.first + 74 && (i - s.first) % step != 0 && !decides(ls, i)) continue;
    if (!looks_like_setting_line(ls[i])) continue;
    const std::string name = name_of(ls[i]);
    // A header text before it that runs over several lines reads on over
    // this one unless it is the line expected after the text.
    bool in_text = false;
    for (size_t j = i >= 256 ? i - 256 : 0; j <= i && j + 1 < ls.size() && !in_text; ++j) {
      in_text = looks_like_setting_line(ls[j]) && !looks_like_setting_line(ls[j + 1]);
    }
    // In a run of lines of one name (the two BM timing method lines, the
    // three 59N injection mode lines of the TRELAY layout) a line removed or
    // doubled shows where the run ends. Swaps within a run have a test of
    // their own.
    size_t run_end = i;
    while (run_end + 1 < ls.size() && same_name(line_name(ls[run_end + 1]), line_name(ls[i]))) ++run_end;
    {
      SCOPED_TRACE(testing::Message() << "line " << i + 1 << " (" << name << ") removed");
      Lines e = ls;
      e.erase(e.begin() + static_cast<long>(i));
      // Without LATCH RELAY EXTENDED the refusal comes where PULSE RELAY EXTENDED stands.
      const size_t late = same_name(name, "LATCH RELAY EXTENDED") && s.first == 13 ? 4 : 0;
      expect_refused_at_or_same(import_guarded(join_lines(e)), e, i, std::max(i + 1, run_end) + late, s, name, in_text);
    }
    {
      SCOPED_TRACE(testing::Message() << "line " << i + 1 << " (" << name << ") doubled");
      Lines e = ls;
      e.insert(e.begin() + static_cast<long>(i), ls[i]);
      expect_refused_at_or_same(import_guarded(join_lines(e)), e, i + 1, run_end + 1, s, {}, in_text);
    }
    if (i + 1 < ls.size() && run_end == i && looks_like_setting_line(ls[i + 1])) {
      SCOPED_TRACE(testing::Message() << "lines " << i + 1 << " and " << i + 2 << " (" << name << ", "
                                      << name_of(ls[i + 1]) << ") swapped");
      Lines e = ls;
      std::swap(e[i], e[i + 1]);
      expect_refused_at_or_same(import_guarded(join_lines(e)), e, i, i + 1, s, {}, in_text);
    }
  }
}

TEST(TextInput, LineRemovedDoubledOrSwappedIsRefusedWhereItHappened) {
  const std::vector<const Sample*> samples = own_samples();
  for (size_t n = 0; n < samples.size(); ++n) check_edits(*samples[n], 1 + 2 * n);
}

TEST(TrelayInput, LineRemovedDoubledOrSwappedIsRefusedWhereItHappened) {
  const std::vector<const Sample*> samples = trelay_samples();
  for (size_t n = 0; n < samples.size(); ++n) check_edits(*samples[n], 2 + 3 * n);
}

// Neighbouring lines of one name: the two BM timing method lines (told
// apart by their range texts "I^2T/IT" and "KA^2/KA") and, in the TRELAY
// layout, the three 59N "NEUOvV 20 HZ INJECTION MODE" lines (one per
// element, told apart by their setting numbers only). The importers check
// names, and lines of one name are taken in the order they stand: each line
// gives the value of the setting at its place. A swap is therefore read as
// the two values exchanged, which is what this test pins down, for every
// combination of the values the range texts allow. (A value of the BM pair
// at the other line's place is none of that line's texts and is refused,
// in the swapped text as at its place.)
std::vector<std::string> range_forms(std::string_view line) {
  const size_t c2 = line.find(',', line.find(',') + 1);
  const size_t c3 = line.find(',', c2 + 1);
  std::string_view range = line.substr(c2 + 1, c3 - c2 - 1);
  if (range.size() >= 2 && range.front() == '\'' && range.back() == '\'') range = range.substr(1, range.size() - 2);
  std::vector<std::string> forms;
  for (size_t from = 0;;) {
    const size_t slash = range.find('/', from);
    forms.emplace_back(range.substr(from, slash == std::string_view::npos ? std::string_view::npos : slash - from));
    if (slash == std::string_view::npos) break;
    from = slash + 1;
  }
  return forms;
}

void check_swaps_of_one_name(const Sample& s, size_t pairs_expected) {
  SCOPED_TRACE(s.what);
  size_t pairs = 0;
  for (size_t i = s.first; i + 1 < s.lines.size(); ++i) {
    if (!same_name(line_name(s.lines[i]), line_name(s.lines[i + 1]))) continue;
    ++pairs;
    for (const std::string& a : range_forms(s.lines[i])) {
      for (const std::string& b : range_forms(s.lines[i + 1])) {
        SCOPED_TRACE(testing::Message() << "lines " << i + 1 << " and " << i + 2 << " (" << name_of(s.lines[i])
                                        << "), values " << a << " and " << b << ", swapped");
        Lines ls = s.lines;
        ls[i] = with_value(ls[i], a);
        ls[i + 1] = with_value(ls[i + 1], b);
        const ImportResult whole = import_guarded(join_lines(ls));
        ASSERT_TRUE(whole.ok) << whole.error;
        Sample edited = s;
        edited.lines = ls;
        edited.back = whole.settings_file;
        Lines exchanged = s.lines;
        exchanged[i] = with_value(exchanged[i], b);
        exchanged[i + 1] = with_value(exchanged[i + 1], a);
        // Each value at the other's place: read there, or refused there
        // when it is none of that line's texts; the swap the same way.
        const ImportResult by_place = import_guarded(join_lines(exchanged));
        ASSERT_TRUE(by_place.ok || !by_place.findings.empty()) << by_place.error;
        std::swap(ls[i], ls[i + 1]);
        const ImportResult swapped = import_guarded(join_lines(ls));
        ASSERT_EQ(swapped.ok, by_place.ok) << swapped.error;
        EXPECT_EQ(swapped.settings_file, by_place.settings_file);
        ASSERT_EQ(swapped.findings.size(), by_place.findings.size());
        for (size_t f = 0; f < swapped.findings.size(); ++f) {
          EXPECT_EQ(swapped.findings[f].message(), by_place.findings[f].message());
        }
      }
    }
  }
  EXPECT_EQ(pairs, pairs_expected);
}

TEST(TextInput, NeighbouringLinesOfOneNameAreReadInTheOrderTheyStand) {
  for (const Sample* s : own_samples()) check_swaps_of_one_name(*s, 1);
}

TEST(TrelayInput, NeighbouringLinesOfOneNameAreReadInTheOrderTheyStand) {
  for (const Sample* s : trelay_samples()) check_swaps_of_one_name(*s, 3);
}

// Random texts: header texts of any bytes (line feeds included), all kinds
// of values.
TEST(TextInput, EditsOfRandomTextsAreRefusedOrChangeNothing) {
  for (uint64_t seed = 1; seed <= 4; ++seed) {
    gen::Options o;
    o.seed = 100 + seed;
    o.form = seed % 2 ? Form::E : Form::A;
    o.extioflag = seed % 2 ? "0001" : "0000";
    o.values = gen::Values::Random;
    const Sample s = sample_of("random, seed " + std::to_string(o.seed), gen::make_settings_file(o));
    check_edits(s, 11);
    check_edits(trelay_sample(s), 11);
  }
}

// ---------------------------------------------------------------------------
// Values, line ends and header texts.

// The names of the nine header text lines, in header order.
constexpr std::array<std::string_view, kHeaderTextCount> kTextNames = {
    "VERSION", "RELAY", "DATE", "AUTHOR", "DEPARTMENT", "COMPANY", "EXTIOFLAG", "USERLINE 1", "USERLINE 2"};

bool is_header_text(std::string_view line) {
  for (const std::string_view n : kTextNames) {
    if (line_name(line) == n) return true;
  }
  return line_name(line) == "COMMENT";
}

bool is_number(std::string_view v) {
  size_t i = 0;
  if (i < v.size() && v[i] == '-') ++i;
  const size_t digits = i;
  while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
  if (i == digits) return false;
  if (i < v.size() && v[i] == '.') {
    ++i;
    const size_t frac = i;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
    if (i == frac) return false;
  }
  return i == v.size();
}

// A number line whose value is no number is refused on its line; an empty
// one reads as 0, with a warning that says so. (Lines whose value is not stored, such as the zone
// numbers, take anything and warn that it reads back otherwise.)
TEST(TextInput, ANumberThatDoesNotParseIsRefusedOnItsLineAndAnEmptyOneReadsZero) {
  struct Case {
    const Sample* sample;
    size_t tried;    // number lines edited
    size_t refused;  // bad values refused (the TRELAY layout also checks the RELAYType it stores)
  };
  for (const Case& c : {Case{&form_e(), 337, 509}, Case{&form_a(), 322, 460}, Case{trelay_samples()[0], 337, 491}}) {
    const Sample* s = c.sample;
    SCOPED_TRACE(s->what);
    const Lines& ls = s->lines;
    size_t tried = 0;
    size_t refused = 0;
    for (size_t i = s->first; i < ls.size(); ++i) {
      if (!is_number(text_value(ls[i])) || is_header_text(ls[i])) continue;
      ++tried;
      Lines zero = ls;
      zero[i] = with_value(ls[i], "0");
      const ImportResult want = import_guarded(join_lines(zero));
      if (!want.ok) {
        // A choice whose texts are numbers ("60" and "50" for FREQUENCY).
        ASSERT_EQ(want.findings.size(), 1U) << want.error;
        EXPECT_EQ(want.findings[0].reason.rfind("is none of: ", 0), 0U) << want.findings[0].message();
        continue;
      }
      const std::vector<std::string_view> bad =
          tried % 10 == 1 ? std::vector<std::string_view>{"abc", "", "-", ".", "+", "e5", "--1", " ", "1,5", "0x10", "12 A"}
                          : std::vector<std::string_view>{"abc"};
      for (const std::string_view v : bad) {
        SCOPED_TRACE(testing::Message() << "line " << i + 1 << " (" << name_of(ls[i]) << ") value '" << v << "'");
        Lines e = ls;
        e[i] = with_value(ls[i], v);
        const ImportResult r = import_guarded(join_lines(e));
        if (!r.ok) {
          ++refused;
          ASSERT_EQ(r.findings.size(), 1U) << r.error;
          const Finding& f = r.findings[0];
          // Empty is 0 on a number line; a choice (PROFILE NUMBER) wants one of its texts.
          if (trim_blanks(v).empty()) {
            EXPECT_EQ(f.reason.rfind("is none of: ", 0), 0U) << f.message();
          }
          EXPECT_EQ(f.kind, Finding::Kind::Refused);
          EXPECT_EQ(f.line, i + 1);
          EXPECT_EQ(f.value, v);
          EXPECT_TRUE(f.reason == "is not a number" || f.reason.rfind("is none of: ", 0) == 0) << f.message();
          continue;
        }
        EXPECT_SAME_BYTES(r.settings_file, want.settings_file);
        for (const Finding& f : r.findings) {
          // An empty value is said to be stored as 0.
          EXPECT_TRUE(f.kind == Finding::Kind::ReadsBack || (f.kind == Finding::Kind::Empty && trim_blanks(v).empty()))
              << f.message();
          EXPECT_EQ(f.line, i + 1) << f.message();
        }
      }
    }
    EXPECT_EQ(tried, c.tried);
    EXPECT_EQ(refused, c.refused);
  }
}

TEST(TextInput, LineEndsDoNotMatter) {
  for (const Sample* s : {&form_e(), &form_a(), trelay_samples()[0], trelay_samples()[1]}) {
    SCOPED_TRACE(s->what);
    Lines mixed_lines = s->lines;
    std::string mixed;
    for (size_t i = 0; i < mixed_lines.size(); ++i) mixed += mixed_lines[i] + (i % 2 ? "\n" : "\r\n");
    struct Case {
      const char* what;
      std::string text;
    };
    const std::vector<Case> cases = {
        {"CR LF", join_lines(s->lines)},
        {"bare LF", join_lines(s->lines, "\n")},
        {"mixed", mixed},
        {"lines after the last one", join_lines(s->lines) + "junk\r\n0,'XX'='NOTHING','','1',''\r\n\r\n"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const ImportResult r = import_guarded(c.text);
      ASSERT_TRUE(r.ok) << r.error;
      EXPECT_SAME_BYTES(r.settings_file, s->back);
    }
    // Carriage returns alone do not end lines: one line, refused.
    const ImportResult cr = import_guarded(join_lines(s->lines, "\r"));
    EXPECT_FALSE(cr.ok);
  }
}

TEST(TextInput, HeaderTextsWithCommasAndApostrophesComeBackWhole) {
  struct Case {
    HeaderText field;
    std::string text;
  };
  const std::vector<Case> cases = {
      {HeaderText::Author, "O'Brien, J."},
      {HeaderText::Company, "Smith, Jones & Co."},
      {HeaderText::Department, "P&C, 'North', Unit 2"},
      {HeaderText::Author, "','"},
      {HeaderText::Author, "x'"},
      {HeaderText::Author, "'"},
      {HeaderText::Author, ","},
      {HeaderText::Company, "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y"},
      {HeaderText::Company, "  blanks at both ends  "},
      {HeaderText::UserLine1, "GEN 1, 'MAIN'"},
      {HeaderText::UserLine2, "',', ',', ',', ',', ','"},
  };
  for (const Form form : {Form::E, Form::A}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "form " << (form == Form::E ? 'E' : 'A') << ", header text "
                                      << static_cast<int>(c.field) << " \"" << c.text << "\"");
      gen::Options o;
      o.seed = 31;
      o.form = form;
      gen::Image img = gen::make_image(o);
      img.header.texts[static_cast<size_t>(c.field)] = c.text;
      img.header.comment = "It's done, " + c.text + ", 'really'";
      const std::string dat = write_settings_file(img.header, img.records, img.form);
      const std::string text = export_ok(dat);
      const std::string_view name = kTextNames[static_cast<size_t>(c.field)];
      for (const bool trelay : {false, true}) {
        SCOPED_TRACE(trelay ? "TRELAY layout" : "own layout");
        const ImportResult r = import_guarded(trelay ? trelay_text(text) : text);
        ASSERT_TRUE(r.ok) << r.error;
        const TextField f = kTextFields[static_cast<size_t>(c.field)];
        std::string want = c.text.substr(0, f.width);
        want.resize(f.width, '\0');
        EXPECT_EQ(r.settings_file.substr(f.offset, f.width), want);
        std::string comment = img.header.comment;
        comment.resize(kCommentKept, '\0');
        EXPECT_EQ(r.settings_file.substr(kCommentOffset, kCommentKept), comment);
        // And the lines come back as they were.
        const std::string again = export_ok(r.settings_file);
        EXPECT_EQ(line_named(again, name), line_named(text, name));
        EXPECT_EQ(line_named(again, "COMMENT"), line_named(text, "COMMENT"));
      }
    }
  }
}

TEST(TextInput, TenMegabyteValuesAreCutOrIgnoredAsShortOnesAre) {
  const Sample& s = form_e();
  std::string list = "\"";
  while (list.size() < kLong) list += "1,2,";
  list += "1\"";
  struct Case {
    const char* line;
    std::string long_value;
    std::string same_as;  // the short value it must read as
  };
  const std::vector<Case> cases = {
      {"COMMENT", std::string(kLong, 'c'), std::string(kCommentKept, 'c')},
      {"AUTHOR", std::string(kLong, 'a'), std::string(50, 'a')},
      {"USERLINE 2", std::string(kLong, ','), std::string(24, ',')},
      {"PHS DIST OUTPUTS 1", list, "\"1,2\""},
      {"NOMINAL VOLTAGE", "0." + std::string(kLong, '0') + "1", "0"},
      {"NOMINAL CURRENT", "1." + std::string(kLong, '5'), "1.5555555555"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const size_t i = index_named(s.lines, c.line);
    Lines e = s.lines;
    e[i] = with_value(s.lines[i], c.long_value);
    Lines w = s.lines;
    w[i] = with_value(s.lines[i], c.same_as);
    const ImportResult want = import_guarded(join_lines(w));
    ASSERT_TRUE(want.ok) << want.error;
    ImportResult r;
    const double t = seconds_of([&] { r = import_guarded(join_lines(e)); });
    ASSERT_TRUE(r.ok) << r.error.substr(0, kErrorLimit);
    EXPECT_SAME_BYTES(r.settings_file, want.settings_file);
    EXPECT_LT(t, 10.0 * kSlowdown);
  }
  // Refused values of 10 MB are shown cut in their error line.
  for (const auto& [line, value] : std::vector<std::pair<const char*, std::string>>{
           {"NOMINAL VOLTAGE", std::string(kLong, '9')}, {"PHS DIST OUTPUTS 1", std::string(kLong, '1')}}) {
    SCOPED_TRACE(line);
    Lines e = s.lines;
    const size_t i = index_named(s.lines, line);
    e[i] = with_value(s.lines[i], value);
    const ImportResult r = import_guarded(join_lines(e));
    ASSERT_FALSE(r.ok);
    ASSERT_EQ(r.findings.size(), 1U);
    EXPECT_EQ(r.findings[0].line, i + 1);
    EXPECT_LT(r.findings[0].message().size(), kErrorLimit) << r.findings[0].message().substr(0, kErrorLimit);
  }
}

// A line with a 10 MB name gives a short error line: both importers cut the
// quoted name to 60 characters, marked as cut.
TEST(TextInput, TenMegabyteLinesInThePlaceOfASettingLineAreRefusedWithAShortError) {
  const Sample& s = form_e();
  const size_t i = index_named(s.lines, "FREQUENCY");
  struct Case {
    const char* what;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"no comma", std::string(kLong, 'x')},
      {"zero bytes", std::string(kLong, '\0')},
      {"a name of 10 MB", "3,'SS'='" + std::string(kLong, 'F') + "','50/60','60','Hz'"},
      {"a key of 10 MB", "3,'" + std::string(kLong, 'S') + "'='FREQUENCIES','50/60','60','Hz'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lines e = s.lines;
    e[i] = c.line;
    ImportResult r;
    const double t = seconds_of([&] { r = import_guarded(join_lines(e)); });
    EXPECT_LT(t, 10.0 * kSlowdown);
    ASSERT_FALSE(r.ok);
    EXPECT_LT(r.error.size(), kErrorLimit) << r.error.substr(0, kErrorLimit);
    if (r.error.size() < kErrorLimit) {
      const std::optional<LineError> le = parse_line_error(r.error);
      ASSERT_TRUE(le) << r.error;
      EXPECT_EQ(le->line, i + 1);
      EXPECT_EQ(le->expected, "FREQUENCY");
    }
  }
}

}  // namespace
}  // namespace setxfer::test
