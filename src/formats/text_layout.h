// The ASPEN relay-database text: its opening block, the grammar of a setting
// line, and the small field readers that both importers share.
//
// A setting line is  number,'KEY'='NAME','RANGE','VALUE','UNIT'  ended by
// CR LF. Only the value may hold commas, so the first three commas end the
// number, the key-and-name field and the range, and the last comma of the
// line starts the unit.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace setxfer {

inline constexpr std::string_view kAspenFirstLine = "[ASPEN RELAY DATABASE]";
inline constexpr std::string_view kCrLf = "\r\n";

// The line of a text that starts at `from` (at most text.size()): up to the
// next line feed or the end of the text, without the line feed and a
// carriage return just before it; `next` is where the line after it starts,
// text.size() when it runs to the end. A text's lines start below
// text.size(), so a text that ends in a line feed has no empty line after it.
struct TextLine {
  std::string_view line;
  size_t next;
};
constexpr TextLine text_line_at(std::string_view text, size_t from) {
  const char* const start = text.data() + from;
  const size_t left = text.size() - from;
  const char* const lf = std::char_traits<char>::find(start, left, '\n');
  if (lf == nullptr) return {std::string_view(start, left), text.size()};
  size_t len = static_cast<size_t>(lf - start);
  if (len > 0 && start[len - 1] == '\r') --len;
  return {std::string_view(start, len), static_cast<size_t>(lf - text.data()) + 1};
}

// A text without the UTF-8 byte-order mark an editor may have put before its
// first line.
constexpr std::string_view without_bom(std::string_view text) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  return text;
}

// Whether the first line of a text, without its line end, is the ASPEN heading.
constexpr bool aspen_heading(std::string_view text) {
  return text_line_at(text, 0).line == kAspenFirstLine;
}

// Line six of an exported text, from the EXTIOFLAG text and the form byte.
std::string_view model_section_line(std::string_view extioflag, char form_byte);

// The six lines before the first setting line.
void append_opening_block(std::string& out, std::string_view date, std::string_view extioflag, char form_byte);

// Append text as the platform's text mode writes it: every line feed becomes CR LF.
void append_text_mode(std::string& out, std::string_view text);

// Whether a line starts like a setting line: a setting number, a comma and
// an apostrophe-quoted key followed by '='. A header text that holds line
// feeds runs on over the lines that follow it, but never over such a line.
bool starts_setting_line(std::string_view line);

// Whether a line is a whole setting line: a value field opened after the
// third comma, an apostrophe before the last comma, and a unit in
// apostrophes after it. A text cut short inside its last line fails this.
bool whole_setting_line(std::string_view line);

// The fields of a setting line found in one pass, as line_name(),
// text_value() and whole_setting_line() give them. Blanks and tabs at either
// end of the line and next to the commas and the '=' that separate its
// fields are not part of any field; inside the apostrophes every character
// counts. `opened`: an apostrophe opens the value field after the third
// comma, so that a header text that holds line feeds may run on over the
// next lines. `after_unit`: what follows the unit field's closing
// apostrophe (a whole line has nothing there). `plain`: the line has no
// blanks outside its apostrophes, as the exporter writes it.
// `value_quotes`: the value may hold an apostrophe (false when the line was
// found to hold none there).
struct LineFields {
  std::string_view number;
  std::string_view key;
  std::string_view name;
  std::string_view range;
  std::string_view value;
  std::string_view unit;
  std::string_view after_unit;
  bool opened = false;
  bool whole = false;
  bool plain = true;
  bool value_quotes = true;
};
LineFields line_fields(std::string_view line);

// The fields of a line whose value holds no apostrophe (every value but a
// header text's): the value ends at its first apostrophe, and the unit
// field follows it, so that what stands after the unit field is found as
// such even when it holds commas or apostrophes.
void end_value_at_apostrophe_in(LineFields& f, std::string_view line);
inline void end_value_at_apostrophe(LineFields& f, std::string_view line) {
  if (f.opened && f.value_quotes) end_value_at_apostrophe_in(f, line);
}

// Whether a line ends as a setting line does: an apostrophe, a comma and a
// unit field in apostrophes (blanks around them aside). The line of a header
// text that holds line feeds closes it so.
bool closes_setting_line(std::string_view line);

// A whole line as the exporter writes it, without the blanks around its
// fields: number,'KEY'='NAME','RANGE','VALUE','UNIT'.
void append_plain_line(std::string& out, std::string_view number, std::string_view key, std::string_view name,
                       std::string_view range, std::string_view value, std::string_view unit);
inline void append_plain_line(std::string& out, const LineFields& f) {
  append_plain_line(out, f.number, f.key, f.name, f.range, f.value, f.unit);
}

// Word-at-a-time helpers for reading a line in one pass.
inline uint64_t load64(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}
inline uint32_t load32(const char* p) {
  uint32_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The first c in [p, e) before any line feed, or null: eight bytes at a
// time, each tested for either byte without a branch (the lowest byte of a
// word is the first, as on the machines this is built for).
static_assert(std::endian::native == std::endian::little, "field_end reads words as little-endian");
[[gnu::always_inline]] inline const char* field_end(const char* p, const char* e, char c) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHighs = 0x8080808080808080ULL;
  const uint64_t cs = kOnes * static_cast<unsigned char>(c);
  constexpr uint64_t kLineFeeds = kOnes * '\n';
  for (; e - p >= 8; p += 8) {
    const uint64_t w = load64(p);
    const uint64_t x = w ^ cs;
    const uint64_t y = w ^ kLineFeeds;
    // A byte of x or y that is zero sets its high bit here; bits above the
    // first such byte may be set too, the lowest one is exact.
    const uint64_t m = ((x - kOnes) & ~x & kHighs) | ((y - kOnes) & ~y & kHighs);
    if (m != 0) {
      p += __builtin_ctzll(m) / 8;
      return *p == c ? p : nullptr;
    }
  }
  for (; p < e; ++p) {
    if (*p == c) return p;
    if (*p == '\n') return nullptr;
  }
  return nullptr;
}

// Whether n bytes at a and b are the same: by words, the last ones
// overlapping, for the short texts of a line.
[[gnu::always_inline]] inline bool same_bytes(const char* a, const char* b, size_t n) {
  if (n >= 8) {
    const char* const a_last = a + n - 8;
    const char* const b_last = b + n - 8;
    for (; a < a_last; a += 8, b += 8) {
      if (load64(a) != load64(b)) return false;
    }
    return load64(a_last) == load64(b_last);
  }
  if (n >= 4) return load32(a) == load32(b) && load32(a + n - 4) == load32(b + n - 4);
  return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}

// Bytes that a message cannot show as they stand: the control bytes (below
// 0x20, and 0x7F).
constexpr bool control_byte(unsigned char c) { return c < 0x20 || c == 0x7F; }
// A byte as two hexadecimal digits (capitals), and as the messages write a
// byte they cannot show: \xNN.
void append_hex_byte(std::string& out, unsigned char c);
inline void append_byte_escape(std::string& out, unsigned char c) {
  out += "\\x";
  append_hex_byte(out, c);
}

// A name found in a text, for an error line: in double quotes, blanks at
// either end dropped, cut to 60 characters and "..." when longer.
std::string quoted_found_name(std::string_view name);

// Field readers for one setting line.
// The setting name: the text between the apostrophes after the '=' of the
// key-and-name field (the field before the second comma).
std::string_view line_name(std::string_view line);
// Position just after the opening quote of the value field (the first
// non-blank character after the third comma), or npos.
size_t value_start(std::string_view line);
// A text value: from the opening quote of the value field to the apostrophe
// just before the last comma of the line, so that commas and apostrophes in
// the value stay in it.
std::string_view text_value(std::string_view line);
// The value field as it stands, apostrophes included: the text between the
// third and the fourth comma (or the end of the line).
std::string_view value_field_view(std::string_view line);

// Names compared as the importers compare them: letter case and blanks at
// either end do not count.
bool same_name(std::string_view a, std::string_view b);
constexpr std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The same comparison on texts whose blanks count: letter case does not.
inline bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0) return true;
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
    if (x != y) return false;
  }
  return true;
}

}  // namespace setxfer
