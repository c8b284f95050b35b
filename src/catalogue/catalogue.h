// The settings catalogue: every setting line of the relay-database text, as
// data. One table per group of elements, one row per line, in output order.
//
// The exporter walks the groups and writes each row once per element; the
// own-layout importer walks the same rows and reads each line back. A row
// says where its value lives (a header field, or an offset in the element's
// record), how it is written, its name, range and unit texts, when it is
// written, and, where the importer differs from the plain inverse of the
// export, how it is read back (the `imp` and `also` columns).
//
// The tables are the groups_*.def files: one GROUP per table, one LINE per
// row, each row with its identity (Id below), by which other tables (the
// TRELAY sequence) refer to it. tables.inc includes them in export order;
// catalogue.cpp compiles them once, and export_groups() lists the groups.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "catalogue/text_pool.h"
#include "codecs/lists.h"

namespace setxfer::cat {

// Every row of the catalogue by its identity, in export order. A row keeps
// its identity when its texts change; other tables name a row by it.
enum class Id : uint16_t {
#define LINE(id, ...) id,
#include "catalogue/tables.inc"
};

// The number of rows and of groups.
inline constexpr size_t kRowCount = 0
#define LINE(...) +1
#include "catalogue/tables.inc"
    ;
inline constexpr size_t kGroupCount = 0
#define GROUP(...) +1
#include "catalogue/tables.inc"
    ;

// Range texts that several rows share.
inline constexpr std::string_view kEnaDis = "ENABLED/DISABLED";
inline constexpr std::string_view kEnaDisMisspelt = "ENBALED/DISABLED";  // as the relay database has it
inline constexpr std::string_view kFreq5A = "5000-6700";                 // frequency pickups, 5 A
inline constexpr std::string_view kFreq1A = "4000-5700";                 // and 1 A
inline constexpr std::string_view kSealRange = "1-8160";
inline constexpr std::string_view kSealExtRange = "0-65535";

// How a value is written.
enum class Fmt : uint8_t {
  Num,        // decimal of the field, signed or unsigned as the field says
  WideByte,   // a byte taken as signed, widened to 16 bits, written unsigned
  Scaled,     // field x 10^-scale in fixed notation with `decimals` digits
  Text,       // header text up to its first zero byte, at most `width` characters
  Raw,        // the 255 COMMENT bytes as they stand
  Literal,    // forms[0]; nothing is read
  Choice,     // one of forms[], chosen by `test`
  Enable,     // bit 7: "Enabled" / "Disabled"
  Inputs,     // the lists of ListKind (codecs/lists.h)
  Outputs,
  ExtInputs,
  ExtOutputs,
  Initiate,
  InputCond,
  Curve,      // curve name of the code; no line for codes outside 1 to 11
  InitFunc,   // XPRL initiating-function list of the five words from the offset
};

// The list a list format writes and reads (Inputs to InputCond), or none.
constexpr std::optional<ListKind> list_kind_of(Fmt f) {
  switch (f) {
    case Fmt::Inputs: return ListKind::Inputs;
    case Fmt::Outputs: return ListKind::Outputs;
    case Fmt::ExtInputs: return ListKind::ExtInputs;
    case Fmt::ExtOutputs: return ListKind::ExtOutputs;
    case Fmt::Initiate: return ListKind::Initiate;
    case Fmt::InputCond: return ListKind::InputCond;
    default: return std::nullopt;
  }
}

// How a Choice picks its form. forms[0] is the "set" form: the one that takes
// the row's own name and number (the alternatives `alt_name` and `alt_num`
// go with the other forms).
enum class Test : uint8_t {
  NonZero,     // field not zero: forms[0], else forms[1]
  Bit,         // bit `bit` (+ element index when bit_per_elem) set: forms[0], else forms[1]
  Code21,      // 2: forms[0], 1: forms[1], other: forms[2]
  Eq1,         // 1: forms[0], other: forms[1]
  Code123,     // 1, 2, 3: forms[0..2]; other codes: no line
  Code210,     // 2, 1, 0: forms[0..2]; other codes: no line
  Profile,     // 0: forms[0] ("NA"), other: the number
  EitherNonZero,  // field or field2 not zero: forms[0], else forms[1]
};

// When a line is written.
enum class Cond : uint8_t {
  Always,
  FormE,     // form byte 'E'
  ExtSys,    // fourth EXTIOFLAG character "1"
  VtPos,     // VT configuration code (header byte 518, signed) above 0
  VtNonPos,  // VT configuration code 0 or below
  CurveOk,   // the curve code in field2 is 1 to 11
  First,     // first element of the group only
  Later,     // every element but the first
};

// What the conditions of the rows read of a settings file: its record form,
// whether it writes the extended system lines, its VT configuration code.
struct FileConditions {
  bool form_e = true;
  bool ext_sys = false;
  int vt = 0;
};

// Whether an EXTIOFLAG text (as the file stores it) asks for the extended
// system lines: its fourth character is "1".
constexpr bool ext_sys_of(std::string_view extioflag) { return extioflag.size() >= 4 && extioflag[3] == '1'; }

// Whether a row of condition c is written for element k of a file, for every
// condition but CurveOk, which reads the row's second field (walk::written).
constexpr bool condition_holds(Cond c, const FileConditions& f, int k) {
  switch (c) {
    case Cond::Always:
    case Cond::CurveOk:
      return true;
    case Cond::FormE:
      return f.form_e;
    case Cond::ExtSys:
      return f.ext_sys;
    case Cond::VtPos:
      return f.vt > 0;
    case Cond::VtNonPos:
      return f.vt <= 0;
    case Cond::First:
      return k == 0;
    case Cond::Later:
      return k > 0;
  }
  return true;
}

// Where the own-layout importer's reading differs from the plain inverse of
// the row's format.
enum class Imp : uint8_t {
  Default,      // the inverse of the format (see import/own_layout.cpp)
  Skip,         // read, nothing stored (zone numbers written as texts, bookkeeping bytes)
  Instance,     // the record's instance number: read, the record table's kept
  KeyNumber,    // 21 number lines: key bytes 0 and 1 from the key field, instance from the value
  InputsPlain,  // inputs list with bit 7 clear
  InputsKeep7,  // inputs list into bits 0-6, bit 7 of the field kept (set by an earlier line)
  Phase,        // 25S phase: 'PHASE C' or 'PHASE CA' 2, 'PHASE B' or 'PHASE BC' 1, other 0
};

// Why a row's value may not come back through an export and an import (the
// comparison of a file with its round trip shows only such rows).
enum class Loss : uint8_t {
  None,
  Instance,         // instance numbers come from the record table, not from the text
  CommentByte,      // the importer keeps 254 of the 255 COMMENT bytes
  PlainTail,        // the plain header tail holds fixed bytes where the word would be
  CodeWithoutText,  // a code the line has no text for writes no line and reads back as 0
  VtCode,           // written by the VT configuration code, whose codes above 2 read back as 0
};

// A stored field: header offset, or offset within the element's record.
struct Field {
  uint16_t off = 0;
  uint8_t width = 2;  // bytes: 1, 2 or 4
  bool sgn = true;
  bool header = false;
  // Export reads this record instead of the element's own; the importer
  // always stores into the element's own record.
  int8_t record = -1;
};

// The columns of a row besides its texts.
struct LineColumns {
  Id id{};
  int32_t num10 = 0;      // setting number in tenths: absolute, or offset from the element's base
  int32_t alt_num10 = -1; // number of the other forms; -1: the same
  Fmt fmt = Fmt::Num;
  Field f;
  Field f2;               // second field: condition of CurveOk, second source of EitherNonZero
  int8_t scale = 0;       // Scaled: 1, 2, 3
  int8_t decimals = 0;    // Scaled: digits after the point
  uint8_t width = 0;      // Text: usable characters
  Test test = Test::NonZero;
  uint8_t bit = 0;
  bool bit_per_elem = false;
  Cond cond = Cond::Always;
  bool by_curve = false;  // ranges[0..2] for curve codes 1-4, 5-8, 9-11 of field2
  bool suffix = true;     // element number after the name (in groups that number their lines)
  bool num_plus_elem = false;  // setting number also grows by the element number
  bool num3 = false;      // setting number written with three decimals
  Imp imp = Imp::Default;
  int16_t also = -1;      // importer also stores the value at this record offset
  // A byte the writer fills on its own (checksums, file format, relay type):
  // written, read and not stored, and not a setting (not compared or listed
  // as one).
  bool bookkeeping = false;
  // An identification text of the header (version, relay, date, author,
  // department, company, user lines, comment): it names the file and its
  // maker, not how the relay protects. Left out of the fingerprint and of a
  // comparison that ignores texts.
  bool identification = false;
  // A bookkeeping byte that the writer works out from the rest of the file
  // (HDCHECK, the checksum byte): it changes with every edit, so an import
  // does not compare the line with what the new file gives back.
  bool recomputed = false;
  // A range text that neither as the line's shown value nor as its stored
  // integer can hold any value the field takes (written in yet another
  // unit): an import does not hold values against it.
  bool range_unchecked = false;
  Loss loss = Loss::None;  // besides the instance numbers (loss_of)
  // The row that writes this setting in its place when this one is not
  // written: +1 the next row, -1 the previous (the two 25S phase rows, one
  // for each sign of the VT configuration code); 0 none.
  int8_t alternative = 0;
};

// A row of a table: its columns and its texts. Tables are written with
// LineDef rows (texts as string views, set with the builders below); the
// program reads the compiled Line rows, whose texts are Text places
// (catalogue/text_pool.h).
template <class S>
struct LineT : LineColumns {
  // The row's texts, one array: the name piece (the element number follows)
  // or literal name; the name with the other forms (empty: the same); three
  // ranges ([0] the range, [1] with a 1 A CT if not empty; see by_curve);
  // the unit; three forms (Literal and Choice texts).
  static constexpr size_t kName = 0, kAltName = 1, kRanges = 2, kUnit = 5, kForms = 6, kTexts = 9;
  std::array<S, kTexts> texts{S(), S(), S(), S(), S(), S(), S(), S(), S()};

  constexpr const S& name() const { return texts[kName]; }
  constexpr const S& alt_name() const { return texts[kAltName]; }
  constexpr std::span<const S, 3> ranges() const { return std::span<const S, 3>(texts.data() + kRanges, 3); }
  constexpr const S& unit() const { return texts[kUnit]; }
  constexpr std::span<const S, 3> forms() const { return std::span<const S, 3>(texts.data() + kForms, 3); }

  // The same row with its texts passed through `text` (compiling a table).
  template <class F>
  constexpr auto with_texts(F&& text) const {
    LineT<decltype(text(texts[0]))> l;
    static_cast<LineColumns&>(l) = *this;
    for (size_t i = 0; i < kTexts; ++i) l.texts[i] = text(texts[i]);
    return l;
  }

  // Calls `visit` with each of the row's texts.
  template <class F>
  constexpr void each_text(F&& visit) const {
    for (const S& t : texts) visit(t);
  }

  // Builders, so that a table row reads left to right like the catalogue.
  constexpr LineT is(Id i) const { LineT l = *this; l.id = i; return l; }
  constexpr LineT when(Cond c) const { LineT l = *this; l.cond = c; return l; }
  constexpr LineT form_e() const { return when(Cond::FormE); }
  constexpr LineT r1a(S r) const { LineT l = *this; l.texts[kRanges + 1] = r; return l; }
  constexpr LineT alt(S name_other) const { LineT l = *this; l.texts[kAltName] = name_other; return l; }
  constexpr LineT alt_num(double n) const { LineT l = *this; l.alt_num10 = static_cast<int32_t>(n * 10 + 0.5); return l; }
  constexpr LineT reads(Imp i) const { LineT l = *this; l.imp = i; return l; }
  constexpr LineT as_bookkeeping() const { LineT l = reads(Imp::Skip); l.bookkeeping = true; return l; }
  constexpr LineT identifies() const { LineT l = *this; l.identification = true; return l; }
  constexpr LineT as_recomputed() const { LineT l = as_bookkeeping(); l.recomputed = true; return l; }
  constexpr LineT range_not_checked() const { LineT l = *this; l.range_unchecked = true; return l; }
  constexpr LineT loses(Loss why) const { LineT l = *this; l.loss = why; return l; }
  constexpr LineT or_next() const { LineT l = *this; l.alternative = 1; return l; }
  constexpr LineT or_previous() const { LineT l = *this; l.alternative = -1; return l; }
  constexpr LineT also_at(int off) const { LineT l = *this; l.also = static_cast<int16_t>(off); return l; }
  constexpr LineT no_suffix() const { LineT l = *this; l.suffix = false; return l; }
  constexpr LineT plus_elem() const { LineT l = *this; l.num_plus_elem = true; return l; }
  constexpr LineT three_decimals() const { LineT l = *this; l.num3 = true; return l; }
  constexpr LineT curve_in(int off) const { LineT l = *this; l.f2 = Field{static_cast<uint16_t>(off)}; return l; }
  constexpr LineT range_by_curve(S a, S b, S c) const {
    LineT l = *this;
    l.texts[kRanges] = a;
    l.texts[kRanges + 1] = b;
    l.texts[kRanges + 2] = c;
    l.by_curve = true;
    return l;
  }
};

using LineDef = LineT<std::string_view>;
using Line = LineT<Text>;

// Value descriptions, for the fourth argument of L().
struct Value {
  Fmt fmt = Fmt::Num;
  Field f;
  Field f2;
  int8_t scale = 0;
  int8_t decimals = 0;
  uint8_t width = 0;
  Test test = Test::NonZero;
  uint8_t bit = 0;
  bool bit_per_elem = false;
  std::array<std::string_view, 3> forms{std::string_view(), std::string_view(), std::string_view()};
};

constexpr Field rec(int off, int width = 2, bool sgn = true) {
  Field f;
  f.off = static_cast<uint16_t>(off);
  f.width = static_cast<uint8_t>(width);
  f.sgn = sgn;
  return f;
}
constexpr Field hdr(int off, int width = 1, bool sgn = false) {
  Field f = rec(off, width, sgn);
  f.header = true;
  return f;
}
// A record field read from another record (export only).
constexpr Field other_rec(int record, int off) {
  Field f = rec(off);
  f.record = static_cast<int8_t>(record);
  return f;
}

constexpr Value val(Fmt fmt, Field f) {
  Value v;
  v.fmt = fmt;
  v.f = f;
  return v;
}

// Record values (offset in the element's record; 16-bit words unless said).
constexpr Value num(int off) { return val(Fmt::Num, rec(off)); }
constexpr Value unum(int off) { return val(Fmt::Num, rec(off, 2, false)); }
constexpr Value unum32(int off) { return val(Fmt::Num, rec(off, 4, false)); }
constexpr Value scaled(int off, int scale, int decimals) {
  Value v = val(Fmt::Scaled, rec(off));
  v.scale = static_cast<int8_t>(scale);
  v.decimals = static_cast<int8_t>(decimals);
  return v;
}
constexpr Value uscaled(int off, int scale, int decimals) {
  Value v = scaled(off, scale, decimals);
  v.f.sgn = false;
  return v;
}
constexpr Value choice_code(Test t, int off, std::string_view a, std::string_view b, std::string_view c = {}) {
  Value v = val(Fmt::Choice, rec(off));
  v.test = t;
  v.forms = {a, b, c};
  return v;
}
constexpr Value choice(int off, std::string_view set, std::string_view clear) {
  return choice_code(Test::NonZero, off, set, clear);
}
constexpr Value choice_bit(int off, int bit, std::string_view set, std::string_view clear, bool per_elem = false) {
  Value v = choice_code(Test::Bit, off, set, clear);
  v.f.sgn = false;
  v.bit = static_cast<uint8_t>(bit);
  v.bit_per_elem = per_elem;
  return v;
}
constexpr Value literal(std::string_view text) {
  Value v;
  v.fmt = Fmt::Literal;
  v.forms = {text, {}, {}};
  return v;
}
constexpr Value enable(int off) { return val(Fmt::Enable, rec(off, 2, false)); }
constexpr Value inputs(int off) { return val(Fmt::Inputs, rec(off, 2, false)); }
constexpr Value outputs(int off) { return val(Fmt::Outputs, rec(off, 2, false)); }
constexpr Value ext_inputs(int off) { return val(Fmt::ExtInputs, rec(off, 2, false)); }
constexpr Value ext_outputs(int off) { return val(Fmt::ExtOutputs, rec(off, 2, false)); }
constexpr Value initiate(int off) { return val(Fmt::Initiate, rec(off, 2, false)); }
constexpr Value curve(int off) { return val(Fmt::Curve, rec(off)); }
constexpr Value init_func(int off) { return val(Fmt::InitFunc, rec(off, 2, false)); }

// Header values.
constexpr Value htext(int off, int width) {
  Value v = val(Fmt::Text, hdr(off, width));
  v.width = static_cast<uint8_t>(width);
  return v;
}
constexpr Value hraw(int off) { return val(Fmt::Raw, hdr(off, 255)); }
constexpr Value hnum(int off, int width, bool sgn) { return val(Fmt::Num, hdr(off, width, sgn)); }
constexpr Value hwide(int off) { return val(Fmt::WideByte, hdr(off, 1, false)); }
// The same value taken from another field (a header byte, another record).
constexpr Value at(Value v, Field f) { v.f = f; return v; }
constexpr Value with_second(Value v, Field f2) { v.f2 = f2; return v; }

// A row: setting number (absolute, or offset from the element's base), name,
// range, value, unit. Further columns are set with the Line builders.
constexpr LineDef L(double num, std::string_view name, std::string_view range, const Value& v, std::string_view unit) {
  LineDef l;
  l.num10 = static_cast<int32_t>(num * 10 + (num < 0 ? -0.5 : 0.5));
  l.texts[LineDef::kName] = name;
  l.texts[LineDef::kRanges] = range;
  l.texts[LineDef::kUnit] = unit;
  l.fmt = v.fmt;
  l.f = v.f;
  l.f2 = v.f2;
  l.scale = v.scale;
  l.decimals = v.decimals;
  l.width = v.width;
  l.test = v.test;
  l.bit = v.bit;
  l.bit_per_elem = v.bit_per_elem;
  for (size_t i = 0; i < v.forms.size(); ++i) l.texts[LineDef::kForms + i] = v.forms[i];
  return l;
}

// A group of elements written with one table. Single elements have count 1
// and absolute setting numbers (base 0); looped elements get setting number
// base + step x (k - 1) + row number and, when `numbered`, the element number
// after each name.
struct GroupColumns {
  int first_record = -1;  // -1: the header block
  int count = 1;
  int32_t base10 = 0;
  int32_t step10 = 0;
  bool numbered = false;
  int first_number = 1;   // element number written for the first element
  // A record word that one line per element fills bit by bit and that every
  // record of the key's elements then carries whole (shared_words()); -1
  // none. Stated on each group of the key.
  int shared_word = -1;
};

template <class S, class L>
struct GroupT : GroupColumns {
  S key{};
  std::span<const L> lines;

  constexpr GroupColumns& columns() { return *this; }

  // For compiling the tables (catalogue/text_pool.h).
  constexpr std::span<const L> items() const { return lines; }
  constexpr void set_items(std::span<const L> l) { lines = l; }
  template <class F>
  constexpr void each_text(F&& visit) const { visit(key); }
  template <class F>
  constexpr auto with_texts(F&& text) const {
    using Out = decltype(std::declval<L>().with_texts(text));
    GroupT<decltype(text(key)), Out> g;
    g.columns() = *this;
    g.key = text(key);
    return g;
  }
};

// A group as the tables (the .def files) write it: its key and columns.
constexpr GroupT<std::string_view, LineDef> group(std::string_view key, const GroupColumns& c) {
  GroupT<std::string_view, LineDef> g;
  g.columns() = c;
  g.key = key;
  return g;
}

using GroupDef = GroupT<std::string_view, LineDef>;
using Group = GroupT<Text, Line>;

// Whether the name of row l of group g is followed by the element number (a
// blank, then the number), and that number for element k.
template <class G, class L>
constexpr bool takes_element_number(const G& g, const L& l) {
  return g.numbered && l.suffix;
}
constexpr int element_number(const GroupColumns& g, int k) { return g.first_number + k; }

// Where each row stands: its group's index in export_groups() and its own
// index in the group.
struct RowPlace {
  uint8_t group = 0;
  uint8_t line = 0;
};
inline constexpr std::array<RowPlace, kRowCount> kRowPlaces = [] {
  std::array<RowPlace, kRowCount> p{};
  size_t at = 0;
  int g = -1;
  int l = 0;
#define GROUP(...) ++g, l = 0;
#define LINE(...) p[at++] = {static_cast<uint8_t>(g), static_cast<uint8_t>(l++)};
#include "catalogue/tables.inc"
  return p;
}();
constexpr RowPlace place_of(Id id) { return kRowPlaces[static_cast<size_t>(id)]; }

// Each group's key and columns, in export order, for tables that are worked
// out when the program is compiled (the TRELAY sequence).
struct GroupIndexEntry {
  std::string_view key;
  GroupColumns columns;
};
constexpr std::array<GroupIndexEntry, kGroupCount> group_index() {
  std::array<GroupIndexEntry, kGroupCount> out{};
  size_t at = 0;
#define GROUP(key, ...) out[at++] = {key, GroupColumns{__VA_ARGS__}};
#include "catalogue/tables.inc"
  return out;
}
inline constexpr std::array<GroupIndexEntry, kGroupCount> kGroupIndex = group_index();

// The most setting lines a text can hold: every row once for each element
// of its group (rows read for some elements only counted for all). An
// importer notes at most one line for each.
inline constexpr size_t kMostSettingLines = [] {
  size_t n = 0;
  for (const RowPlace& p : kRowPlaces) n += static_cast<size_t>(kGroupIndex[p.group].columns.count);
  return n;
}();

// The row of an identity and its group.
const Line& row_of(Id id);
const Group& group_of(Id id);

// Record words that one importer line per element fills bit by bit and that
// every record of the key's elements then carries whole (27TN block enables,
// the 59 voltage selection, the XPRL timer modes): the groups' shared_word
// column, gathered by key. The elements of a key lie in consecutive records.
struct SharedWord {
  std::string_view key;  // the elements' function key
  int first_record;
  int count;
  int off;
};
inline constexpr size_t kSharedWordCount = [] {
  size_t n = 0;
  for (size_t i = 0; i < kGroupIndex.size(); ++i) {
    if (kGroupIndex[i].columns.shared_word >= 0 && (i == 0 || kGroupIndex[i - 1].key != kGroupIndex[i].key)) ++n;
  }
  return n;
}();
inline constexpr std::array<SharedWord, kSharedWordCount> kSharedWords = [] {
  std::array<SharedWord, kSharedWordCount> out{};
  size_t n = 0;
  for (size_t i = 0; i < kGroupIndex.size(); ++i) {
    const GroupIndexEntry& g = kGroupIndex[i];
    if (g.columns.shared_word < 0) continue;
    if (i > 0 && kGroupIndex[i - 1].key == g.key) {
      SharedWord& w = out[n - 1];
      if (g.columns.first_record != w.first_record + w.count || g.columns.shared_word != w.off) {
        throw "catalogue: the groups of a shared word follow each other in records and name the same word";
      }
      w.count += g.columns.count;
      continue;
    }
    out[n++] = {g.key, g.columns.first_record, g.columns.count, g.columns.shared_word};
  }
  return out;
}();

// The shared word of the elements of this key, or null.
constexpr const SharedWord* shared_word_of(std::string_view key) {
  for (const SharedWord& w : kSharedWords) {
    if (w.key == key) return &w;
  }
  return nullptr;
}

// Whether the exporter writes the row only for some of its stored values
// (curve and mode codes it has a text for), so that a text may lack it.
constexpr bool written_for_some_values(const Line& l) {
  if (l.cond == Cond::CurveOk || l.fmt == Fmt::Curve) return true;
  return l.fmt == Fmt::Choice && (l.test == Test::Code123 || l.test == Test::Code210);
}

// The row of group g that writes the setting of row `row` in its place, or -1.
template <class G>
constexpr int alternative_row(const G& g, size_t row) {
  const int a = g.lines[row].alternative;
  return a == 0 ? -1 : static_cast<int>(row) + a;
}
// The same row itself, or null.
template <class G>
constexpr const auto* alternative_of(const G& g, size_t row) {
  const int a = alternative_row(g, row);
  return a < 0 ? nullptr : &g.lines[static_cast<size_t>(a)];
}

// The two ends of a range text of two numbers, "LO-HI" or "LO to HI" (a sign
// may stand before LO), as texts; nothing for any other range text.
constexpr std::optional<std::pair<std::string_view, std::string_view>> range_ends(std::string_view range) {
  size_t sep = range.find(" to ");
  size_t skip = 4;
  if (sep == std::string_view::npos) {
    sep = range.find('-', 1);  // after a sign of LO
    skip = 1;
  }
  if (sep == std::string_view::npos) return std::nullopt;
  return std::pair{range.substr(0, sep), range.substr(sep + skip)};
}

// The two numbers of a numeric range text, "LO-HI" or "LO to HI" ("50-140",
// "0.5-6", "-2500 to 2500"), LO not above HI; false for any other range text
// (choices such as "50/60", an empty range).
bool range_numbers(std::string_view range, double& lo, double& hi);

// Why a row's value may not come back, and that reason in words.
constexpr Loss loss_of(const Line& l) { return l.imp == Imp::Instance ? Loss::Instance : l.loss; }
std::string_view loss_reason(Loss why);

// The row that writes the setting line of this key and name (as the
// exporter writes them, element number included), or null. Of two rows of
// one name the first.
const Line* row_named(std::string_view key, std::string_view name);

// All groups in export (and own-layout import) order.
std::span<const Group> export_groups();
// The first of all rows: a row's distance from it is its index in export
// order (kLineDefs), for tables worked out per row when the program is
// compiled.
extern const Line* const kFirstRow;

// The element list: the names (as stored, without the leading blank and the
// trailing comma) of the 80 bits of an initiating-function mask; empty where
// a bit has no element.
extern const std::array<std::string_view, 80> kElementList;

// The text of an initiating-function mask (five words, bit b of the list in
// word b / 16): " NAME, NAME" in double quotes, in list order, or None.
void append_element_list(std::string& out, const std::array<uint16_t, 5>& words);

// The initiating-function mask (as above) of every element-list name found
// anywhere in a text.
std::array<uint16_t, 5> element_names_in(std::string_view text);

// Whether an element-list name stands in one of a row's own texts (its
// group's key, its name, its first range, its unit), by the row's index in
// export order; worked out when the program is compiled for the rows of an
// initiating-function mask, true for every other row. Where none does, a
// line that carries these texts as its fields holds the names its other
// fields hold: no name runs across a field's end (see catalogue.cpp).
bool element_name_in_own_texts(size_t at);

}  // namespace setxfer::cat
