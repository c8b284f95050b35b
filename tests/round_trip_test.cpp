// Whole settings files through export and own-layout import: every field a
// setting line carries comes back bit for bit, and the settings that do not
// come back are on rows whose catalogue entry says why.
#include <gtest/gtest.h>

#include <map>

#include "catalogue/catalogue.h"
#include "compare/compare.h"
#include "export/export.h"
#include "import/import.h"
#include "support/support.h"
#include "support/trelay_order.h"

namespace setxfer::test {
namespace {

// Why a changed setting could not come back: the loss its catalogue row
// states, None for a setting that should have come back.
cat::Loss loss_for(const SettingDiff& d) {
  const cat::Line* row = cat::row_named(d.key, d.name);
  return row == nullptr ? cat::Loss::None : cat::loss_of(*row);
}

struct Variant {
  Form form;
  const char* ext;
};
const Variant kVariants[] = {{Form::E, "0001"}, {Form::E, "0000"}, {Form::A, "0000"}, {Form::E, "0011"}, {Form::A, "0001"}};

std::string label(const Variant& v, gen::Values values, uint64_t seed) {
  static const char* kValues[] = {"random", "edge", "realistic"};
  return std::string("form ") + (v.form == Form::E ? "E" : "A") + " " + v.ext + " " +
         kValues[static_cast<int>(values)] + " seed " + std::to_string(seed);
}

// A text imports with one warning for each setting it carries whose value
// the new file does not give back (as the comparison with the file the text
// came from finds them), and no other finding.
void expect_warnings(std::string_view from, const std::string& text) {
  const ImportResult r = import_text(text);
  ASSERT_TRUE(r.ok) << r.error;
  const Comparison c = compare_settings(from, r.settings_file);
  ASSERT_TRUE(c.ok) << c.error;
  std::map<std::string, int> expected;
  for (const SettingDiff& d : c.diffs) {
    if (!d.only_b) ++expected[d.name];
  }
  std::map<std::string, int> warned;
  for (const Finding& f : r.findings) {
    if (f.kind == Finding::Kind::OutsideRange) continue;  // generated values need not lie within their ranges
    EXPECT_EQ(f.kind, Finding::Kind::ReadsBack) << f.message();
    ++warned[f.setting];
  }
  EXPECT_EQ(warned, expected);
}

TEST(RoundTrip, EveryCarriedFieldComesBackAndOnlyTheListedSettingsChange) {
  std::map<cat::Loss, int> seen;  // which losses the generated files showed
  for (const Variant& v : kVariants) {
    const std::vector<uint8_t> mask = exact_mask(v.form, v.ext);
    for (gen::Values values : {gen::Values::Random, gen::Values::Edge, gen::Values::Realistic}) {
      for (uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(label(v, values, seed));
        std::string dat = gen::make_settings_file({seed, v.form, v.ext, values, false});
        if (values == gen::Values::Random) {
          // Bytes a relay's own file may hold that the writer never puts
          // there: other instance numbers, a COMMENT of all 255 bytes, and
          // a VT VX RATIO word in a plain header tail.
          for (size_t r = 0; r < kRecordCount; ++r) dat[kHeaderSize + r * record_size(v.form) + 4] ^= static_cast<char>(seed * 37 + r);
          for (size_t i = kCommentOffset; i < kCommentOffset + kCommentSize; ++i) dat[i] = static_cast<char>('a' + (i + seed) % 26);
          dat[564] = static_cast<char>(seed);
          dat[565] = static_cast<char>(seed * 3);
          dat[kChecksumOffset] = static_cast<char>(checksum_of(dat));
        }
        const std::string text = export_ok(dat);
        const std::string back = import_ok(text);
        ASSERT_EQ(back.size(), dat.size());

        // Field bits that come back exactly. The 51N time dial is only
        // written for curve codes 1 to 11.
        const size_t rs = record_size(v.form);
        const size_t curve = kHeaderSize + 33 * rs + 12;
        const int16_t code = static_cast<int16_t>(static_cast<uint8_t>(dat[curve]) | (static_cast<uint8_t>(dat[curve + 1]) << 8));
        for (size_t i = 0; i < dat.size(); ++i) {
          uint8_t m = mask[i];
          if ((code < 1 || code > 11) && (i == kHeaderSize + 33 * rs + 14 || i == kHeaderSize + 33 * rs + 15)) m = 0;
          ASSERT_EQ(static_cast<uint8_t>(dat[i]) & m, static_cast<uint8_t>(back[i]) & m) << "byte " << i;
        }

        // Setting by setting: only the listed settings may change.
        const Comparison c = compare_settings(dat, back);
        ASSERT_TRUE(c.ok) << c.error;
        for (const SettingDiff& d : c.diffs) {
          const cat::Loss why = loss_for(d);
          ASSERT_NE(why, cat::Loss::None) << d.key << " " << d.name << ": [" << d.value_a << "] -> [" << d.value_b << "]";
          ++seen[why];
        }

        // The import says which settings did not come back: one warning
        // for each changed setting the text carries, in both layouts (the
        // TRELAY layout takes the 21 instance numbers from the record table).
        const std::string back_text = export_ok(back);
        expect_warnings(dat, text);
        expect_warnings(dat, trelay_text(text));
        // From the imported file on, its text imports without a finding.
        const ImportResult plain = import_text(back_text);
        ASSERT_TRUE(plain.ok) << plain.error;
        for (const Finding& f : plain.findings) {
          EXPECT_EQ(f.kind, Finding::Kind::OutsideRange) << f.message();  // random values, not their ranges
        }
        expect_warnings(back, trelay_text(back_text));

        // From the imported file on, the conversion is a fixed point (the
        // plain tail's byte 561 settles on the second pass).
        const std::string again = import_ok(back_text);
        const std::string third = import_ok(export_ok(again));
        EXPECT_EQ(third, again);
        const Comparison c2 = compare_settings(back, again);
        EXPECT_TRUE(c2.diffs.empty() || (c2.diffs.size() == 1 && c2.diffs[0].name == "VT VX RATIO"));
      }
    }
  }
  // The generated files reach every loss the catalogue states, so none of them is dead.
  for (cat::Loss why : {cat::Loss::Instance, cat::Loss::CommentByte, cat::Loss::PlainTail, cat::Loss::CodeWithoutText,
                        cat::Loss::VtCode}) {
    EXPECT_GT(seen[why], 0) << cat::loss_reason(why) << ": never seen";
  }
}

// Fields that no setting line carries are set by the writer, whatever the
// original file held: the header bookkeeping bytes and record bytes outside
// every line's field.
TEST(RoundTrip, BookkeepingBytesAreTheWritersOwn) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(label(v, gen::Values::Random, 5));
    const std::string back = import_ok(export_ok(gen::make_settings_file({5, v.form, v.ext, gen::Values::Random, false})));
    EXPECT_EQ(back[512], '\0');  // CHECKSUM
    EXPECT_EQ(back[513], '\1');  // FILEFORMAT
    EXPECT_EQ(back[514], v.form == Form::E ? '\x08' : '\x07');  // RELAYType from the record form
    EXPECT_EQ(back[519], '\0');  // TRANS CONNECTION
    EXPECT_EQ(static_cast<uint8_t>(back[kChecksumOffset]), checksum_of(back));
  }
}

}  // namespace
}  // namespace setxfer::test
