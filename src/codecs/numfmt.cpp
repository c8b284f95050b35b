// Number formatting; see numfmt.h.
#include "codecs/numfmt.h"

#include <charconv>

namespace setxfer {

void append_int(std::string& out, int64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void append_scaled(std::string& out, int64_t v, int scale, int decimals) {
  static constexpr int64_t kPow[] = {1, 10, 100, 1000};
  if (v < 0) out += '-';
  const uint64_t mag = v < 0 ? static_cast<uint64_t>(-(v + 1)) + 1 : static_cast<uint64_t>(v);
  const uint64_t unit = static_cast<uint64_t>(kPow[scale]);
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, mag / unit);
  out.append(buf, r.ptr);
  if (decimals <= 0) return;
  out += '.';
  uint64_t frac = mag % unit;
  char digits[3] = {'0', '0', '0'};
  for (int i = scale - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + frac % 10);
    frac /= 10;
  }
  out.append(digits, static_cast<size_t>(scale));
  out.append(static_cast<size_t>(decimals - scale), '0');
}

void append_setting_number(std::string& out, int32_t tenths, bool three_decimals) {
  if (three_decimals) {
    append_scaled(out, tenths, 1, 3);
  } else if (tenths % 10 == 0) {
    append_int(out, tenths / 10);
  } else {
    append_scaled(out, tenths, 1, 1);
  }
}

}  // namespace setxfer
