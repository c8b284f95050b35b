// List codecs; see lists.h.
#include "codecs/lists.h"

#include <array>
#include <cstring>

#include "codecs/numfmt.h"

namespace setxfer {
namespace {

// Where the parsers' one pass over a text notes an item's text (see Scan):
// the digits 0-9 at 0-9, "10" to "19" at 10-19, "20" to "29" at 20-29, "FL"
// at 30; -1 for a text that is searched as it stands.
constexpr int found_at(std::string_view item) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (item.size() == 1 && digit(item[0])) return item[0] - '0';
  if (item.size() == 2 && (item[0] == '1' || item[0] == '2') && digit(item[1])) {
    return (item[0] - '0') * 10 + (item[1] - '0');
  }
  if (item == "FL") return 30;
  return -1;
}

// One item of a list: the bit it stands for and its text.
struct Item {
  uint8_t bit;
  std::string_view text;
  int8_t found = static_cast<int8_t>(found_at(text));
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

// A list by bit: the text of each bit's item (at most two characters) and
// the bits that have one. Items are listed in ascending bit order, so the
// set bits taken from the lowest up give the items in the list's order.
// Also each item's bit by the place found_at() gives its text (every item
// text has one), -1 where no item is.
struct ByBit {
  uint16_t bits = 0;
  std::array<std::array<char, 2>, 16> text{};
  std::array<uint8_t, 16> len{};
  std::array<int8_t, 31> bit_at_found{};
};

template <size_t N>
constexpr ByBit by_bit(const std::array<Item, N>& items) {
  ByBit t;
  for (int8_t& b : t.bit_at_found) b = -1;
  for (const Item& it : items) {
    if (it.text.size() > 2) throw "list item longer than two characters";
    if (it.found < 0) throw "list item text without a place";
    t.bit_at_found[static_cast<size_t>(it.found)] = static_cast<int8_t>(it.bit);
    t.bits = static_cast<uint16_t>(t.bits | (1U << it.bit));
    t.len[it.bit] = static_cast<uint8_t>(it.text.size());
    for (size_t i = 0; i < it.text.size(); ++i) t.text[it.bit][i] = it.text[i];
  }
  return t;
}

// Each item's two characters are stored whole and the end moved by its
// length: the byte after a one-character item is overwritten by what follows.
char* put_list(char* p, uint16_t w, const ByBit& t) {
  unsigned m = w & t.bits;
  if (m == 0) {
    std::memcpy(p, "None", 4);
    return p + 4;
  }
  char sep = '"';
  do {
    const auto b = static_cast<unsigned>(__builtin_ctz(m));
    p[0] = sep;
    std::memcpy(p + 1, t.text[b].data(), 2);
    p += 1 + t.len[b];
    sep = ',';
    m &= m - 1;
  } while (m != 0);
  *p++ = '"';
  return p;
}

constexpr ByBit kInputsByBit = by_bit(kInputs);
constexpr ByBit kOutputsByBit = by_bit(kOutputs);
constexpr ByBit kExtInputsByBit = by_bit(kExtInputs);
constexpr ByBit kExtOutputsByBit = by_bit(kExtOutputs);
constexpr ByBit kInitiateByBit = by_bit(kInitiate);
constexpr ByBit kInputConditionByBit = by_bit(kInputCondition);

void append_list(std::string& out, uint16_t w, const ByBit& t) {
  char buf[kListRoom];
  append_chars(out, buf, put_list(buf, w, t));
}

bool contains(std::string_view text, std::string_view what) { return text.find(what) != std::string_view::npos; }

// What the parsers look for in a text, found in one pass over it: in
// `found`, the digits that occur, the digits that follow a '1' or a '2' (the
// two-digit items 10 to 29) and whether "FL" occurs, at the places found_at()
// gives; whether a '9' follows a double quote; and the digits that stand as
// whole list items (a '"' or ',' on each side).
struct Scan {
  explicit Scan(std::string_view t) : text(t) {
    const size_t n = t.size();
    for (size_t i = 0; i < n; ++i) {
      const char c = t[i];
      const unsigned d = static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
      if (d > 9) {
        if (c == 'L' && i > 0 && t[i - 1] == 'F') found |= 1U << 30;
        continue;
      }
      found |= 1U << d;
      if (i == 0) continue;
      const char before = t[i - 1];
      if (before == '1') found |= 1U << (10 + d);
      if (before == '2') found |= 1U << (20 + d);
      if (before == '"' && d == 9) quote9 = true;
      if (i + 1 < n && (before == '"' || before == ',') && (t[i + 1] == ',' || t[i + 1] == '"')) {
        whole |= static_cast<uint16_t>(1U << d);
      }
    }
  }

  // Whether the item's text occurs anywhere in the text.
  bool has(const Item& item) const {
    return item.found >= 0 ? ((found >> item.found) & 1U) != 0 : contains(text, item.text);
  }
  // Whether the digit stands as a whole list item.
  bool has_whole(char c) const {
    const unsigned d = static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
    return d <= 9 && ((whole >> d) & 1U);
  }

  std::string_view text;
  uint32_t found = 0;
  uint16_t whole = 0;
  bool quote9 = false;
};

template <size_t N>
uint16_t parse_list(const Scan& scan, const std::array<Item, N>& items) {
  uint16_t w = 0;
  for (const Item& it : items) {
    if (scan.has(it)) w |= static_cast<uint16_t>(1U << it.bit);
  }
  return w;
}

template <size_t N>
uint16_t parse_list(std::string_view text, const std::array<Item, N>& items) {
  return parse_list(Scan(text), items);
}

// The lists in ListKind order.
constexpr std::array<const ByBit*, 6> kByKind{&kInputsByBit,     &kOutputsByBit,   &kExtInputsByBit,
                                              &kExtOutputsByBit, &kInitiateByBit, &kInputConditionByBit};

const ByBit& bits_of(ListKind kind) { return *kByKind[static_cast<size_t>(kind)]; }

}  // namespace

int list_item_bit(ListKind kind, std::string_view item) {
  const int at = found_at(item);
  return at < 0 ? -1 : bits_of(kind).bit_at_found[static_cast<size_t>(at)];
}

void append_list(std::string& out, ListKind kind, uint16_t w) { append_list(out, w, bits_of(kind)); }

char* put_list(char* p, ListKind kind, uint16_t w) { return put_list(p, w, bits_of(kind)); }

uint16_t parse_inputs(std::string_view text) { return parse_list(text, kInputs); }

uint16_t parse_inputs_enable(std::string_view list, std::string_view enable) {
  uint16_t w = parse_inputs(list);
  if (contains(enable, "Enabled")) w |= 0x80U;
  return w;
}

uint16_t parse_outputs(std::string_view text) { return parse_list(text, kOutputs); }
uint16_t parse_ext_inputs(std::string_view text) { return parse_list(text, kExtInputs); }
uint16_t parse_initiate_inputs(std::string_view text) { return parse_list(text, kInitiate); }

uint16_t parse_ext_outputs(std::string_view text) {
  // Items 10 to 23 are searched as they stand; item 9 also occurs inside 19.
  const Scan scan(text);
  uint16_t w = 0;
  for (size_t i = 1; i < kExtOutputs.size(); ++i) {
    if (scan.has(kExtOutputs[i])) w |= static_cast<uint16_t>(1U << kExtOutputs[i].bit);
  }
  constexpr Item kNine{0, "9"};
  constexpr Item kNineteen{0, "19"};
  if (scan.quote9 || (scan.has(kNine) && !scan.has(kNineteen))) w |= 1U;
  return w;
}

uint16_t parse_input_condition(std::string_view text) {
  // Items 1 to 4 count only as whole list items.
  const Scan scan(text);
  uint16_t w = 0;
  for (const Item& it : kInputCondition) {
    const bool whole_only = it.bit < 4;  // items 1 to 4
    const bool found = whole_only ? scan.has_whole(it.text[0]) : scan.has(it);
    if (found) w |= static_cast<uint16_t>(1U << it.bit);
  }
  return w;
}

}  // namespace setxfer
