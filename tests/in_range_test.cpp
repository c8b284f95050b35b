// Generated files whose values lie within their ranges: the text the
// exporter writes for one imports with no finding of any kind, in its own
// layout and in the TRELAY layout, and a check of the file and of both texts
// finds nothing.
#include <gtest/gtest.h>

#include <string>

#include "catalogue/catalogue.h"
#include "compare/compare.h"
#include "import/import.h"
#include "support/ranges.h"
#include "support/support.h"
#include "support/trelay_order.h"

namespace setxfer::test {
namespace {

std::vector<std::string> messages(const ImportResult& r) {
  std::vector<std::string> m;
  for (const Finding& f : r.findings) m.push_back(f.message());
  if (!r.error.empty()) m.push_back(r.error);
  return m;
}

TEST(InRangeFiles, RangeTextsReadAsTwoNumbersOrNone) {
  const struct {
    const char* range;
    bool numbers;
    double lo, hi;
  } cases[] = {
      {"50-140", true, 50, 140},       {"0.5-6", true, 0.5, 6},         {"-2500 to 2500", true, -2500, 2500},
      {"3-360000", true, 3, 360000},   {"0-65535", true, 0, 65535},     {"50/60", false, 0, 0},
      {"NA/1-4", false, 0, 0},         {"5/1 Amps", false, 0, 0},       {"ENABLED/DISABLED", false, 0, 0},
      {"", false, 0, 0},               {"140-50", false, 0, 0},         {"1-", false, 0, 0},
  };
  for (const auto& c : cases) {
    double lo = 0;
    double hi = 0;
    EXPECT_EQ(cat::range_numbers(c.range, lo, hi), c.numbers) << c.range;
    if (c.numbers) {
      EXPECT_EQ(lo, c.lo) << c.range;
      EXPECT_EQ(hi, c.hi) << c.range;
    }
  }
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
