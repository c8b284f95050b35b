// The relay's binary settings file: a 640-byte header block, 71 setting
// records of one form (E: 66 bytes, A: 52 bytes), a five-byte trailer, and a
// checksum byte at offset 256.
//
// This module knows the byte layout and nothing of what a setting means. It
// builds a complete file in memory from a header image and a record image
// (both importers use it) and gives the exporter the offsets it reads by.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace setxfer {

enum class Form : uint8_t { E, A };

constexpr size_t kHeaderSize = 640;
constexpr size_t kRecordCount = 71;
constexpr size_t kRecordSizeE = 66;
constexpr size_t kRecordSizeA = 52;
constexpr size_t kTrailerSize = 5;
constexpr size_t kFormByteOffset = 13;
constexpr size_t kChecksumOffset = 256;
constexpr size_t kCommentOffset = 257;
constexpr size_t kCommentSize = 255;
constexpr size_t kCommentKept = 254;  // an imported COMMENT keeps at most this many bytes
constexpr size_t kInstanceOffset = 4;  // a record's instance number (bytes 4 and 5), after its key
constexpr size_t kCtRatingOffset = 516;  // CT 2ND RATING: non-zero for a 5 A CT, 0 for 1 A
constexpr size_t kVtConfigOffset = 518;  // VT CONFIGURATION code, a signed byte

constexpr size_t record_size(Form f) { return f == Form::E ? kRecordSizeE : kRecordSizeA; }
constexpr size_t file_size(Form f) { return kHeaderSize + kRecordCount * record_size(f) + kTrailerSize; }
// The least a settings file must hold to be exported: header and 71 records.
constexpr size_t min_export_size(Form f) { return kHeaderSize + kRecordCount * record_size(f); }

// The nine identification texts of the header, in file order.
enum class HeaderText : uint8_t { Version, Relay, Date, Author, Department, Company, ExtIoFlag, UserLine1, UserLine2 };
constexpr size_t kHeaderTextCount = 9;

struct TextField {
  uint16_t offset;  // where the text starts
  uint8_t width;    // usable characters
  uint8_t ends;     // line-end bytes after the text: 2 (CR LF) or 3 (CR LF LF)
};

constexpr std::array<TextField, kHeaderTextCount> kTextFields{{
    {0, 6, 2},    // VERSION
    {8, 6, 2},    // RELAY; its sixth character is the form byte
    {16, 19, 3},  // DATE
    {38, 50, 2},  // AUTHOR
    {90, 50, 2},  // DEPARTMENT
    {142, 50, 3}, // COMPANY
    {195, 4, 2},  // EXTIOFLAG
    {201, 24, 2}, // USERLINE 1
    {227, 24, 2}, // USERLINE 2
}};

// Index of the header text that starts at `offset`, or -1.
constexpr int header_text_at(size_t offset) {
  for (size_t i = 0; i < kTextFields.size(); ++i) {
    if (kTextFields[i].offset == offset) return static_cast<int>(i);
  }
  return -1;
}

// Header bytes the writer copies to a second place: the first 38 characters
// of DEPARTMENT (90) again at 602, and, in the plain tail, the high byte of
// the VT VX RATIO word (565) at 561. The copy's bytes carry the setting
// as its own place does.
struct HeaderCopy {
  uint16_t from;
  uint16_t to;
  uint8_t width;
  bool plain_tail;  // made only in a file with the plain header tail
};
constexpr HeaderCopy kDepartmentCopy{90, 602, 38, false};
constexpr HeaderCopy kVtVxRatioCopy{565, 561, 1, true};
constexpr std::array<HeaderCopy, 2> kHeaderCopies{kDepartmentCopy, kVtVxRatioCopy};
static_assert(kDepartmentCopy.from == kTextFields[static_cast<size_t>(HeaderText::Department)].offset);

// Inputs holding these four characters are declined, in both directions: a
// settings file when they stand after its header, a text anywhere.
constexpr std::string_view kDeclinedMark = "64RC";

// Everything the writer needs for the header block.
struct HeaderImage {
  std::array<std::string, kHeaderTextCount> texts;
  std::string comment;                     // at most 254 bytes are written, then zeros
  std::array<uint8_t, kHeaderSize> bytes{};  // numbers and flags at their file offsets (255, 515-518, 520-595)
  int relay_type = -1;                     // header byte 514; -1: 8 for form E records, 7 for form A
};

// 71 records, each in the form E layout; a form A file uses the first 52 bytes.
using Record = std::array<uint8_t, kRecordSizeE>;
using RecordImage = std::array<Record, kRecordCount>;

// Record key and instance number of every record number.
struct RecordId {
  std::string_view key;
  uint16_t instance;
};
inline constexpr std::array<RecordId, kRecordCount> kRecordIds{{
    {"EXT", 1},  {"EXT", 2},  {"EXT", 3},  {"EXT", 4},  {"EXT", 5},  {"EXT", 6},   // 0-5 XPRL
    {"21", 1},   {"21", 2},   {"21", 3},                                            // 6-8
    {"24", 1},   {"24", 2},   {"24", 3},                                            // 9-11 24DT, 24IT
    {"27", 1},   {"27", 2},   {"27", 3},                                            // 12-14
    {"27TN", 1}, {"27TN", 2},                                                       // 15-16
    {"32", 1},   {"32", 2},   {"32", 3},                                            // 17-19
    {"40", 1},   {"40", 2},                                                         // 20-21
    {"46", 1},   {"46", 2},                                                         // 22-23 46DT, 46IT
    {"49", 1},   {"49", 2},                                                         // 24-25
    {"50", 1},   {"50", 2},                                                         // 26-27
    {"5027", 1},                                                                    // 28
    {"50BF", 1},                                                                    // 29
    {"50DT", 1}, {"50DT", 2},                                                       // 30-31
    {"50G", 1},                                                                     // 32 50N
    {"51N", 1},                                                                     // 33
    {"51V", 1},                                                                     // 34
    {"59", 1},   {"59", 2},   {"59", 3},                                            // 35-37
    {"59N", 1},  {"59N", 2},  {"59N", 3},                                           // 38-40
    {"60FL", 1},                                                                    // 41
    {"64B", 1},                                                                     // 42
    {"64F", 1},  {"64F", 2},                                                        // 43-44
    {"64S", 1},                                                                     // 45
    {"78", 1},                                                                      // 46
    {"81", 1},   {"81", 2},   {"81", 3},  {"81", 4},                                // 47-50
    {"81R", 1},  {"81R", 2},                                                        // 51-52
    {"87", 1},   {"87", 2},                                                         // 53-54
    {"87GD", 1},                                                                    // 55
    {"BM1", 1},                                                                     // 56
    {"25", 1},   {"25", 2},                                                         // 57-58 25S, 25D
    {"59D", 1},                                                                     // 59
    {"67N", 1},  {"67N", 2},                                                        // 60-61 67NDT, 67NIT
    {"81A", 1},  {"81A", 2},  {"81A", 3}, {"81A", 4}, {"81A", 5}, {"81A", 6},       // 62-67
    {"TC", 1},                                                                      // 68
    {"59X", 1},  {"59X", 2},                                                        // 69-70
}};

// A record image with every record zero but its key and instance number.
RecordImage blank_records();
// The same image, made when the program is compiled.
extern const RecordImage kBlankRecords;

// Little-endian access to record and header bytes.
inline uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline void put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A stored field of `width` bytes (1, 2 or 4; any other width reads as 2),
// little-endian: its value read signed or unsigned, and the low bits of a
// value stored into it.
inline int64_t load_field(const uint8_t* p, int width, bool sgn) {
  switch (width) {
    case 1:
      return sgn ? static_cast<int8_t>(p[0]) : p[0];
    case 4:
      return sgn ? static_cast<int32_t>(get32(p)) : static_cast<int64_t>(get32(p));
    default:
      return sgn ? static_cast<int16_t>(get16(p)) : get16(p);
  }
}
inline void store_field(uint8_t* p, int width, uint32_t v) {
  switch (width) {
    case 1:
      p[0] = static_cast<uint8_t>(v);
      return;
    case 4:
      put32(p, v);
      return;
    default:
      put16(p, static_cast<uint16_t>(v));
  }
}

// The complete settings file, checksum included. Byte 13 (the sixth RELAY
// character) holds the record form's letter. EXTIOFLAG exactly "0000"
// selects the plain header tail and the trailer "Exp0"; any other text the
// extended tail and "Exp1". Texts are cut or zero-filled to their width.
std::string write_settings_file(const HeaderImage& header, const RecordImage& records, Form form);

// The checksum byte for a file image: the bytes from 257 to 5208 (or to the
// end of a shorter image) and this byte sum to 0 modulo 256.
uint8_t checksum_of(std::string_view file);

// Whether a file's checksum adds up: the bytes from 256 to 5208 (or to the
// end of a shorter file) sum to 0 modulo 256, as the writer leaves them.
bool checksum_matches(std::string_view file);

}  // namespace setxfer
