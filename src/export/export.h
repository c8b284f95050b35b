// Export: a settings file in, the relay-database text out, both as bytes.
//
// The text is the opening block and then every catalogue group in its fixed
// order. Only complete settings files are exported: form byte 'E' or 'A' and
// at least the header block plus 71 whole records; anything else is refused
// with a message that says what is wrong.
//
// export_settings() and list_settings() with their results are declared in
// the public header; both walk the catalogue over the file (walk/walk.h).
#pragma once

#include <setxfer/setxfer.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "formats/settings_file.h"
#include "walk/walk.h"

namespace setxfer {

// For each byte of an exportable settings file, whether a setting line
// carries it: the places of list_settings' rows, and every copy the
// importers and the writer make of a value there (the catalogue's `also`
// offsets, the element's own record of a line read from another record, the
// writer's header copies such as DEPARTMENT at 602). Empty when the file
// does not export.
std::vector<bool> carried_bytes(std::string_view file);

// The same for a file already opened for the walk (`size` bytes long), one
// byte each: 1 where a line carries the file's byte, 0 elsewhere.
std::vector<uint8_t> carried_mask(const walk::SettingsView& v, size_t size);
// The same into `marks` (`size` bytes): 1 where a line carries the byte; the
// other bytes are left as they are.
void mark_carried(const walk::SettingsView& v, uint8_t* marks, size_t size);

// Where a written line's value is stored.
[[gnu::always_inline]] inline SettingPlace place_of(const walk::SettingsView& v, const walk::WrittenLine& w) {
  const cat::Line& l = w.l;
  SettingPlace p;
  p.header = l.f.header;
  p.record = walk::record_of(w.g, l.f, w.k);
  p.offset = l.f.off;
  p.width = walk::stored_width(l);
  // A form A record ends at byte 52: a line read beyond it shows zero and no
  // byte of the file carries its value.
  if (!p.header && v.form_byte == 'A' && p.offset + p.width > static_cast<int>(kRecordSizeA)) p.width = 0;
  return p;
}

// The marks of mark_carried() put one written line at a time.
class LineMarks {
 public:
  LineMarks(const walk::SettingsView& v, uint8_t* marks, size_t size)
      : v_(v), marks_(marks), size_(size), rs_(record_size(v.form_byte == 'E' ? Form::E : Form::A)),
        plain_tail_(v.ext == "0000") {}

  // Marks the bytes line w carries, and the copies the writer and the
  // importers make of them.
  [[gnu::always_inline]] void mark(const walk::WrittenLine& w) const {
    const SettingPlace p = place_of(v_, w);
    const auto width = static_cast<size_t>(p.width);
    const auto off = static_cast<size_t>(p.offset);
    if (p.header) {
      put(off, width);
      // The writer's copies of header bytes.
      for (const HeaderCopy& c : kHeaderCopies) {
        if (c.plain_tail && !plain_tail_) continue;
        const size_t lo = std::max<size_t>(off, c.from);
        const size_t hi = std::min<size_t>(off + width, c.from + c.width);
        if (lo < hi) put(c.to + (lo - c.from), hi - lo);
      }
      return;
    }
    put_record(p.record, off, width);
    // The importers' copies: a second offset of the element's record, and
    // the element's own record where the line is read from another one.
    const cat::Line& l = w.l;
    const int own = w.g.first_record + w.k;
    if (l.also >= 0) put_record(own, static_cast<size_t>(l.also), l.f.width);
    if (l.f.record >= 0) put_record(own, l.f.off, static_cast<size_t>(walk::stored_width(l)));
  }

 private:
  // Bytes `width` from `from`, as far as the marks reach.
  [[gnu::always_inline]] void put(size_t from, size_t width) const {
    if (width < 8 && from + 8 <= size_) {
      // Most fields are a byte or a word: `width` ones put into the marks'
      // eight bytes from `from` (each 0 or 1) without a call.
      static constexpr uint8_t kRun[16] = {1, 1, 1, 1, 1, 1, 1, 1};
      uint64_t m;
      uint64_t ones;
      std::memcpy(&m, marks_ + from, 8);
      std::memcpy(&ones, kRun + 8 - width, 8);
      m |= ones;
      std::memcpy(marks_ + from, &m, 8);
    } else if (from < size_) {
      std::memset(marks_ + from, 1, std::min(width, size_ - from));
    }
  }
  // Bytes `width` from offset `off` of record r, as far as the record form reaches.
  [[gnu::always_inline]] void put_record(int r, size_t off, size_t width) const {
    if (off < rs_) put(kHeaderSize + static_cast<size_t>(r) * rs_ + off, std::min(width, rs_ - off));
  }

  const walk::SettingsView& v_;
  uint8_t* marks_;
  size_t size_;
  size_t rs_;
  bool plain_tail_;
};

}  // namespace setxfer
