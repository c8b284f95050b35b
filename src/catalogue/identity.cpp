// Settings by one identity; see identity.h.
//
// The table is worked out from the catalogue's rows when the program is
// compiled, in three passes: each setting's name pieces, then the count of
// repeated names, then every text written into one character array. Its
// rows hold places in that array, not pointers, so that they stay shared,
// read-only pages of the program that no process has to fill.
#include "catalogue/identity.h"

#include <array>

#include "catalogue/catalogue.h"
#include "catalogue/definitions.h"
#include "formats/text_layout.h"

namespace setxfer::cat {
namespace {

// A setting before its texts are written: its place, its name pieces (blanks
// at either end left out) and the element number that follows them (-1:
// none).
struct Draft {
  uint8_t group = 0;
  uint8_t element = 0;
  uint8_t row = 0;
  uint8_t run = 0;  // which run of groups of one key
  std::string_view key;
  std::string_view name;
  std::string_view alt;
  int number = -1;
  int times = 1;  // this name's place among the key's settings of that name
};

// Calls visit(flat, draft) for each row of each element in export order,
// flat counting them from 0; draft is null for a row that is no setting of
// its own: the second row of a pair (second_of_pair), a row the element
// does not have.
template <class F>
constexpr void each_row(F&& visit) {
  size_t flat = 0;
  for (size_t gi = 0; gi < kGroupDefs.size(); ++gi) {
    const GroupDef& g = kGroupDefs[gi];
    for (int k = 0; k < g.count; ++k) {
      for (size_t row = 0; row < g.lines.size(); ++row, ++flat) {
        const LineDef& l = g.lines[row];
        // The second row of a pair is the first's setting; rows for the
        // first element alone, or for all but the first, are no setting of
        // the others.
        const bool own = l.alternative >= 0 && !(l.cond == Cond::First && k > 0) && !(l.cond == Cond::Later && k == 0);
        if (!own) {
          visit(flat, static_cast<const Draft*>(nullptr), l.alternative < 0);
          continue;
        }
        Draft d;
        d.group = static_cast<uint8_t>(gi);
        d.element = static_cast<uint8_t>(k);
        d.row = static_cast<uint8_t>(row);
        d.key = g.key;
        d.name = trim_blanks(l.texts[LineDef::kName]);
        d.alt = trim_blanks(l.texts[LineDef::kAltName]);
        d.number = takes_element_number(g, l) ? element_number(g, k) : -1;
        visit(flat, &d, false);
      }
    }
  }
}

constexpr size_t kFlatRows = [] {
  size_t n = 0;
  each_row([&n](size_t, const Draft*, bool) { ++n; });
  return n;
}();
constexpr size_t kSettingCount = [] {
  size_t n = 0;
  each_row([&n](size_t, const Draft* d, bool) { n += d ? 1 : 0; });
  return n;
}();

constexpr bool same_letters_ct(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
    if (x != y) return false;
  }
  return true;
}

// Every setting's draft, with the count of names that stand more than once
// in a key. The groups of a key follow each other, so the earlier settings
// of a name are looked for among the key's own.
constexpr std::array<Draft, kSettingCount> kDrafts = [] {
  std::array<Draft, kSettingCount> out{};
  size_t n = 0;
  std::array<uint8_t, kGroupCount> run{};
  for (size_t i = 1; i < kGroupDefs.size(); ++i) {
    const bool same_key = kGroupDefs[i - 1].key == kGroupDefs[i].key;
    run[i] = static_cast<uint8_t>(run[i - 1] + (same_key ? 0 : 1));
    if (same_key) continue;
    for (size_t j = 0; j + 1 < i; ++j) {
      if (kGroupDefs[j].key == kGroupDefs[i].key) throw "identity: the groups of a key follow each other";
    }
  }
  each_row([&](size_t, const Draft* d, bool) {
    if (!d) return;
    out[n] = *d;
    out[n++].run = run[d->group];
  });
  // The last setting of each name so far, by a hash of the key's run, the
  // element number and the name without regard to letter case (open
  // addressing).
  constexpr size_t kSlots = [] {
    size_t slots = 1;
    while (slots < 2 * kSettingCount) slots *= 2;
    return slots;
  }();
  std::array<uint16_t, kSlots> last{};  // setting + 1; 0: free
  for (size_t i = 0; i < out.size(); ++i) {
    Draft& d = out[i];
    uint32_t h = (2166136261U ^ d.run) * 16777619U;
    h = (h ^ static_cast<uint32_t>(d.number + 1)) * 16777619U;
    for (char c : d.name) h = (h ^ (static_cast<uint8_t>(c) | 0x20U)) * 16777619U;
    for (size_t at = h & (kSlots - 1);; at = (at + 1) & (kSlots - 1)) {
      if (last[at] == 0) {
        last[at] = static_cast<uint16_t>(i + 1);
        break;
      }
      const Draft& e = out[last[at] - 1U];
      if (e.run == d.run && e.number == d.number && same_letters_ct(e.name, d.name)) {
        d.times = e.times + 1;
        last[at] = static_cast<uint16_t>(i + 1);
        break;
      }
    }
  }
  return out;
}();

// The decimal digits of a number from 0.
constexpr size_t digits(int v) {
  size_t n = 1;
  while (v >= 10) v /= 10, ++n;
  return n;
}

// The characters of every setting's texts: its identity (its name within
// it) and, where it has one, the other forms' name.
constexpr size_t kIdentityChars = [] {
  size_t n = 0;
  for (const Draft& d : kDrafts) {
    const size_t number = d.number >= 0 ? 1 + digits(d.number) : 0;
    n += d.key.size() + 1 + d.name.size() + number + (d.times > 1 ? 1 + digits(d.times) : 0);
    if (!d.alt.empty()) n += d.alt.size() + number;
  }
  return n;
}();

// The hash of an identity, for the table of identities below.
constexpr uint32_t id_hash(std::string_view id) {
  uint32_t h = 2166136261U;
  for (char c : id) h = (h ^ static_cast<uint8_t>(c)) * 16777619U;
  return h;
}

constexpr size_t kIdSlots = [] {
  size_t slots = 1;
  while (slots < 2 * kSettingCount) slots *= 2;
  return slots;
}();
constexpr uint16_t kFreeSlot = UINT16_MAX;

struct Index {
  std::array<char, kIdentityChars> chars{};
  std::array<Setting, kSettingCount> all{};
  std::array<uint16_t, kGroupCount> group_start{};  // flat row index of each group's first element
  std::array<uint16_t, kFlatRows> of_flat{};        // flat (group, element, row) -> setting
  std::array<uint16_t, kIdSlots> by_id{};           // settings by the hash of their identity (open addressing)
};

constexpr Index make_index() {
  static_assert(kSettingCount < kFreeSlot && kFlatRows <= UINT16_MAX && kIdentityChars <= UINT16_MAX);
  Index x;
  size_t used = 0;
  const auto put = [&](std::string_view s) {
    for (char c : s) x.chars[used++] = c;
  };
  const auto put_number = [&](int v) {
    char buf[12]{};
    size_t n = 0;
    do {
      buf[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v > 0);
    while (n > 0) x.chars[used++] = buf[--n];
  };
  const auto text = [&](size_t from, size_t to) {
    Text t;
    t.pool = PoolId::Identity;
    if (to == from) return t;
    if (to - from > 255) throw "identity: a text does not fit";
    t.off = static_cast<uint16_t>(from);
    t.len = static_cast<uint8_t>(to - from);
    return t;
  };
  const auto name_of = [&](std::string_view piece, int number) {
    put(piece);
    if (number >= 0) {
      x.chars[used++] = ' ';
      put_number(number);
    }
  };
  for (size_t i = 0; i < kDrafts.size(); ++i) {
    const Draft& d = kDrafts[i];
    Setting& s = x.all[i];
    s.group = d.group;
    s.element = d.element;
    s.row = d.row;
    const size_t from = used;
    put(d.key);
    x.chars[used++] = ':';
    const size_t name_from = used;
    name_of(d.name, d.number);
    s.name = text(name_from, used);
    if (d.times > 1) {
      x.chars[used++] = '#';
      put_number(d.times);
    }
    s.id = text(from, used);
    const std::string_view id(x.chars.data() + from, used - from);
    for (size_t at = id_hash(id) & (kIdSlots - 1);; at = (at + 1) & (kIdSlots - 1)) {
      if (x.by_id[at] == 0) {
        x.by_id[at] = static_cast<uint16_t>(i + 1);  // 0 marks a free slot while the table is filled
        break;
      }
    }
    if (!d.alt.empty()) {
      const size_t alt_from = used;
      name_of(d.alt, d.number);
      s.alt = text(alt_from, used);
    }
  }
  if (used != kIdentityChars) throw "identity: the texts do not fill their array";
  for (uint16_t& slot : x.by_id) slot = slot == 0 ? kFreeSlot : static_cast<uint16_t>(slot - 1);
  size_t flat = 0;
  for (size_t gi = 0; gi < kGroupDefs.size(); ++gi) {
    x.group_start[gi] = static_cast<uint16_t>(flat);
    flat += static_cast<size_t>(kGroupDefs[gi].count) * kGroupDefs[gi].lines.size();
  }
  size_t setting = 0;
  each_row([&](size_t at, const Draft* d, bool second_of_pair) {
    if (d) {
      x.of_flat[at] = static_cast<uint16_t>(setting++);
    } else if (second_of_pair) {
      x.of_flat[at] = x.of_flat[at - 1];
    }
  });
  return x;
}

constexpr Index kIndex = make_index();

std::string_view id_name(std::string_view id) { return id.substr(id.find(':') + 1); }

}  // namespace

std::span<const Setting> settings() { return kIndex.all; }

size_t setting_index(size_t group, int k, size_t row) {
  return kIndex.of_flat[kIndex.group_start[group] + static_cast<size_t>(k) * export_groups()[group].lines.size() + row];
}

size_t setting_with_id(std::string_view id) {
  for (size_t at = id_hash(id) & (kIdSlots - 1);; at = (at + 1) & (kIdSlots - 1)) {
    const uint16_t s = kIndex.by_id[at];
    if (s == kFreeSlot) return std::string_view::npos;
    if (kIndex.all[s].id.view() == id) return s;
  }
}

std::vector<size_t> settings_named(std::string_view key, std::string_view name) {
  const std::span<const Group> groups = export_groups();
  std::vector<size_t> found;
  for (size_t i = 0; i < kIndex.all.size(); ++i) {
    const Setting& s = kIndex.all[i];
    if (!same_name(groups[s.group].key.view(), key)) continue;
    if (same_name(name, s.name) || (!s.alt.empty() && same_name(name, s.alt)) || same_name(name, id_name(s.id))) {
      found.push_back(i);
    }
  }
  // A name that is also an identity's own ("...#2") names that one alone.
  for (size_t i : found) {
    const std::string_view id = kIndex.all[i].id;
    if (id.find('#') != std::string_view::npos && same_name(name, id_name(id))) return {i};
  }
  return found;
}

}  // namespace setxfer::cat

const char* const setxfer::kPoolCharsIdentity = setxfer::cat::kIndex.chars.data();
