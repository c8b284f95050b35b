// Value parsers: one setting line in, the stored number, code or bit word out.
//
// Each parser finds the value field of a line by counting commas (only the
// value field may hold commas, so the first three commas end the setting
// number, the key-and-name field and the range) and converts it the way the
// relay database has always been read: single-precision numbers with a small
// bias, truncation toward zero and the low 16 bits kept. Nothing here fails:
// a value that does not parse gives the starting value 0.
#pragma once

#include <algorithm>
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
constexpr std::optional<PlainNumber> read_plain_number(std::string_view s) {
  const char* p = s.data();
  const char* const e = p + s.size();
  const bool negative = p != e && *p == '-';
  p += negative ? 1 : 0;
  uint64_t digits = 0;  // wraps only past the 18 digits refused below
  const char* const first = p;
  for (; p != e && static_cast<unsigned char>(*p - '0') < 10; ++p) digits = digits * 10 + static_cast<unsigned>(*p - '0');
  PlainNumber n;
  n.count = static_cast<int>(std::min<ptrdiff_t>(p - first, 19));
  if (p != e && *p == '.') {
    n.point = true;
    const char* const after = ++p;
    for (; p != e && static_cast<unsigned char>(*p - '0') < 10; ++p) digits = digits * 10 + static_cast<unsigned>(*p - '0');
    n.decimals = static_cast<int>(std::min<ptrdiff_t>(p - after, 19));
    n.count += n.decimals;
  }
  if (p != e || n.count == 0 || n.count > 18) return std::nullopt;
  n.digits = negative ? -static_cast<int64_t>(digits) : static_cast<int64_t>(digits);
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
uint16_t profile_number(std::string_view text);

// The curve names of codes 1 to 11 as the database writes them; an empty
// view for any other code.
std::string_view curve_name(int code);

}  // namespace setxfer
