// Resolved lines of the TRELAY sequence: which catalogue line each element
// of each row reads, and the name the importer checks for it.
//
// A row names its lines by key and name piece; finding the catalogue line of
// each element takes a search over the catalogue (trelay_resolve.cpp). That
// search runs when the program is built: the tool setxfer-trelay-refs writes
// every element's place in the catalogue into trelay_refs.inc, which the
// importer compiles in (ref_places()), so that an import starts reading at
// once.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "formats/text_layout.h"
#include "import/trelay_sequences.h"

namespace setxfer::trelay {

// Where an element's line stands: the group's index in cat::export_groups(),
// the line's index in the group, and the record (-1 for header lines).
// group -1: the catalogue has no such line.
struct RefPlace {
  int16_t group = -1;
  int16_t line = -1;
  int16_t record = -1;
  bool slow_check = false;  // the name holds a comma, or the key a comma or '=' (Ref::slow_check)
};

// The places of every element of every row, in reading order, found by the
// search (for the build tool and the tests).
std::vector<RefPlace> resolve_places();

// The same places as compiled into the importer.
std::span<const RefPlace> ref_places();

// The decimal digits of v, as std::to_chars writes them; out holds 12.
inline size_t put_number(char* out, int v) {
  if (v >= 0 && v < 10) {
    out[0] = static_cast<char>('0' + v);
    return 1;
  }
  if (v >= 10 && v < 100) {
    out[0] = static_cast<char>('0' + v / 10);
    out[1] = static_cast<char>('0' + v % 10);
    return 2;
  }
  return static_cast<size_t>(std::to_chars(out, out + 12, v).ptr - out);
}

// A resolved line: the catalogue line of one element, its record, and its
// name as the exporter writes it, held as the catalogue's name and the
// element number after it (if the name takes one). `base`, a blank when
// `blank` and `number` are that name without blanks at either end: the form
// the name checks compare with.
struct Ref {
  const cat::Group* group = nullptr;
  const cat::Line* line = nullptr;
  int record = -1;
  bool numbered = false;  // the element number follows the catalogue's name
  bool blank = false;
  bool slow_check = false;  // the name holds a comma, or the key a comma or '=': no quick name check

  uint8_t digits = 0;
  std::array<char, 12> number{};
  std::string_view base;

  std::string_view element_number() const { return {number.data(), digits}; }
  // The name as the exporter writes it; empty for a row element without a
  // catalogue line.
  std::string name() const {
    if (line == nullptr) return {};
    std::string n(line->name);
    if (numbered) {
      n += ' ';
      n += element_number();
    }
    return n;
  }
  bool name_empty() const { return line == nullptr || (line->name.empty() && !numbered); }
  // Whether a name without blanks at either end is this one, letter case aside.
  bool named(std::string_view t) const {
    const size_t b = base.size();
    if (t.size() != b + (blank ? 1 : 0) + digits) return false;
    if (!same_letters(t.substr(0, b), base)) return false;
    if (blank && t[b] != ' ') return false;
    const char* d = t.data() + b + (blank ? 1 : 0);
    for (size_t i = 0; i < digits; ++i) {
      if (d[i] != number[i]) return false;
    }
    return true;
  }
};

// Sets every member of ref but `number` past `digits`.
inline void set_line(Ref& ref, const cat::Group& g, const cat::Line& l, int k, int record, bool slow_check) {
  ref.group = &g;
  ref.line = &l;
  ref.record = record;
  ref.numbered = g.numbered && l.suffix;
  ref.blank = false;
  ref.slow_check = slow_check;
  ref.digits = 0;
  if (!ref.numbered) {
    ref.base = names::trimmed(l.name);
    return;
  }
  ref.digits = static_cast<uint8_t>(put_number(ref.number.data(), g.first_number + k));
  // Blanks before the number stay in the name; blanks before the name do not.
  ref.base = names::trimmed(l.name);
  if (!ref.base.empty()) {
    ref.base = std::string_view(ref.base.data(), static_cast<size_t>(l.name.data() + l.name.size() - ref.base.data()));
    ref.blank = true;
  }
}

// The Ref of a place among `groups` (cat::export_groups()); group stays
// nullptr for a place without a line.
inline void set_place(Ref& ref, const RefPlace& p, std::span<const cat::Group> groups = cat::export_groups()) {
  if (p.group < 0) {
    ref = Ref{};
    return;
  }
  const cat::Group& g = groups[static_cast<size_t>(p.group)];
  set_line(ref, g, g.lines[static_cast<size_t>(p.line)], p.record < 0 ? 0 : p.record - g.first_record, p.record,
           p.slow_check);
}

}  // namespace setxfer::trelay
