// Setting comparison; see compare.h.
#include "compare/compare.h"

#include <algorithm>

#include "export/export.h"
#include "formats/text_layout.h"

namespace setxfer {
namespace {

// A value as a person reads it: the COMMENT field ends at its first zero
// byte, and bytes that do not print are shown as \xNN.
std::string shown(std::string_view v) {
  const size_t nul = v.find('\0');
  if (nul != std::string_view::npos) v = v.substr(0, nul);
  if (std::none_of(v.begin(), v.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
    return std::string(v);
  }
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

}  // namespace

Comparison compare_settings(std::string_view a, std::string_view b) {
  Comparison c;
  c.diffs.reserve(64);
  const SettingsComparison walk = compare_setting_lines(a, b, [&](const SettingLine* la, const SettingLine* lb) {
    const SettingLine& l = la ? *la : *lb;
    SettingDiff d;
    d.number = std::string(l.number);
    d.key = std::string(l.key);
    d.name = std::string(trim_blanks(l.name));
    d.unit = std::string(l.unit);
    if (la) d.value_a = shown(la->value);
    if (lb) d.value_b = shown(lb->value);
    d.only_a = lb == nullptr;
    d.only_b = la == nullptr;
    c.diffs.push_back(std::move(d));
  });
  c.ok = walk.ok;
  c.error = walk.error;
  c.error_side = walk.error_side;
  c.settings = walk.settings;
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
