// Setting-by-setting comparison of two relays' settings.
//
// Both sides are settings files (a text is imported first). Each is written
// out through the catalogue, and the two sets of setting lines are matched
// by function key and setting name: a setting whose value differs, or that
// only one side carries (form E against form A, extended system lines), is
// reported. Bookkeeping lines (checksums, file format, relay type, the
// transformer connection byte) are not settings and are not compared.
#pragma once

#include <setxfer/setxfer.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/text_pool.h"

// SettingDiff, Comparison, compare_settings() and the checks of a file are
// declared in the public header.
namespace setxfer {

// One difference of two settings files, as --diff reports it: a setting
// whose value differs or that only one file writes.
struct DiffRow {
  enum Piece : uint8_t { ValueA, ValueB, Number, Name };
  // Its place in the catalogue: group (in export order), element and
  // (first) row.
  uint16_t group = 0;
  uint16_t element = 0;
  uint16_t row = 0;
  Text key;
  Text unit;  // the unit of the side that carries it (A first)
  // Its pieces, one after another in DiffList::text from `at`, each of
  // `size` bytes: the values as the text writes them (empty where the side
  // does not carry the setting), then the setting number and, after
  // `name_skip` blanks, the name (blanks at its ends left out) of the side
  // that carries it, A first. (A value is at most some hundreds of bytes.)
  uint32_t at = 0;
  std::array<uint16_t, 4> size{};
  uint16_t name_skip = 0;
  bool only_a = false;
  bool only_b = false;
  bool control = false;  // a value holds a control byte: it is shown otherwise than written
};

// Text put together in place: room asked for at its end, written, and the
// end of what was written given back.
class TextBuffer {
 public:
  // At least n bytes of room after the text.
  char* room(size_t n) {
    if (size_ + n > capacity_) grow(size_ + n);
    return data_.get() + size_;
  }
  void end_at(const char* p) { size_ = static_cast<size_t>(p - data_.get()); }
  void cut(size_t n) { size_ = n; }  // n <= size()
  size_t size() const { return size_; }
  std::string_view view(size_t at, size_t n) const { return {data_.get() + at, n}; }

 private:
  void grow(size_t least);
  std::unique_ptr<char[]> data_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

// The differences of two settings files, in the text's order, the pieces
// of all of them kept in one buffer.
struct DiffList {
  bool ok = false;
  std::string error;   // what is wrong with a file that is not exported
  int error_side = 0;  // 1 for a, 2 for b
  size_t settings = 0; // settings that either file writes (bookkeeping bytes not counted)
  size_t unlisted_bytes = 0;
  size_t unlisted_differ = 0;
  std::vector<DiffRow> rows;
  TextBuffer text;

  std::string_view piece(const DiffRow& r, DiffRow::Piece p) const {
    size_t at = r.at + (p == DiffRow::Name ? r.name_skip : 0);
    for (size_t q = 0; q < p; ++q) at += r.size[q];
    return text.view(at, r.size[p]);
  }
  // The setting's identity (SettingRow::id).
  std::string_view id(const DiffRow& r) const;
};

// Walks the catalogue over two complete settings files at once, as
// compare_settings() does: values compared as a person reads them (the
// COMMENT up to its first zero byte), the header bytes the writer sets
// itself (checksums, file format, relay type, transformer connection) not
// settings, and with `ignore_texts` the identification texts left out too.
// Rows whose stored bytes are the same in both files are not written out.
// The bytes that no line of either file carries are counted on the way.
DiffList diff_settings(std::string_view a, std::string_view b, bool ignore_texts);

// A value as a person reads it: up to its first zero byte (the COMMENT
// field), every other control byte shown as \xNN.
std::string shown_value(std::string_view value);

// Adds a finding of the whole file to a check's report; the report's status
// becomes 2 for a refusal, at least 1 otherwise.
void add_finding(CheckReport& report, std::string kind, std::string message, bool refusal);

// The message of a file that holds "64RC", which the conversion declines.
std::string declined_message();

// The messages of a check's findings, one each.
std::vector<std::string> messages_of(CheckReport report);

// The report: one aligned row per difference, a count line, and a line
// counting the differing bytes that no setting carries. From a DiffList it
// is written in place and handed to `out` a piece of whole lines at a time.
void format_comparison(const DiffList& d, std::string_view name_a, std::string_view name_b,
                       const std::function<void(std::string_view)>& out);
std::string format_comparison(const Comparison& c, std::string_view name_a, std::string_view name_b);

}  // namespace setxfer
