// Helpers of the bad-input tests: inputs placed at the last readable byte,
// the sample texts of both layouts and their lines, error-line readers,
// and byte comparisons of settings files.
#pragma once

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
#include "support/catalogue_support.h"
#include "support/support.h"
#include "support/trelay_order.h"

namespace setxfer::test {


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

inline ExportResult export_guarded(std::string_view dat) {
  const Guarded g(dat);
  return export_settings(g.view());
}

inline ImportResult import_guarded(std::string_view text) {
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

inline Sample sample_of(std::string what, std::string dat) {
  Sample s{std::move(what), std::move(dat), {}, {}, {}};
  s.text = export_ok(s.dat);
  s.back = import_ok(s.text);
  s.lines = lines_of(s.text);
  return s;
}

inline Sample make_sample(const char* what, uint64_t seed, Form form, const char* extioflag,
                   gen::Values values = gen::Values::Realistic) {
  gen::Options o;
  o.seed = seed;
  o.form = form;
  o.extioflag = extioflag;
  o.values = values;
  return sample_of(what, gen::make_settings_file(o));
}

inline const Sample& form_e() {
  static const Sample s = make_sample("form E, EXTIOFLAG 0001", 21, Form::E, "0001");
  return s;
}
inline const Sample& form_a() {
  static const Sample s = make_sample("form A, EXTIOFLAG 0000", 22, Form::A, "0000");
  return s;
}
inline const Sample& form_e_plain() {
  static const Sample s = make_sample("form E, EXTIOFLAG 0000", 23, Form::E, "0000");
  return s;
}

inline std::string name_of(std::string_view line) { return std::string(trim_blanks(line_name(line))); }

inline size_t index_named(const Lines& ls, std::string_view name) {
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

inline std::optional<LineError> parse_line_error(std::string_view e) {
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
inline size_t line_number_of(std::string_view e) {
  if (e.substr(0, 5) != "line ") return 0;
  size_t n = 0;
  size_t p = 5;
  while (p < e.size() && e[p] >= '0' && e[p] <= '9') n = n * 10 + static_cast<size_t>(e[p++] - '0');
  return p < e.size() && e[p] == ':' ? n : 0;
}

// The lines the exporter writes only for some stored values (curve codes,
// mode codes, the VT configuration). Without them a text still imports, with
// the setting at 0.
inline const std::set<std::string, std::less<>> kValueDependent = {
    "25S SYNC CHECK PHASE",
    "INV.TIME NEUOV TIME DIAL",
    "INV.TIME NEUOV CHARACTERISTIC CURVE",
    "INV.TIME PHSOV CHARACTERISTIC CURVE",
    "INV.TIME PHSOV VOLTAGECONTROL/RESTRAINT",
    "RDOV INV.TIME CHARACTERISTIC CURVE",
    "RDOV INV.TIME POLARIZING QUANTITY",
};

// Offsets (the checksum byte aside) where two settings files differ.
inline std::vector<size_t> differences(std::string_view a, std::string_view b, bool skip_checksum = true) {
  std::vector<size_t> d;
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    if (skip_checksum && i == kChecksumOffset) continue;
    if (i >= a.size() || i >= b.size() || a[i] != b[i]) d.push_back(i);
  }
  return d;
}

inline std::string difference_text(std::string_view got, std::string_view want, bool skip_checksum = true) {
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
inline bool looks_like_setting_line(std::string_view line) {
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
// value-dependent line (its setting then reads 0). `in_text`: the edit
// stands within the reach of a header text that runs over several lines,
// which reads on across every line but the one expected after it: the
// edited lines may become part of the text (the file then differs in the
// header texts alone), and a refusal may come where the text ends.
inline bool header_text_byte(size_t at) {
  return at < 252 || (at >= kCommentOffset && at < kCommentOffset + kCommentSize) || (at >= 602 && at < 640);
}
inline void expect_refused_at_or_same(const ImportResult& r, const Lines& edited, size_t first, size_t last,
                               const Sample& s, std::string_view removed = {}, bool in_text = false) {
  // The continuation lines of a header text that holds line feeds are
  // taken into whichever header text stands before them.
  for (size_t j = first; j <= last && j < edited.size(); ++j) last += looks_like_setting_line(edited[j]) ? 0 : 1;
  if (r.ok) {
    if (r.settings_file == s.back) return;
    if (in_text) {
      for (size_t at : differences(r.settings_file, s.back)) EXPECT_TRUE(header_text_byte(at)) << "offset " << at;
      return;
    }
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
  if (!in_text) {
    EXPECT_LE(le->line, last + 1) << r.error;
  }
  ASSERT_GE(le->line, 1U);
  if (le->line - 1 < edited.size()) {
    ASSERT_TRUE(le->found) << r.error;
    EXPECT_TRUE(same_name(*le->found, line_name(edited[le->line - 1]))) << r.error;
  } else {
    EXPECT_FALSE(le->found) << r.error;
  }
  EXPECT_FALSE(le->found && same_name(le->expected, *le->found)) << r.error;
}

inline std::vector<const Sample*> own_samples() { return {&form_e(), &form_a(), &form_e_plain()}; }

inline Sample trelay_sample(const Sample& own) {
  Sample s = own;
  s.what += ", TRELAY layout";
  s.text = trelay_text(own.text);
  s.back = import_ok(s.text);
  s.lines = lines_of(s.text);
  s.first = 13;
  return s;
}

inline std::vector<const Sample*> trelay_samples() {
  static const Sample e = trelay_sample(form_e());
  static const Sample a = trelay_sample(form_a());
  static const Sample p = trelay_sample(form_e_plain());
  return {&e, &a, &p};
}

// ---------------------------------------------------------------------------
// Lines of 10 MB.

constexpr size_t kLong = size_t{10} << 20;

// Error lines stay readable whatever the offending line holds.
constexpr size_t kErrorLimit = 400;

template <typename F>
inline double seconds_of(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace setxfer::test
