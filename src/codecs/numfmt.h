// Number formatting for setting lines: whole numbers, stored words scaled by
// 0.1, 0.01 or 0.001 in fixed notation, and setting numbers.
//
// Scaled numbers are written exactly: the decimal value of the stored integer
// times the scale, filled up with zeros to the line's decimals (1205 at 0.1
// with 2 decimals is 120.50). That is what printing the floating-point
// product rounded to those decimals gives for every 16-bit word, without the
// floating point.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace setxfer {

void append_int(std::string& out, int64_t v);

// v x 10^-scale with `decimals` digits after the point; decimals >= scale.
void append_scaled(std::string& out, int64_t v, int scale, int decimals);

// A setting number held in tenths: 450 is "45", 1 is "0.1", 2585 is "258.5";
// with three_decimals, 6065 is "606.500".
void append_setting_number(std::string& out, int32_t tenths, bool three_decimals);

// The same, written at p; they return the end of what they wrote. A whole
// number takes at most kMaxIntChars characters, a setting number at most
// kMaxSettingNumberChars.
constexpr size_t kMaxIntChars = 20;
constexpr size_t kMaxSettingNumberChars = 16;
// The whole numbers below 1000 (most values, element numbers and the whole
// part of nearly every setting number) as texts: three characters and the
// length, stored as one word.
struct ShortNumber {
  std::array<char, 3> digits;
  uint8_t len;
};
inline constexpr std::array<ShortNumber, 1000> kShortNumbers = [] {
  std::array<ShortNumber, 1000> t{};
  for (uint32_t v = 0; v < t.size(); ++v) {
    ShortNumber& n = t[v];
    n.len = v < 10 ? 1 : v < 100 ? 2 : 3;
    for (uint32_t i = n.len, x = v; i-- > 0; x /= 10) n.digits[i] = static_cast<char>('0' + x % 10);
  }
  return t;
}();
static_assert(sizeof(ShortNumber) == 4);

// A short number's word stored whole at p (its length byte lies in the room
// and is overwritten by what follows); returns the end of its digits.
inline char* put_short_number(char* p, uint32_t v) {
  const ShortNumber& n = kShortNumbers[v];
  std::memcpy(p, &n, sizeof n);
  return p + n.len;
}

char* put_int_wide(char* p, int64_t v);
// One digit, the usual element number, without a call.
inline char* put_int(char* p, int64_t v) {
  if (static_cast<uint64_t>(v) < 10) {
    *p = static_cast<char>('0' + v);
    return p + 1;
  }
  return put_int_wide(p, v);
}
char* put_scaled_wide(char* p, int64_t v, int scale, int decimals);
// The scaled numbers of most lines without a call: a word of 0 to 999.9 or
// 999.99 at scale 1 or 2, with up to three decimals. The point, the
// fraction and two zeros are stored whole; the end moves by the decimals.
inline char* put_scaled(char* p, int64_t v, int scale, int decimals) {
  if (static_cast<uint64_t>(v) < 100000 && (scale == 1 || scale == 2) && decimals >= scale && decimals <= 3) {
    const auto x = static_cast<uint32_t>(v);
    const uint32_t unit = scale == 1 ? 10 : 100;
    const uint32_t whole = x / unit;
    if (whole < kShortNumbers.size()) {
      const uint32_t frac = x - unit * whole;
      p = put_short_number(p, whole);
      p[0] = '.';
      if (scale == 1) {
        p[1] = static_cast<char>('0' + frac);
        p[2] = '0';
      } else {
        // The last two digits of 100 + frac: frac with its leading zero.
        std::memcpy(p + 1, kShortNumbers[100 + frac].digits.data() + 1, 2);
      }
      p[3] = '0';
      return p + 1 + decimals;
    }
  }
  return put_scaled_wide(p, v, scale, decimals);
}

char* put_setting_number_wide(char* p, int32_t tenths, bool three_decimals);
// Setting numbers of 0 to 999.9 with one decimal or none, nearly all of
// them, without a call.
inline char* put_setting_number(char* p, int32_t tenths, bool three_decimals) {
  const auto t = static_cast<uint32_t>(tenths);
  if (three_decimals || t >= 10 * kShortNumbers.size()) return put_setting_number_wide(p, tenths, three_decimals);
  const uint32_t whole = t / 10;
  const uint32_t tenth = t - 10 * whole;
  p = put_short_number(p, whole);
  if (tenth != 0) {
    p[0] = '.';
    p[1] = static_cast<char>('0' + tenth);
    p += 2;
  }
  return p;
}

// Appends what a put_ function wrote from `begin` to `end` (by its length:
// appending an iterator range takes the string's slower general path).
inline void append_chars(std::string& out, const char* begin, const char* end) {
  out.append(begin, static_cast<size_t>(end - begin));
}

}  // namespace setxfer
