// Relay-database text layout; see text_layout.h.
#include "formats/text_layout.h"

#include <cstring>

namespace setxfer {
namespace {

size_t nth_comma(std::string_view line, int n) {
  size_t pos = 0;
  for (int i = 0; i < n; ++i) {
    pos = line.find(',', pos);
    if (pos == std::string_view::npos) return pos;
    if (i + 1 < n) ++pos;
  }
  return pos;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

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

std::vector<std::string_view> split_lines(std::string_view text, size_t max_lines) {
  std::vector<std::string_view> lines;
  size_t from = 0;
  while (from < text.size() && lines.size() < max_lines) {
    size_t lf = text.find('\n', from);
    const size_t end = lf == std::string_view::npos ? text.size() : lf;
    std::string_view line = text.substr(from, end - from);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (lf == std::string_view::npos) break;
    from = lf + 1;
  }
  return lines;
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

bool opens_value(std::string_view line) {
  const size_t start = value_start(line);
  return start != std::string_view::npos && line[start - 1] == '\'';
}

LineFields line_fields(std::string_view line) {
  LineFields f;
  const size_t n = line.size();
  const char* b = line.data();
  auto comma_from = [&](size_t from) -> size_t {
    if (from >= n) return std::string_view::npos;
    const void* c = std::memchr(b + from, ',', n - from);
    return c == nullptr ? std::string_view::npos : static_cast<size_t>(static_cast<const char*>(c) - b);
  };
  const size_t c1 = comma_from(0);
  if (c1 == std::string_view::npos) return f;
  const size_t c2 = comma_from(c1 + 1);
  std::string_view field = line.substr(c1 + 1, c2 == std::string_view::npos ? std::string_view::npos : c2 - c1 - 1);
  const size_t eq = field.find('=');
  if (eq != std::string_view::npos) {
    field.remove_prefix(eq + 1);
    if (!field.empty() && field.front() == '\'') field.remove_prefix(1);
    if (!field.empty() && field.back() == '\'') field.remove_suffix(1);
    f.name = field;
  }
  if (c2 == std::string_view::npos) return f;
  const size_t c3 = comma_from(c2 + 1);
  if (c3 == std::string_view::npos) return f;
  size_t p = c3 + 1;
  while (p < n && (b[p] == ' ' || b[p] == '\t')) ++p;
  if (p >= n) return f;
  const size_t start = p + 1;
  f.opened = b[start - 1] == '\'';
  const void* last_p = memrchr(b, ',', n);
  const size_t last = static_cast<size_t>(static_cast<const char*>(last_p) - b);  // c3 at least
  if (last < start) {
    const size_t q = line.find('\'', start);
    f.value = line.substr(start, q == std::string_view::npos ? std::string_view::npos : q - start);
    return f;
  }
  size_t end = last;
  if (end > start && b[end - 1] == '\'') --end;
  f.value = line.substr(start, end - start);
  const std::string_view unit = line.substr(last + 1);
  f.whole = f.opened && b[last - 1] == '\'' && unit.size() >= 2 && unit.front() == '\'' && unit.back() == '\'';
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

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool same_name(std::string_view a, std::string_view b) {
  a = trim_blanks(a);
  b = trim_blanks(b);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace setxfer
