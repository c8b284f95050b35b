// The catalogue lines of the TRELAY sequence as the importer checks them.
//
// Each step of the reading order (trelay_layout.h) reads one catalogue line. A Ref is that line with the name the exporter writes for it,
// kept in the form the importer's name check compares with.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "codecs/numfmt.h"
#include "formats/text_layout.h"
#include "import/trelay_layout.h"

namespace setxfer::trelay {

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

  uint8_t digits = 0;
  std::array<char, 24> number{};
  std::string_view base;

  std::string_view element_number() const { return {number.data(), digits}; }
  // The name as the exporter writes it.
  std::string name() const {
    std::string n(line->name());
    if (numbered) {
      n += ' ';
      n += element_number();
    }
    return n;
  }
  bool name_empty() const { return line->name().empty() && !numbered; }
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

// The Ref of a step.
inline void set_place(Ref& ref, const Step& p) {
  const cat::Group& g = cat::export_groups()[p.group];
  const cat::Line& l = g.lines[p.row];
  ref.group = &g;
  ref.line = &l;
  ref.record = g.first_record < 0 ? -1 : g.first_record + p.k;
  ref.numbered = g.numbered && l.suffix;
  ref.blank = false;
  ref.digits = 0;
  const std::string_view name = l.name();
  ref.base = trim_blanks(name);
  if (!ref.numbered) return;
  const int k = p.k;
  ref.digits = static_cast<uint8_t>(put_int(ref.number.data(), g.first_number + k) - ref.number.data());
  // Blanks before the number stay in the name; blanks before the name do not.
  if (!ref.base.empty()) {
    ref.base = std::string_view(ref.base.data(), static_cast<size_t>(name.data() + name.size() - ref.base.data()));
    ref.blank = true;
  }
}

}  // namespace setxfer::trelay
