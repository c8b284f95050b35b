// See identity_reference.h. Each setting is a row written for one element
// (the second row of a pair is the first's setting); its identity is
// "KEY:NAME", the element number after the name where the row takes one,
// and "#n" after the n-th setting of a name that stands more than once in
// the key (letter case not counted).
#include "support/identity_reference.h"

#include <string_view>

#include "catalogue/catalogue.h"
#include "formats/text_layout.h"

namespace setxfer::test {

ReferenceIdentities reference_identities() {
  ReferenceIdentities x;
  const auto groups = cat::export_groups();
  size_t flat = 0;
  for (const cat::Group& g : groups) {
    x.group_start.push_back(flat);
    flat += static_cast<size_t>(g.count) * g.lines.size();
  }
  x.of_flat.assign(flat, 0);
  struct Piece {
    std::string_view key;
    std::string name;  // with the element number
  };
  std::vector<Piece> pieces;
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    const cat::Group& g = groups[gi];
    for (int k = 0; k < g.count; ++k) {
      for (size_t row = 0; row < g.lines.size(); ++row) {
        const size_t at = x.group_start[gi] + static_cast<size_t>(k) * g.lines.size() + row;
        const cat::Line& l = g.lines[row];
        if (l.alternative < 0) {
          x.of_flat[at] = x.of_flat[at - 1];
          continue;
        }
        if ((l.cond == cat::Cond::First && k > 0) || (l.cond == cat::Cond::Later && k == 0)) continue;
        // The element number follows the name, and the other forms' name
        // where the row has one.
        const auto with_number = [&](std::string_view piece, bool always) {
          std::string s(trim_blanks(piece));
          if ((always || !s.empty()) && g.numbered && l.suffix) s += " " + std::to_string(g.first_number + k);
          return s;
        };
        ReferenceSetting s;
        s.group = static_cast<uint8_t>(gi);
        s.element = static_cast<uint8_t>(k);
        s.row = static_cast<uint8_t>(row);
        s.name = with_number(l.name().view(), true);
        s.alt = with_number(l.alt_name().view(), false);
        int times = 1;
        for (const Piece& p : pieces) times += p.key == g.key.view() && same_letters(p.name, s.name) ? 1 : 0;
        s.id = std::string(g.key.view()) + ":" + s.name + (times > 1 ? "#" + std::to_string(times) : "");
        pieces.push_back(Piece{g.key.view(), s.name});
        x.of_flat[at] = x.all.size();
        x.all.push_back(std::move(s));
      }
    }
  }
  return x;
}

}  // namespace setxfer::test
