// The line sequence of the TRELAY layout, as data.
//
// A TRELAY text carries the catalogue's setting lines grouped by key and
// sorted by name. Its importer reads a fixed sequence: one table per group,
// one row per line or per run of like lines (the same setting for several
// elements, in reading order). A row names its catalogue row by identity
// (cat::Id) and lists its elements; the catalogue row gives the full name
// as the exporter writes it (element numbering included), the stored field
// with its width and signedness, the form E and extended-system marks, and
// whether the line depends on a stored value. What the importer does with
// the line (the handling kind) is the row's own, and so is what differs
// from the own layout (a few offsets, a form E mark).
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
  MaskBit,       // the choice table's code 1 sets the catalogue row's bit of the group's shared word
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
// from the catalogue). A system setup row reads one line, element 1.
struct Elements {
  std::array<uint8_t, 6> n{};  // at most the six XPRL gates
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

// The columns of a sequence row besides its texts.
struct RowColumns {
  // The catalogue rows the row reads: element n is the line of record
  // (first record of the key) + n - 1, from the first of these whose table
  // holds that record. The system setup group reads one line per row.
  std::array<cat::Id, 2> lines{};
  uint8_t line_count = 1;
  Elements elements;
  Kind kind = Kind::Skip;
  bool form_e = false;     // read only from a form E text, though the exporter writes it for both forms
  bool any_order = false;  // the run's lines may stand in any order
  bool by_element = false; // zone check paired with the kept line of its own element
  // The word is also stored where the catalogue row keeps a copy of it (its
  // `also` column; for a zone check, the kept inputs row's), as the own
  // layout stores it. Other rows leave the copies alone.
  bool copy = false;
};

// A row of a sequence table: its columns and its texts. Tables are written
// with RowDef rows (texts as string views); the importer reads the compiled
// Row rows, whose texts are Text places (catalogue/text_pool.h).
template <class S>
struct RowT : RowColumns {
  ChoiceTableT<S> choice;  // Choice, MaskBit and VcEnable rows

  template <class F>
  constexpr void each_text(F&& visit) const {
    choice.each_text(visit);
  }
  template <class F>
  constexpr auto with_texts(F&& text) const {
    RowT<decltype(text(choice.texts[0].text))> r;
    static_cast<RowColumns&>(r) = *this;
    r.choice = choice.with_texts(text);
    return r;
  }

  constexpr RowT fe() const { RowT r = *this; r.form_e = true; return r; }
  constexpr RowT in_any_order() const { RowT r = *this; r.any_order = true; return r; }
  constexpr RowT paired_by_element() const { RowT r = *this; r.by_element = true; return r; }
  constexpr RowT plus(cat::Id next_table) const {
    RowT r = *this;
    r.lines[r.line_count++] = next_table;
    return r;
  }
  constexpr RowT with_copy() const { RowT r = *this; r.copy = true; return r; }
  constexpr RowT with(const ChoiceTableT<S>& t) const { RowT r = *this; r.choice = t; return r; }
};

using RowDef = RowT<std::string_view>;
using Row = RowT<Text>;

constexpr RowDef R(cat::Id line, Elements e, Kind kind) {
  RowDef r;
  r.lines[0] = line;
  r.elements = e;
  r.kind = kind;
  return r;
}

// What a group does besides its lines.
enum class Extra : uint8_t {
  None,
  SharedWord,        // the word the key's elements share (cat::shared_word_of: the 27TN block
                     // enables, the 59 voltage selection, the XPRL timer modes): cleared first,
                     // the first record's copied to the others at the end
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

// Where the line of one element of a row stands in the catalogue: the
// group's index in cat::export_groups(), the line's index in the group, and
// the record (-1 for header lines).
struct RefPlace {
  int16_t group = -1;
  int16_t line = -1;
  int16_t record = -1;
};

// The place of element n of row r, worked out when the program is compiled:
// a row whose catalogue rows do not hold the element does not compile.
constexpr RefPlace element_place(const RowDef& r, int n) {
  const auto& groups = cat::kGroupIndex;
  const cat::RowPlace first = cat::place_of(r.lines[0]);
  const std::string_view key = groups[first.group].key;
  if (groups[first.group].columns.first_record < 0) {
    if (r.line_count != 1 || r.elements.count != 1) throw "a system setup row reads one line";
    return {first.group, first.line, -1};
  }
  int key_first = -1;
  for (const cat::GroupIndexEntry& g : groups) {
    if (g.key == key && (key_first < 0 || g.columns.first_record < key_first)) key_first = g.columns.first_record;
  }
  const int record = key_first + n - 1;
  for (size_t i = 0; i < r.line_count; ++i) {
    const cat::RowPlace p = cat::place_of(r.lines[i]);
    const cat::GroupColumns& c = groups[p.group].columns;
    if (groups[p.group].key != key) throw "a TRELAY row reads lines of two keys";
    if (record >= c.first_record && record < c.first_record + c.count) {
      return {p.group, p.line, static_cast<int16_t>(record)};
    }
  }
  throw "a TRELAY row reads an element that its catalogue rows do not hold";
}

// The places of every element of every row, in reading order.
std::span<const RefPlace> ref_places();

// The setting names the importer expects, in reading order, for a text of
// the given form with or without the extended system lines (heading not
// included). Lines that depend on a stored value are included.
std::vector<std::string> expected_names(Form form, bool ext_sys);

}  // namespace setxfer::trelay
