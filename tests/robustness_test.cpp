// Bad input. Whatever a user hands the program ends either in a correct
// conversion or in one clear error line (what is wrong, which file, which
// line where there is one) with exit status -1 and no output created or
// changed: never a crash, a hang, a read past the end of the input, or a
// success message over a file that holds wrong values.
//
// Most cases run in process through the library, on inputs placed so that
// their last byte is the last readable byte of the process (a read past the
// end faults at once). The cases that need the process (existing outputs,
// huge inputs, time and memory) run the built executable.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "export/export.h"
#include "formats/settings_file.h"
#include "formats/text_layout.h"
#include "gen/generator.h"
#include "import/import.h"
#include "support/support.h"
#include "support/trelay_order.h"

namespace setxfer::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Under the address sanitizer the program reserves a huge address space and
// holds freed memory back, so memory is neither limited nor measured there,
// and time bounds are wider.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif
constexpr double kSlowdown = kSanitized ? 5 : 1;

// ---------------------------------------------------------------------------
// Inputs that end at the last readable byte.

// A copy of some bytes placed just before an inaccessible page, so that any
// read past their end faults instead of reading whatever follows.
class Guarded {
 public:
  explicit Guarded(std::string_view bytes) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t data_pages = (bytes.size() + page - 1) / page;
    size_ = (data_pages + 1) * page;
    void* p = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
      ADD_FAILURE() << "mmap failed";
      base_ = nullptr;
      return;
    }
    base_ = static_cast<char*>(p);
    mprotect(base_ + data_pages * page, page, PROT_NONE);
    data_ = base_ + data_pages * page - bytes.size();
    if (!bytes.empty()) std::memcpy(data_, bytes.data(), bytes.size());
    n_ = bytes.size();
  }
  ~Guarded() {
    if (base_) munmap(base_, size_);
  }
  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;
  std::string_view view() const { return {data_, n_}; }

 private:
  char* base_ = nullptr;
  char* data_ = nullptr;
  size_t n_ = 0;
  size_t size_ = 0;
};

ExportResult export_guarded(std::string_view dat) {
  const Guarded g(dat);
  return export_settings(g.view());
}

ImportResult import_guarded(std::string_view text) {
  const Guarded g(text);
  return import_text(g.view());
}

// ---------------------------------------------------------------------------
// Sample files.

struct Sample {
  std::string what;
  std::string dat;      // the settings file
  std::string text;     // its export, or that in the TRELAY layout
  std::string back;     // the settings file the text imports to
  Lines lines;          // the text's lines
  size_t first = 6;     // index of the first setting line
};

Sample sample_of(std::string what, std::string dat) {
  Sample s{std::move(what), std::move(dat), {}, {}, {}};
  s.text = export_ok(s.dat);
  s.back = import_ok(s.text);
  s.lines = lines_of(s.text);
  return s;
}

Sample make_sample(const char* what, uint64_t seed, Form form, const char* extioflag,
                   gen::Values values = gen::Values::Realistic) {
  gen::Options o;
  o.seed = seed;
  o.form = form;
  o.extioflag = extioflag;
  o.values = values;
  return sample_of(what, gen::make_settings_file(o));
}

const Sample& form_e() {
  static const Sample s = make_sample("form E, EXTIOFLAG 0001", 21, Form::E, "0001");
  return s;
}
const Sample& form_a() {
  static const Sample s = make_sample("form A, EXTIOFLAG 0000", 22, Form::A, "0000");
  return s;
}
const Sample& form_e_plain() {
  static const Sample s = make_sample("form E, EXTIOFLAG 0000", 23, Form::E, "0000");
  return s;
}

std::string join(const Lines& ls, std::string_view eol = "\r\n") {
  std::string s;
  for (const std::string& l : ls) {
    s += l;
    s += eol;
  }
  return s;
}

std::string name_of(std::string_view line) { return std::string(trim_blanks(line_name(line))); }

// The line with its value (between the value's apostrophes) replaced.
std::string with_value(std::string_view line, std::string_view value) {
  const std::string_view v = text_value(line);
  const size_t from = static_cast<size_t>(v.data() - line.data());
  return std::string(line.substr(0, from)) + std::string(value) + std::string(line.substr(from + v.size()));
}

size_t index_named(const Lines& ls, std::string_view name) {
  for (size_t i = 0; i < ls.size(); ++i) {
    if (line_name(ls[i]) == name) return i;
  }
  ADD_FAILURE() << "no line " << name;
  return 0;
}

// An importer's refusal: "line N: expected "X", found "Y"" or "... found the
// end of the text".
struct LineError {
  size_t line = 0;  // 1-based
  std::string expected;
  std::optional<std::string> found;  // nothing: the end of the text
};

std::optional<LineError> parse_line_error(std::string_view e) {
  LineError le;
  if (e.substr(0, 5) != "line ") return std::nullopt;
  size_t p = 5;
  while (p < e.size() && e[p] >= '0' && e[p] <= '9') le.line = le.line * 10 + static_cast<size_t>(e[p++] - '0');
  if (p == 5 || e.substr(p, 12) != ": expected \"") return std::nullopt;
  p += 12;
  const size_t q = e.find("\", found ", p);
  if (q == std::string_view::npos) return std::nullopt;
  le.expected = std::string(e.substr(p, q - p));
  const std::string_view rest = e.substr(q + 9);
  if (rest == "the end of the text") return le;
  if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') return std::nullopt;
  le.found = std::string(rest.substr(1, rest.size() - 2));
  return le;
}

// The line number of an error "line N: ...", or 0.
size_t line_number_of(std::string_view e) {
  if (e.substr(0, 5) != "line ") return 0;
  size_t n = 0;
  size_t p = 5;
  while (p < e.size() && e[p] >= '0' && e[p] <= '9') n = n * 10 + static_cast<size_t>(e[p++] - '0');
  return p < e.size() && e[p] == ':' ? n : 0;
}

// The lines the exporter writes only for some stored values (curve codes,
// mode codes, the VT configuration). Without them a text still imports, with
// the setting at 0.
const std::set<std::string, std::less<>> kValueDependent = {
    "25S SYNC CHECK PHASE",
    "INV.TIME NEUOV TIME DIAL",
    "INV.TIME NEUOV CHARACTERISTIC CURVE",
    "INV.TIME PHSOV CHARACTERISTIC CURVE",
    "INV.TIME PHSOV VOLTAGECONTROL/RESTRAINT",
    "RDOV INV.TIME CHARACTERISTIC CURVE",
    "RDOV INV.TIME POLARIZING QUANTITY",
};

// Offsets (the checksum byte aside) where two settings files differ.
std::vector<size_t> differences(std::string_view a, std::string_view b, bool skip_checksum = true) {
  std::vector<size_t> d;
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    if (skip_checksum && i == kChecksumOffset) continue;
    if (i >= a.size() || i >= b.size() || a[i] != b[i]) d.push_back(i);
  }
  return d;
}

std::string difference_text(std::string_view got, std::string_view want, bool skip_checksum = true) {
  const std::vector<size_t> d = differences(got, want, skip_checksum);
  std::string t = std::to_string(d.size()) + " bytes differ";
  if (d.empty()) return t + " (only the checksum)";
  t += ", the first at offset " + std::to_string(d.front());
  if (d.front() < got.size() && d.front() < want.size()) {
    t += " (" + std::to_string(static_cast<uint8_t>(got[d.front()])) + " instead of " +
         std::to_string(static_cast<uint8_t>(want[d.front()])) + ")";
  }
  return t;
}

// Whole files compared without printing them.
#define EXPECT_SAME_BYTES(got, want) \
  EXPECT_TRUE((got) == (want)) << "files differ: " << difference_text((got), (want), false)

// A setting line, as opposed to the continuation of a header text that
// holds line feeds: a setting number, a comma, a quoted key and '='.
bool looks_like_setting_line(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && ((line[i] >= '0' && line[i] <= '9') || line[i] == '.')) ++i;
  if (i == 0 || line.substr(i, 2) != ",'") return false;
  const size_t close = line.find('\'', i + 2);
  return close != std::string_view::npos && line.substr(close, 2) == "'=";
}

// What an edited text must give: a refusal that points at the edit, or the
// settings file of the text it was made from. `first` and `last` bound the
// 0-based index of the line where the refusal may stand (continuation lines
// in between move it on); `removed` is the
// name of a removed line, whose absence may be accepted when it is a
// value-dependent line (its setting then reads 0).
void expect_refused_at_or_same(const ImportResult& r, const Lines& edited, size_t first, size_t last,
                               const Sample& s, std::string_view removed = {}) {
  // The continuation lines of a header text that holds line feeds are
  // taken into whichever header text stands before them.
  for (size_t j = first; j <= last && j < edited.size(); ++j) last += looks_like_setting_line(edited[j]) ? 0 : 1;
  if (r.ok) {
    if (r.settings_file == s.back) return;
    if (!removed.empty() && kValueDependent.count(removed)) {
      const std::vector<size_t> d = differences(r.settings_file, s.back);
      ASSERT_FALSE(d.empty());
      EXPECT_LE(d.back() - d.front(), 1U) << "more than the removed setting changed";
      for (size_t at : d) EXPECT_EQ(r.settings_file[at], '\0') << "offset " << at;
      return;
    }
    ADD_FAILURE() << "accepted with other values: " << difference_text(r.settings_file, s.back);
    return;
  }
  const std::optional<LineError> le = parse_line_error(r.error);
  ASSERT_TRUE(le) << r.error;
  EXPECT_GE(le->line, first + 1) << r.error;
  EXPECT_LE(le->line, last + 1) << r.error;
  ASSERT_GE(le->line, 1U);
  if (le->line - 1 < edited.size()) {
    ASSERT_TRUE(le->found) << r.error;
    EXPECT_TRUE(same_name(*le->found, line_name(edited[le->line - 1]))) << r.error;
  } else {
    EXPECT_FALSE(le->found) << r.error;
  }
  EXPECT_FALSE(le->found && same_name(le->expected, *le->found)) << r.error;
}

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
        EXPECT_NE(r.error.find(std::to_string(n) + " bytes"), std::string::npos) << r.error;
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

std::vector<const Sample*> own_samples() { return {&form_e(), &form_a(), &form_e_plain()}; }

Sample trelay_sample(const Sample& own) {
  Sample s = own;
  s.what += ", TRELAY layout";
  s.text = trelay_text(own.text);
  s.back = import_ok(s.text);
  s.lines = lines_of(s.text);
  s.first = 13;
  return s;
}

std::vector<const Sample*> trelay_samples() {
  static const Sample e = trelay_sample(form_e());
  static const Sample a = trelay_sample(form_a());
  static const Sample p = trelay_sample(form_e_plain());
  return {&e, &a, &p};
}

// Cuts after every line (after every `step`th past the first 40 setting
// lines and before the last 20).
void check_cuts_at_line_ends(const Sample& s, size_t step = 1) {
  SCOPED_TRACE(s.what);
  const Lines& ls = s.lines;
  for (size_t k = 0; k <= ls.size(); k += (k < s.first + 40 || k + 20 > ls.size()) ? 1 : step) {
    SCOPED_TRACE(testing::Message() << k << " lines kept");
    const Lines kept(ls.begin(), ls.begin() + static_cast<long>(k));
    const ImportResult r = import_guarded(join(kept));
    if (k == ls.size()) {
      ASSERT_TRUE(r.ok) << r.error;
      EXPECT_SAME_BYTES(r.settings_file, s.back);
      continue;
    }
    ASSERT_FALSE(r.ok);
    const std::optional<LineError> le = parse_line_error(r.error);
    ASSERT_TRUE(le) << r.error;
    EXPECT_FALSE(le->found) << r.error;
    EXPECT_EQ(le->line, k + 1) << r.error;
    if (k < s.first) continue;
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
    const std::string head = join(before);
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

std::string_view key_of(std::string_view line) {
  const size_t open = line.find(",'");
  if (open == std::string_view::npos) return {};
  const size_t close = line.find('\'', open + 2);
  return close == std::string_view::npos ? std::string_view{} : line.substr(open + 2, close - open - 2);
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
// Own layout: a header text line (VERSION to USERLINE 2, COMMENT) that is
// whole is never joined with the lines after it, and a text that runs on
// stops before a line that starts like a setting line, so a line removed,
// doubled or swapped among or right after the header texts is refused where
// the edit is (or reads as the same settings), never taken into a text.
// The TRELAY importer stops joining at a line that looks like a setting line.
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
      expect_refused_at_or_same(import_guarded(join(e)), e, i, std::max(i + 1, run_end) + late, s, name);
    }
    {
      SCOPED_TRACE(testing::Message() << "line " << i + 1 << " (" << name << ") doubled");
      Lines e = ls;
      e.insert(e.begin() + static_cast<long>(i), ls[i]);
      expect_refused_at_or_same(import_guarded(join(e)), e, i + 1, run_end + 1, s);
    }
    if (i + 1 < ls.size() && run_end == i && looks_like_setting_line(ls[i + 1])) {
      SCOPED_TRACE(testing::Message() << "lines " << i + 1 << " and " << i + 2 << " (" << name << ", "
                                      << name_of(ls[i + 1]) << ") swapped");
      Lines e = ls;
      std::swap(e[i], e[i + 1]);
      expect_refused_at_or_same(import_guarded(join(e)), e, i, i + 1, s);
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
        const ImportResult whole = import_guarded(join(ls));
        ASSERT_TRUE(whole.ok) << whole.error;
        Sample edited = s;
        edited.lines = ls;
        edited.back = whole.settings_file;
        Lines exchanged = s.lines;
        exchanged[i] = with_value(exchanged[i], b);
        exchanged[i + 1] = with_value(exchanged[i + 1], a);
        // Each value at the other's place: read there, or refused there
        // when it is none of that line's texts; the swap the same way.
        const ImportResult by_place = import_guarded(join(exchanged));
        ASSERT_TRUE(by_place.ok || !by_place.findings.empty()) << by_place.error;
        std::swap(ls[i], ls[i + 1]);
        const ImportResult swapped = import_guarded(join(ls));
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
// one reads as 0. (Lines whose value is not stored, such as the zone
// numbers, take anything and warn that it reads back otherwise.)
TEST(TextInput, ANumberThatDoesNotParseIsRefusedOnItsLineAndAnEmptyOneReadsZero) {
  for (const Sample* s : {&form_e(), &form_a(), trelay_samples()[0]}) {
    SCOPED_TRACE(s->what);
    const Lines& ls = s->lines;
    size_t tried = 0;
    size_t refused = 0;
    for (size_t i = s->first; i < ls.size(); ++i) {
      if (!is_number(text_value(ls[i])) || is_header_text(ls[i])) continue;
      ++tried;
      Lines zero = ls;
      zero[i] = with_value(ls[i], "0");
      const ImportResult want = import_guarded(join(zero));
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
        const ImportResult r = import_guarded(join(e));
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
          EXPECT_EQ(f.kind, Finding::Kind::ReadsBack) << f.message();
          EXPECT_EQ(f.line, i + 1) << f.message();
        }
      }
    }
    EXPECT_GT(tried, 200U);
    EXPECT_GT(refused, 180U);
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
        {"CR LF", join(s->lines)},
        {"bare LF", join(s->lines, "\n")},
        {"mixed", mixed},
        {"lines after the last one", join(s->lines) + "junk\r\n0,'XX'='NOTHING','','1',''\r\n\r\n"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const ImportResult r = import_guarded(c.text);
      ASSERT_TRUE(r.ok) << r.error;
      EXPECT_SAME_BYTES(r.settings_file, s->back);
    }
    // Carriage returns alone do not end lines: one line, refused.
    const ImportResult cr = import_guarded(join(s->lines, "\r"));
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

// ---------------------------------------------------------------------------
// Lines of 10 MB.

constexpr size_t kLong = size_t{10} << 20;

// Error lines stay readable whatever the offending line holds.
constexpr size_t kErrorLimit = 400;

template <typename F>
double seconds_of(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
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
    const ImportResult want = import_guarded(join(w));
    ASSERT_TRUE(want.ok) << want.error;
    ImportResult r;
    const double t = seconds_of([&] { r = import_guarded(join(e)); });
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
    const ImportResult r = import_guarded(join(e));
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
    const double t = seconds_of([&] { r = import_guarded(join(e)); });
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

// ---------------------------------------------------------------------------
// Through the executable.

// Exit status -1 as the parent sees it.
constexpr int kFailed = 255;

struct Limits {
  double seconds = 60;
  long file_size_blocks = -1;  // RLIMIT_FSIZE in 512-byte blocks, -1: none
};

struct ProgramRun {
  int status = -1000;  // exit status, or -signal when killed by a signal
  bool timed_out = false;
  double seconds = 0;
  long peak_kb = -1;  // peak resident memory of the program
  std::string out;
  std::string err;
};

bool have_time_tool() { return ::access("/usr/bin/time", X_OK) == 0; }

// Runs the program in `dir` with `args` after the program name and `input` as
// standard input. The peak memory comes from /usr/bin/time where there is
// one (it reports the program's own figure); else from the child's resource
// usage, which also counts what this process held when it forked.
ProgramRun run_program(const std::string& dir, const std::vector<std::string>& args, std::string_view input,
                       const Limits& lim = {}) {
  TempDir io;
  write_file(io.file("stdin"), input);
  const bool timed = have_time_tool();
  std::vector<std::string> argv_s;
  if (timed) argv_s = {"/usr/bin/time", "-f", "%M", "-o", io.file("rss"), "--"};
  argv_s.push_back(SETXFER_EXE);
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string in_name = io.file("stdin");
  const std::string out_name = io.file("stdout");
  const std::string err_name = io.file("stderr");

  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int in = open(in_name.c_str(), O_RDONLY);
    const int out = open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // A runaway program fails instead of taking the machine.
    if (!kSanitized) {
      rlimit as{size_t{4} << 30, size_t{4} << 30};
      setrlimit(RLIMIT_AS, &as);
    }
    if (lim.file_size_blocks >= 0) {
      signal(SIGXFSZ, SIG_IGN);
      rlimit fs_lim{static_cast<rlim_t>(lim.file_size_blocks) * 512, static_cast<rlim_t>(lim.file_size_blocks) * 512};
      setrlimit(RLIMIT_FSIZE, &fs_lim);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  ProgramRun r;
  if (pid < 0) {
    ADD_FAILURE() << "fork failed";
    return r;
  }
  int raw = 0;
  rusage ru{};
  while (true) {
    const pid_t got = wait4(pid, &raw, WNOHANG, &ru);
    if (got == pid) break;
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() > lim.seconds) {
      r.timed_out = true;
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      wait4(pid, &raw, 0, &ru);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) r.status = -WTERMSIG(raw);
  r.peak_kb = ru.ru_maxrss;
  if (timed) {
    const std::string rss = read_file(io.file("rss"));
    // The last line holds the figure; a line before it tells of a signal.
    const size_t lf = rss.find_last_of('\n', rss.size() >= 2 ? rss.size() - 2 : 0);
    const std::string last = lf == std::string::npos ? rss : rss.substr(lf + 1);
    if (!last.empty() && last[0] >= '0' && last[0] <= '9') r.peak_kb = std::stol(last);
    if (rss.find("terminated by signal") != std::string::npos) {
      const size_t p = rss.find("signal ") + 7;
      r.status = -std::stoi(rss.substr(p));
    }
  }
  r.out = read_file(out_name);
  r.err = read_file(err_name);
  return r;
}

std::set<std::string> listing(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

struct FileStamp {
  std::string bytes;
  ino_t inode = 0;
  int64_t mtime_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp stamp(const std::string& name) {
  struct stat st {};
  FileStamp f;
  if (::stat(name.c_str(), &st) != 0) return f;
  f.bytes = read_file(name);
  f.inode = st.st_ino;
  f.mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return f;
}

// The program's error line: one line on standard error that names the file.
void expect_error_line(const std::string& err, const std::string& name) {
  ASSERT_FALSE(err.empty());
  EXPECT_NE(err.find(name), std::string::npos) << err.substr(0, kErrorLimit);
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err.substr(0, kErrorLimit);
  EXPECT_LT(err.size(), kErrorLimit) << err.substr(0, kErrorLimit);
}

TEST(Program, EveryRefusalLeavesAnExistingOutputAsItWas) {
  const Sample& s = form_e();
  // The outputs that exist already: earlier conversions of another file.
  const Sample& other = form_a();
  std::string cut_text;
  {
    Lines e = s.lines;
    e.erase(e.begin() + static_cast<long>(index_named(e, "FREQUENCY")));
    cut_text = join(e);
  }
  std::string bad_form = s.dat;
  bad_form[kFormByteOffset] = 'Q';
  const std::string not_aspen = "[ASPEN RELAY DATABASE] \r\n" + s.text.substr(s.text.find('\n') + 1);

  struct Case {
    const char* what;
    const char* input;
    std::string bytes;
    const char* output;
    const std::string* old;
    std::string answer;
    long fsize_blocks;
    bool error_line;      // one error line naming a file on standard error
    bool folder = false;  // the input is a folder of that name
  };
  std::vector<Case> cases = {
      {"settings file cut short", "a.dat", s.dat.substr(0, 3000), "a.txt", &other.text, "y\n", -1, true},
      {"unknown record form", "a.dat", bad_form, "a.txt", &other.text, "y\n", -1, true},
      {"empty settings file", "a.dat", "", "a.txt", &other.text, "y\n", -1, true},
      {"first line not the ASPEN heading", "a.txt", not_aspen, "a.dat", &other.dat, "y\n", -1, false},
      {"empty text", "a.txt", "", "a.dat", &other.dat, "y\n", -1, false},
      {"a line missing", "a.txt", cut_text, "a.dat", &other.dat, "y\n", -1, true},
      {"overwrite refused, export", "a.dat", s.dat, "a.txt", &other.text, "n\n", -1, false},
      {"overwrite refused, import", "a.txt", s.text, "a.dat", &other.dat, "n\n", -1, false},
      {"no answer, export", "a.dat", s.dat, "a.txt", &other.text, "", -1, false},
      {"no answer, import", "a.txt", s.text, "a.dat", &other.dat, "maybe\nyes\n", -1, false},
      {"write fails, export", "a.dat", s.dat, "a.txt", &other.text, "y\n", 8, true},
      {"write fails, import", "a.txt", s.text, "a.dat", &other.dat, "y\n", 2, true},
      {"text cut in the middle", "a.txt", s.text.substr(0, s.text.size() / 2), "a.dat", &other.dat, "y\n", -1, true},
      {"the input is a folder", "a.txt", "", "a.dat", &other.dat, "y\n", -1, false, true},
  };
  const Sample& t = *trelay_samples()[0];
  Lines te = t.lines;
  te.erase(te.begin() + static_cast<long>(index_named(te, "FREQUENCY")));
  cases.push_back({"a TRELAY text with a line missing", "a.txt", join(te), "a.dat", &other.dat, "y\n", -1, true});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (c.folder) {
      fs::create_directory(dir.file(c.input));
    } else {
      write_file(dir.file(c.input), c.bytes);
    }
    write_file(dir.file(c.output), *c.old);
    // Set the output's time back, so that a rewrite with the same bytes shows.
    const auto back = fs::last_write_time(dir.file(c.output)) - std::chrono::hours(1);
    fs::last_write_time(dir.file(c.output), back);
    const FileStamp before = stamp(dir.file(c.output));
    const std::set<std::string> names = listing(dir.path);
    Limits lim;
    lim.file_size_blocks = c.fsize_blocks;
    const ProgramRun r = run_program(dir.path, {c.input}, c.answer, lim);
    EXPECT_EQ(r.status, kFailed) << r.out << r.err;
    EXPECT_TRUE(stamp(dir.file(c.output)) == before) << "the existing output was changed";
    EXPECT_SAME_BYTES(read_file(dir.file(c.output)), *c.old);
    EXPECT_EQ(listing(dir.path), names) << "files were left in the folder";
    EXPECT_EQ(r.out.find("has been created"), std::string::npos) << r.out;
    if (c.error_line) {
      // A write failure names the output, a refused input the input.
      expect_error_line(r.err, c.fsize_blocks >= 0 ? c.output : c.input);
    } else {
      EXPECT_EQ(r.err, "");
    }
  }
}

// ---------------------------------------------------------------------------
// Huge inputs: bounded time and memory.

constexpr size_t kHuge = size_t{200} << 20;
constexpr double kHugeSeconds = 30 * kSlowdown;
constexpr long kPeakLimitKb = 100 * 1024;

void expect_small_peak(long kb) {
  if (kSanitized) return;
  EXPECT_LT(kb, kPeakLimitKb) << "peak resident memory in KB";
}

// A file of `size` bytes that starts with `head`; the rest is zero bytes
// (a hole) or, when `fill` is not zero, that byte.
void make_huge(const std::string& name, std::string_view head, size_t size, char fill = '\0') {
  write_file(name, head);
  if (fill == '\0') {
    ASSERT_EQ(::truncate(name.c_str(), static_cast<off_t>(size)), 0);
    return;
  }
  std::ofstream f(name, std::ios::binary | std::ios::app);
  const std::string block(size_t{1} << 20, fill);
  for (size_t left = size - head.size(); left > 0;) {
    const size_t n = std::min(left, block.size());
    f.write(block.data(), static_cast<std::streamsize>(n));
    left -= n;
  }
}

// Both importers take a text's lines one at a time, so a TRELAY heading
// followed by 200 MB of line feeds costs neither a table of all its lines
// nor seconds.
TEST(Program, HugeInputsAreHandledInBoundedTimeAndMemory) {
  const Sample& s = form_e();
  const std::string aspen = "[ASPEN RELAY DATABASE]\r\n";
  struct Case {
    const char* what;
    const char* input;
    std::string head;
    char fill;
    const char* output;
    const std::string* converted;  // what the output must hold, or nothing: refused
  };
  const std::vector<Case> cases = {
      {"200 MB of zero bytes named .dat", "z.dat", "", '\0', "z.txt", nullptr},
      {"a settings file and 200 MB after it", "s.dat", s.dat, '\0', "s.txt", &s.text},
      {"200 MB of zero bytes named .txt", "z.txt", "", '\0', "z.dat", nullptr},
      {"a text and 200 MB of zero bytes after it", "t.txt", s.text, '\0', "t.dat", &s.back},
      {"the ASPEN heading and 200 MB of line feeds", "l.txt", aspen, '\n', "l.dat", nullptr},
      {"a text and 200 MB of line feeds after it", "m.txt", s.text, '\n', "m.dat", &s.back},
      {"the ASPEN heading and a 200 MB line", "w.txt", aspen, 'w', "w.dat", nullptr},
      {"the TRELAY heading and 200 MB of line feeds", "h.txt", trelay_heading(), '\n', "h.dat", nullptr},
      {"a TRELAY text and 200 MB of line feeds after it", "r.txt", trelay_samples()[0]->text, '\n', "r.dat",
       &trelay_samples()[0]->back},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    make_huge(dir.file(c.input), c.head, kHuge, c.fill);
    const ProgramRun r = run_program(dir.path, {c.input}, "", Limits{kHugeSeconds * 2, -1});
    std::printf("[ figures  ] %-45s %6.2f s, peak %7ld KB, status %d\n", c.what, r.seconds, r.peak_kb, r.status);
    EXPECT_FALSE(r.timed_out);
    EXPECT_LT(r.seconds, kHugeSeconds);
    EXPECT_GT(r.peak_kb, 0);
    expect_small_peak(r.peak_kb);
    if (c.converted) {
      EXPECT_EQ(r.status, 0) << r.out << r.err.substr(0, kErrorLimit);
      EXPECT_SAME_BYTES(read_file(dir.file(c.output)), *c.converted);
    } else {
      EXPECT_EQ(r.status, kFailed) << r.out << r.err.substr(0, kErrorLimit);
      EXPECT_FALSE(fs::exists(dir.file(c.output)));
      EXPECT_LT(r.err.size(), kErrorLimit) << r.err.substr(0, kErrorLimit);
    }
  }
}

TEST(Program, TenMegabyteLinesAreHandledInBoundedTimeAndMemory) {
  const Sample& s = form_e();
  struct Case {
    const char* what;
    const char* line;
    std::string value;
  };
  const std::vector<Case> cases = {
      {"a COMMENT of 10 MB", "COMMENT", std::string(kLong, 'c')},
      {"an output list of 10 MB", "PHS DIST OUTPUTS 1", [] {
         std::string list = "\"";
         while (list.size() < kLong) list += "1,2,";
         return list + "1\"";
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Lines e = s.lines;
    const size_t i = index_named(e, c.line);
    e[i] = with_value(e[i], c.value);
    const std::string text = join(e);
    write_file(dir.file("a.txt"), text);
    const ImportResult want = import_text(text);
    const ProgramRun r = run_program(dir.path, {"a.txt"}, "", Limits{kHugeSeconds * 2, -1});
    std::printf("[ figures  ] %-45s %6.2f s, peak %7ld KB, status %d\n", c.what, r.seconds, r.peak_kb, r.status);
    EXPECT_FALSE(r.timed_out);
    EXPECT_LT(r.seconds, kHugeSeconds);
    expect_small_peak(r.peak_kb);
    ASSERT_TRUE(want.ok) << want.error.substr(0, kErrorLimit);
    EXPECT_EQ(r.status, 0) << r.err.substr(0, kErrorLimit);
    EXPECT_SAME_BYTES(read_file(dir.file("a.dat")), want.settings_file);
  }
  // A 10 MB name in the place of a setting line.
  // A 10 MB name: the error line quotes it cut.
  TempDir dir;
  Lines e = s.lines;
  const size_t i = index_named(e, "FREQUENCY");
  e[i] = "3,'SS'='" + std::string(kLong, 'F') + "','50/60','60','Hz'";
  write_file(dir.file("n.txt"), join(e));
  const ProgramRun r = run_program(dir.path, {"n.txt"}, "", Limits{kHugeSeconds * 2, -1});
  std::printf("[ figures  ] %-45s %6.2f s, peak %7ld KB, status %d\n", "a setting name of 10 MB", r.seconds, r.peak_kb,
              r.status);
  EXPECT_FALSE(r.timed_out);
  expect_small_peak(r.peak_kb);
  EXPECT_EQ(r.status, kFailed);
  EXPECT_FALSE(fs::exists(dir.file("n.dat")));
  expect_error_line(r.err, "n.txt");
}

}  // namespace
}  // namespace setxfer::test
