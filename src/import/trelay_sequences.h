// The line sequence of the TRELAY layout, as data.
//
// A TRELAY text carries the catalogue's setting lines grouped by key and
// sorted by name. Its importer reads a fixed sequence: one table per group,
// one row per line or per run of like lines (the same setting for several
// elements, in reading order). A row names its line by the catalogue: the
// key, the name piece and the element numbers; the catalogue row found by
// them gives the full name as the exporter writes it (element numbering
// included), the width and signedness of the stored field, and whether the
// line depends on a stored value. What the importer does with the line (the
// handling kind) and where it stores it are the row's own: they differ from
// the own layout in places.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/text_pool.h"

#include "catalogue/catalogue.h"
#include "formats/settings_file.h"

namespace setxfer::trelay {

// What the importer does with a line.
enum class Kind : uint8_t {
  Skip,          // read, nothing stored
  Short,         // value_short
  Int,           // value_int, low bits of the field
  Whole,         // a whole number of the field's full width (32-bit fields: -2147483648 to 4294967295)
  Tenths,        // value_tenths; value_tenths_signed where the catalogue writes a signed word
  Hundredths,    // likewise
  Thousandths,   // likewise
  TenthsSigned,
  HundredthsSigned,
  ThousandthsSigned,
  Outputs,       // value_outputs
  ExtInputs,     // value_ext_inputs
  ExtOutputs,    // value_ext_outputs
  Initiate,      // value_initiate_inputs
  InputCond,     // value_input_condition
  InputsPlain,   // value_inputs_enable with a blank enable text: bits 0-6, bit 7 clear
  Curve,         // curve_code of the whole line
  Profile,       // profile_number of the whole line
  Kept,          // kept for the group's zone-check lines; nothing stored yet
  ZoneCheck,     // value_inputs_enable(kept line, this line) at the row's offset
  Choice,        // the code of the row's choice table
  MaskBit,       // the choice table's code 1 sets a bit of a word shared by the group
  ElementMask,   // initiating-function mask: element-list names found in the whole line
  VcEnable,      // exact flag; also notes "Enabled" / "Disabled" for the group's end step
  Text,          // header text: the value without its apostrophes
  Comment,       // COMMENT: the text value, at most its first 254 characters
  RelayType,     // header byte 514 from the low 8 bits of value_short
};

// How a choice table matches the value field (apostrophes included).
enum class Match : uint8_t {
  Exact,           // the first text equal to the field gives its code
  FirstContained,  // the first text found in the field gives its code
  EachContained,   // every text found sets its code: the last one found wins
};

template <class S>
struct ChoiceTextT {
  S text{};
  uint8_t code = 0;
};

template <class S>
struct ChoiceTableT {
  Match match = Match::Exact;
  std::array<ChoiceTextT<S>, 4> texts{ChoiceTextT<S>(), ChoiceTextT<S>(), ChoiceTextT<S>(), ChoiceTextT<S>()};
  uint8_t other = 0;  // code when no text matches

  template <class F>
  constexpr void each_text(F&& visit) const {
    for (const ChoiceTextT<S>& t : texts) visit(t.text);
  }
  template <class F>
  constexpr auto with_texts(F&& text) const {
    ChoiceTableT<decltype(text(texts[0].text))> c;
    c.match = match;
    for (size_t i = 0; i < texts.size(); ++i) c.texts[i] = {text(texts[i].text), texts[i].code};
    c.other = other;
    return c;
  }
};

using ChoiceTableDef = ChoiceTableT<std::string_view>;
using ChoiceTable = ChoiceTableT<Text>;

// Element numbers of a run, in reading order: 1 is the first record of the
// row's key (the catalogue's own numbering, such as 0 and 1 for 49, comes
// from the catalogue). The system setup rows use the numbers their names
// end in, 0 to 14.
struct Elements {
  std::array<uint8_t, 15> n{};
  uint8_t count = 0;
};

constexpr Elements elems(std::initializer_list<int> list) {
  Elements e;
  for (int v : list) e.n[e.count++] = static_cast<uint8_t>(v);
  return e;
}
constexpr Elements run(int first, int last) {
  Elements e;
  for (int v = first; v <= last; ++v) e.n[e.count++] = static_cast<uint8_t>(v);
  return e;
}

// Name handling shared by the sequence tables and the importer's line
// resolution: the tables work out their rows' parts when they are compiled.
namespace names {

constexpr char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr bool blank(char c) { return c == ' ' || c == '\t'; }
constexpr bool digit(char c) { return c >= '0' && c <= '9'; }

// trim_blanks(), quick for the usual name without blanks at either end.
constexpr std::string_view trimmed(std::string_view s) {
  if (s.empty() || (!blank(s.front()) && !blank(s.back()))) return s;
  size_t from = 0;
  size_t to = s.size();
  while (from < to && blank(s[from])) ++from;
  while (to > from && blank(s[to - 1])) --to;
  return s.substr(from, to - from);
}

// A summary of a name for finding a row's catalogue line quickly: taken from
// the name without blanks at either end and without trailing numbers (each
// after a blank), letter case aside: its length and three of its letters.
// A catalogue name that is a row's piece, or the piece, a blank and a number,
// has the piece's summary, so only the lines with the row's summary need the
// full test.
constexpr uint32_t summary(std::string_view s) {
  const size_t n = s.size();
  if (n == 0 || blank(s[0]) || blank(s[n - 1]) || digit(s[n - 1])) {
    for (;;) {
      s = trimmed(s);
      size_t i = s.size();
      while (i > 0 && digit(s[i - 1])) --i;
      if (i == s.size() || i == 0 || s[i - 1] != ' ') break;
      s = s.substr(0, i);
    }
    if (s.empty()) return 0;
  }
  const size_t m = s.size();
  const uint32_t first = static_cast<uint8_t>(lower(s[0]));
  const uint32_t middle = static_cast<uint8_t>(lower(s[m / 2]));
  const uint32_t last = static_cast<uint8_t>(lower(s[m - 1]));
  return (static_cast<uint32_t>(m) << 24) | (first << 16) | (middle << 8) | last;
}

constexpr uint32_t key_hash(std::string_view key) {
  uint32_t h = 2166136261U;
  for (char c : key) h = (h ^ static_cast<uint8_t>(c)) * 16777619U;
  return h;
}

}  // namespace names

// What the line resolution needs of a row's key and piece.
struct RowNames {
  uint32_t summary = 0;    // names::summary of the piece; 0 for a blank piece
  uint32_t key_hash = 0;   // names::key_hash of the key
  uint16_t piece_from = 0;  // the piece without blanks at either end
  uint16_t piece_size = 0;
  bool any_line = false;   // the piece is blank: every line of the key is tried
  // Outside the header group, a piece that does not end in a digit matches a
  // line whatever element number the line carries (its number can only be
  // the one after the piece): the test of a line holds for every element.
  bool same_for_all = false;
  bool exact = false;      // same_for_all, and no blanks at either end of the piece
};

constexpr RowNames row_names(std::string_view key, std::string_view piece) {
  RowNames n;
  const std::string_view t = names::trimmed(piece);
  n.key_hash = names::key_hash(key);
  n.piece_from = static_cast<uint16_t>(t.data() - piece.data());
  n.piece_size = static_cast<uint16_t>(t.size());
  n.any_line = t.empty();
  n.summary = n.any_line ? 0 : names::summary(piece);
  n.same_for_all = key != "SS" && !t.empty() && !names::digit(t.back());
  n.exact = n.same_for_all && t.size() == piece.size();
  return n;
}

// The columns of a sequence row besides its texts.
struct RowColumns {
  Elements elements;
  int16_t off = -1;        // record offset, or header offset for the system setup group; -1: none
  Kind kind = Kind::Skip;
  bool form_e = false;     // read only from a form E text
  bool ext_sys = false;    // one of the extended system lines
  bool any_order = false;  // the run's lines may stand in any order
  bool by_element = false; // zone check paired with the kept line of its own element
  uint8_t nth = 0;         // which catalogue row of this name (the names that occur twice)
  int8_t step = 0;         // header rows: the offset grows by step x element number
  // MaskBit: the word at offset mask_off of record mask_record; bit
  // mask_bit + mask_bit_step x (n - 1) for element n.
  int8_t mask_record = -1;
  int16_t mask_off = 0;
  int8_t mask_bit = 0;
  int8_t mask_bit_step = 1;
  RowNames names;  // of key and piece, set by R()
};

// A row of a sequence table: its columns and its texts. Tables are written
// with RowDef rows (texts as string views); the importer reads the compiled
// Row rows, whose texts are Text places (catalogue/text_pool.h).
template <class S>
struct RowT : RowColumns {
  S key{};                 // catalogue key
  S piece{};               // catalogue name piece, without the element number
  ChoiceTableT<S> choice;  // Choice, MaskBit and VcEnable rows

  template <class F>
  constexpr void each_text(F&& visit) const {
    visit(key);
    visit(piece);
    choice.each_text(visit);
  }
  template <class F>
  constexpr auto with_texts(F&& text) const {
    RowT<decltype(text(key))> r;
    static_cast<RowColumns&>(r) = *this;
    r.key = text(key);
    r.piece = text(piece);
    r.choice = choice.with_texts(text);
    return r;
  }

  constexpr RowT fe() const { RowT r = *this; r.form_e = true; return r; }
  constexpr RowT ext() const { RowT r = *this; r.ext_sys = true; return r; }
  constexpr RowT in_any_order() const { RowT r = *this; r.any_order = true; return r; }
  constexpr RowT paired_by_element() const { RowT r = *this; r.by_element = true; return r; }
  constexpr RowT second() const { RowT r = *this; r.nth = 1; return r; }
  constexpr RowT stepping(int s) const { RowT r = *this; r.step = static_cast<int8_t>(s); return r; }
  constexpr RowT with(const ChoiceTableT<S>& t) const { RowT r = *this; r.choice = t; return r; }
  constexpr RowT mask(int record, int off, int bit, int bit_step, const ChoiceTableT<S>& t) const {
    RowT r = *this;
    r.choice = t;
    r.mask_record = static_cast<int8_t>(record);
    r.mask_off = static_cast<int16_t>(off);
    r.mask_bit = static_cast<int8_t>(bit);
    r.mask_bit_step = static_cast<int8_t>(bit_step);
    return r;
  }
};

using RowDef = RowT<std::string_view>;
using Row = RowT<Text>;

constexpr RowDef R(std::string_view key, std::string_view piece, Elements e, int off, Kind kind) {
  RowDef r;
  r.key = key;
  r.piece = piece;
  r.elements = e;
  r.off = static_cast<int16_t>(off);
  r.kind = kind;
  r.names = row_names(key, piece);
  return r;
}

// What a group does besides its lines.
enum class Extra : uint8_t {
  None,
  SharedWord,        // the word the key's elements share (cat::shared_word_of: the 27TN block
                     // enables, the 59 voltage selection, the XPRL timer modes): cleared first,
                     // the first record's copied to the others at the end
  LossOfField,       // 40: inputs words at 6 cleared first; VC inputs and the word moves at the end
};

template <class S, class R>
struct GroupT {
  S label{};  // as the group table names it
  std::span<const R> rows;
  Extra extra = Extra::None;
  int form_test_after = -1;  // row index after which the form test takes place

  // For compiling the tables (catalogue/text_pool.h).
  constexpr std::span<const R> items() const { return rows; }
  constexpr void set_items(std::span<const R> r) { rows = r; }
  template <class F>
  constexpr void each_text(F&& visit) const { visit(label); }
  template <class F>
  constexpr auto with_texts(F&& text) const {
    GroupT<decltype(text(label)), decltype(std::declval<R>().with_texts(text))> g;
    g.label = text(label);
    g.extra = extra;
    g.form_test_after = form_test_after;
    return g;
  }
};

using GroupDef = GroupT<std::string_view, RowDef>;
using Group = GroupT<Text, Row>;

// The groups in reading order: 21 to BM, XPRL, SS, TCM.
std::span<const Group> trelay_groups();

inline constexpr size_t kHeadingLines = 13;

// A resolved line of a row: the catalogue's name for one element, its field
// and record.
struct LineRef {
  const cat::Group* group = nullptr;
  const cat::Line* line = nullptr;
  int record = -1;  // -1 for header lines
  std::string name;
};

// The catalogue line of element n of a row; group == nullptr when the
// catalogue has none.
LineRef resolve(const Row& row, int n);

// The setting names the importer expects, in reading order, for a text of
// the given form with or without the extended system lines (heading not
// included). Lines that depend on a stored value are included.
std::vector<std::string> expected_names(Form form, bool ext_sys);

}  // namespace setxfer::trelay
