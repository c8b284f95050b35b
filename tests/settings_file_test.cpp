// The settings-file writer: header block, tails, records, trailer, checksum.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/settings_file.h"
#include "gen/generator.h"

namespace setxfer {
namespace {

constexpr size_t kChecksumEnd = 5208;  // last byte the checksum covers

uint8_t byte_at(const std::string& f, size_t off) { return static_cast<uint8_t>(f.at(off)); }

// Byte sum of 256 up to 5208, or to the end of a shorter file, modulo 256.
unsigned checked_sum(const std::string& f) {
  unsigned s = 0;
  for (size_t i = kChecksumOffset; i < f.size() && i <= kChecksumEnd; ++i) s += byte_at(f, i);
  return s % 256;
}

std::string repeat(std::string_view piece, size_t n) {
  std::string s;
  while (s.size() < n) s += piece;
  s.resize(n);
  return s;
}

// A header image whose every byte is non-zero, so that a byte the writer
// must not copy shows up, and texts shorter, exactly as long as and longer
// than their fields.
HeaderImage sample_header(std::string_view extioflag) {
  HeaderImage h;
  h.texts[static_cast<size_t>(HeaderText::Version)] = "V1.2";
  h.texts[static_cast<size_t>(HeaderText::Relay)] = "R7710E";
  h.texts[static_cast<size_t>(HeaderText::Date)] = "2009/03/14 10:22:05";
  h.texts[static_cast<size_t>(HeaderText::Author)] = repeat("O'Brien, J. ", 60);
  h.texts[static_cast<size_t>(HeaderText::Department)] = repeat("Protection Engineering ", 45);
  h.texts[static_cast<size_t>(HeaderText::Company)] = "Smith, Jones & Co.";
  h.texts[static_cast<size_t>(HeaderText::ExtIoFlag)] = std::string(extioflag);
  h.texts[static_cast<size_t>(HeaderText::UserLine1)] = repeat("U1", 24);
  h.texts[static_cast<size_t>(HeaderText::UserLine2)] = repeat("second user line ", 30);
  h.comment = repeat("comment text ", 300);
  for (size_t i = 0; i < kHeaderSize; ++i) h.bytes[i] = static_cast<uint8_t>(1 + (i * 7) % 255);
  return h;
}

// Records with every byte after the key and instance number set.
RecordImage sample_records() {
  RecordImage r = blank_records();
  for (size_t n = 0; n < kRecordCount; ++n) {
    for (size_t off = 6; off < kRecordSizeE; ++off) r[n][off] = static_cast<uint8_t>(1 + (n * 31 + off * 7) % 255);
  }
  return r;
}

// Text field bytes as the writer must leave them: the text cut or zero-filled
// to its width, then CR LF and for DATE and COMPANY a second LF.
std::string expected_field(const TextField& tf, const std::string& text) {
  std::string s = text.substr(0, tf.width);
  s.resize(tf.width, '\0');
  s += "\r\n";
  if (tf.ends == 3) s += '\n';
  return s;
}

TEST(SettingsFile, SizesAndTrailer) {
  struct Case {
    Form form;
    const char* ext;
    size_t size;
    const char* trailer;
  };
  const Case cases[] = {
      {Form::E, "0001", 5331, "Exp1"}, {Form::E, "0000", 5331, "Exp0"}, {Form::E, "0101", 5331, "Exp1"},
      {Form::A, "0001", 4337, "Exp1"}, {Form::A, "0000", 4337, "Exp0"}, {Form::A, "0011", 4337, "Exp1"},
      {Form::E, "", 5331, "Exp1"},     {Form::A, "1", 4337, "Exp1"},
  };
  for (const Case& c : cases) {
    const std::string f = write_settings_file(sample_header(c.ext), sample_records(), c.form);
    ASSERT_EQ(f.size(), c.size) << c.ext;
    EXPECT_EQ(f.substr(f.size() - 5), std::string(c.trailer) + '\0') << c.ext;
  }
}

TEST(SettingsFile, TextFieldsKeepTheirOffsets) {
  for (const char* ext : {"0001", "0000"}) {
    const HeaderImage h = sample_header(ext);
    const std::string f = write_settings_file(h, sample_records(), Form::E);
    for (size_t i = 0; i < kHeaderTextCount; ++i) {
      const TextField& tf = kTextFields[i];
      EXPECT_EQ(f.substr(tf.offset, tf.width + tf.ends), expected_field(tf, h.texts[i])) << "field " << i;
    }
    // The fields follow one another with no gap up to byte 253.
    for (size_t i = 0; i + 1 < kHeaderTextCount; ++i) {
      EXPECT_EQ(kTextFields[i].offset + kTextFields[i].width + kTextFields[i].ends, kTextFields[i + 1].offset);
    }
    EXPECT_EQ(kTextFields[8].offset + kTextFields[8].width + kTextFields[8].ends, 253U);
    EXPECT_EQ(f.substr(0, 8), std::string("V1.2\0\0\r\n", 8));
    EXPECT_EQ(f[kFormByteOffset], 'E');
    EXPECT_EQ(f.substr(16, 22), "2009/03/14 10:22:05\r\n\n");
    EXPECT_EQ(f.substr(142, 53), "Smith, Jones & Co." + std::string(32, '\0') + "\r\n\n");
    EXPECT_EQ(f.substr(195, 6), std::string(ext) + "\r\n");
  }
}

// Byte 13 is the sixth character of RELAY, and it names the record form: a
// RELAY text that says otherwise, or ends before its sixth character, would
// give a file whose records cannot be read back.
TEST(SettingsFile, FormByteNamesTheRecordForm) {
  struct Case {
    const char* relay;
    Form form;
    const char* field;  // bytes 8 to 13
  };
  const Case cases[] = {
      {"R7710E", Form::E, "R7710E"},
      {"R7710A", Form::A, "R7710A"},
      {"R7710A", Form::E, "R7710E"},
      {"R7710E", Form::A, "R7710A"},
      {"AB", Form::E, "AB\0\0\0E"},
      {"", Form::A, "\0\0\0\0\0A"},
  };
  for (const Case& c : cases) {
    HeaderImage h = sample_header("0001");
    h.texts[static_cast<size_t>(HeaderText::Relay)] = c.relay;
    const std::string f = write_settings_file(h, sample_records(), c.form);
    EXPECT_EQ(f.substr(8, 6), std::string(c.field, 6)) << c.relay;
    EXPECT_EQ(f.substr(14, 2), "\r\n");
  }
}

TEST(SettingsFile, CommentKeeps254Bytes) {
  HeaderImage h = sample_header("0001");
  const std::string f = write_settings_file(h, sample_records(), Form::E);
  EXPECT_EQ(f.substr(kCommentOffset, 254), h.comment.substr(0, 254));
  EXPECT_EQ(byte_at(f, 511), 0);

  h.comment = "ab";
  const std::string g = write_settings_file(h, sample_records(), Form::E);
  EXPECT_EQ(g.substr(kCommentOffset, kCommentSize), "ab" + std::string(253, '\0'));
}

// Fixed bytes, whatever the header image holds at their offsets, and the
// bytes copied from the image.
TEST(SettingsFile, FixedAndCopiedHeaderBytes) {
  for (Form form : {Form::E, Form::A}) {
    for (const char* ext : {"0001", "0000"}) {
      const HeaderImage h = sample_header(ext);
      const std::string f = write_settings_file(h, sample_records(), form);
      const std::pair<size_t, uint8_t> fixed[] = {
          {253, 0x20}, {254, 0x1A}, {512, 0}, {513, 1}, {514, form == Form::E ? 8 : 7},
          {519, 0},    {544, 0},    {545, 0}, {556, 0},
      };
      for (const auto& [off, value] : fixed) EXPECT_EQ(byte_at(f, off), value) << "byte " << off << " " << ext;
      std::vector<size_t> copied = {255, 515, 516, 517, 518};
      for (size_t off = 520; off < 560; ++off) {
        if (off != 544 && off != 545 && off != 556) copied.push_back(off);
      }
      for (size_t off : copied) EXPECT_EQ(byte_at(f, off), h.bytes[off]) << "byte " << off << " " << ext;
    }
  }
}

TEST(SettingsFile, RelayTypeFromTheImage) {
  HeaderImage h = sample_header("0001");
  h.relay_type = 5;
  EXPECT_EQ(byte_at(write_settings_file(h, sample_records(), Form::E), 514), 5);
  EXPECT_EQ(byte_at(write_settings_file(h, sample_records(), Form::A), 514), 5);
  h.relay_type = 0;
  EXPECT_EQ(byte_at(write_settings_file(h, sample_records(), Form::E), 514), 0);
}

// Every EXTIOFLAG text but "0000" gives the extended tail.
TEST(SettingsFile, ExtendedTail) {
  for (const char* ext : {"0001", "0101", "0011", "000", ""}) {
    const HeaderImage h = sample_header(ext);
    const std::string f = write_settings_file(h, sample_records(), Form::E);
    for (size_t off = 560; off < 596; ++off) EXPECT_EQ(byte_at(f, off), h.bytes[off]) << "byte " << off << " " << ext;
    EXPECT_EQ(f.substr(596, 6), "    \r\n") << ext;
    const std::string& dept = h.texts[static_cast<size_t>(HeaderText::Department)];
    EXPECT_EQ(f.substr(602, 38), dept.substr(0, 38)) << ext;
    EXPECT_EQ(f.substr(f.size() - 5), std::string("Exp1\0", 5)) << ext;
  }
}

// EXTIOFLAG "0000", or a longer text whose first four characters are
// "0000" (the field keeps four), gives the plain tail.
TEST(SettingsFile, PlainTail) {
  for (Form form : {Form::E, Form::A}) {
    for (const char* ext : {"0000", "00001", "0000 1"}) {
      SCOPED_TRACE(ext);
      const HeaderImage h = sample_header(ext);
      const std::string f = write_settings_file(h, sample_records(), form);
      EXPECT_EQ(f, write_settings_file(sample_header("0000"), sample_records(), form));
      EXPECT_EQ(byte_at(f, 560), 0);
      EXPECT_EQ(byte_at(f, 561), h.bytes[565]);  // high byte of VT VX RATIO
      EXPECT_EQ(byte_at(f, 562), 0);
      EXPECT_EQ(byte_at(f, 563), 0);
      EXPECT_EQ(byte_at(f, 564), '\n');
      EXPECT_EQ(f.substr(565, 10), std::string(10, ' '));
      EXPECT_EQ(f.substr(575, 25), std::string(25, '\0'));
      EXPECT_EQ(f.substr(600, 2), "\r\n");
      const std::string& dept = h.texts[static_cast<size_t>(HeaderText::Department)];
      EXPECT_EQ(f.substr(602, 38), dept.substr(0, 38));
      EXPECT_EQ(f.substr(f.size() - 5), std::string("Exp0\0", 5));
    }
  }
}

TEST(SettingsFile, ShortDepartmentIsZeroFilledInTheTail) {
  for (const char* ext : {"0001", "0000"}) {
    HeaderImage h = sample_header(ext);
    h.texts[static_cast<size_t>(HeaderText::Department)] = "Relays";
    const std::string f = write_settings_file(h, sample_records(), Form::E);
    EXPECT_EQ(f.substr(602, 38), "Relays" + std::string(32, '\0')) << ext;
    EXPECT_EQ(f.substr(90, 52), "Relays" + std::string(44, '\0') + "\r\n") << ext;
  }
}

// A DEPARTMENT text that holds a zero byte ends there, in both places.
TEST(SettingsFile, DepartmentEndsAtItsFirstZeroByteInBothPlaces) {
  for (const char* ext : {"0001", "0000"}) {
    HeaderImage h = sample_header(ext);
    h.texts[static_cast<size_t>(HeaderText::Department)] = std::string("Relays\0Hidden", 13);
    const std::string f = write_settings_file(h, sample_records(), Form::E);
    EXPECT_EQ(f.substr(602, 38), "Relays" + std::string(32, '\0')) << ext;
    EXPECT_EQ(f.substr(90, 52), "Relays" + std::string(44, '\0') + "\r\n") << ext;
  }
}

TEST(SettingsFile, RecordsInRecordOrder) {
  const RecordImage r = sample_records();
  for (Form form : {Form::E, Form::A}) {
    const std::string f = write_settings_file(sample_header("0001"), r, form);
    const size_t rs = record_size(form);
    for (size_t n = 0; n < kRecordCount; ++n) {
      const std::string want(reinterpret_cast<const char*>(r[n].data()), rs);
      EXPECT_EQ(f.substr(kHeaderSize + n * rs, rs), want) << "record " << n;
    }
    EXPECT_EQ(f.substr(kHeaderSize, 6), std::string("EXT\0\1\0", 6));
    EXPECT_EQ(f.substr(kHeaderSize + rs, 6), std::string("EXT\0\2\0", 6));
    EXPECT_EQ(f.substr(kHeaderSize + 47 * rs, 6), std::string("81\0\0\1\0", 6));
    EXPECT_EQ(f.substr(kHeaderSize + 22 * rs, 6), std::string("46\0\0\1\0", 6));
    EXPECT_EQ(f.substr(kHeaderSize + 23 * rs, 6), std::string("46\0\0\2\0", 6));
  }
}

// Keys and instance numbers of all 71 records.
TEST(SettingsFile, RecordKeysAndInstances) {
  struct Id {
    const char* key;
    uint16_t instance;
  };
  const Id want[kRecordCount] = {
      {"EXT", 1},  {"EXT", 2},  {"EXT", 3}, {"EXT", 4},  {"EXT", 5},  {"EXT", 6},  {"21", 1},   {"21", 2},
      {"21", 3},   {"24", 1},   {"24", 2},  {"24", 3},   {"27", 1},   {"27", 2},   {"27", 3},   {"27TN", 1},
      {"27TN", 2}, {"32", 1},   {"32", 2},  {"32", 3},   {"40", 1},   {"40", 2},   {"46", 1},   {"46", 2},
      {"49", 1},   {"49", 2},   {"50", 1},  {"50", 2},   {"5027", 1}, {"50BF", 1}, {"50DT", 1}, {"50DT", 2},
      {"50G", 1},  {"51N", 1},  {"51V", 1}, {"59", 1},   {"59", 2},   {"59", 3},   {"59N", 1},  {"59N", 2},
      {"59N", 3},  {"60FL", 1}, {"64B", 1}, {"64F", 1},  {"64F", 2},  {"64S", 1},  {"78", 1},   {"81", 1},
      {"81", 2},   {"81", 3},   {"81", 4},  {"81R", 1},  {"81R", 2},  {"87", 1},   {"87", 2},   {"87GD", 1},
      {"BM1", 1},  {"25", 1},   {"25", 2},  {"59D", 1},  {"67N", 1},  {"67N", 2},  {"81A", 1},  {"81A", 2},
      {"81A", 3},  {"81A", 4},  {"81A", 5}, {"81A", 6},  {"TC", 1},   {"59X", 1},  {"59X", 2},
  };
  const RecordImage blank = blank_records();
  for (size_t n = 0; n < kRecordCount; ++n) {
    std::string key(want[n].key);
    key.resize(4, '\0');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(blank[n].data()), 4), key) << "record " << n;
    EXPECT_EQ(get16(&blank[n][4]), want[n].instance) << "record " << n;
    for (size_t off = 6; off < kRecordSizeE; ++off) EXPECT_EQ(blank[n][off], 0) << "record " << n << " byte " << off;
  }
}

TEST(SettingsFile, ChecksumSpan) {
  for (Form form : {Form::E, Form::A}) {
    for (const char* ext : {"0001", "0000", "0101"}) {
      const std::string f = write_settings_file(sample_header(ext), sample_records(), form);
      EXPECT_EQ(checked_sum(f), 0U) << ext;
      EXPECT_EQ(checksum_of(f), byte_at(f, kChecksumOffset)) << ext;
    }
  }
  // Form A: the span runs to the end of the file, the trailer included.
  const std::string a = write_settings_file(sample_header("0001"), sample_records(), Form::A);
  unsigned s = 0;
  for (size_t i = kChecksumOffset; i < a.size(); ++i) s += byte_at(a, i);
  EXPECT_EQ(s % 256, 0U);
  std::string a0 = a;
  a0[a0.size() - 2] = '0';  // "Exp1" -> "Exp0"
  EXPECT_NE(checksum_of(a0), checksum_of(a));
}

// Changing one stored byte changes that byte and, inside the checksum span,
// byte 256; nothing else.
TEST(SettingsFile, OneChangedByteMovesOnlyTheChecksum) {
  const HeaderImage h = sample_header("0001");
  const RecordImage r = sample_records();
  for (Form form : {Form::E, Form::A}) {
    const std::string base = write_settings_file(h, r, form);
    const size_t rs = record_size(form);
    struct Change {
      size_t record;
      size_t offset;
    };
    // Record 69 of a form E file starts at 5194: its byte 20 (5214) lies
    // after the checksum span, its byte 14 (5208) is the span's last byte.
    const Change changes[] = {{0, 6}, {35, 14}, {69, 14}, {69, 20}, {70, 50}};
    for (const Change& c : changes) {
      RecordImage r2 = r;
      r2[c.record][c.offset] ^= 0x5A;
      const std::string f = write_settings_file(h, r2, form);
      const size_t pos = kHeaderSize + c.record * rs + c.offset;
      const bool in_span = pos <= kChecksumEnd;
      for (size_t i = 0; i < f.size(); ++i) {
        const bool may_change = i == pos || (in_span && i == kChecksumOffset);
        if (!may_change) {
          ASSERT_EQ(f[i], base[i]) << "byte " << i << " after changing " << pos;
        }
      }
      EXPECT_NE(f[pos], base[pos]);
      EXPECT_EQ(f[kChecksumOffset] != base[kChecksumOffset], in_span) << pos;
      EXPECT_EQ(checked_sum(f), 0U);
    }
    // A header byte before the span: the checksum stays.
    HeaderImage h2 = h;
    h2.texts[static_cast<size_t>(HeaderText::Version)] = "V1.3";
    const std::string f = write_settings_file(h2, r, form);
    EXPECT_EQ(f[kChecksumOffset], base[kChecksumOffset]);
    EXPECT_NE(f[3], base[3]);
  }
  // Editing a byte of a finished file and recomputing: only byte 256 moves,
  // and the sum is 0 again.
  std::string f = write_settings_file(h, r, Form::E);
  for (size_t pos : {size_t{257}, size_t{600}, size_t{3000}, kChecksumEnd}) {
    const std::string before = f;
    f[pos] = static_cast<char>(f[pos] + 1);
    f[kChecksumOffset] = static_cast<char>(checksum_of(f));
    EXPECT_EQ(checked_sum(f), 0U) << pos;
    EXPECT_NE(f[kChecksumOffset], before[kChecksumOffset]) << pos;
  }
  const uint8_t c = checksum_of(f);
  f[kChecksumEnd + 1] = static_cast<char>(f[kChecksumEnd + 1] + 1);
  f[100] = static_cast<char>(f[100] + 1);
  f[kChecksumOffset] = static_cast<char>(f[kChecksumOffset] + 1);  // the byte itself is not summed
  EXPECT_EQ(checksum_of(f), c);
}

// The checksum of a text of any length, all bytes 0xFF (the largest sums)
// or varied, against the plain byte sum from byte 257 up to 5208.
TEST(SettingsFile, ChecksumOfEveryLengthIsThePlainSum) {
  for (const bool all_ff : {true, false}) {
    std::string f(kChecksumEnd + 200, '\xFF');
    if (!all_ff) {
      for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<char>((i * 37 + i / 7) & 0xFF);
    }
    for (size_t n = 0; n <= f.size(); ++n) {
      unsigned sum = 0;
      for (size_t i = kChecksumOffset + 1; i < n && i <= kChecksumEnd; ++i) sum += byte_at(f, i);
      const auto want = static_cast<uint8_t>((256U - sum % 256U) % 256U);
      ASSERT_EQ(checksum_of(std::string_view(f).substr(0, n)), want) << n << (all_ff ? " bytes of 0xFF" : " bytes");
    }
  }
}

// Generated files of both forms and several EXTIOFLAG texts keep the layout.
TEST(SettingsFile, GeneratedFilesKeepTheLayout) {
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    for (Form form : {Form::E, Form::A}) {
      for (const char* ext : {"0001", "0000", "0101"}) {
        gen::Options opt;
        opt.seed = seed;
        opt.form = form;
        opt.extioflag = ext;
        opt.values = seed % 3 == 0 ? gen::Values::Random : seed % 3 == 1 ? gen::Values::Edge : gen::Values::Realistic;
        const std::string f = gen::make_settings_file(opt);
        ASSERT_EQ(f.size(), file_size(form));
        EXPECT_EQ(checked_sum(f), 0U) << seed;
        EXPECT_EQ(f.substr(f.size() - 5), std::string(ext) == "0000" ? std::string("Exp0\0", 5)
                                                                       : std::string("Exp1\0", 5));
        EXPECT_EQ(f.substr(253, 2), "\x20\x1A");
        EXPECT_EQ(byte_at(f, 512), 0);
        EXPECT_EQ(byte_at(f, 513), 1);
        EXPECT_EQ(byte_at(f, 519), 0);
        EXPECT_EQ(f.substr(600, 2), "\r\n");
        EXPECT_EQ(f.substr(195, 6), std::string(ext) + "\r\n");
        for (size_t n = 0; n < kRecordCount; ++n) {
          const size_t at = kHeaderSize + n * record_size(form);
          std::string key(kRecordIds[n].key);
          key.resize(4, '\0');
          EXPECT_EQ(f.substr(at, 4), key) << "record " << n;
          EXPECT_EQ(get16(reinterpret_cast<const uint8_t*>(f.data()) + at + 4), kRecordIds[n].instance);
        }
      }
    }
  }
}

}  // namespace
}  // namespace setxfer
