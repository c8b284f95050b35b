// Helpers of the catalogue tests: stored fields to set in a generated image
// and to read from a settings file, the key and setting number of a text
// line, the lines of some groups, and edits of an exported text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gen/generator.h"
#include "support/support.h"

namespace setxfer::test {

// Poke::record of a header byte.
constexpr int kHeader = -1;

// A stored field of a settings file: record number (kHeader: the header),
// offset, width in bytes (1, 2 or 4, little-endian) and the stored bits. Set
// before export, or looked for after import.
struct Poke {
  int record = 0;
  int off = 0;
  int width = 2;
  uint32_t value = 0;

  constexpr Poke() = default;
  // A 16-bit record word, or a header byte; a negative value as stored.
  constexpr Poke(int r, int o, int64_t v) : Poke(r, o, r == kHeader ? 1 : 2, v) {}
  constexpr Poke(int r, int o, int w, int64_t v)
      : record(r), off(o), width(w),
        value(w == 1 ? static_cast<uint8_t>(v) : w == 2 ? static_cast<uint16_t>(v) : static_cast<uint32_t>(v)) {}
};

// A generated image of the given form, EXTIOFLAG and seed; realistic
// values unless told otherwise.
gen::Image generated_image(Form form = Form::E, const std::string& ext = "0001", uint64_t seed = 7,
                           gen::Values values = gen::Values::Realistic);
// The settings file an image gives.
std::string file_of(const gen::Image& img);

// Sets the field in the image.
void poke(gen::Image& img, const Poke& p);
void poke(gen::Image& img, const std::vector<Poke>& pokes);

// The stored field of a settings file (its form read from the form byte; the
// test fails unless the size is that form's).
uint32_t field_at(std::string_view dat, int record, int off, int width = 2);
// The 16-bit word at `off` of a record.
inline uint16_t word_at(std::string_view dat, int record, int off) {
  return static_cast<uint16_t>(field_at(dat, record, off, 2));
}

// The key of a setting line: "21" for 47,'21'='...'; empty for other lines.
inline std::string_view key_of(std::string_view line) {
  const size_t open = line.find(",'");
  if (open == std::string_view::npos) return {};
  const size_t close = line.find('\'', open + 2);
  return close == std::string_view::npos ? std::string_view{} : line.substr(open + 2, close - open - 2);
}
// The setting number of a line: "47" for 47,'21'='...'.
inline std::string_view number_of(std::string_view line) { return line.substr(0, line.find(',')); }

// Whether the line's key is one of `keys`.
template <class Keys>
bool keyed(std::string_view line, const Keys& keys) {
  for (const auto& k : keys) {
    if (key_of(line) == k) return true;
  }
  return false;
}

// The lines whose key is one of `keys`, in text order.
template <class Keys>
std::vector<std::string> lines_keyed(std::string_view text, const Keys& keys) {
  std::vector<std::string> out;
  for (std::string& l : lines_of(text)) {
    if (keyed(l, keys)) out.push_back(std::move(l));
  }
  return out;
}

// Lines joined with `eol` (CR LF unless told otherwise) after each.
std::string join_lines(const std::vector<std::string>& lines, std::string_view eol = "\r\n");

// The line with its value (between the value's apostrophes) replaced.
std::string with_value(std::string_view line, std::string_view value);

// The text with the value of its one line named `name` replaced, and that
// line's setting number too when one is given; the test fails unless
// exactly one line has the name.
std::string with_value_named(std::string_view text, std::string_view name, std::string_view value,
                             std::string_view number = {});
// The same for the one line with setting number `number` (and key `key`,
// when given).
std::string with_value_numbered(std::string_view text, std::string_view key, std::string_view number,
                                std::string_view value);
// The same for the one line that contains `anchor` (a name with its
// apostrophes, say, and its range where two lines share a name).
std::string with_value_containing(std::string_view text, std::string_view anchor, std::string_view value);

// The text without the lines named in `names`.
std::string without_named(std::string_view text, const std::vector<std::string_view>& names);
// The text without the one line that contains `anchor`.
std::string without_containing(std::string_view text, std::string_view anchor);

}  // namespace setxfer::test
