// Number formatting for setting lines: whole numbers, stored words scaled by
// 0.1, 0.01 or 0.001 in fixed notation, and setting numbers.
//
// Scaled numbers are written exactly: the decimal value of the stored integer
// times the scale, filled up with zeros to the line's decimals (1205 at 0.1
// with 2 decimals is 120.50). That is what printing the floating-point
// product rounded to those decimals gives for every 16-bit word, without the
// floating point.
#pragma once

#include <cstdint>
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
char* put_int_wide(char* p, int64_t v);
// One digit, the usual element number, without a call.
inline char* put_int(char* p, int64_t v) {
  if (static_cast<uint64_t>(v) < 10) {
    *p = static_cast<char>('0' + v);
    return p + 1;
  }
  return put_int_wide(p, v);
}
char* put_scaled(char* p, int64_t v, int scale, int decimals);
char* put_setting_number(char* p, int32_t tenths, bool three_decimals);

// Appends what a put_ function wrote from `begin` to `end` (by its length:
// appending an iterator range takes the string's slower general path).
inline void append_chars(std::string& out, const char* begin, const char* end) {
  out.append(begin, static_cast<size_t>(end - begin));
}

}  // namespace setxfer
