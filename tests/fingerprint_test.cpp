// The fingerprint of the protection settings: what it covers, what it leaves
// out, and --fingerprint as a user runs it.
#include <gtest/gtest.h>
#include <setxfer/setxfer.h>

#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "codecs/sha256.h"
#include "formats/settings_file.h"
#include "gen/generator.h"
#include "support/cli_fixture.h"
#include "support/program.h"
#include "support/support.h"
#include "support/trelay_order.h"

namespace setxfer::test {
namespace {

std::string fp(std::string_view dat) {
  const Fingerprint f = settings_fingerprint(dat);
  EXPECT_TRUE(f.ok) << f.error;
  return f.sha256;
}

std::string with_checksum(std::string dat) {
  dat[kChecksumOffset] = static_cast<char>(checksum_of(dat));
  return dat;
}

std::vector<std::string> generated() {
  std::vector<std::string> out;
  uint64_t seed = 600;
  for (Form form : {Form::E, Form::A}) {
    for (const char* ext : {"0001", "0000"}) {
      for (gen::Values v : {gen::Values::Realistic, gen::Values::Edge, gen::Values::Random}) {
        out.push_back(gen::make_settings_file({++seed, form, ext, v, false}));
      }
    }
  }
  return out;
}

// The definition, as the README gives it: the exporter's setting lines of a
// form E file, CR LF after each, without the identification texts and the
// bookkeeping lines.
TEST(Fingerprint, IsTheSha256OfTheExportersSettingLinesWithoutTextsAndBookkeeping) {
  const std::vector<std::string> left_out = {"VERSION",  "RELAY",      "DATE",       "AUTHOR",   "DEPARTMENT",
                                             "COMPANY",  "USERLINE 1", "USERLINE 2", "COMMENT",  "HDCHECK",
                                             "CHECKSUM", "FILEFORMAT", "RELAYType",  "TRANS CONNECTION"};
  for (const char* ext : {"0001", "0000"}) {
    // Header texts without line feeds, so that each line of the text is one setting.
    gen::Image img = gen::make_image({77, Form::E, ext, gen::Values::Realistic, false});
    for (std::string& t : img.header.texts) {
      for (char& c : t) c = c == '\n' || c == '\r' ? 'x' : c;
    }
    img.header.comment = "plain comment";
    const std::string dat = write_settings_file(img.header, img.records, Form::E);
    std::string kept;
    size_t taken = 0;
    bool settings = false;
    for (const std::string& line : lines_of(export_ok(dat))) {
      settings = settings || line.starts_with("0.1,'SS'=");
      if (!settings) continue;  // the opening block
      bool out = false;
      for (const std::string& name : left_out) out = out || line.find(",'SS'='" + name + "'") != std::string::npos;
      if (out) continue;
      kept += line + "\r\n";
      ++taken;
    }
    EXPECT_GT(taken, 800u);
    EXPECT_EQ(fp(dat), sha256_hex(kept)) << ext;
  }
}

// Whatever the identification texts and the bookkeeping bytes hold.
TEST(Fingerprint, TheSameWhenOnlyTextsAndBookkeepingDiffer) {
  for (const std::string& dat : generated()) {
    const std::string before = fp(dat);
    std::string edited = dat;
    for (const TextField& t : kTextFields) {
      if (t.offset == 195) continue;  // EXTIOFLAG is a setting
      for (size_t i = 0; i < t.width; ++i) {
        if (t.offset + i == kFormByteOffset) continue;  // the record form
        edited[t.offset + i] = static_cast<char>('A' + (i * 7 + t.offset) % 26);
      }
    }
    const std::string comment = "<script>alert(1)</script>\x01\x7f, new comment";
    std::fill(edited.begin() + kCommentOffset, edited.begin() + kCommentOffset + kCommentSize, '\0');
    std::copy(comment.begin(), comment.end(), edited.begin() + kCommentOffset);
    for (size_t i = 0; i < kDepartmentCopy.width; ++i) edited[kDepartmentCopy.to + i] = 'Z';
    for (size_t at : {size_t{512}, size_t{513}, size_t{514}, size_t{519}}) edited[at] = static_cast<char>(edited[at] + 3);
    edited = with_checksum(edited);
    ASSERT_NE(edited, dat);
    EXPECT_EQ(fp(edited), before);
    // The text of the file, and its TRELAY form, import to the same settings.
    EXPECT_EQ(fp(import_ok(export_ok(edited))), fp(import_ok(export_ok(dat))));
    EXPECT_EQ(fp(import_ok(trelay_text(export_ok(edited)))), fp(import_ok(export_ok(dat))));
  }
}

// Every setting of a file changed in turn, each in every way a byte of it
// can change the line: the fingerprint changes with each.
TEST(Fingerprint, ChangesWithEverySettingChangedInTurn) {
  for (Form form : {Form::E, Form::A}) {
    const std::string dat = gen::make_settings_file({91, form, "0001", gen::Values::Realistic, true});
    const SettingsListing base = list_settings(dat);
    ASSERT_TRUE(base.ok);
    const std::string before = fp(dat);
    const size_t rs = record_size(form);
    size_t settings = 0;
    size_t changed = 0;
    for (size_t i = 0; i < base.rows.size(); ++i) {
      const SettingRow& row = base.rows[i];
      const bool texts = row.key == "SS" && row.place.header && header_text_at(row.place.offset) >= 0 &&
                         row.place.offset != 195;
      if (row.bookkeeping || texts || row.name == "COMMENT" || row.place.width == 0) continue;
      ++settings;
      const size_t at = row.place.header ? static_cast<size_t>(row.place.offset)
                                         : kHeaderSize + static_cast<size_t>(row.place.record) * rs +
                                               static_cast<size_t>(row.place.offset);
      bool moved = false;
      for (int b = 0; b < row.place.width && !moved; ++b) {
        // Bits flipped, then the byte set to 0 and 1 (a code compared with 1).
        for (const int change : {0x01, 0x02, 0x03, 0x80, 0x10, 0xFF, -1, -2}) {
          std::string edited = dat;
          char& byte = edited[at + static_cast<size_t>(b)];
          byte = change >= 0 ? static_cast<char>(byte ^ change) : static_cast<char>(-change - 1);
          const SettingsListing l = list_settings(edited);
          if (!l.ok) continue;  // the record form's byte
          // Whether the line (or whether it is written at all) changed.
          const bool line_changed = l.rows.size() != base.rows.size() || l.rows[i].value != row.value ||
                                    l.rows[i].number != row.number;
          if (!line_changed) continue;
          moved = true;
          EXPECT_NE(fp(edited), before) << row.key << " " << row.name << " byte " << b << " change " << change;
          break;
        }
      }
      // 21 #3's out-of-step delay enable is read from two records (21 #1 and
      // #2), and changes only with both; each of them is a setting of its own.
      const cat::Line* l = moved ? nullptr : cat::row_named(row.key, row.name);
      if (l && l->fmt == cat::Fmt::Choice && l->test == cat::Test::EitherNonZero) {
        --settings;
        continue;
      }
      changed += moved;
      EXPECT_TRUE(moved) << "no byte of " << row.key << " " << row.name << " changes it";
    }
    EXPECT_GT(settings, form == Form::E ? 800u : 600u);
    EXPECT_EQ(changed, settings);
  }
}

// A file of form A records and the form E file of the same settings, its
// form E bytes zero: one fingerprint. Any form E setting used, or any other
// setting changed, and they differ.
TEST(Fingerprint, AcrossTheRecordFormsOnlyWhereTheSettingsAreTheSame) {
  for (uint64_t seed : {5, 6, 7}) {
    gen::Image img = gen::make_image({seed, Form::E, "0001", gen::Values::Realistic, false});
    for (Record& r : img.records) std::fill(r.begin() + kRecordSizeA, r.end(), uint8_t{0});
    const std::string e = write_settings_file(img.header, img.records, Form::E);
    const std::string a = write_settings_file(img.header, img.records, Form::A);
    ASSERT_EQ(a.size(), file_size(Form::A));
    EXPECT_EQ(fp(e), fp(a)) << seed;
    // Through the texts of both, own layout and TRELAY.
    EXPECT_EQ(fp(import_ok(export_ok(a))), fp(import_ok(trelay_text(export_ok(e)))));
    // One form E field set: an extended output of 21 #1, a gate's dropout delay.
    for (const size_t off : {size_t{58}, size_t{52}}) {
      gen::Image used = img;
      used.records[off == 58 ? 6 : 0][off] = 1;
      EXPECT_NE(fp(write_settings_file(used.header, used.records, Form::E)), fp(a)) << off;
    }
    // A setting both forms carry.
    gen::Image other = img;
    other.records[6][10] ^= 1;  // 21 #1 circle diameter
    EXPECT_NE(fp(write_settings_file(other.header, other.records, Form::A)), fp(e));
  }
}

TEST(Fingerprint, FilesThatDoNotExportHaveNone) {
  const Fingerprint f = settings_fingerprint(std::string(700, 'E'));
  EXPECT_FALSE(f.ok);
  EXPECT_EQ(f.sha256, "");
  EXPECT_NE(f.error, "");
}

// --fingerprint FILE...: one line per file, as sha256sum writes a digest and
// a name; every file is tried.
TEST_F(Cli, FingerprintCommandWritesOneLinePerFileAsSha256sum) {
  TempDir dir;
  write_file(dir.file("g.dat"), settings_file());
  write_file(dir.file("g.txt"), exported());
  write_file(dir.file("t.txt"), trelay_text(exported()));
#ifndef _WIN32
  // "\\" separates folders on Windows, and a name holds no line end there.
  write_file(dir.file("a\\b\nc.dat"), form_a_file());
#endif
  write_file(dir.file("bad.txt"), "hello\r\n");
  const std::string g = fp(settings_file());
  const std::string i = fp(imported());
  std::vector<RunCase> cases = {
      {{"--fingerprint", "g.dat", "g.txt", "t.txt"}, g + "  g.dat\n" + i + "  g.txt\n" + i + "  t.txt\n", kBanner, 0},
      {{"--fingerprint", "missing.dat", "g.dat", "bad.txt"},
       g + "  g.dat\n",
       kBanner + "missing.dat: no such file\nbad.txt: " + kNotAspen,
       kFailed},
      // Not an option after a file name, nor with an answer to the overwrite question.
      {{"g.dat", "--fingerprint"}, kBanner + kWrongTypes, "", 0},
      {{"--yes", "--fingerprint", "g.dat"}, kBanner, "Cannot Open--yes\n", kFailed},
  };
#ifndef _WIN32
  cases.push_back({{"--fingerprint", "a\\b\nc.dat"}, "\\" + fp(form_a_file()) + "  a\\\\b\\nc.dat\n", kBanner, 0});
#endif
  for (const RunCase& c : cases) expect_run(dir.path, c);
}

}  // namespace
}  // namespace setxfer::test
