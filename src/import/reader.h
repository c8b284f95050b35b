// The one reader of setting lines, for every text layout.
//
// A layout says which catalogue row it expects at each place of its text (an
// order of rows and elements), when a row stands in the text, and what it
// stores from a line. The reader does the rest: the cursor over the text's
// lines, the check of each line's setting name against the one expected at
// its place (letter case and blanks at either end aside), header texts that
// span several lines, the checks of the line's fields and value
// (import/checks.h), the note of every line for the read-back, the
// conditions of the rows (the record form and the extended system lines
// known by the first such row that stands in the text), and the finishing:
// the words a key's elements share, the settings file written and read back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "codecs/numfmt.h"
#include "formats/settings_file.h"
#include "formats/text_layout.h"
#include "import/checks.h"
#include "import/import.h"

namespace setxfer::import {

// A place of the reading: row `row` of group g, for element k of the group.
struct Place {
  Place() = default;
  Place(const cat::Group& group, size_t r, int element)
      : g(&group), l(&group.lines[r]), row(r), at(static_cast<size_t>(l - cat::kFirstRow)), k(element),
        rec(group.first_record < 0 ? -1 : group.first_record + element) {}

  const cat::Line& line() const { return *l; }
  // To the group's next row, for the same element.
  void to_next_row() {
    ++row;
    ++l;
    ++at;
  }
  // The element's record; -1 for the header.
  int record() const { return rec; }

  const cat::Group* g = nullptr;
  const cat::Line* l = nullptr;
  size_t row = 0;
  size_t at = 0;  // the row's index in export order
  int k = 0;
  int rec = -1;
};

// What a reading tests of each row at every line, worked out when the
// program is compiled (reader.cpp), by the row's index in export order
// (Place::at).
enum RowFact : uint8_t {
  kRowChecked = 1,     // check::checked_row
  kRowNumberLine = 2,  // check::stores_number
  kRowText = 4,        // a header text or the comment, read as it stands
  kRowAlways = 8,      // read under no condition (cat::Cond::Always)
  kRowSometimes = 16,  // written only for some stored values, or one of two rows of a setting
};
extern const uint8_t* const kRowFacts;

// The text's lines, taken one at a time in order: the line at the cursor
// (without its line end), its fields, and its number for messages. A line
// feed ends a line, with a carriage return just before it left out; a last
// line without a line feed counts as a line. The line's end and its fields
// are found when first asked for: a line read in one pass from its bytes
// (Reader::read_plain) needs neither.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) { load(0); }

  bool at_end() const { return end_; }
  // Whether the line at the cursor is the text's last.
  bool last() const { return !end_ && span().next >= text_.size(); }
  std::string_view line() const { return span().line; }
  std::string_view name() const { return fields().name; }
  const LineFields& fields() const {
    if (!parsed_) {
      // Made in place: the fields are found straight into the cursor's own.
      ::new (static_cast<void*>(&fields_)) LineFields(line_fields(line()));
      parsed_ = true;
    }
    return fields_;
  }
  // The line's number from 1; at the end, the number after the last line.
  size_t number() const { return end_ ? count_ + 1 : count_; }

  void next() {
    if (!end_) load(span().next);
  }

 private:
  friend class Reader;  // reads a line's fields where they stand
  void load(size_t from) {
    from_ = from;
    found_ = false;
    parsed_ = false;
    if (from >= text_.size()) {
      end_ = true;
      return;
    }
    ++count_;
  }
  const TextLine& span() const {
    if (!found_) {
      at_ = end_ ? TextLine{{}, text_.size()} : text_line_at(text_, from_);
      found_ = true;
    }
    return at_;
  }
  LineFields& parsed() {
    fields();
    return fields_;
  }
  // The line's first byte and the text's end.
  const char* begin() const { return text_.data() + from_; }
  const char* text_end() const { return text_.data() + text_.size(); }

  std::string_view text_;
  size_t from_ = 0;     // where the line starts
  size_t count_ = 0;    // lines found so far
  mutable TextLine at_{};
  mutable LineFields fields_;  // of the line, once parsed_
  mutable bool found_ = false;
  mutable bool parsed_ = false;
  bool end_ = false;
};

// The number of element k of a group, as its numbered lines end (none in
// groups that do not number their lines).
struct ElementNumber {
  ElementNumber(const cat::Group& g, int k) {
    if (!g.numbered) return;
    // Elements are numbered from a small first number: one or two digits
    // written here, any other number as put_int writes it.
    const int n = g.first_number + k;
    if (n >= 0 && n < 10) {
      text[0] = static_cast<char>('0' + n);
      digits = 1;
    } else if (n >= 10 && n < 100) {
      text[0] = static_cast<char>('0' + n / 10);
      text[1] = static_cast<char>('0' + n % 10);
      digits = 2;
    } else {
      digits = static_cast<size_t>(put_int(text, n) - text);
    }
  }
  char text[kMaxIntChars];
  size_t digits = 0;  // 0: no number
};

// The setting name expected for a row of an element: the row's name, with
// the element number after a blank in groups that number their lines.
class Expected {
 public:
  Expected(const cat::Line& l, const ElementNumber& number)
      : piece_(l.name()), number_(number.text), digits_(l.suffix ? number.digits : 0) {}

  // Whether a found name is this one (as same_name compares them), with the
  // common case of the name exactly as expected first.
  bool matches(std::string_view found) const {
    const size_t n = piece_.size();
    if (digits_ == 0) {
      return (found.size() == n && std::memcmp(found.data(), piece_.data(), n) == 0) || same_name(found, piece_);
    }
    if (found.size() == n + 1 + digits_ && std::memcmp(found.data(), piece_.data(), n) == 0 && found[n] == ' ') {
      // The number's few digits compared in place.
      size_t i = 0;
      while (i < digits_ && found[n + 1 + i] == number_[i]) ++i;
      if (i == digits_) return true;
    }
    return matches_otherwise(found);
  }
  std::string text() const;

 private:
  // The name with its number, letter case and blanks at either end aside.
  bool matches_otherwise(std::string_view found) const;

  std::string_view piece_;
  const char* number_;  // the element's number, digits_ long
  size_t digits_;       // 0: no number
};

// Whether readers made from now on (on this thread) read the lines that
// stand exactly as the exporter writes them in one pass; cleared, every line
// takes the general reading (which gives the same results: the tests
// compare the two).
inline thread_local bool plain_lane = true;

// How a layout has a line's value checked.
struct CheckAs {
  bool check = true;  // whether the value is checked at all
  // Noted as a number line, though its row is a bookkeeping byte that the
  // layout stores (RELAYType).
  bool number_line = false;
  // Texts the layout itself matches on the line (apostrophes removed), for a
  // value that is not exactly one of the row's own.
  std::span<const std::string_view> texts{};
};

// A line read and checked, for the layout to store.
struct ReadLine {
  std::string_view line;   // the whole line: without blanks around its fields, its value as the check takes it
  std::string_view value;  // the value as the text has it
  bool rewritten = false;  // the check took the value in another form (text_value(line))
  std::optional<int64_t> number{};  // the checked number
  std::optional<int64_t> exact{};   // the text the value exactly is (check::Verdict::exact)
  // Read in one pass (Reader::read_plain): the line is NUMBER,'KEY'='NAME','RANGE','VALUE','UNIT' with the
  // row's own key, name (and the element's number after a blank where the row has one) and unit, the
  // number field holding no comma and the value no apostrophe; `own_range`: the range is the row's first.
  bool plain = false;
  bool own_range = false;
};

class Reader {
 public:
  explicit Reader(std::string_view text)
      : lines(text), findings(text.data()), unterminated_(!text.empty() && text.back() != '\n') {}

  // Whether the line at the cursor is the line of p: by its setting name;
  // by its setting number, key and name.
  bool next_is(const Place& p) const;
  bool is_next(const Place& p) const;

  // Whether the row of p is read under its condition: the record form and
  // the extended system lines are known by whether the first row of each
  // stands in the text, where it is expected.
  bool wanted(const Place& p) {
    const cat::Cond c = p.line().cond;
    return c == cat::Cond::Always || condition(p, c);
  }

  enum class Outcome { Read, Refused, Stop };
  // Reads the line of p (`next`: the place expected after it, where a
  // header text ends; may be null): Read with `out` filled, Refused when the
  // value is refused (reported), Stop on a line out of step (the error set)
  // or when the refused values are too many.
  Outcome read(const Place& p, const Place* next, const CheckAs& how, ReadLine& out);
  // The same with the element's number made by the caller, once for all the
  // element's rows.
  Outcome read(const Place& p, const Place* next, const CheckAs& how, ReadLine& out, const ElementNumber& element);

  // A string that lives as long as the reader (a line built from one read).
  std::string_view keep(std::string s) { return kept_.emplace_back(std::move(s)); }

  // The stored field of p (its header offset, or its offset in the element's
  // record) and the value stored there, with the row's copy of it where asked.
  uint8_t* field(const Place& p, int off) {
    return p.record() < 0 ? header.bytes.data() + off : records[static_cast<size_t>(p.record())].data() + off;
  }
  void store(const Place& p, uint32_t v, bool copy) {
    const cat::Line& l = p.line();
    store_field(field(p, l.f.off), l.f.width, v);
    if (copy && l.also >= 0) store_field(field(p, l.also), l.f.width, v);
  }

  // The result: the error, or the settings file in the form given.
  ImportResult failed();
  ImportResult finish(Form form);

  Lines lines;
  HeaderImage header;
  RecordImage records = blank_records();
  check::Findings findings;
  std::string error;
  std::optional<bool> form_e;
  std::optional<bool> ext_sys;
  // An own-layout text is cut short also where it ends inside a header text
  // joined from several lines.
  bool ends_inside_joined_text = false;

 private:
  bool condition(const Place& p, cat::Cond c);
  // The line at the cursor read in one pass from its bytes, when it is
  // exactly as the exporter writes the line of p: its name as expected, no
  // blanks outside its apostrophes, the line's own unit, and a value that is
  // not checked or is exactly in a form the exporter writes (so that the
  // check would take it as it stands). Fills `out`, notes the line and moves
  // the cursor on; false for any other line, which is read as below.
  bool read_plain(const Place& p, const ElementNumber& element, const CheckAs& how, ReadLine& out);
  // read() for every other line.
  Outcome read_general(const Place& p, const Place* next, const CheckAs& how, ReadLine& out, const Expected& name,
                       bool text);
  static std::string quoted_name(std::string_view s);
  bool joined(const Place& p, const Place* next, std::string_view& line, LineFields& fields);
  // The error "line N: WHAT \"NAME\"AFTER".
  [[gnu::cold]] void fail(size_t number, const Expected& name, std::string_view what, std::string_view after);

  bool unterminated_;  // the text ends without a line end
  bool plain_lane_ = plain_lane;  // lines as the exporter writes them read in one pass
  std::string joined_;  // a header text that spans several lines
  LineFields text_fields_;  // of the header text read last
  check::ReadLine note_{};  // the line read last, as noted for the findings
  std::deque<std::string> kept_;
};

// Inline in each layout's loop, as every line of a text is read through it;
// the general reading, which few lines take, is not.
[[gnu::always_inline]] inline Reader::Outcome Reader::read(const Place& p, const Place* next, const CheckAs& how, ReadLine& out,
                                                           const ElementNumber& element) {
  // At the end of the text the one-pass reading finds no line.
  const bool text = (kRowFacts[p.at] & kRowText) != 0;
  if (!text && plain_lane_ && read_plain(p, element, how, out)) return Outcome::Read;
  if (lines.at_end()) [[unlikely]] {
    fail(lines.number(), Expected(p.line(), element), "expected ", ", found the end of the text");
    return Outcome::Stop;
  }
  return read_general(p, next, how, out, Expected(p.line(), element), text);
}
[[gnu::always_inline]] inline Reader::Outcome Reader::read(const Place& p, const Place* next, const CheckAs& how, ReadLine& out) {
  return read(p, next, how, out, ElementNumber(*p.g, p.k));
}

}  // namespace setxfer::import
