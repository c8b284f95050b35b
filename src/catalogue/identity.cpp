// Settings by one identity; see identity.h.
//
// The table is made once, on first use, in three passes over the catalogue:
// each setting's name pieces, then the count of repeated names, then every
// text written into one block.
#include "catalogue/identity.h"

#include <algorithm>

#include "catalogue/catalogue.h"
#include "codecs/numfmt.h"
#include "formats/text_layout.h"

namespace setxfer::cat {
namespace {

// A setting before its texts are written: its place, its name pieces (blanks
// at either end left out) and the element number that follows them (0:
// none).
struct Draft {
  uint8_t group;
  uint8_t element;
  uint8_t row;
  std::string_view key;
  std::string_view name;
  std::string_view alt;
  int number;
  uint64_t hash = 0;  // of the key and the name, letter case not counted (nor bit 5 of any byte)
  int times = 1;      // this name's place among the key's settings of that name
};

uint64_t hash_of(const Draft& d) {
  uint64_t h = 1469598103934665603ULL;
  const auto add = [&](char c) { h = (h ^ (static_cast<uint8_t>(c) | 0x20U)) * 1099511628211ULL; };
  for (char c : d.key) add(c);
  add('\0');
  for (char c : d.name) add(c);
  add('\0');
  h ^= static_cast<uint64_t>(d.number + 1);
  return h;
}

bool same_draft_name(const Draft& a, const Draft& b) {
  return a.key == b.key && a.number == b.number && same_letters(a.name, b.name);
}

struct Index {
  std::string texts;                // every id, name and alt, one after another
  std::vector<Setting> all;
  std::vector<size_t> group_start;  // flat row index of each group's first element
  std::vector<uint16_t> of_flat;    // flat (group, element, row) -> setting
};

// Made once and kept to the end of the process (not taken apart at exit).
const Index& index() {
  static const Index& ix = *[] {
    auto* made = new Index;
    Index& x = *made;
    const std::span<const Group> groups = export_groups();
    size_t flat = 0;
    for (const Group& g : groups) {
      x.group_start.push_back(flat);
      flat += static_cast<size_t>(g.count) * g.lines.size();
    }
    x.of_flat.assign(flat, 0);
    std::vector<Draft> drafts;
    drafts.reserve(flat);
    for (size_t gi = 0; gi < groups.size(); ++gi) {
      const Group& g = groups[gi];
      for (int k = 0; k < g.count; ++k) {
        for (size_t row = 0; row < g.lines.size(); ++row) {
          const size_t at = x.group_start[gi] + static_cast<size_t>(k) * g.lines.size() + row;
          const Line& l = g.lines[row];
          if (l.alternative < 0) {  // the second row of a pair: the first's setting
            x.of_flat[at] = x.of_flat[at - 1];
            continue;
          }
          // Rows for the first element alone, or for all but the first, are
          // no setting of the others.
          if ((l.cond == Cond::First && k > 0) || (l.cond == Cond::Later && k == 0)) continue;
          x.of_flat[at] = static_cast<uint16_t>(drafts.size());
          drafts.push_back(Draft{static_cast<uint8_t>(gi), static_cast<uint8_t>(k), static_cast<uint8_t>(row),
                                 g.key.view(), trim_blanks(l.name().view()), trim_blanks(l.alt_name().view()),
                                 g.numbered && l.suffix ? g.first_number + k : -1});
          drafts.back().hash = hash_of(drafts.back());
        }
      }
    }
    // Names that stand more than once in a key: the later ones counted, by
    // a table of the last setting of each name (open addressing on the hash).
    size_t slots = 1;
    while (slots < 2 * drafts.size()) slots *= 2;
    constexpr uint16_t kFree = UINT16_MAX;
    std::vector<uint16_t> last(slots, kFree);
    for (size_t i = 0; i < drafts.size(); ++i) {
      Draft& d = drafts[i];
      for (size_t at = d.hash & (slots - 1);; at = (at + 1) & (slots - 1)) {
        if (last[at] == kFree) {
          last[at] = static_cast<uint16_t>(i);
          break;
        }
        if (same_draft_name(drafts[last[at]], d)) {
          d.times = drafts[last[at]].times + 1;
          last[at] = static_cast<uint16_t>(i);
          break;
        }
      }
    }
    // The texts, in one block that is not moved once written.
    size_t room = 0;
    for (const Draft& d : drafts) room += 2 * d.key.size() + 3 * d.name.size() + d.alt.size() + 32;
    x.texts.reserve(room);
    const auto name_of = [&](std::string_view piece, int number) {
      x.texts += piece;
      if (number >= 0) {
        x.texts += ' ';
        append_int(x.texts, number);
      }
    };
    x.all.reserve(drafts.size());
    for (const Draft& d : drafts) {
      const size_t from = x.texts.size();
      x.texts += d.key;
      x.texts += ':';
      name_of(d.name, d.number);
      const size_t name_end = x.texts.size();
      if (d.times > 1) {
        x.texts += '#';
        append_int(x.texts, d.times);
      }
      const std::string_view all(x.texts);
      Setting s{d.group, d.element, d.row, all.substr(from, x.texts.size() - from),
                all.substr(from + d.key.size() + 1, name_end - from - d.key.size() - 1), {}};
      if (!d.alt.empty()) {
        const size_t alt_from = x.texts.size();
        name_of(d.alt, d.number);
        s.alt = std::string_view(x.texts).substr(alt_from);
      }
      x.all.push_back(s);
    }
    return made;
  }();
  return ix;
}

std::string_view id_name(std::string_view id) { return id.substr(id.find(':') + 1); }

}  // namespace

std::span<const Setting> settings() { return index().all; }

size_t setting_index(size_t group, int k, size_t row) {
  const Index& x = index();
  return x.of_flat[x.group_start[group] + static_cast<size_t>(k) * export_groups()[group].lines.size() + row];
}

size_t setting_with_id(std::string_view id) {
  // The identities in order, made when first asked for.
  static const std::vector<std::pair<std::string_view, size_t>> by_id = [] {
    const std::span<const Setting> all = settings();
    std::vector<std::pair<std::string_view, size_t>> v;
    v.reserve(all.size());
    for (size_t i = 0; i < all.size(); ++i) v.emplace_back(all[i].id, i);
    std::sort(v.begin(), v.end());
    return v;
  }();
  const auto it = std::lower_bound(by_id.begin(), by_id.end(), id,
                                   [](const std::pair<std::string_view, size_t>& e, std::string_view v) { return e.first < v; });
  return it == by_id.end() || it->first != id ? std::string_view::npos : it->second;
}

std::vector<size_t> settings_named(std::string_view key, std::string_view name) {
  const Index& x = index();
  const std::span<const Group> groups = export_groups();
  std::vector<size_t> found;
  for (size_t i = 0; i < x.all.size(); ++i) {
    const Setting& s = x.all[i];
    if (!same_name(groups[s.group].key.view(), key)) continue;
    if (same_name(name, s.name) || (!s.alt.empty() && same_name(name, s.alt)) || same_name(name, id_name(s.id))) {
      found.push_back(i);
    }
  }
  // A name that is also an identity's own ("...#2") names that one alone.
  for (size_t i : found) {
    const std::string_view id = x.all[i].id;
    if (id.find('#') != std::string_view::npos && same_name(name, id_name(id))) return {i};
  }
  return found;
}

}  // namespace setxfer::cat
