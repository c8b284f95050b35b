// The import checks: what a setting line's value may hold, and whether the
// new settings file gives each line back as written.
//
// What a line accepts is taken from its catalogue row, the texts and format
// the exporter writes for it, so that a row that changes changes its check:
// - number lines: empty, "None", or one decimal number that the exporter can
//   write for the row's field (whole where the row writes whole numbers);
// - choice lines: one of the row's texts, letter case and blanks at either
//   end not counted;
// - list lines: "None" or items of the row's list, in any order, with or
//   without double quotes, blanks inside an item not counted.
// A number or list that passes is stored from the check's value; any other
// value is handed to the importer in the form the exporter would have
// written it, so that the importers' readings stay as they are.
//
// Both importers note each setting line they read (Findings::read); after the
// file is written, every noted line is compared, as a setting, with the value
// the exporter writes for it from the new file, and each one that does not
// come back gives a "reads back as" finding. Number lines are also held
// against the range the exporter writes on them for the new file (in either
// reading: the number written or the integer stored), and an empty value or
// a unit other than the line's is said.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "codecs/values.h"
#include "formats/text_layout.h"
#include "import/read_back.h"
#include "import/import.h"

namespace setxfer::check {

// How an importer reads a line, where that adds to the row's own texts.
struct Reading {
  // The other row of a setting written as one of two rows (the 25S phase
  // line): its texts are read here too.
  const cat::Line* pair = nullptr;
  // Texts the importer itself matches on the line (apostrophes removed).
  std::span<const std::string_view> texts{};
};

struct Verdict {
  bool ok = true;
  bool rewrite = false;      // read `canonical` in place of the value as written
  std::string reason;        // when refused
  std::string canonical;
  // Number lines (and profile numbers, and the empty value of a line
  // written only for some values): the whole number to store, before the
  // low bits of the field are taken. List lines: the bits of the items
  // (for an inputs list without the enable bit).
  std::optional<int64_t> number{};
  // The value is exactly the text the exporter writes for this (a whole
  // number as written, the stored integer of a scaled number, the bits of a
  // list, the index of a choice's form, 0 for "Enabled" and 1 for
  // "Disabled", a curve's code): the read-back compares it at that level
  // (ReadBack::match).
  std::optional<int64_t> exact{};
};

// The value of a line (as text_value() gives it) against its row. Rows
// whose value is text (header texts, COMMENT) or fixed are not checked.
Verdict check_value(const cat::Line& l, std::string_view value, const Reading& r = {});

// A value exactly in a form the exporter writes for its row, read once at
// the row's scale: a whole number or a scaled number as the exporter writes
// the integer (within the field), one of a choice's texts, Enabled or
// Disabled, a curve name, a list as written (an initiating-function list
// too). What check_value gives for it (accepted as it stands, never
// rewritten): the number to store where it gives one, and Verdict::exact
// where it gives one. Nothing for any other value (blanks, other letter
// case, other forms, empty values, values out of range), which check_value
// reads.
struct Written {
  bool taken = false;
  bool has_number = false;
  bool has_exact = true;
  int64_t number = 0;
  int64_t exact = 0;
};
Written written_value(const cat::Line& l, std::string_view v);

// A list exactly as the exporter writes it ("None", or its items in double
// quotes, in the order of their bits, no blanks), read from p (before e) up
// to its end: where it ends, with its bits, or null.
const char* written_list_at(ListKind kind, const char* p, const char* e, int64_t& bits);

// The whole numbers a row's field holds as the exporter writes them.
struct Limits {
  int64_t lo;
  int64_t hi;
};
constexpr Limits field_limits(const cat::Field& f) {
  switch (f.width) {
    case 1:
      return f.sgn ? Limits{-128, 127} : Limits{0, 255};
    case 4:
      return {-2147483648LL, 4294967295LL};  // every signed and every unsigned 32-bit value
    default:
      return f.sgn ? Limits{-32768, 32767} : Limits{0, 65535};
  }
}

// A number exactly as the exporter writes it, read from p (before e) up to
// the first byte that does not go on with it: with `scale` 0 a whole number
// (put_int: an optional minus, 1 to 18 digits, no leading zero, no "-0"),
// else the integer n at that scale (put_scaled: an optional minus, not
// before zero, 1 to 9 digits of the whole part without leading zeros, the
// point, `decimals` digits of which those past the scale are zeros; the
// scale 1 to 3, `decimals` at least the scale). Where it ends, or null
// where the bytes up to there are no such number.
[[gnu::always_inline]] inline const char* written_number(const char* p, const char* e, int scale, int decimals,
                                                         int64_t& n) {
  const bool negative = p != e && *p == '-';
  p += negative ? 1 : 0;
  const char* const whole = p;
  uint64_t x = 0;
  for (; p != e && static_cast<unsigned char>(*p - '0') < 10; ++p) x = x * 10 + static_cast<unsigned>(*p - '0');
  const ptrdiff_t digits = p - whole;
  if (digits == 0 || digits > (scale == 0 ? 18 : 9) || (*whole == '0' && (digits != 1 || (scale == 0 && negative)))) {
    return nullptr;
  }
  if (scale != 0) {
    if (p == e || *p != '.' || e - p - 1 < decimals) return nullptr;
    ++p;
    for (int i = 0; i < decimals; ++i, ++p) {
      const unsigned d = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
      if (d > 9 || (i >= scale && d != 0)) return nullptr;
      if (i < scale) x = x * 10 + d;
    }
    if (negative && x == 0) return nullptr;
  }
  n = negative ? -static_cast<int64_t>(x) : static_cast<int64_t>(x);
  return p;
}

// Whether a row's stored value is checked at all (text and fixed lines are not).
constexpr bool checked_row(const cat::Line& l) {
  if (l.imp == cat::Imp::Skip || l.imp == cat::Imp::Instance) return false;
  switch (l.fmt) {
    case cat::Fmt::Text:
    case cat::Fmt::Raw:
    case cat::Fmt::Literal:
      return false;
    case cat::Fmt::Choice:
      return l.test != cat::Test::Eq1;
    default:
      return true;
  }
}

// The line with its value field replaced: the first three fields as they
// stand, then 'value',''.
std::string with_value(std::string_view line, std::string_view value);

// Whether a value as read from a text (a) and the value the exporter writes
// for the row (b) are the same setting: numbers by their value ("1.7" and
// "1.70"), choices without regard to letter case and blanks at either end,
// lists as sets of items, header texts as an importer reads them back (line
// ends as line feeds, up to the first zero byte).
bool same_setting(const cat::Line& l, std::string_view a, std::string_view b);

// A setting line an importer read: where it stands in the text, its value as
// written, and its catalogue place (group in export order, row, element).
struct ReadLine {
  size_t number;
  std::string_view name;
  std::string_view value;
  const cat::Group* group;
  uint16_t row;
  int16_t element;
  std::optional<int64_t> exact{};  // Verdict::exact of the value, when checked
  // A number line whose value is stored: the integer stored (before the
  // field's low bits are taken) and the unit field as written, which the
  // range, empty and unit warnings look at.
  bool number_line = false;
  std::optional<int64_t> stored{};
  std::string_view unit{};
};

// Whether a line that a check found `v` for is a number line whose value
// is stored (the range, empty and unit warnings are for these).
constexpr bool stores_number(const cat::Line& l) {
  return checked_row(l) && (l.fmt == cat::Fmt::Num || l.fmt == cat::Fmt::WideByte || l.fmt == cat::Fmt::Scaled);
}

// Notes the check's verdict on a line read.
inline void note_verdict(ReadLine& r, const cat::Line& l, const Verdict& v, std::string_view unit) {
  r.exact = v.exact;
  if (!stores_number(l)) return;
  r.number_line = true;
  r.stored = v.number;
  r.unit = unit;
}

// Whether a line's fields start the line of row l (of group g, element k):
// its setting number (either of the row's) and its key; the name is
// compared by the caller.
bool number_and_key_of(const LineFields& f, const cat::Group& g, const cat::Line& l, int k);

// What a refused list names: the items of its line ("the items are 1 to 8").
std::string items_of(cat::Fmt list);

// The two numbers of a range text "LO-HI" or "LO to HI", or nothing.
std::optional<std::pair<Decimal, Decimal>> numeric_range(std::string_view range);

// Whether a number lies within LO to HI.
bool within(const Decimal& v, const std::pair<Decimal, Decimal>& range);

// What an import found, in the order found: refused values (at most
// kMaxRefused), and the lines it read.
class Findings {
 public:
  static constexpr size_t kMaxRefused = 100;

  // Room for every line a text can hold; the values noted are found from
  // `text` (the text read; a value elsewhere is kept apart).
  explicit Findings(const char* text = nullptr)
      : noted_(std::make_unique_for_overwrite<Noted[]>(cat::kMostSettingLines)),
        room_(cat::kMostSettingLines),
        base_(address(text)) {}

  // A refused value (ignored once the limit is reached).
  void refuse(size_t line, std::string_view name, std::string_view value, std::string reason);
  bool any_refused() const { return refused_ > 0; }
  bool full() const { return refused_ >= kMaxRefused; }

  // A line read; its entry stays valid until the next line is read (or the
  // read-back), which keeps of it only what the read-back and its findings
  // need.
  ReadLine& read(const ReadLine& l) {
    if (pending_) note(current_);
    pending_ = true;
    return current_ = l;
  }
  // The same for a line whose verdict is noted already (note_verdict on
  // the importer's own ReadLine): kept as it is, without the entry above.
  void read_noted(const ReadLine& l) {
    if (pending_) note(current_);
    pending_ = false;
    note(l);
  }
  // The same for a line read in one pass, whose unit is the row's own:
  // noted straight from its parts (its row by its index from
  // cat::kFirstRow, the record of its element, the check's exact form and
  // stored number, where `has_exact` and `has_stored` say it has them).
  [[gnu::always_inline]] void read_plain(size_t number, std::string_view name, std::string_view value, size_t row_at,
                                         int record,
                  int16_t element, bool has_exact, int64_t exact, bool has_stored, int64_t stored, bool number_line) {
    if (pending_) note(current_);
    pending_ = false;
    add(number, name, value, row_at, record, element,
        static_cast<uint8_t>((has_exact ? kExact : 0) | (has_stored ? kStored : 0) | (number_line ? kNumberLine : 0)),
        exact, stored);
  }
  // A copy of a value that lives only as long as the importer's buffer (a
  // header text joined from several lines), for read().
  std::string_view keep(std::string_view s);

  // Compares every line read with what the settings file gives back, and
  // adds a finding for each one that does not come back as written.
  void read_back(std::string_view settings_file);

  std::vector<Finding> take() { return std::move(found_); }

 private:
  // What is kept of a line read, in 32 bytes: the check's number (its
  // exact form, else the number stored), where its value and name stand
  // (the value from the text's start, the name back from the value),
  // the line number, its row (by its index from cat::kFirstRow), record and
  // element. A line whose parts do not fit here (a value kept apart, a long
  // name, a stored number other than its exact form) has them in wide_, at
  // the index `number`.
  struct Noted {
    int64_t num;
    int32_t value_at;
    uint32_t value_size;
    uint32_t number;  // or the index in wide_
    uint16_t name_back;
    uint16_t name_size;
    uint16_t row_at;
    int16_t record;
    int16_t element;
    uint8_t flags;
  };
  struct Wide {
    size_t number;
    std::string_view name;
    std::string_view value;
    int64_t stored;
  };
  enum : uint8_t { kExact = 1, kStored = 2, kNumberLine = 4, kOtherUnit = 8, kWide = 16 };
  static_assert(sizeof(Noted) <= 32 && cat::kRowCount <= UINT16_MAX);

  static intptr_t address(const void* p) { return static_cast<intptr_t>(reinterpret_cast<uintptr_t>(p)); }

  Noted& next_noted() {
    if (count_ == room_) [[unlikely]] grow();
    return noted_[count_++];
  }
  void grow();
  // Notes a line; what does not fit a Noted goes to wide_.
  [[gnu::always_inline]] void add(size_t number, std::string_view name, std::string_view value, size_t row_at,
                                  int record, int16_t element, uint8_t flags, int64_t exact, int64_t stored) {
    const intptr_t at = address(value.data()) - base_;
    const auto back = static_cast<uintptr_t>(address(value.data()) - address(name.data()));
    Noted& n = next_noted();
    n.num = (flags & kExact) ? exact : stored;
    n.row_at = static_cast<uint16_t>(row_at);
    n.record = static_cast<int16_t>(record);
    n.element = element;
    if (static_cast<int32_t>(at) == at && (back | name.size()) <= UINT16_MAX && (value.size() | number) <= UINT32_MAX &&
        ((flags & kExact) == 0 || (flags & kStored) == 0 || exact == stored)) [[likely]] {
      n.value_at = static_cast<int32_t>(at);
      n.value_size = static_cast<uint32_t>(value.size());
      n.number = static_cast<uint32_t>(number);
      n.name_back = static_cast<uint16_t>(back);
      n.name_size = static_cast<uint16_t>(name.size());
      n.flags = flags;
      return;
    }
    n.number = static_cast<uint32_t>(wide_.size());
    n.flags = static_cast<uint8_t>(flags | kWide);
    wide_.push_back({number, name, value, stored});
  }
  // `own_unit`: the unit field is known to be the row's own, exactly.
  void note(const ReadLine& l, bool own_unit = false);

  size_t number_of(const Noted& n) const { return n.flags & kWide ? wide_[n.number].number : n.number; }
  std::string_view value_of(const Noted& n) const {
    if (n.flags & kWide) return wide_[n.number].value;
    return {reinterpret_cast<const char*>(static_cast<uintptr_t>(base_ + n.value_at)), n.value_size};
  }
  std::string_view name_of(const Noted& n) const {
    if (n.flags & kWide) return wide_[n.number].name;
    return {value_of(n).data() - n.name_back, n.name_size};
  }
  int64_t stored_of(const Noted& n) const { return n.flags & kWide ? wide_[n.number].stored : n.num; }

  void warn(const Noted& l, Finding::Kind kind, std::string reason, std::string read_back = {});
  void reads_back(const ReadBack& file, const Noted& l, std::string& out);

  std::vector<Finding> found_;
  ReadLine current_{};
  bool pending_ = false;
  std::unique_ptr<Noted[]> noted_;
  size_t count_ = 0;
  size_t room_ = 0;
  std::vector<std::pair<size_t, std::string_view>> units_;  // by index in noted_
  std::vector<Wide> wide_;
  intptr_t base_ = 0;  // the address of the text read
  std::deque<std::string> kept_;
  size_t refused_ = 0;
};

}  // namespace setxfer::check
