// Setting comparison; see compare.h.
#include "compare/compare.h"

#include <algorithm>

#include "export/export.h"
#include "formats/settings_file.h"
#include "formats/text_layout.h"

namespace setxfer {

std::string shown_value(std::string_view v) {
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

namespace {

// Counts the bytes of two exportable settings files that no setting line of
// either carries and that differ, at the same place in the header, in each
// record (as far as both record forms reach) and in the trailer.
void count_unlisted(std::string_view a, std::string_view b, Comparison& c) {
  const SettingsListing la = list_settings(a);
  const SettingsListing lb = list_settings(b);
  if (!la.ok || !lb.ok) return;
  std::vector<bool> header(kHeaderSize, false);
  std::vector<std::vector<bool>> records(kRecordCount, std::vector<bool>(kRecordSizeE, false));
  for (const SettingsListing* l : {&la, &lb}) {
    for (const SettingRow& r : l->rows) {
      const SettingPlace& p = r.place;
      std::vector<bool>& bytes = p.header ? header : records[static_cast<size_t>(p.record)];
      for (int i = 0; i < p.width; ++i) {
        const size_t at = static_cast<size_t>(p.offset + i);
        if (at < bytes.size()) bytes[at] = true;
      }
    }
  }
  auto look = [&](size_t at_a, size_t at_b) {
    ++c.unlisted_bytes;
    if (a[at_a] != b[at_b]) ++c.unlisted_differ;
  };
  for (size_t i = 0; i < kHeaderSize; ++i) {
    if (!header[i]) look(i, i);
  }
  const size_t rs_a = record_size(la.form == 'E' ? Form::E : Form::A);
  const size_t rs_b = record_size(lb.form == 'E' ? Form::E : Form::A);
  for (size_t r = 0; r < kRecordCount; ++r) {
    for (size_t o = 0; o < std::min(rs_a, rs_b); ++o) {
      if (!records[r][o]) look(kHeaderSize + r * rs_a + o, kHeaderSize + r * rs_b + o);
    }
  }
  const size_t end_a = kHeaderSize + kRecordCount * rs_a;
  const size_t end_b = kHeaderSize + kRecordCount * rs_b;
  for (size_t i = 0; i < kTrailerSize && end_a + i < a.size() && end_b + i < b.size(); ++i) look(end_a + i, end_b + i);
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
    if (la) {
      d.text_a = std::string(la->value);
      d.value_a = shown_value(la->value);
    }
    if (lb) {
      d.text_b = std::string(lb->value);
      d.value_b = shown_value(lb->value);
    }
    d.only_a = lb == nullptr;
    d.only_b = la == nullptr;
    c.diffs.push_back(std::move(d));
  });
  c.ok = walk.ok;
  c.error = walk.error;
  c.error_side = walk.error_side;
  c.settings = walk.settings;
  if (c.ok) count_unlisted(a, b, c);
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
  out += std::to_string(c.unlisted_differ) + " of " + std::to_string(c.unlisted_bytes) +
         " bytes that no setting carries differ.\n";
  return out;
}

}  // namespace setxfer
