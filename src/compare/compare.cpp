// Setting comparison; see compare.h.
#include "compare/compare.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

#include "export/export.h"
#include "formats/text_layout.h"

namespace setxfer {
namespace {

// A setting line of one side; its texts live in the side's arena.
struct Entry {
  size_t group;
  int element;
  size_t row;
  uint32_t at;  // number, name and value, one after the other, in the arena
  uint16_t number_len;
  uint16_t name_len;
  uint32_t value_len;
  std::string_view key;
  std::string_view unit;
};

struct Side {
  std::vector<Entry> entries;
  std::string arena;

  std::string_view number(const Entry& e) const { return std::string_view(arena).substr(e.at, e.number_len); }
  std::string_view name(const Entry& e) const {
    return trim_blanks(std::string_view(arena).substr(e.at + e.number_len, e.name_len));
  }
  std::string_view value(const Entry& e) const {
    return std::string_view(arena).substr(e.at + e.number_len + e.name_len, e.value_len);
  }
};

bool before(const Entry& a, const Entry& b) {
  return std::tie(a.group, a.element, a.row) < std::tie(b.group, b.element, b.row);
}

// A value as a person reads it: the COMMENT field ends at its first zero
// byte, and bytes that do not print are shown as \xNN.
std::string shown(std::string_view v) {
  const size_t nul = v.find('\0');
  if (nul != std::string_view::npos) v = v.substr(0, nul);
  std::string out;
  for (char c : v) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// Values compare as they are shown: the COMMENT up to its first zero byte.
std::string_view compared(std::string_view v) { return v.substr(0, v.find('\0')); }

bool read_side(std::string_view file, Side& side, std::string& error) {
  side.entries.reserve(900);
  side.arena.reserve(64 * 1024);
  return for_each_setting_line(
      file,
      [&](const SettingLine& l) {
        if (l.bookkeeping) return;
        const auto at = static_cast<uint32_t>(side.arena.size());
        side.arena += l.number;
        side.arena += l.name;
        side.arena += l.value;
        side.entries.push_back(Entry{l.group, l.element, l.row, at, static_cast<uint16_t>(l.number.size()),
                                     static_cast<uint16_t>(l.name.size()), static_cast<uint32_t>(l.value.size()),
                                     l.key, l.unit});
      },
      &error);
}

SettingDiff diff_of(const Side& s, const Entry& e) {
  SettingDiff d;
  d.number = std::string(s.number(e));
  d.key = std::string(e.key);
  d.name = std::string(s.name(e));
  d.unit = std::string(e.unit);
  return d;
}

}  // namespace

Comparison compare_settings(std::string_view a, std::string_view b) {
  Comparison c;
  Side sa;
  Side sb;
  if (!read_side(a, sa, c.error)) {
    c.error_side = 1;
    return c;
  }
  if (!read_side(b, sb, c.error)) {
    c.error_side = 2;
    return c;
  }
  // Both walks follow the catalogue order, so one merge pairs the settings.
  const auto& ea = sa.entries;
  const auto& eb = sb.entries;
  size_t i = 0;
  size_t j = 0;
  while (i < ea.size() || j < eb.size()) {
    ++c.settings;
    if (j == eb.size() || (i < ea.size() && before(ea[i], eb[j]))) {
      SettingDiff d = diff_of(sa, ea[i]);
      d.value_a = shown(sa.value(ea[i++]));
      d.only_a = true;
      c.diffs.push_back(std::move(d));
    } else if (i == ea.size() || before(eb[j], ea[i])) {
      SettingDiff d = diff_of(sb, eb[j]);
      d.value_b = shown(sb.value(eb[j++]));
      d.only_b = true;
      c.diffs.push_back(std::move(d));
    } else {
      const Entry& x = ea[i++];
      const Entry& y = eb[j++];
      if (compared(sa.value(x)) != compared(sb.value(y))) {
        SettingDiff d = diff_of(sa, x);
        d.value_a = shown(sa.value(x));
        d.value_b = shown(sb.value(y));
        c.diffs.push_back(std::move(d));
      }
    }
  }
  c.ok = true;
  return c;
}

std::string format_comparison(const Comparison& c, std::string_view name_a, std::string_view name_b) {
  struct Row {
    std::string cells[6];
  };
  std::vector<Row> rows;
  rows.push_back({{"number", "key", "setting", std::string(name_a), std::string(name_b), "unit"}});
  for (const SettingDiff& d : c.diffs) {
    rows.push_back({{d.number, d.key, d.name, d.only_b ? "(not carried)" : d.value_a,
                     d.only_a ? "(not carried)" : d.value_b, d.unit}});
  }
  size_t width[6] = {};
  for (const Row& r : rows) {
    for (int i = 0; i < 6; ++i) width[i] = std::max(width[i], r.cells[i].size());
  }
  std::string out;
  if (!c.diffs.empty()) {
    for (const Row& r : rows) {
      std::string line;
      for (int i = 0; i < 6; ++i) {
        line += r.cells[i];
        if (i < 5) line.append(width[i] - r.cells[i].size() + 2, ' ');
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line;
      out += '\n';
    }
  }
  out += std::to_string(c.diffs.size()) + " of " + std::to_string(c.settings) + " settings differ.\n";
  return out;
}

}  // namespace setxfer
