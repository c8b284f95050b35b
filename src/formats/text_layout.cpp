// Relay-database text layout; see text_layout.h.
#include "formats/text_layout.h"

#include <cstring>

namespace setxfer {
namespace {

// Finds the n-th comma counting from 1, or npos when the line has fewer. In 12,'K'='N','','5',''
// the commas sit at 2, 10, 13 and 17, so n = 3 gives 13.
size_t nth_comma(std::string_view line, int n) {
  const char* const b = line.data();
  const char* const e = b + line.size();
  const char* p = b;
  for (int i = 0; i < n; ++i, ++p) {
    // A comma can be the line's last byte, which leaves p at e after the step, so memchr runs only
    // while bytes remain.
    const void* c = p < e ? std::memchr(p, ',', static_cast<size_t>(e - p)) : nullptr;
    if (c == nullptr) return std::string_view::npos;
    p = static_cast<const char*>(c);
    // Leaves before the loop's ++p, so that p still stands on the comma found and not one past it.
    if (i + 1 == n) break;
  }
  return static_cast<size_t>(p - b);
}

}  // namespace

// The flag is compared first and exactly: "0001" wins whatever the form byte is, and 'E' counts
// only together with "0000".
std::string_view model_section_line(std::string_view extioflag, char form_byte) {
  if (extioflag == "0001") return "[R-7710AE]";
  if (extioflag == "0000" && form_byte == 'E') return "[R-7710ASOE]";
  return "[R-7710A]";
}

// A carriage return already before a line feed is kept, so CR LF in the text comes out as CR CR
// LF.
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
  // The cut to ten bytes comes before line feeds are widened: "2009/03/14 10:22:05" gives
  // "2009/03/14", and a date holding line feeds can come out longer than ten.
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
  const auto skip_blanks = [&] {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  };
  skip_blanks();
  const size_t digits = i;
  while (i < line.size() && ((line[i] >= '0' && line[i] <= '9') || line[i] == '.' || line[i] == '-')) ++i;
  if (i == digits) return false;
  skip_blanks();
  if (i >= line.size() || line[i] != ',') return false;
  ++i;
  skip_blanks();
  if (i >= line.size() || line[i] != '\'') return false;
  i = line.find('\'', i + 1);
  if (i == std::string_view::npos) return false;
  ++i;
  skip_blanks();
  return i < line.size() && line[i] == '=';
}

bool whole_setting_line(std::string_view line) { return line_fields(line).whole; }

namespace {

// The first c in [from, end), or end.
const char* find_byte(const char* from, const char* end, char c) {
  // Callers start just after a comma, which may already be the end. Returning end rather than null
  // lets them compare with one pointer.
  if (from >= end) return end;
  const void* p = std::memchr(from, c, static_cast<size_t>(end - from));
  return p == nullptr ? end : static_cast<const char*>(p);
}

std::string_view between(const char* from, const char* to) { return {from, static_cast<size_t>(to - from)}; }

}  // namespace

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

// [from, to) without blanks at either end; `plain` is cleared when any were
// there.
[[gnu::always_inline]] inline void trim(const char*& from, const char*& to, bool& plain) {
  if (from == to || (!blank(*from) && !blank(to[-1]))) return;  // the common case
  while (from < to && blank(*from)) ++from;
  while (to > from && blank(to[-1])) --to;
  plain = false;
}

// [from, to) without its apostrophes, when it is in them.
[[gnu::always_inline]] inline std::string_view unquoted(const char* from, const char* to) {
  if (to - from >= 2 && *from == '\'' && to[-1] == '\'') return between(from + 1, to - 1);
  if (from < to && *from == '\'') return between(from + 1, to);
  return between(from, to);
}

// The unit field after the comma at `comma`: blanks, an apostrophe, a text
// without apostrophes or commas, an apostrophe. Its closing apostrophe, or
// null.
[[gnu::always_inline]] inline const char* unit_close(const char* comma, const char* e) {
  const char* q = comma + 1;
  while (q < e && blank(*q)) ++q;
  if (q == e || *q != '\'') return nullptr;
  for (const char* u = q + 1; u < e; ++u) {
    if (*u == '\'') return u;
    if (*u == ',') return nullptr;
  }
  return nullptr;
}

// A line exactly as the exporter writes it, no blanks outside its
// apostrophes, read without looking for any: false for any other line,
// which the general reading below takes.
bool plain_fields(const char* b, const char* e, LineFields& f) {
  if (e - b < 12 || blank(*b) || e[-1] != '\'') return false;
  const char* c1 = b;
  while (c1 < e && *c1 != ',') ++c1;
  if (e - c1 < 4 || c1[1] != '\'') return false;
  const char* key_end = c1 + 2;  // keys are a few characters: looked through here
  while (key_end < e && *key_end != '\'') ++key_end;
  if (e - key_end < 3 || key_end[1] != '=' || key_end[2] != '\'') return false;
  const char* const c2 = find_byte(key_end + 3, e, ',');
  if (e - c2 < 2 || c2[-1] != '\'' || c2 - 1 < key_end + 3 || c2[1] != '\'') return false;
  const char* const c3 = find_byte(c2 + 2, e, ',');
  if (e - c3 < 2 || c3[-1] != '\'' || c3 - 1 < c2 + 2 || c3[1] != '\'') return false;
  const char* const start = c3 + 2;
  if (start < e) {
    // A value without apostrophes (every value but some header texts): the
    // first apostrophe after it closes it; then ',' and the unit, which
    // holds no apostrophe or comma, up to the line's last apostrophe.
    const char* close = start;
    while (*close != '\'') ++close;  // stops at e - 1 at the latest
    if (e - close > 3 && close[1] == ',' && close[2] == '\'') {
      const char* u = close + 3;
      while (*u != '\'' && *u != ',') ++u;
      if (u == e - 1) {
        f.number = between(b, c1);
        f.key = between(c1 + 2, key_end);
        f.name = between(key_end + 3, c2 - 1);
        f.range = between(c2 + 2, c3 - 1);
        f.value = between(start, close);
        f.unit = between(close + 3, e - 1);
        f.opened = true;
        f.whole = true;
        f.value_quotes = false;
        return true;
      }
    }
  }
  // The unit, looked through from its end: the first apostrophe or comma
  // before its closing apostrophe is its opening one, after the last comma.
  const char* open = e - 2;
  while (*open != '\'' && *open != ',') --open;
  const char* const last = open - 1;
  if (*open != '\'' || *last != ',' || last <= start || last[-1] != '\'') return false;
  f.number = between(b, c1);
  f.key = between(c1 + 2, key_end);
  f.name = between(key_end + 3, c2 - 1);
  f.range = between(c2 + 2, c3 - 1);
  f.value = between(start, last - 1);
  f.unit = between(last + 2, e - 1);
  f.opened = true;
  f.whole = true;
  return true;
}

}  // namespace

LineFields line_fields(std::string_view line) {
  LineFields f;
  const char* b = line.data();
  const char* e = b + line.size();
  if (plain_fields(b, e, f)) return f;
  trim(b, e, f.plain);
  // The setting number before the first comma is short: looked through here.
  const char* c1 = b;
  while (c1 < e && *c1 != ',') ++c1;
  if (c1 == e) return f;
  {
    const char* from = b;
    const char* to = c1;
    trim(from, to, f.plain);
    f.number = between(from, to);
  }
  const char* const c2 = find_byte(c1 + 1, e, ',');
  // The key and the name, each in apostrophes, on either side of the '='.
  const char* eq = c1 + 1;
  while (eq < c2 && *eq != '=') ++eq;
  if (eq < c2) {
    const char* from = c1 + 1;
    const char* to = eq;
    trim(from, to, f.plain);
    f.key = unquoted(from, to);
    from = eq + 1;
    to = c2;
    trim(from, to, f.plain);
    f.name = unquoted(from, to);
  }
  if (c2 == e) return f;
  const char* const c3 = find_byte(c2 + 1, e, ',');
  if (c3 == e) return f;
  {
    const char* from = c2 + 1;
    const char* to = c3;
    trim(from, to, f.plain);
    f.range = unquoted(from, to);
  }
  const char* p = c3 + 1;
  while (p < e && blank(*p)) ++p;
  if (p != c3 + 1) f.plain = false;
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
  // The value ends at the apostrophe before the comma of the unit field.
  auto value_end = [&](const char* comma) {
    const char* end = comma;
    while (end > start && blank(end[-1])) --end;
    if (end != comma) f.plain = false;
    const bool quoted = end > start && end[-1] == '\'';
    if (quoted) --end;
    f.value = between(start, end);
    return quoted;
  };
  const char* close = unit_close(last, e);
  if (close == nullptr) {
    // Text after the unit field that holds a comma: the unit is the last
    // field in apostrophes after a comma.
    for (const char* c = last - 1; c >= start && close == nullptr; --c) {
      if (*c != ',') continue;
      close = unit_close(c, e);
      if (close != nullptr) last = c;
    }
  }
  const bool quoted = value_end(last);
  if (close == nullptr) return f;
  const char* const unit_open = find_byte(last + 1, e, '\'');
  if (unit_open != last + 1) f.plain = false;
  f.unit = between(unit_open + 1, close);
  const char* rest = close + 1;
  while (rest < e && blank(*rest)) ++rest;
  f.after_unit = between(rest, e);
  f.whole = f.opened && quoted && f.after_unit.empty();
  return f;
}

void end_value_at_apostrophe_in(LineFields& f, std::string_view line) {
  if (!f.opened) return;
  size_t q = 0;  // values of these lines are short: looked through here
  while (q < f.value.size() && f.value[q] != '\'') ++q;
  if (q == f.value.size()) return;
  const char* const e = line.data() + line.size();
  const char* p = f.value.data() + q + 1;
  f.value = f.value.substr(0, q);
  f.whole = false;
  f.unit = {};
  f.after_unit = {};
  const char* const close = [&]() -> const char* {
    while (p < e && (*p == ' ' || *p == '\t')) ++p;
    if (p == e || *p != ',') return nullptr;
    return unit_close(p, e);
  }();
  if (close == nullptr) return;
  f.unit = between(find_byte(p + 1, e, '\'') + 1, close);
  std::string_view rest = trim_blanks(between(close + 1, e));
  f.after_unit = rest;
  f.whole = rest.empty();
  if (!f.whole) f.plain = false;
}

bool closes_setting_line(std::string_view line) {
  line = trim_blanks(line);
  if (line.size() < 4 || line.back() != '\'') return false;
  const size_t open = line.find_last_of("',", line.size() - 2);
  if (open == std::string_view::npos || line[open] != '\'') return false;
  const std::string_view before = trim_blanks(line.substr(0, open));
  if (before.empty() || before.back() != ',') return false;
  const std::string_view value_end = trim_blanks(before.substr(0, before.size() - 1));
  return !value_end.empty() && value_end.back() == '\'';
}

void append_plain_line(std::string& out, std::string_view number, std::string_view key, std::string_view name,
                       std::string_view range, std::string_view value, std::string_view unit) {
  out += number;
  out += ",'";
  out += key;
  out += "'='";
  out += name;
  out += "','";
  out += range;
  out += "','";
  out += value;
  out += "','";
  out += unit;
  out += '\'';
}

void append_hex_byte(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

std::string quoted_found_name(std::string_view name) {
  constexpr size_t kShown = 60;
  // Trimmed before measuring, so outer blanks do not use up the 60: a name of 60 is shown whole,
  // one of 61 is cut.
  name = trim_blanks(name);
  std::string out = "\"";
  out += name.substr(0, kShown);
  out += name.size() > kShown ? "...\"" : "\"";
  return out;
}

std::string_view line_name(std::string_view line) { return line_fields(line).name; }

size_t value_start(std::string_view line) {
  size_t p = nth_comma(line, 3);
  if (p == std::string_view::npos) return p;
  ++p;
  while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
  if (p >= line.size()) return std::string_view::npos;
  // May equal line.size() when the quote is the last character; substr() from there is still valid
  // and empty.
  return p + 1;
}

std::string_view text_value(std::string_view line) { return line_fields(line).value; }

// Unlike text_value(), this stops at the first comma inside a value: 'A,B' comes back as 'A with
// its opening apostrophe.
std::string_view value_field_view(std::string_view line) {
  const size_t c3 = nth_comma(line, 3);
  if (c3 == std::string_view::npos) return {};
  const size_t c4 = line.find(',', c3 + 1);
  return line.substr(c3 + 1, c4 == std::string_view::npos ? std::string_view::npos : c4 - c3 - 1);
}


// Blanks inside a name still count: "27 #2" and "27#2" differ here.
bool same_name(std::string_view a, std::string_view b) { return same_letters(trim_blanks(a), trim_blanks(b)); }

}  // namespace setxfer
