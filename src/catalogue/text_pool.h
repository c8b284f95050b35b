// Texts of the constant tables as places in a character array.
//
// A table row that held its texts as pointers would be patched by the loader
// at every start of the position-independent executable, and each page of
// such rows copied for the process. A row holds a Text instead: which array,
// where in it and how long. The tables are written with plain string views
// and turned into Text rows when they are compiled (TextPool below), so the
// rows carry no pointers and stay shared, read-only pages of the program.
//
// Each table unit compiles its own array and names it in text_pool.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace setxfer {

// The units that compile a character array.
enum class PoolId : uint8_t {
  SystemSetup,
  Groups21To27tn,
  Groups32To5027,
  Groups51nTo60fl,
  Groups64bTo81r,
  Groups87ToXprl,
  TrelaySequences,
  Count,
};

// Each unit's array, defined by the unit.
extern const char* const kPoolCharsSystemSetup;
extern const char* const kPoolCharsGroups21To27tn;
extern const char* const kPoolCharsGroups32To5027;
extern const char* const kPoolCharsGroups51nTo60fl;
extern const char* const kPoolCharsGroups64bTo81r;
extern const char* const kPoolCharsGroups87ToXprl;
extern const char* const kPoolCharsTrelaySequences;

// The arrays by PoolId (text_pool.cpp).
extern const char* const* const kPoolText[static_cast<size_t>(PoolId::Count)];

// A text of a compiled table: read like a std::string_view.
struct Text {
  uint16_t off = 0;
  uint8_t len = 0;
  PoolId pool = PoolId::SystemSetup;

  std::string_view view() const {
    if (len == 0) return {};
    return {*kPoolText[static_cast<size_t>(pool)] + off, len};
  }
  operator std::string_view() const { return view(); }  // NOLINT: reads as the text it stands for
  bool empty() const { return len == 0; }
  size_t size() const { return len; }
  const char* data() const { return view().data(); }
  char front() const { return view().front(); }
  char back() const { return view().back(); }
  size_t find(char c) const { return view().find(c); }
  size_t find(std::string_view s) const { return view().find(s); }
  friend bool operator==(Text a, std::string_view b) { return a.view() == b; }
};

// The character array of one unit, filled while its tables are compiled.
template <size_t N>
struct TextPool {
  PoolId id;
  std::array<char, N> chars{};
  size_t used = 0;

  constexpr explicit TextPool(PoolId pool) : id(pool) {}

  // The text s, appended. A text that does not fit is a compile-time error.
  constexpr Text add(std::string_view s) {
    Text t;
    t.pool = id;
    if (s.empty()) return t;
    if (s.size() > 255 || used + s.size() > N || used + s.size() > 65535) throw "text pool: a text does not fit";
    t.off = static_cast<uint16_t>(used);
    t.len = static_cast<uint8_t>(s.size());
    for (char c : s) chars[used++] = c;
    return t;
  }
};

}  // namespace setxfer
