// Number formatting; see numfmt.h.
//
// The digits are written two at a time from a table of the pairs 00 to 99,
// with the short numbers that make up most of a text (up to eight digits)
// written without a loop over the length first.
#include "codecs/numfmt.h"

#include <charconv>
#include <cstring>

namespace setxfer {
namespace {

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void put_pair(char* p, uint32_t v) { std::memcpy(p, kPairs + 2 * v, 2); }

// The digits of v < 10000, nearly every number of a text: at most two pairs.
[[gnu::always_inline]] inline char* put_small(char* p, uint32_t v) {
  if (v < 100) {
    if (v < 10) {
      *p = static_cast<char>('0' + v);
      return p + 1;
    }
    put_pair(p, v);
    return p + 2;
  }
  const uint32_t hi = v / 100;
  if (hi < 10) {
    *p = static_cast<char>('0' + hi);
    put_pair(p + 1, v % 100);
    return p + 3;
  }
  put_pair(p, hi);
  put_pair(p + 2, v % 100);
  return p + 4;
}

// The decimal digits of v.
char* put_uint(char* p, uint64_t v) {
  if (v < kShortNumbers.size()) return put_short_number(p, static_cast<uint32_t>(v));
  if (v < 10000) return put_small(p, static_cast<uint32_t>(v));
  if (v >= 100000000) return std::to_chars(p, p + kMaxIntChars, v).ptr;
  auto x = static_cast<uint32_t>(v);
  const int n = x < 100000 ? 5 : x < 1000000 ? 6 : x < 10000000 ? 7 : 8;
  char* const end = p + n;
  char* q = end;
  while (x >= 100) {
    q -= 2;
    put_pair(q, x % 100);
    x /= 100;
  }
  if (x >= 10) {
    put_pair(q - 2, x);
  } else {
    q[-1] = static_cast<char>('0' + x);
  }
  return end;
}

uint64_t magnitude(int64_t v) { return v < 0 ? static_cast<uint64_t>(-(v + 1)) + 1 : static_cast<uint64_t>(v); }

}  // namespace

char* put_int_wide(char* p, int64_t v) {
  if (v < 0) *p++ = '-';
  return put_uint(p, magnitude(v));
}

char* put_scaled_wide(char* p, int64_t v, int scale, int decimals) {
  static constexpr uint32_t kPow[] = {1, 10, 100, 1000};
  if (v < 0) *p++ = '-';
  const uint64_t mag = magnitude(v);
  const uint32_t unit = kPow[scale];
  p = put_uint(p, mag / unit);
  if (decimals <= 0) return p;
  *p++ = '.';
  const auto frac = static_cast<uint32_t>(mag % unit);
  switch (scale) {
    case 1:
      *p++ = static_cast<char>('0' + frac);
      break;
    case 2:
      put_pair(p, frac);
      p += 2;
      break;
    case 3:
      *p = static_cast<char>('0' + frac / 100);
      put_pair(p + 1, frac % 100);
      p += 3;
      break;
    default:
      break;
  }
  // Zeros up to the line's decimals: one or two, or any number.
  int zeros = decimals - scale;
  if (zeros == 1) {
    *p++ = '0';
  } else if (zeros == 2) {
    std::memcpy(p, "00", 2);
    p += 2;
  } else {
    for (; zeros > 0; --zeros) *p++ = '0';
  }
  return p;
}

char* put_setting_number_wide(char* p, int32_t tenths, bool three_decimals) {
  if (three_decimals) return put_scaled(p, tenths, 1, 3);
  if (tenths < 0) {
    if (tenths % 10 == 0) return put_int(p, tenths / 10);
    return put_scaled(p, tenths, 1, 1);
  }
  const auto t = static_cast<uint32_t>(tenths);
  p = put_uint(p, t / 10);
  if (t % 10 != 0) {
    p[0] = '.';
    p[1] = static_cast<char>('0' + t % 10);
    p += 2;
  }
  return p;
}

void append_int(std::string& out, int64_t v) {
  char buf[kMaxIntChars];
  append_chars(out, buf, put_int(buf, v));
}

void append_scaled(std::string& out, int64_t v, int scale, int decimals) {
  // Sign, 20 digits, point; decimals beyond the scale are zeros.
  char buf[kMaxIntChars + 8];
  if (decimals <= 3) {
    append_chars(out, buf, put_scaled(buf, v, scale, decimals));
    return;
  }
  append_chars(out, buf, put_scaled(buf, v, scale, scale));
  out.append(static_cast<size_t>(decimals - scale), '0');
}

void append_setting_number(std::string& out, int32_t tenths, bool three_decimals) {
  char buf[kMaxSettingNumberChars];
  append_chars(out, buf, put_setting_number(buf, tenths, three_decimals));
}

}  // namespace setxfer
