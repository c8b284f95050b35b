// Setting comparison; see compare.h.
#include "compare/compare.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "export/export.h"
#include "formats/text_layout.h"

namespace setxfer {
namespace {

struct Entry {
  std::string number;
  std::string key;
  std::string name;
  std::string value;
  std::string unit;
};

// Identity of a setting line: key, name without regard to case and blanks
// at either end, and which occurrence of that name it is (two breaker
// monitor lines share a name).
using Id = std::tuple<std::string, std::string, int>;

std::string upper_trimmed(std::string_view s) {
  s = trim_blanks(s);
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool bookkeeping(std::string_view key, std::string_view name) {
  if (key != "SS") return false;
  return name == "HDCHECK" || name == "CHECKSUM" || name == "FILEFORMAT" || name == "RELAYType" ||
         name == "TRANS CONNECTION";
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

bool parse_entries(std::string_view text, std::vector<std::pair<Id, Entry>>& out) {
  const auto lines = split_lines(text);
  std::map<std::pair<std::string, std::string>, int> seen;
  for (size_t i = 6; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    // A header text with line feeds in it continues on the next lines.
    std::string joined;
    while (i + 1 < lines.size() && line_name(lines[i + 1]).empty()) {
      if (joined.empty()) joined = line;
      joined += '\n';
      joined += lines[++i];
      line = joined;
    }
    const size_t c1 = line.find(',');
    if (c1 == std::string_view::npos || c1 + 1 >= line.size()) continue;
    const size_t key_end = line.find('\'', c1 + 2);
    if (key_end == std::string_view::npos) continue;
    Entry e;
    e.number = std::string(line.substr(0, c1));
    e.key = std::string(line.substr(c1 + 2, key_end - c1 - 2));
    e.name = std::string(trim_blanks(line_name(line)));
    if (bookkeeping(e.key, e.name)) continue;
    e.value = shown(text_value(line));
    const size_t last_comma = line.rfind(',');
    std::string_view unit = line.substr(last_comma + 1);
    if (unit.size() >= 2 && unit.front() == '\'' && unit.back() == '\'') unit = unit.substr(1, unit.size() - 2);
    e.unit = std::string(unit);
    const std::string norm = upper_trimmed(e.name);
    const int occurrence = seen[{e.key, norm}]++;
    out.emplace_back(Id{e.key, norm, occurrence}, std::move(e));
  }
  return true;
}

}  // namespace

Comparison compare_settings(std::string_view a, std::string_view b) {
  Comparison c;
  const ExportResult ta = export_settings(a);
  if (!ta.ok) {
    c.error = ta.error;
    c.error_side = 1;
    return c;
  }
  const ExportResult tb = export_settings(b);
  if (!tb.ok) {
    c.error = tb.error;
    c.error_side = 2;
    return c;
  }
  std::vector<std::pair<Id, Entry>> ea;
  std::vector<std::pair<Id, Entry>> eb;
  parse_entries(ta.text, ea);
  parse_entries(tb.text, eb);

  std::map<Id, const Entry*> index_b;
  for (const auto& [id, e] : eb) index_b.emplace(id, &e);
  std::map<Id, bool> matched;
  for (const auto& [id, e] : ea) {
    ++c.settings;
    const auto it = index_b.find(id);
    if (it == index_b.end()) {
      c.diffs.push_back({e.number, e.key, e.name, e.value, "", e.unit, true, false});
      continue;
    }
    matched[id] = true;
    if (it->second->value != e.value) c.diffs.push_back({e.number, e.key, e.name, e.value, it->second->value, e.unit});
  }
  for (const auto& [id, e] : eb) {
    if (matched.count(id)) continue;
    ++c.settings;
    c.diffs.push_back({e.number, e.key, e.name, "", e.value, e.unit, false, true});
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
