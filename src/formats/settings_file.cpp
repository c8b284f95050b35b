// Settings-file writer; see settings_file.h.
#include "formats/settings_file.h"

#include <algorithm>
#include <cstring>

namespace setxfer {

constexpr RecordImage kBlankRecords = [] {
  RecordImage r{};
  for (size_t i = 0; i < kRecordCount; ++i) {
    const std::string_view key = kRecordIds[i].key;
    std::copy(key.begin(), key.end(), r[i].begin());
    r[i][kInstanceOffset] = static_cast<uint8_t>(kRecordIds[i].instance);
    r[i][kInstanceOffset + 1] = static_cast<uint8_t>(kRecordIds[i].instance >> 8);
  }
  return r;
}();

RecordImage blank_records() { return kBlankRecords; }

uint8_t checksum_of(std::string_view file) {
  const size_t end = std::min<size_t>(file.size(), 5209);
  // Sixteen bytes at a time, as eight 16-bit sums of the low and eight of
  // the high bytes of byte pairs; each sum is taken out before it could
  // overflow (256 rounds add at most 256 x 255). Only the low byte of the
  // total counts.
  using Pairs = uint16_t __attribute__((vector_size(16)));
  unsigned sum = 0;
  size_t i = kCommentOffset;
  while (end > i && end - i >= 16) {
    const size_t rounds = std::min<size_t>((end - i) / 16, 256);
    const char* p = file.data() + i;
    Pairs low{};
    Pairs high{};
    for (size_t n = 0; n < rounds; ++n, p += 16) {
      Pairs w;
      std::memcpy(&w, p, 16);
      low += w & 0xFF;
      high += w >> 8;
    }
    i += 16 * rounds;
    for (int lane = 0; lane < 8; ++lane) sum += static_cast<unsigned>(low[lane]) + static_cast<unsigned>(high[lane]);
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
    at(kVtVxRatioCopy.to) = static_cast<char>(h.bytes[kVtVxRatioCopy.from]);  // high byte of VT VX RATIO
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
  std::copy_n(dept.begin(), std::min<size_t>({dept.size(), kDepartmentCopy.width, kTextFields[4].width}),
              f.begin() + kDepartmentCopy.to);

  // Records, then the trailer.
  const size_t rs = record_size(form);
  static_assert(sizeof(RecordImage) == kRecordCount * kRecordSizeE, "records of the image follow each other");
  if (rs == kRecordSizeE) {
    std::memcpy(f.data() + kHeaderSize, records.data(), kRecordCount * rs);  // the image's layout
  } else {
    for (size_t r = 0; r < kRecordCount; ++r) std::memcpy(f.data() + kHeaderSize + r * rs, records[r].data(), rs);
  }
  const size_t trailer = kHeaderSize + kRecordCount * rs;
  f.replace(trailer, 4, plain ? "Exp0" : "Exp1");

  at(kChecksumOffset) = static_cast<char>(checksum_of(f));
  return f;
}

}  // namespace setxfer
