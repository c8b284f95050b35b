// List codecs; see lists.h.
#include "codecs/lists.h"

#include <array>

namespace setxfer {
namespace {

// One item of a list: the bit it stands for and its text.
struct Item {
  uint8_t bit;
  std::string_view text;
};

constexpr std::array<Item, 7> kInputs{{{0, "1"}, {1, "2"}, {2, "3"}, {3, "4"}, {4, "5"}, {5, "6"}, {6, "FL"}}};
constexpr std::array<Item, 8> kOutputs{
    {{0, "1"}, {1, "2"}, {2, "3"}, {3, "4"}, {4, "5"}, {5, "6"}, {6, "7"}, {7, "8"}}};
constexpr std::array<Item, 8> kExtInputs{
    {{0, "7"}, {1, "8"}, {2, "9"}, {3, "10"}, {4, "11"}, {5, "12"}, {6, "13"}, {7, "14"}}};
constexpr std::array<Item, 15> kExtOutputs{{{0, "9"},
                                            {1, "10"},
                                            {2, "11"},
                                            {3, "12"},
                                            {4, "13"},
                                            {5, "14"},
                                            {6, "15"},
                                            {7, "16"},
                                            {8, "17"},
                                            {9, "18"},
                                            {10, "19"},
                                            {11, "20"},
                                            {12, "21"},
                                            {13, "22"},
                                            {14, "23"}}};
constexpr std::array<Item, 6> kInitiate{{{8, "1"}, {9, "2"}, {10, "3"}, {11, "4"}, {12, "5"}, {13, "6"}}};
constexpr std::array<Item, 14> kInputCondition{{{0, "1"},
                                                {1, "2"},
                                                {2, "3"},
                                                {3, "4"},
                                                {4, "5"},
                                                {5, "6"},
                                                {8, "7"},
                                                {9, "8"},
                                                {10, "9"},
                                                {11, "10"},
                                                {12, "11"},
                                                {13, "12"},
                                                {14, "13"},
                                                {15, "14"}}};

template <size_t N>
void append_list(std::string& out, uint16_t w, const std::array<Item, N>& items) {
  bool any = false;
  for (const Item& it : items) {
    if ((w >> it.bit) & 1U) {
      out += any ? ',' : '"';
      out += it.text;
      any = true;
    }
  }
  if (any) {
    out += '"';
  } else {
    out += "None";
  }
}

template <size_t N>
uint16_t parse_list(std::string_view text, const std::array<Item, N>& items) {
  uint16_t w = 0;
  for (const Item& it : items) {
    if (text.find(it.text) != std::string_view::npos) w |= static_cast<uint16_t>(1U << it.bit);
  }
  return w;
}

bool contains(std::string_view text, std::string_view what) { return text.find(what) != std::string_view::npos; }

// Items 1 to 4 of an input-condition list count only as whole list items.
bool contains_whole_item(std::string_view text, char digit) {
  for (size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] != digit) continue;
    const char before = text[i - 1];
    const char after = text[i + 1];
    if ((before == '"' || before == ',') && (after == ',' || after == '"')) return true;
  }
  return false;
}

template <size_t N>
std::string formatted(uint16_t w, const std::array<Item, N>& items) {
  std::string s;
  append_list(s, w, items);
  return s;
}

}  // namespace

std::string format_enable(uint16_t w) { return (w & 0x80U) ? "Enabled" : "Disabled"; }
std::string format_inputs(uint16_t w) { return formatted(w, kInputs); }
std::string format_outputs(uint16_t w) { return formatted(w, kOutputs); }
std::string format_ext_inputs(uint16_t w) { return formatted(w, kExtInputs); }
std::string format_ext_outputs(uint16_t w) { return formatted(w, kExtOutputs); }
std::string format_initiate_inputs(uint16_t w) { return formatted(w, kInitiate); }
std::string format_input_condition(uint16_t w) { return formatted(w, kInputCondition); }

void append_inputs(std::string& out, uint16_t w) { append_list(out, w, kInputs); }
void append_outputs(std::string& out, uint16_t w) { append_list(out, w, kOutputs); }
void append_ext_inputs(std::string& out, uint16_t w) { append_list(out, w, kExtInputs); }
void append_ext_outputs(std::string& out, uint16_t w) { append_list(out, w, kExtOutputs); }
void append_initiate_inputs(std::string& out, uint16_t w) { append_list(out, w, kInitiate); }
void append_input_condition(std::string& out, uint16_t w) { append_list(out, w, kInputCondition); }

uint16_t parse_inputs_enable(std::string_view list, std::string_view enable) {
  uint16_t w = parse_list(list, kInputs);
  if (contains(enable, "Enabled")) w |= 0x80U;
  return w;
}

uint16_t parse_outputs(std::string_view text) { return parse_list(text, kOutputs); }
uint16_t parse_ext_inputs(std::string_view text) { return parse_list(text, kExtInputs); }
uint16_t parse_initiate_inputs(std::string_view text) { return parse_list(text, kInitiate); }

uint16_t parse_ext_outputs(std::string_view text) {
  // Items 10 to 23 are searched as they stand; item 9 also occurs inside 19.
  uint16_t w = 0;
  for (size_t i = 1; i < kExtOutputs.size(); ++i) {
    if (contains(text, kExtOutputs[i].text)) w |= static_cast<uint16_t>(1U << kExtOutputs[i].bit);
  }
  if (contains(text, "\"9") || (contains(text, "9") && !contains(text, "19"))) w |= 1U;
  return w;
}

uint16_t parse_input_condition(std::string_view text) {
  uint16_t w = 0;
  for (const Item& it : kInputCondition) {
    const bool whole_only = it.bit < 4;  // items 1 to 4
    const bool found = whole_only ? contains_whole_item(text, it.text[0]) : contains(text, it.text);
    if (found) w |= static_cast<uint16_t>(1U << it.bit);
  }
  return w;
}

}  // namespace setxfer
