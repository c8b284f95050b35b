// The list parsers against their definition: an item is set when its text
// occurs anywhere in the text (item 9 of the extended outputs and items 1 to
// 4 of an input condition by their own rules). The parsers find all items
// in one pass; these plain searches are the reference, on random texts made
// of the characters that matter.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "codecs/lists.h"

namespace setxfer {
namespace {

bool has(std::string_view text, std::string_view item) { return text.find(item) != std::string_view::npos; }

// Items "first" to "first + count - 1" from bit `bit` on.
uint16_t numbered(std::string_view text, int first, int count, int bit) {
  uint16_t w = 0;
  for (int i = 0; i < count; ++i) {
    if (has(text, std::to_string(first + i))) w |= static_cast<uint16_t>(1U << (bit + i));
  }
  return w;
}

bool whole_item(std::string_view text, char digit) {
  for (size_t i = 1; i + 1 < text.size(); ++i) {
    const char before = text[i - 1];
    const char after = text[i + 1];
    if (text[i] == digit && (before == '"' || before == ',') && (after == ',' || after == '"')) return true;
  }
  return false;
}

uint16_t ref_inputs_enable(std::string_view list, std::string_view enable) {
  uint16_t w = numbered(list, 1, 6, 0);
  if (has(list, "FL")) w |= 0x40;
  if (has(enable, "Enabled")) w |= 0x80;
  return w;
}

uint16_t ref_ext_outputs(std::string_view text) {
  uint16_t w = numbered(text, 10, 14, 1);
  if (has(text, "\"9") || (has(text, "9") && !has(text, "19"))) w |= 1;
  return w;
}

uint16_t ref_input_condition(std::string_view text) {
  uint16_t w = numbered(text, 5, 2, 4) | numbered(text, 7, 8, 8);
  for (int d = 1; d <= 4; ++d) {
    if (whole_item(text, static_cast<char>('0' + d))) w |= static_cast<uint16_t>(1U << (d - 1));
  }
  return w;
}

TEST(ListSearch, ParsersFindWhatAPlainSearchFinds) {
  static constexpr std::string_view kChars = "0123456789,\"FLE' nabled";
  std::mt19937 rng(20240611);
  for (int i = 0; i < 50000; ++i) {
    std::string text;
    const size_t len = rng() % 18;
    for (size_t k = 0; k < len; ++k) text += kChars[rng() % kChars.size()];
    SCOPED_TRACE(text);
    ASSERT_EQ(parse_outputs(text), numbered(text, 1, 8, 0));
    ASSERT_EQ(parse_ext_inputs(text), numbered(text, 7, 8, 0));
    ASSERT_EQ(parse_initiate_inputs(text), numbered(text, 1, 6, 8));
    ASSERT_EQ(parse_ext_outputs(text), ref_ext_outputs(text));
    ASSERT_EQ(parse_input_condition(text), ref_input_condition(text));
    ASSERT_EQ(parse_inputs_enable(text, text), ref_inputs_enable(text, text));
  }
}

// The element-list names a text holds, found in one pass, against a plain
// search for each name: on random texts made of pieces of the names and the
// characters around them, and on the lists the exporter writes.
TEST(ListSearch, ElementNamesFoundAreThoseAPlainSearchFinds) {
  auto plain = [](std::string_view text) {
    std::array<uint16_t, 5> words{};
    for (size_t b = 0; b < cat::kElementList.size(); ++b) {
      if (!cat::kElementList[b].empty() && has(text, cat::kElementList[b])) {
        words[b / 16] = static_cast<uint16_t>(words[b / 16] | (1U << (b % 16)));
      }
    }
    return words;
  };
  static constexpr std::string_view kPieces[] = {"21", "27", "50", "59", "64", "81", "TN", "DT", "IT", "BF", " #1",
                                                 " #2", "#", "/", "N", "F", "R", "B", "V", ", ", "\"", " ", "6", "0"};
  std::mt19937 rng(20241224);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const size_t len = rng() % 12;
    for (size_t k = 0; k < len; ++k) text += kPieces[rng() % std::size(kPieces)];
    SCOPED_TRACE(text);
    ASSERT_EQ(cat::element_names_in(text), plain(text));
  }
  for (int i = 0; i < 2000; ++i) {
    std::array<uint16_t, 5> words{};
    for (uint16_t& w : words) w = static_cast<uint16_t>(rng() & rng());
    std::string list;
    cat::append_element_list(list, words);
    SCOPED_TRACE(list);
    ASSERT_EQ(cat::element_names_in(list), plain(list));
  }
}

}  // namespace
}  // namespace setxfer
