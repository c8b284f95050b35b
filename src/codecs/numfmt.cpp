// Number formatting; see numfmt.h.
#include "codecs/numfmt.h"

#include <charconv>

namespace setxfer {

char* put_int(char* p, int64_t v) { return std::to_chars(p, p + kMaxIntChars, v).ptr; }

char* put_scaled(char* p, int64_t v, int scale, int decimals) {
  static constexpr int64_t kPow[] = {1, 10, 100, 1000};
  if (v < 0) *p++ = '-';
  const uint64_t mag = v < 0 ? static_cast<uint64_t>(-(v + 1)) + 1 : static_cast<uint64_t>(v);
  const uint64_t unit = static_cast<uint64_t>(kPow[scale]);
  p = std::to_chars(p, p + kMaxIntChars, mag / unit).ptr;
  if (decimals <= 0) return p;
  *p++ = '.';
  uint64_t frac = mag % unit;
  for (int i = scale - 1; i >= 0; --i) {
    p[i] = static_cast<char>('0' + frac % 10);
    frac /= 10;
  }
  p += scale;
  for (int i = scale; i < decimals; ++i) *p++ = '0';
  return p;
}

char* put_setting_number(char* p, int32_t tenths, bool three_decimals) {
  if (three_decimals) return put_scaled(p, tenths, 1, 3);
  if (tenths % 10 == 0) return put_int(p, tenths / 10);
  return put_scaled(p, tenths, 1, 1);
}

void append_int(std::string& out, int64_t v) {
  char buf[kMaxIntChars];
  out.append(buf, put_int(buf, v));
}

void append_scaled(std::string& out, int64_t v, int scale, int decimals) {
  // Sign, 20 digits, point; decimals beyond the scale are zeros.
  char buf[kMaxIntChars + 8];
  if (decimals <= 3) {
    out.append(buf, put_scaled(buf, v, scale, decimals));
    return;
  }
  out.append(buf, put_scaled(buf, v, scale, scale));
  out.append(static_cast<size_t>(decimals - scale), '0');
}

void append_setting_number(std::string& out, int32_t tenths, bool three_decimals) {
  char buf[kMaxSettingNumberChars];
  out.append(buf, put_setting_number(buf, tenths, three_decimals));
}

}  // namespace setxfer
