// Value parsers: one setting line in, the stored number, code or bit word out.
//
// Each parser finds the value field of a line by counting commas (only the
// value field may hold commas, so the first three commas end the setting
// number, the key-and-name field and the range) and converts it the way the
// relay database has always been read: single-precision numbers with a small
// bias, truncation toward zero and the low 16 bits kept. Nothing here fails:
// a value that does not parse gives the starting value 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace setxfer {

// Number readers on a text that starts at the number (blanks are skipped
// first). They read the longest prefix that forms a number of their kind and
// return nothing when none can be formed or it is out of the kind's range.
std::optional<int16_t> read_short(std::string_view s);
std::optional<int32_t> read_int(std::string_view s);
std::optional<int64_t> read_wide(std::string_view s);  // any whole number that fits in 64 bits
std::optional<float> read_float(std::string_view s);

// A whole number for a stored field of `width` bytes: a 32-bit field takes
// any number from -2147483648 to 4294967295 and keeps its low 32 bits (so
// every unsigned value comes back and -1 gives all four bytes 0xFF);
// narrower fields keep the low bits of a 32-bit number. 0 when none is read.
uint32_t read_whole_of_width(std::string_view s, int width);

// A decimal number written in full: an optional sign, digits with an
// optional decimal point, an optional exponent (e or E, an optional sign,
// digits); nothing before or after it. Its exact value is
// digits x 10^exponent, the digits without leading or trailing zeros ("" for
// zero), however many digits the text holds.
struct Decimal {
  bool negative = false;
  std::string digits;
  int64_t exponent = 0;

  bool whole() const { return exponent >= 0 || digits.empty(); }
  // The value, when it is whole and |value| < 2^62; nothing otherwise.
  std::optional<int64_t> integer() const;
  // The same number written without trailing zeros in its digits, so that
  // two texts of one number ("1.7", "1.70", "17e-1") compare equal.
  Decimal normal() const;
  bool operator==(const Decimal&) const = default;
};
std::optional<Decimal> parse_decimal(std::string_view s);

// Where a decimal number's mantissa stands at the start of a text, as every
// number reader here finds it: the longest prefix of the form [sign] digits
// [. digits] (or [sign] . digits); `end` is 0 when no digit starts one.
// `value` holds its digits as one integer while there are at most 19.
struct NumberText {
  char sign = 0;  // '+', '-' or none
  uint8_t mantissa = 0;  // where it starts, after the sign
  size_t point = std::string_view::npos;
  size_t end = 0;
  size_t digits = 0;
  size_t decimals = 0;  // of the digits, those after the point
  uint64_t value = 0;
};
constexpr NumberText scan_number(std::string_view s) {
  NumberText n;
  const char* const b = s.data();
  const char* const e = b + s.size();
  const char* p = b;
  if (p != e && (*p == '+' || *p == '-')) n.sign = *p++;
  n.mantissa = static_cast<uint8_t>(p - b);
  uint64_t v = 0;  // wraps only past the 19 digits it holds
  const char* const whole = p;
  for (; p != e && static_cast<unsigned char>(*p - '0') < 10; ++p) v = v * 10 + static_cast<unsigned>(*p - '0');
  n.digits = static_cast<size_t>(p - whole);
  if (p != e && *p == '.') {
    n.point = static_cast<size_t>(p - b);
    const char* const fraction = ++p;
    for (; p != e && static_cast<unsigned char>(*p - '0') < 10; ++p) v = v * 10 + static_cast<unsigned>(*p - '0');
    n.decimals = static_cast<size_t>(p - fraction);
    n.digits += n.decimals;
  }
  n.value = v;
  n.end = n.digits == 0 ? 0 : static_cast<size_t>(p - b);
  return n;
}

// The end of an exponent, e or E, an optional sign and digits, that starts
// at `from`; `from` when none does.
constexpr size_t exponent_end(std::string_view s, size_t from) {
  size_t q = from + 1;
  if (from >= s.size() || (s[from] != 'e' && s[from] != 'E')) return from;
  if (q < s.size() && (s[q] == '+' || s[q] == '-')) ++q;
  const size_t digits = q;
  while (q < s.size() && static_cast<unsigned char>(s[q] - '0') < 10) ++q;
  return q == digits ? from : q;
}

// The same reading for a number written plainly, as the exporter writes
// numbers: an optional minus, digits with an optional decimal point, at most
// 18 digits; nothing before or after it. Its value is digits x
// 10^-decimals (digits negative after a minus); nothing for any other text,
// which parse_decimal() reads.
struct PlainNumber {
  int64_t digits = 0;
  int count = 0;      // digits written, leading and trailing zeros included
  int decimals = 0;   // digits after the point
  bool point = false;
};
[[gnu::always_inline]] constexpr std::optional<PlainNumber> read_plain_number(std::string_view s) {
  const NumberText t = scan_number(s);
  if (t.end != s.size() || t.end == 0 || t.sign == '+' || t.digits > 18) return std::nullopt;
  PlainNumber n;
  n.digits = t.sign == '-' ? -static_cast<int64_t>(t.value) : static_cast<int64_t>(t.value);
  n.count = static_cast<int>(t.digits);
  n.decimals = static_cast<int>(t.decimals);
  n.point = t.point != std::string_view::npos;
  return n;
}

// The scaled conversions, given the number already read in single precision.
// scale is 1, 2 or 3 (tenths, hundredths, thousandths).
uint16_t scale_unsigned(float f, int scale);  // bias added whatever the sign
uint16_t scale_signed(float f, int scale);    // bias away from zero, rounded to single
// The same conversions up to the truncated integer, before its low 16 bits
// are taken (what the import checks hold against the field).
double scaled_integer(float f, int scale, bool sgn);

// Whole-line parsers.
uint16_t value_outputs(std::string_view line);
uint16_t value_ext_inputs(std::string_view line);
uint16_t value_ext_outputs(std::string_view line);
uint16_t value_initiate_inputs(std::string_view line);
uint16_t value_inputs_enable(std::string_view inputs_line, std::string_view zone_check_line);
// Its two parts: the inputs list of the line's value field on to the line's
// end (bits 0-6), and whether a line holds "Enabled" and not "Disabled",
// anywhere (bit 7).
uint16_t value_inputs(std::string_view inputs_line);
bool value_enabled(std::string_view zone_check_line);
// Whether a text holds "Enabled" and whether it holds "Disabled", anywhere.
struct EnableWords {
  bool enabled = false;
  bool disabled = false;
};
EnableWords enable_words(std::string_view text);
uint16_t value_input_condition(std::string_view line);
int32_t value_int(std::string_view line);
uint16_t value_short(std::string_view line);
uint16_t value_tenths(std::string_view line);
uint16_t value_hundredths(std::string_view line);
uint16_t value_thousandths(std::string_view line);
uint16_t value_tenths_signed(std::string_view line);
uint16_t value_hundredths_signed(std::string_view line);
uint16_t value_thousandths_signed(std::string_view line);
std::string value_field(std::string_view line);
uint16_t curve_code(std::string_view text);
// The code of the curve a text names, whole (0: none); where names repeat,
// the last, as curve_code() takes it.
uint16_t curve_code_named(std::string_view name);
uint16_t profile_number(std::string_view text);

// The curve names of codes 1 to 11 as the database writes them; an empty
// view for any other code.
std::string_view curve_name(int code);

}  // namespace setxfer
