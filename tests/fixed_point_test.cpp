// A file that holds exactly what the importer writes converts back to itself.
#include <gtest/gtest.h>

#include "support/support.h"

namespace setxfer::test {

// Both forms, three flags, three value sets and three seeds give 54 files. The last option asks
// for a canonical file, since text cannot bring back bytes no setting carries. The second
// expectation shows that the text, too, survives a round trip.
TEST(FixedPoint, CanonicalFilesConvertBackByteForByte) {
  for (Form form : {Form::E, Form::A}) {
    for (const char* ext : {"0001", "0000", "0011"}) {
      for (gen::Values values : {gen::Values::Realistic, gen::Values::Edge, gen::Values::Random}) {
        for (uint64_t seed = 1; seed <= 3; ++seed) {
          gen::Options opt{seed, form, ext, values, true};
          const std::string dat = gen::make_settings_file(opt);
          const std::string text = export_ok(dat);
          EXPECT_EQ(import_ok(text), dat) << "form " << (form == Form::E ? 'E' : 'A') << " " << ext << " seed " << seed;
          EXPECT_EQ(export_ok(import_ok(text)), text);
        }
      }
    }
  }
}

}  // namespace setxfer::test
