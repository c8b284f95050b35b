// Value parsers; see values.h.
//
// The reading steps mimic the standard stream operations they were defined
// by (getline with a delimiter, formatted extraction of a character or a
// number), including what they do on a stream that has failed or reached its
// end, so that odd lines give the same results as they always have.
#include "codecs/values.h"

#include <array>
#include <charconv>
#include <cmath>

#include "codecs/lists.h"

namespace setxfer {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A string stream over one line, reduced to the few operations the parsers use.
class LineStream {
 public:
  explicit LineStream(std::string_view s) : s_(s) {}

  bool failed() const { return fail_; }

  // getline(stream, text, delim): the text read so far is replaced unless the
  // stream has already failed or reached its end.
  void getline(char delim) {
    // A getline that runs out of text still succeeds, and only the next one fails. On "a,b" the
    // first two calls give "a" and "b", and a third fails with "b" still held, which is what
    // callers get from a short line.
    if (fail_ || eof_) {
      fail_ = true;
      return;
    }
    const size_t start = pos_;
    const size_t end = s_.find(delim, pos_);
    if (end == std::string_view::npos) {
      text_ = s_.substr(start);
      pos_ = s_.size();
      eof_ = true;
      // Nothing left after a delimiter is a failure, but text_ has already been replaced: on "a,"
      // the second call leaves an empty text, not "a".
      if (text_.empty()) fail_ = true;
    } else {
      text_ = s_.substr(start, end - start);
      pos_ = end + 1;
    }
  }

  // stream >> ch: skip white space, take one character.
  void get_char() {
    if (fail_ || eof_) {
      fail_ = true;
      return;
    }
    skip_space();
    if (pos_ >= s_.size()) {
      eof_ = fail_ = true;
      return;
    }
    // The character is taken without a look at it, so callers rely on the field opening with a
    // quote.
    ++pos_;
  }

  // The rest of the text for a number read: white space skipped.
  std::string_view number_text() {
    // A failed stream gives an empty text, which the number readers turn into no value and the
    // value_ functions into 0.
    if (fail_ || eof_) {
      fail_ = true;
      return {};
    }
    skip_space();
    return s_.substr(pos_);
  }

  std::string_view text() const { return text_; }

 private:
  void skip_space() {
    while (pos_ < s_.size() && is_space(s_[pos_])) ++pos_;
  }

  // Every text handed out is a view into the caller's line, which must outlive it.
  std::string_view s_;
  size_t pos_ = 0;
  bool fail_ = false;
  bool eof_ = false;
  std::string_view text_;
};

// Skip three fields and read the opening quote; the stream is then at the number.
std::string_view number_after_quote(std::string_view line) {
  LineStream ls(line);
  ls.getline(',');
  ls.getline(',');
  ls.getline(',');
  ls.get_char();
  // The closing quote is still there: a fourth field '12.5' comes back as 12.5', and the readers
  // stop at the quote.
  return ls.number_text();
}

// The list parsers' input: the rest of the line after three fields, or the
// last field read when the line has fewer fields.
std::string_view list_text(std::string_view line) {
  LineStream ls(line);
  ls.getline(',');
  ls.getline(',');
  ls.getline(',');
  // Reading to the newline instead of a comma keeps the list's own commas, and the opening quote
  // stays in the text as well.
  ls.getline('\n');
  return ls.text();
}

// Length of the longest prefix of s made of an optional sign and digits.
size_t whole_prefix(std::string_view s) {
  const NumberText t = scan_number(s);
  const size_t whole_end = t.point == std::string_view::npos ? t.end : t.point;
  return t.end == 0 || whole_end == t.mantissa ? 0 : whole_end;
}

template <typename T>
std::optional<T> read_whole(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && is_space(s[i])) ++i;
  s.remove_prefix(i);
  const size_t n = whole_prefix(s);
  if (n == 0) return std::nullopt;
  std::string_view num = s.substr(0, n);
  // from_chars accepts a minus sign but no plus sign.
  if (num[0] == '+') num.remove_prefix(1);
  T v{};
  const auto r = std::from_chars(num.data(), num.data() + num.size(), v);
  // A number too large for T gives no value rather than a clipped one: "40000" read as int16_t is
  // nullopt.
  if (r.ec != std::errc{}) return std::nullopt;
  return v;
}

// Indexed by scale, 0 to 3. From scale 1 up the bias is a tenth of the stored unit. It keeps
// truncation from losing a unit when the float lies just below its decimal: 0.29f times 100 is
// 28.99999 and would give 28, while (0.29f + 0.001) times 100 is 29.1 and gives 29.
constexpr std::array<double, 4> kBias{0.0, 0.01, 0.001, 0.0001};
constexpr std::array<double, 4> kFactor{1.0, 10.0, 100.0, 1000.0};

// Truncate toward zero and keep the low 16 bits of the integer.
uint16_t low16_of(double y) {
  if (!std::isfinite(y)) return 0;
  double t = std::trunc(y);
  // The remainder is taken while still a double, because converting a double outside the range of
  // uint32_t is undefined. 70000 gives 4464, and -5 becomes 65531, its 16-bit two's complement.
  t = std::fmod(t, 65536.0);
  if (t < 0) t += 65536.0;
  return static_cast<uint16_t>(static_cast<uint32_t>(t) & 0xFFFFU);
}

// The position in the table is the curve's code, so the order must not change.
constexpr std::array<std::string_view, 12> kCurveNames{
    "",
    "Zamo Definite Time",
    "Zamo Inverse",
    "Zamo Very Inverse",
    "Zamo Extremely Inverse",
    "IECI",
    "IECVI",
    "IECEI",
    "IECLTI",
    "IEEE Moderately Inv.",
    "IEEE Very Inverse",
    "IEEE Extremely Inverse",
};

// The quotes on both sides keep a name inside a longer one from matching. The search goes on after
// an unquoted occurrence, as a quoted one may follow.
bool contains_quoted(std::string_view text, std::string_view name) {
  for (size_t p = text.find(name); p != std::string_view::npos; p = text.find(name, p + 1)) {
    if (p > 0 && p + name.size() < text.size() && text[p - 1] == '\'' && text[p + name.size()] == '\'') return true;
  }
  return false;
}

}  // namespace

std::optional<int16_t> read_short(std::string_view s) { return read_whole<int16_t>(s); }
std::optional<int32_t> read_int(std::string_view s) { return read_whole<int32_t>(s); }
std::optional<int64_t> read_wide(std::string_view s) { return read_whole<int64_t>(s); }

uint32_t read_whole_of_width(std::string_view s, int width) {
  if (width == 4) {
    // Four-byte values may be written signed or unsigned, hence the wider read: "-1" and
    // "4294967295" both give 0xFFFFFFFF.
    const auto v = read_wide(s);
    if (!v || *v < -2147483648LL || *v > 4294967295LL) return 0;
    return static_cast<uint32_t>(*v);
  }
  // The result is not narrowed to the width here, and a negative number arrives sign-extended to
  // 32 bits.
  return static_cast<uint32_t>(read_int(s).value_or(0));
}

std::optional<float> read_float(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && is_space(s[i])) ++i;
  s.remove_prefix(i);
  const NumberText t = scan_number(s);
  if (t.end == 0) return std::nullopt;
  float v = 0.0f;
  const auto r =
      std::from_chars(s.data() + t.mantissa, s.data() + exponent_end(s, t.end), v, std::chars_format::general);
  if (r.ec != std::errc{}) return std::nullopt;
  return t.sign == '-' ? -v : v;
}

// The unsigned form adds the bias whatever the sign; the signed form moves the value away from
// zero. At scale 1, -12.3 gives -123 signed (-12.31 times 10) but -122 unsigned (-12.29 times 10).
// The signed form also rounds the sum to float before multiplying, so the two can differ for large
// values.
double scaled_integer(float f, int scale, bool sgn) {
  if (!sgn) return std::trunc((static_cast<double>(f) + kBias[scale]) * kFactor[scale]);
  const double sum = f >= 0.0f ? static_cast<double>(f) + kBias[scale] : static_cast<double>(f) - kBias[scale];
  const float g = static_cast<float>(sum);
  return std::trunc(static_cast<double>(g) * kFactor[scale]);
}

uint16_t scale_unsigned(float f, int scale) { return low16_of(scaled_integer(f, scale, false)); }
uint16_t scale_signed(float f, int scale) { return low16_of(scaled_integer(f, scale, true)); }

std::optional<int64_t> Decimal::integer() const {
  if (!whole()) return std::nullopt;
  // Up to 18 digits in all stay below 10^18, so the multiplications cannot overflow int64_t.
  if (digits.size() + static_cast<size_t>(exponent) > 18) return std::nullopt;
  int64_t v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  for (int64_t e = 0; e < exponent; ++e) v *= 10;
  return negative ? -v : v;
}

// Trailing zeros move into the exponent, so 4500 with exponent -2 becomes 45 with exponent 0, and
// equal values from parse_decimal get equal members.
Decimal Decimal::normal() const {
  Decimal d = *this;
  while (!d.digits.empty() && d.digits.back() == '0') {
    d.digits.pop_back();
    ++d.exponent;
  }
  // Zero loses its sign and exponent, so "-0.00" and "0" come out the same.
  if (d.digits.empty()) d = Decimal{};
  return d;
}

std::optional<Decimal> parse_decimal(std::string_view s) {
  const NumberText t = scan_number(s);
  if (t.end == 0 || exponent_end(s, t.end) != s.size()) return std::nullopt;
  Decimal d;
  d.negative = t.sign == '-';
  int64_t zeros = 0;  // zeros after the last digit kept, kept only when a digit follows
  for (size_t p = t.mantissa; p < t.end; ++p) {
    const char c = s[p];
    if (c == '.') continue;
    if (c == '0') {
      if (!d.digits.empty()) ++zeros;
      continue;
    }
    d.digits.append(static_cast<size_t>(zeros), '0');
    zeros = 0;
    d.digits += c;
  }
  int64_t exp = 0;
  if (t.end < s.size()) {  // an exponent: e, a sign or none, digits
    size_t p = t.end + 1;
    const bool negative = s[p] == '-';
    if (s[p] == '+' || s[p] == '-') ++p;
    for (; p < s.size(); ++p) {
      if (exp < 1000000000) exp = exp * 10 + (s[p] - '0');
    }
    if (negative) exp = -exp;
  }
  d.exponent = exp - static_cast<int64_t>(t.decimals) + zeros;
  if (d.digits.empty()) d = Decimal{};
  return d;
}

uint16_t value_outputs(std::string_view line) { return parse_outputs(list_text(line)); }
uint16_t value_ext_inputs(std::string_view line) { return parse_ext_inputs(list_text(line)); }
// The double quote kept by list_text matters here: parse_ext_outputs uses it to see a leading item
// 9 even when 19 is also in the list.
uint16_t value_ext_outputs(std::string_view line) { return parse_ext_outputs(list_text(line)); }
uint16_t value_initiate_inputs(std::string_view line) { return parse_initiate_inputs(list_text(line)); }

// Both words end in "abled", whose 'a' is rare in a setting line, so only
// the places of that word are looked at.
EnableWords enable_words(std::string_view text) {
  EnableWords w;
  constexpr std::string_view kTail = "abled";
  for (size_t at = text.find('a'); at != std::string_view::npos; at = text.find('a', at + 1)) {
    if (text.compare(at, kTail.size(), kTail) != 0) continue;
    if (at >= 2 && text.compare(at - 2, 2, "En") == 0) w.enabled = true;
    if (at >= 3 && text.compare(at - 3, 3, "Dis") == 0) w.disabled = true;
  }
  return w;
}

bool value_enabled(std::string_view zone_check_line) {
  const EnableWords words = enable_words(zone_check_line);
  return words.enabled && !words.disabled;
}

uint16_t value_inputs(std::string_view inputs_line) {
  LineStream ls(inputs_line);
  ls.getline(',');
  ls.getline(',');
  ls.getline(',');
  ls.get_char();
  ls.getline('\n');
  return parse_inputs(ls.text());
}

uint16_t value_inputs_enable(std::string_view inputs_line, std::string_view zone_check_line) {
  return static_cast<uint16_t>(value_inputs(inputs_line) | (value_enabled(zone_check_line) ? 0x80U : 0U));
}

uint16_t value_input_condition(std::string_view line) {
  LineStream ls(line);
  ls.getline(',');
  ls.getline(',');
  ls.getline(',');
  ls.get_char();
  // The list ends at the closing single quote. Its double quotes remain, and parse_input_condition
  // needs them to recognise the first and last items as whole.
  ls.getline('\'');
  return parse_input_condition(ls.text());
}

int32_t value_int(std::string_view line) { return read_int(number_after_quote(line)).value_or(0); }

uint16_t value_short(std::string_view line) {
  // Negative numbers keep their bit pattern: -1 is stored as 65535.
  return static_cast<uint16_t>(read_short(number_after_quote(line)).value_or(0));
}

uint16_t value_tenths(std::string_view line) {
  return scale_unsigned(read_float(number_after_quote(line)).value_or(0.0f), 1);
}
uint16_t value_hundredths(std::string_view line) {
  return scale_unsigned(read_float(number_after_quote(line)).value_or(0.0f), 2);
}
uint16_t value_thousandths(std::string_view line) {
  return scale_unsigned(read_float(number_after_quote(line)).value_or(0.0f), 3);
}
uint16_t value_tenths_signed(std::string_view line) {
  // "-0.5" becomes -5 and is stored as 65531.
  return scale_signed(read_float(number_after_quote(line)).value_or(0.0f), 1);
}
uint16_t value_hundredths_signed(std::string_view line) {
  return scale_signed(read_float(number_after_quote(line)).value_or(0.0f), 2);
}
uint16_t value_thousandths_signed(std::string_view line) {
  return scale_signed(read_float(number_after_quote(line)).value_or(0.0f), 3);
}

std::string value_field(std::string_view line) {
  LineStream ls(line);
  ls.getline(',');
  ls.getline(',');
  ls.getline(',');
  // The fourth field ends at the next comma and keeps its quotes. A line with fewer fields gives
  // its last one.
  ls.getline(',');
  return std::string(ls.text());
}

// A curve name holds no apostrophe: found quoted, it stands as a whole
// field of its line (or of a setting number).
static_assert([] {
  for (std::string_view name : kCurveNames) {
    if (name.find('\'') != std::string_view::npos) return false;
  }
  return true;
}());

uint16_t curve_code_named(std::string_view name) {
  for (uint16_t c = kCurveNames.size() - 1; c >= 1; --c) {
    if (name == kCurveNames[c]) return c;
  }
  return 0;
}

uint16_t curve_code(std::string_view text) {
  uint16_t code = 0;
  for (uint16_t c = 1; c < kCurveNames.size(); ++c) {
    // There is no early exit, so the highest matching code wins; 0 means no name was found.
    if (contains_quoted(text, kCurveNames[c])) code = c;
  }
  return code;
}

uint16_t profile_number(std::string_view text) {
  // With the quotes included, '12' does not match profile 1 or 2.
  static constexpr std::array<std::string_view, 4> kProfiles{"'1'", "'2'", "'3'", "'4'"};
  uint16_t n = 0;
  for (uint16_t i = 0; i < kProfiles.size(); ++i) {
    if (text.find(kProfiles[i]) != std::string_view::npos) n = static_cast<uint16_t>(i + 1);
  }
  return n;
}

std::string_view curve_name(int code) {
  // The upper bound is the last position in kCurveNames and has to follow the table.
  if (code < 1 || code > 11) return {};
  return kCurveNames[static_cast<size_t>(code)];
}

}  // namespace setxfer
