// Settings-file writer and record table; see settings_file.h.
#include "formats/settings_file.h"

#include <algorithm>
#include <cstring>

namespace setxfer {

const std::array<RecordId, kRecordCount> kRecordIds{{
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

RecordImage blank_records() {
  RecordImage r{};
  for (size_t i = 0; i < kRecordCount; ++i) {
    const std::string_view key = kRecordIds[i].key;
    std::copy(key.begin(), key.end(), r[i].begin());
    put16(&r[i][4], kRecordIds[i].instance);
  }
  return r;
}

uint8_t checksum_of(std::string_view file) {
  const size_t end = std::min<size_t>(file.size(), 5209);
  // Eight bytes at a time, as four 16-bit sums of byte pairs; each sum is
  // taken out before it could carry into the next (128 words add at most
  // 128 x 510). Only the low byte of the total counts.
  constexpr uint64_t kLanes = 0x00FF00FF00FF00FFULL;
  unsigned sum = 0;
  size_t i = kCommentOffset;
  while (end > i && end - i >= 8) {
    uint64_t lanes = 0;
    for (int n = 0; n < 128 && end - i >= 8; ++n, i += 8) {
      uint64_t w;
      std::memcpy(&w, file.data() + i, 8);
      lanes += (w & kLanes) + ((w >> 8) & kLanes);
    }
    for (int lane = 0; lane < 4; ++lane) sum += static_cast<unsigned>((lanes >> (16 * lane)) & 0xFFFFU);
  }
  for (; i < end; ++i) sum += static_cast<uint8_t>(file[i]);
  return static_cast<uint8_t>((256U - (sum & 0xFFU)) & 0xFFU);
}

bool checksum_matches(std::string_view file) {
  return file.size() > kChecksumOffset &&
         checksum_of(file) == static_cast<uint8_t>(file[kChecksumOffset]);
}

std::string write_settings_file(const HeaderImage& h, const RecordImage& records, Form form) {
  std::string f(file_size(form), '\0');
  auto at = [&](size_t off) -> char& { return f[off]; };

  // Identification texts, each cut or zero-filled to its usable width.
  for (size_t i = 0; i < kHeaderTextCount; ++i) {
    const TextField& tf = kTextFields[i];
    // A text ends at its first zero byte, as every reader of the field takes it.
    const std::string_view t = std::string_view(h.texts[i]).substr(0, h.texts[i].find('\0'));
    std::copy_n(t.begin(), std::min<size_t>(t.size(), tf.width), f.begin() + tf.offset);
    at(tf.offset + tf.width) = '\r';
    at(tf.offset + tf.width + 1) = '\n';
    if (tf.ends == 3) at(tf.offset + tf.width + 2) = '\n';
  }
  // The form byte is the sixth character of RELAY; it must name the form
  // of the records that follow, whatever the RELAY text held there.
  at(kFormByteOffset) = form == Form::E ? 'E' : 'A';
  at(253) = ' ';
  at(254) = '\x1A';
  at(255) = static_cast<char>(h.bytes[255]);
  std::copy_n(h.comment.begin(), std::min(h.comment.size(), kCommentKept), f.begin() + kCommentOffset);

  // Bookkeeping and system bytes 512-519.
  at(512) = 0;
  at(513) = 1;
  at(514) = static_cast<char>(h.relay_type >= 0 ? h.relay_type : (form == Form::E ? 8 : 7));
  for (size_t off = 515; off <= 518; ++off) at(off) = static_cast<char>(h.bytes[off]);
  at(519) = 0;

  // Words and bytes 520-559; the reserved word 544 and byte 556 stay zero.
  for (size_t off = 520; off < 560; ++off) {
    if (off == 544 || off == 545 || off == 556) continue;
    at(off) = static_cast<char>(h.bytes[off]);
  }

  // Header tail 560-639.
  const std::string& ext = h.texts[static_cast<size_t>(HeaderText::ExtIoFlag)];
  // Decided on the text as the file stores it, cut to its four characters.
  const bool plain = ext.substr(0, 4) == "0000";
  if (plain) {
    at(561) = static_cast<char>(h.bytes[565]);  // high byte of VT VX RATIO
    at(564) = '\n';
    for (size_t off = 565; off <= 574; ++off) at(off) = ' ';
  } else {
    for (size_t off = 560; off < 596; ++off) at(off) = static_cast<char>(h.bytes[off]);
    for (size_t off = 596; off < 600; ++off) at(off) = ' ';
  }
  at(600) = '\r';
  at(601) = '\n';
  // The copy of DEPARTMENT, like the text at its own place, up to its first zero byte.
  const std::string& dept_text = h.texts[static_cast<size_t>(HeaderText::Department)];
  const std::string_view dept = std::string_view(dept_text).substr(0, dept_text.find('\0'));
  std::copy_n(dept.begin(), std::min<size_t>({dept.size(), kDepartmentCopySize, kTextFields[4].width}),
              f.begin() + kDepartmentCopyOffset);

  // Records, then the trailer.
  const size_t rs = record_size(form);
  for (size_t r = 0; r < kRecordCount; ++r) std::memcpy(f.data() + kHeaderSize + r * rs, records[r].data(), rs);
  const size_t trailer = kHeaderSize + kRecordCount * rs;
  f.replace(trailer, 4, plain ? "Exp0" : "Exp1");

  at(kChecksumOffset) = static_cast<char>(checksum_of(f));
  return f;
}

}  // namespace setxfer
