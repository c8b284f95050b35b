// Generated files whose values lie within their ranges: the text the
// exporter writes for one imports with no finding of any kind, in its own
// layout and in the TRELAY layout, and a check of the file and of both texts
// finds nothing.
#include <gtest/gtest.h>

#include <charconv>
#include <string>

#include "compare/compare.h"
#include "export/walk.h"
#include "import/import.h"
#include "support/support.h"
#include "support/trelay_order.h"

namespace setxfer::test {
namespace {

// LO and HI of a range text "LO-HI" or "LO to HI"; false when it has none.
bool range_numbers(std::string_view r, double& lo, double& hi) {
  size_t sep = r.find(" to ");
  size_t skip = 4;
  if (sep == std::string_view::npos) {
    sep = r.find('-', 1);
    skip = 1;
  }
  if (sep == std::string_view::npos) return false;
  const auto num = [](std::string_view s, double& v) {
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    return res.ec == std::errc{} && res.ptr == s.data() + s.size();
  };
  return num(r.substr(0, sep), lo) && num(r.substr(sep + skip), hi);
}

// The number lines of a settings file whose value lies outside the range
// written on the line by both readings (the number written, the integer
// stored), as "NAME VALUE RANGE"; `looked_at` counts the number lines with
// a range.
std::vector<std::string> outside_their_ranges(std::string_view dat, size_t& looked_at) {
  std::vector<std::string> outside;
  walk::SettingsView v;
  walk::open(dat, v);
  EXPECT_EQ(v.error, "");
  std::string long_value;
  walk::each_line(v.source, long_value, [&](const walk::WrittenLine& w) {
    const cat::Line& l = w.l;
    if (l.bookkeeping || (l.fmt != cat::Fmt::Num && l.fmt != cat::Fmt::Scaled && l.fmt != cat::Fmt::WideByte)) return;
    const std::string_view range = walk::range_of(v.source, w).view();
    double lo = 0;
    double hi = 0;
    if (!range_numbers(range, lo, hi)) return;
    ++looked_at;
    std::string value;
    walk::append_value(value, v.source, w);
    double written = 0;
    std::from_chars(value.data(), value.data() + value.size(), written);
    int64_t stored = walk::read_field(v.source, l.f, w.g.first_record + w.k);
    if (l.fmt == cat::Fmt::WideByte) stored = static_cast<int8_t>(stored);
    const auto within = [&](double x) { return x >= lo - 1e-9 && x <= hi + 1e-9; };
    if (!within(written) && !within(static_cast<double>(stored))) {
      std::string name;
      walk::append_name(name, w);
      outside.push_back(name + " " + value + " " + std::string(range));
    }
  });
  return outside;
}

std::vector<std::string> messages(const ImportResult& r) {
  std::vector<std::string> m;
  for (const Finding& f : r.findings) m.push_back(f.message());
  if (!r.error.empty()) m.push_back(r.error);
  return m;
}

TEST(InRangeFiles, ExportedTextsImportWithNoFindingInEitherLayout) {
  size_t by_rating[2] = {};
  for (Form form : {Form::E, Form::A}) {
    for (const char* ext : {"0001", "0000"}) {
      for (uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(std::string(form == Form::E ? "form E " : "form A ") + ext + " seed " + std::to_string(seed));
        const std::string dat = gen::make_settings_file({seed, form, ext, gen::Values::InRange, true});
        ++by_rating[dat[kCtRatingOffset] != 0 ? 1 : 0];
        size_t looked_at = 0;
        EXPECT_EQ(outside_their_ranges(dat, looked_at), std::vector<std::string>{});
        EXPECT_GT(looked_at, 200U);
        EXPECT_EQ(check_settings(dat).status, 0) << ::testing::PrintToString(check_settings_file(dat));

        const std::string own = export_ok(dat);
        const std::string trelay = trelay_text(own);
        for (const std::string* text : {&own, &trelay}) {
          SCOPED_TRACE(text == &own ? "own layout" : "TRELAY layout");
          const ImportResult r = import_text(*text);
          EXPECT_TRUE(r.ok);
          EXPECT_EQ(messages(r), std::vector<std::string>{});  // no finding of any kind
          if (text == &own) {
            EXPECT_TRUE(r.settings_file == dat) << "the file does not come back byte for byte";
          }
          const Comparison c = compare_settings(dat, r.settings_file);
          EXPECT_TRUE(c.ok && c.diffs.empty()) << c.diffs.size() << " settings differ";
          EXPECT_EQ(check_relay_text(*text).status, 0) << ::testing::PrintToString(check_text(*text));
        }
      }
    }
  }
  // Both CT ratings, whose ranges differ on many lines.
  EXPECT_GT(by_rating[0], 10U);
  EXPECT_GT(by_rating[1], 10U);
}

// The option is what keeps the values in range: realistic values alone put
// some outside.
TEST(InRangeFiles, RealisticValuesAloneLeaveSomeOutside) {
  size_t outside = 0;
  for (uint64_t seed = 1; seed <= 5; ++seed) {
    size_t looked_at = 0;
    outside += outside_their_ranges(gen::make_settings_file({seed, Form::E, "0001", gen::Values::Realistic, true}),
                                    looked_at)
                   .size();
  }
  EXPECT_GT(outside, 0U);
}

}  // namespace
}  // namespace setxfer::test
