// Settings by one identity; see identity.h.
#include "catalogue/identity.h"

#include <map>

#include "catalogue/catalogue.h"
#include "formats/text_layout.h"

namespace setxfer::cat {
namespace {

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return u;
}

struct Index {
  std::vector<Setting> all;
  std::vector<size_t> group_start;  // flat row index of each group's first element
  std::vector<uint16_t> of_flat;    // flat (group, element, row) -> setting
};

const Index& index() {
  static const Index ix = [] {
    Index x;
    const std::span<const Group> groups = export_groups();
    size_t flat = 0;
    for (const Group& g : groups) {
      x.group_start.push_back(flat);
      flat += static_cast<size_t>(g.count) * g.lines.size();
    }
    x.of_flat.assign(flat, 0);
    std::map<std::string, int> seen;  // key and upper-case name -> times seen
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
          const auto full = [&](std::string_view piece) {
            std::string n(trim_blanks(piece));
            if (g.numbered && l.suffix) n += " " + std::to_string(g.first_number + k);
            return n;
          };
          Setting s{static_cast<uint8_t>(gi), static_cast<uint8_t>(k), static_cast<uint8_t>(row), {},
                    full(l.name()), l.alt_name().empty() ? std::string() : full(l.alt_name())};
          const int times = ++seen[std::string(g.key.view()) + '\0' + upper(s.name)];
          s.id = std::string(g.key.view()) + ":" + s.name;
          if (times > 1) s.id += "#" + std::to_string(times);
          x.of_flat[at] = static_cast<uint16_t>(x.all.size());
          x.all.push_back(std::move(s));
        }
      }
    }
    return x;
  }();
  return ix;
}

}  // namespace

std::span<const Setting> settings() { return index().all; }

size_t setting_index(size_t group, int k, size_t row) {
  const Index& x = index();
  return x.of_flat[x.group_start[group] + static_cast<size_t>(k) * export_groups()[group].lines.size() + row];
}

size_t setting_with_id(std::string_view id) {
  static const std::map<std::string, size_t, std::less<>> by_id = [] {
    std::map<std::string, size_t, std::less<>> m;
    const std::span<const Setting> all = settings();
    for (size_t i = 0; i < all.size(); ++i) m.emplace(all[i].id, i);
    return m;
  }();
  const auto it = by_id.find(id);
  return it == by_id.end() ? std::string_view::npos : it->second;
}

std::vector<size_t> settings_named(std::string_view key, std::string_view name) {
  const Index& x = index();
  const std::span<const Group> groups = export_groups();
  std::vector<size_t> found;
  for (size_t i = 0; i < x.all.size(); ++i) {
    const Setting& s = x.all[i];
    if (!same_name(groups[s.group].key.view(), key)) continue;
    const std::string_view id_name = std::string_view(s.id).substr(s.id.find(':') + 1);
    if (same_name(name, s.name) || (!s.alt.empty() && same_name(name, s.alt)) || same_name(name, id_name)) {
      found.push_back(i);
    }
  }
  // A name that is also an identity's own ("...#2") names that one alone.
  for (size_t i : found) {
    const std::string& id = x.all[i].id;
    if (id.find('#') != std::string::npos && same_name(name, std::string_view(id).substr(id.find(':') + 1))) {
      return {i};
    }
  }
  return found;
}

}  // namespace setxfer::cat
