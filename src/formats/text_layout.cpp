// Relay-database text layout; see text_layout.h.
#include "formats/text_layout.h"

#include <cstring>

namespace setxfer {
namespace {

size_t nth_comma(std::string_view line, int n) {
  const char* const b = line.data();
  const char* const e = b + line.size();
  const char* p = b;
  for (int i = 0; i < n; ++i, ++p) {
    const void* c = p < e ? std::memchr(p, ',', static_cast<size_t>(e - p)) : nullptr;
    if (c == nullptr) return std::string_view::npos;
    p = static_cast<const char*>(c);
    if (i + 1 == n) break;
  }
  return static_cast<size_t>(p - b);
}

}  // namespace

std::string_view model_section_line(std::string_view extioflag, char form_byte) {
  if (extioflag == "0001") return "[R-7710AE]";
  if (extioflag == "0000" && form_byte == 'E') return "[R-7710ASOE]";
  return "[R-7710A]";
}

void append_text_mode(std::string& out, std::string_view text) {
  size_t from = 0;
  for (size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', from)) {
    out.append(text.substr(from, lf - from));
    out += kCrLf;
    from = lf + 1;
  }
  out.append(text.substr(from));
}

void append_opening_block(std::string& out, std::string_view date, std::string_view extioflag, char form_byte) {
  out += kAspenFirstLine;
  out += kCrLf;
  out += "VERSION=2007";
  out += kCrLf;
  out += "DATE=";
  append_text_mode(out, date.substr(0, 10));
  out += kCrLf;
  out += "[TMANUFACT]";
  out += kCrLf;
  out += "Manufacturer='CorvaneElectricCo'";
  out += kCrLf;
  out += model_section_line(extioflag, form_byte);
  out += kCrLf;
}

bool starts_setting_line(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  const size_t digits = i;
  while (i < line.size() && ((line[i] >= '0' && line[i] <= '9') || line[i] == '.' || line[i] == '-')) ++i;
  if (i == digits || i >= line.size() || line[i] != ',') return false;
  ++i;
  if (i >= line.size() || line[i] != '\'') return false;
  const size_t close = line.find('\'', i + 1);
  return close != std::string_view::npos && close + 1 < line.size() && line[close + 1] == '=';
}

bool whole_setting_line(std::string_view line) {
  const size_t start = value_start(line);
  if (start == std::string_view::npos || line[start - 1] != '\'') return false;
  const size_t last_comma = line.rfind(',');
  if (last_comma == std::string_view::npos || last_comma < start || line[last_comma - 1] != '\'') return false;
  const std::string_view unit = line.substr(last_comma + 1);
  return unit.size() >= 2 && unit.front() == '\'' && unit.back() == '\'';
}

namespace {

// The first c in [from, end), or end.
const char* find_byte(const char* from, const char* end, char c) {
  if (from >= end) return end;
  const void* p = std::memchr(from, c, static_cast<size_t>(end - from));
  return p == nullptr ? end : static_cast<const char*>(p);
}

std::string_view between(const char* from, const char* to) { return {from, static_cast<size_t>(to - from)}; }

}  // namespace

LineFields line_fields(std::string_view line) {
  LineFields f;
  const char* const b = line.data();
  const char* const e = b + line.size();
  // The setting number before the first comma is short: looked through here.
  const char* c1 = b;
  while (c1 < e && *c1 != ',') ++c1;
  if (c1 == e) return f;
  const char* const c2 = find_byte(c1 + 1, e, ',');
  // The name: after the key's '=' (a few characters in), without its apostrophes.
  const char* eq = c1 + 1;
  while (eq < c2 && *eq != '=') ++eq;
  if (eq < c2) {
    const char* from = eq + 1;
    const char* to = c2;
    if (from < to && *from == '\'') ++from;
    if (from < to && to[-1] == '\'') --to;
    f.name = between(from, to);
  }
  if (c2 == e) return f;
  const char* const c3 = find_byte(c2 + 1, e, ',');
  if (c3 == e) return f;
  const char* p = c3 + 1;
  while (p < e && (*p == ' ' || *p == '\t')) ++p;
  if (p == e) return f;
  const char* const start = p + 1;
  f.opened = *p == '\'';
  // The last comma (c3 at least), looked for from the end: the unit is short.
  const char* last = e - 1;
  while (*last != ',') --last;
  if (last < start) {
    f.value = between(start, find_byte(start, e, '\''));
    return f;
  }
  const char* end = last;
  if (end > start && end[-1] == '\'') --end;
  f.value = between(start, end);
  f.whole = f.opened && last[-1] == '\'' && e - last >= 3 && last[1] == '\'' && e[-1] == '\'';
  return f;
}

std::string quoted_found_name(std::string_view name) {
  constexpr size_t kShown = 60;
  name = trim_blanks(name);
  std::string out = "\"";
  out += name.substr(0, kShown);
  out += name.size() > kShown ? "...\"" : "\"";
  return out;
}

std::string_view line_name(std::string_view line) {
  const size_t c1 = line.find(',');
  if (c1 == std::string_view::npos) return {};
  const size_t c2 = line.find(',', c1 + 1);
  std::string_view field = line.substr(c1 + 1, c2 == std::string_view::npos ? std::string_view::npos : c2 - c1 - 1);
  const size_t eq = field.find('=');
  if (eq == std::string_view::npos) return {};
  field.remove_prefix(eq + 1);
  if (!field.empty() && field.front() == '\'') field.remove_prefix(1);
  if (!field.empty() && field.back() == '\'') field.remove_suffix(1);
  return field;
}

size_t value_start(std::string_view line) {
  size_t p = nth_comma(line, 3);
  if (p == std::string_view::npos) return p;
  ++p;
  while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
  if (p >= line.size()) return std::string_view::npos;
  return p + 1;
}

std::string_view text_value(std::string_view line) {
  const size_t start = value_start(line);
  if (start == std::string_view::npos) return {};
  const size_t last_comma = line.rfind(',');
  if (last_comma == std::string_view::npos || last_comma < start) {
    // No comma after the value: it ends at the next apostrophe.
    const size_t q = line.find('\'', start);
    return line.substr(start, q == std::string_view::npos ? std::string_view::npos : q - start);
  }
  size_t end = last_comma;
  if (end > start && line[end - 1] == '\'') --end;
  return line.substr(start, end - start);
}

std::string_view value_field_view(std::string_view line) {
  const size_t c3 = nth_comma(line, 3);
  if (c3 == std::string_view::npos) return {};
  const size_t c4 = line.find(',', c3 + 1);
  return line.substr(c3 + 1, c4 == std::string_view::npos ? std::string_view::npos : c4 - c3 - 1);
}


bool same_name(std::string_view a, std::string_view b) { return same_letters(trim_blanks(a), trim_blanks(b)); }

}  // namespace setxfer
