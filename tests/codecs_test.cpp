// List codecs, value parsers and number formatting.
#include <gtest/gtest.h>

#include <cstdint>
#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "codecs/lists.h"
#include "codecs/numfmt.h"
#include "codecs/values.h"
#include "support/support.h"

namespace setxfer {
namespace {

using test::enable_text;
using test::list_text;

// A setting line whose value field is 'value'.
std::string line_with(std::string_view value, std::string_view unit = "") {
  // Three commas stand before the value, so it becomes the fourth comma-separated field. The value
  // is pasted in unescaped: one that holds commas, such as "1,2,5", spreads over several fields.
  std::string s = "110,'21'='SOME SETTING 1','0-100','";
  s += value;
  s += "','";
  s += unit;
  s += "'";
  return s;
}

// Reinterprets the same 16 bits as two's complement, so 40000 becomes 40000 - 65536 = -25536.
int16_t as_signed(uint16_t w) { return static_cast<int16_t>(w); }

std::string scaled_text(int64_t v, int scale, int decimals) {
  // append_scaled adds to the end of its target, so starting from an empty string leaves just the
  // number's text.
  std::string s;
  append_scaled(s, v, scale, decimals);
  return s;
}

// ---------------------------------------------------------------------------
// List formatters

// A row of the table: a list of that kind, or (no kind) the enable, bit 7
// of a zone-check word.
struct FormatCase {
  const char* what;
  std::optional<ListKind> kind;
  // The whole 16-bit word, including bits the list has no item for; several rows set those bits to
  // show that they do not reach the text.
  uint16_t word;
  const char* text;
};

TEST(ListFormat, Table) {
  // Items are not always numbered from bit 0. For ext outputs, 0x0401 has bits 0 and 10 set and
  // gives 9 and 19. The input condition list skips bits 6 and 7: items 1 to 6 sit at bits 0 to 5
  // and items 7 to 14 at bits 8 to 15, so 0x8001 gives 1 and 14 while 0x00C0 gives None.
  const std::vector<FormatCase> cases = {
      {"outputs", ListKind::Outputs, 0x0000, "None"},
      {"outputs", ListKind::Outputs, 0x0013, "\"1,2,5\""},
      {"outputs", ListKind::Outputs, 0x00FF, "\"1,2,3,4,5,6,7,8\""},
      {"outputs", ListKind::Outputs, 0xFF00, "None"},
      {"inputs", ListKind::Inputs, 0x0040, "\"FL\""},
      {"inputs", ListKind::Inputs, 0x0080, "None"},
      {"inputs", ListKind::Inputs, 0x0042, "\"2,FL\""},
      {"inputs", ListKind::Inputs, 0xFF7F, "\"1,2,3,4,5,6,FL\""},
      {"enable", std::nullopt, 0x007F, "Disabled"},
      {"enable", std::nullopt, 0x0080, "Enabled"},
      {"enable", std::nullopt, 0xFF7F, "Disabled"},
      {"enable", std::nullopt, 0xFFFF, "Enabled"},
      {"ext inputs", ListKind::ExtInputs, 0x0001, "\"7\""},
      {"ext inputs", ListKind::ExtInputs, 0x00FF, "\"7,8,9,10,11,12,13,14\""},
      {"ext inputs", ListKind::ExtInputs, 0xFF00, "None"},
      {"ext outputs", ListKind::ExtOutputs, 0x8000, "None"},
      {"ext outputs", ListKind::ExtOutputs, 0x7FFF, "\"9,10,11,12,13,14,15,16,17,18,19,20,21,22,23\""},
      {"ext outputs", ListKind::ExtOutputs, 0x0401, "\"9,19\""},
      {"initiate", ListKind::Initiate, 0x00FF, "None"},
      {"initiate", ListKind::Initiate, 0x0100, "\"1\""},
      {"initiate", ListKind::Initiate, 0xFFFF, "\"1,2,3,4,5,6\""},
      {"input condition", ListKind::InputCond, 0x00C0, "None"},
      {"input condition", ListKind::InputCond, 0x8001, "\"1,14\""},
      {"input condition", ListKind::InputCond, 0xFFFF, "\"1,2,3,4,5,6,7,8,9,10,11,12,13,14\""},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(c.kind ? list_text(*c.kind, c.word) : enable_text(c.word), c.text) << c.what << " of 0x" << std::hex << c.word;
  }
}

// ---------------------------------------------------------------------------
// List parsers

struct ParseCase {
  const char* what;
  std::function<uint16_t(std::string_view)> parse;
  const char* text;
  uint16_t word;
};

TEST(ListParse, Table) {
  // A two-digit item must not also count as its single digits: "14" gives bit 15 alone, not the
  // bits of 1 and 4, and "19" gives 0x0400 without the bit of 9. Initiate items start at bit 8, so
  // "1,6" sets bits 8 and 13, which is 0x2100.
  const std::vector<ParseCase> cases = {
      {"outputs", parse_outputs, "None", 0},
      {"outputs", parse_outputs, "\"1,2,5\"", 0x13},
      {"ext inputs", parse_ext_inputs, "None", 0},
      {"ext inputs", parse_ext_inputs, "\"7,14\"", 0x81},
      {"ext inputs", parse_ext_inputs, "\"10,11\"", 0x18},
      {"ext outputs", parse_ext_outputs, "None", 0},
      {"ext outputs", parse_ext_outputs, "\"19\"", 0x0400},
      {"ext outputs", parse_ext_outputs, "\"9,19\"", 0x0401},
      {"ext outputs", parse_ext_outputs, "\"9\"", 0x0001},
      {"ext outputs", parse_ext_outputs, "\"23\"", 0x4000},
      {"initiate", parse_initiate_inputs, "None", 0},
      {"initiate", parse_initiate_inputs, "\"1,6\"", 0x2100},
      {"input condition", parse_input_condition, "None", 0},
      {"input condition", parse_input_condition, "\"10,13\"", 0x4800},
      {"input condition", parse_input_condition, "\"1,2,3,4\"", 0x000F},
      {"input condition", parse_input_condition, "\"14\"", 0x8000},
      {"input condition", parse_input_condition, "\"4,11\"", 0x1008},
      {"input condition", parse_input_condition, "\"5,6\"", 0x0030},
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(c.parse(c.text), c.word) << c.what << " of " << c.text;
  }
}

TEST(ListParse, InputsAndEnable) {
  // Two texts make one word: the list fills bits 0 to 6, with FL at bit 6, and the enable text
  // fills bit 7. "2,FL" gives 0x02 + 0x40 = 0x42, and the full list with "Enabled" gives 0x7F +
  // 0x80 = 0xFF.
  EXPECT_EQ(parse_inputs_enable("None", "Enabled"), 0x80);
  EXPECT_EQ(parse_inputs_enable("\"2,FL\"", "Disabled"), 0x42);
  EXPECT_EQ(parse_inputs_enable("None", "Disabled"), 0);
  EXPECT_EQ(parse_inputs_enable("\"1,2,3,4,5,6,FL\"", "Enabled"), 0xFF);
  // The test is case-sensitive: the range text of a zone-check line matches neither.
  EXPECT_EQ(parse_inputs_enable("None", "ENABLED/DISABLED"), 0);
}

// The lists read without an enable: the kind, the parser of a list text and
// the reading of a whole setting line, and the bits the list writes.
struct ListReading {
  const char* what;
  ListKind kind;
  // Plain function pointers let the table below be constexpr, which std::function members would
  // not.
  uint16_t (*parse)(std::string_view);
  uint16_t (*from_line)(std::string_view);
  // Bits outside the mask are lost in a round trip through text, so results are compared with the
  // word and this mask, not with the word itself.
  uint16_t mask;
};
// Inputs have no row because bit 7 of their word comes from a second text, the enable; the tests
// that walk this table check inputs in a separate loop. Each mask has one bit per item: 0x3F00
// holds the six initiate items at bits 8 to 13, and 0xFF3F leaves out the unused bits 6 and 7.
constexpr ListReading kListReadings[] = {
    {"outputs", ListKind::Outputs, parse_outputs, value_outputs, 0x00FF},
    {"ext inputs", ListKind::ExtInputs, parse_ext_inputs, value_ext_inputs, 0x00FF},
    {"ext outputs", ListKind::ExtOutputs, parse_ext_outputs, value_ext_outputs, 0x7FFF},
    {"initiate", ListKind::Initiate, parse_initiate_inputs, value_initiate_inputs, 0x3F00},
    {"input condition", ListKind::InputCond, parse_input_condition, value_input_condition, 0xFF3F},
};

// For every word, each parser gives back exactly the bits its list's
// writer reads, and the writer ignores the other bits.
TEST(ListCodecs, EveryWordRoundTrips) {
  for (const ListReading& p : kListReadings) {
    int failures = 0;
    // The counter is wider than the word because a uint16_t could not exceed 0xFFFF and the loop
    // would not end. Stopping after five failures keeps a broken codec from printing thousands of
    // messages for one list.
    for (uint32_t i = 0; i <= 0xFFFF && failures < 5; ++i) {
      const auto w = static_cast<uint16_t>(i);
      const std::string text = list_text(p.kind, w);
      // The first half checks that no item is lost or invented, the second that unused bits do not
      // change the text. For outputs, 0xFF13 and 0x0013 must both write "1,2,5", and that text
      // must parse to 0x13.
      const bool ok = p.parse(text) == (w & p.mask) && text == list_text(p.kind, static_cast<uint16_t>(w & p.mask));
      if (!ok) {
        ++failures;
        ADD_FAILURE() << p.what << " of 0x" << std::hex << w << ": " << text << " parses to 0x" << p.parse(text);
      }
    }
  }

  int failures = 0;
  for (uint32_t i = 0; i <= 0xFFFF && failures < 5; ++i) {
    const auto w = static_cast<uint16_t>(i);
    const std::string list = list_text(ListKind::Inputs, w);
    // The two masks differ on purpose: the combined word gets bit 7 back from the enable text, so
    // 0xFF is compared, while the list text alone must not depend on bit 7, so it is compared with
    // the word cut to 0x7F.
    const bool ok = parse_inputs_enable(list, enable_text(w)) == (w & 0xFF) &&
                    list == list_text(ListKind::Inputs, static_cast<uint16_t>(w & 0x7F));
    if (!ok) {
      ++failures;
      ADD_FAILURE() << "inputs/enable of 0x" << std::hex << w << ": " << list << " " << enable_text(w);
    }
  }
}

// The list of a word by kind, written in place and appended, is the set items in ascending order of their
// texts' bits (each item found by its text), comma-separated in double
// quotes, or None.
TEST(ListCodecs, EveryWordByKindWrittenInPlace) {
  struct Kind {
    const char* what;
    ListKind kind;
  };
  const Kind kinds[] = {
      {"inputs", ListKind::Inputs},
      {"outputs", ListKind::Outputs},
      {"ext inputs", ListKind::ExtInputs},
      {"ext outputs", ListKind::ExtOutputs},
      {"initiate", ListKind::Initiate},
      {"input condition", ListKind::InputCond},
  };
  for (const Kind& k : kinds) {
    // Maps each bit to its item text, built by asking list_item_bit for every candidate. A slot
    // left empty is a bit without an item. The expected text then comes from this map and not from
    // the writer being tested.
    std::string item_of_bit[16];
    // 23 is the highest item number of any of these lists, the last of the ext outputs. Numbers a
    // kind does not have give a negative bit and are skipped.
    for (int n = 1; n <= 23; ++n) {
      const int bit = list_item_bit(k.kind, std::to_string(n));
      if (bit >= 0) item_of_bit[bit] = std::to_string(n);
    }
    if (list_item_bit(k.kind, "FL") >= 0) item_of_bit[list_item_bit(k.kind, "FL")] = "FL";
    int failures = 0;
    for (uint32_t i = 0; i <= 0xFFFF && failures < 5; ++i) {
      const auto w = static_cast<uint16_t>(i);
      std::string expected;
      for (int b = 0; b < 16; ++b) {
        // The first item brings the opening quote and later ones a comma. For inputs 0x0042, bit 1
        // adds "2 and bit 6 adds ,FL; the closing quote follows after the loop.
        if (((w >> b) & 1U) && !item_of_bit[b].empty()) expected += (expected.empty() ? "\"" : ",") + item_of_bit[b];
      }
      expected = expected.empty() ? "None" : expected + "\"";
      char buf[kListRoom + 8];
      // The return value of put_list bounds the string, so the test does not rely on a terminating
      // zero in the buffer.
      const std::string written(buf, put_list(buf, k.kind, w));
      // A non-empty start shows that append_list keeps what is already there instead of replacing
      // it.
      std::string appended = "x";
      append_list(appended, k.kind, w);
      if (written != expected || appended != "x" + expected) {
        ++failures;
        ADD_FAILURE() << k.what << " of 0x" << std::hex << w << ": " << written << ", expected " << expected;
      }
    }
  }
}

// An item's bit by its text is the bit whose list is that one item, and no
// other short text is an item.
TEST(ListCodecs, ItemBitByText) {
  const ListKind kinds[] = {ListKind::Inputs,     ListKind::Outputs,  ListKind::ExtInputs,
                            ListKind::ExtOutputs, ListKind::Initiate, ListKind::InputCond};
  // The digits and the letters of FL can form real items; the x and the space form near misses
  // such as "1 " or "FLx", which must be refused.
  const std::string chars = "0123456789FLx ";
  for (const ListKind kind : kinds) {
    // The expected pairs come from the writer: each single-bit word is written as a list and its
    // text is paired with the bit, so the lookup is checked against the formatter.
    std::vector<std::pair<std::string, int>> items;
    for (int b = 0; b < 16; ++b) {
      std::string one;
      append_list(one, kind, static_cast<uint16_t>(1U << b));
      // Takes off the surrounding quotes, turning "7" in quotes into the bare 7. None means that
      // this bit has no item in the list.
      if (one != "None") items.emplace_back(one.substr(1, one.size() - 2), b);
    }
    // Without any items every text below would expect -1, and a lookup that refuses everything
    // would pass.
    ASSERT_FALSE(items.empty());
    // Holds the empty text and every text of one, two or three of the 14 characters: 1 + 14 + 196
    // + 2744 = 2955 texts for each kind. Texts like "07" and "123" are among them, so leading
    // zeros and prefixes of longer numbers are covered.
    std::vector<std::string> texts = {""};
    for (char a : chars) {
      texts.emplace_back(1, a);
      for (char b : chars) {
        texts.push_back(std::string{a, b});
        for (char c : chars) texts.push_back(std::string{a, b, c});
      }
    }
    for (const std::string& t : texts) {
      int want = -1;
      for (const auto& [text, bit] : items) {
        if (text == t) want = bit;
      }
      // ASSERT leaves the test at the first mismatch, which avoids a flood of messages from
      // thousands of texts.
      ASSERT_EQ(list_item_bit(kind, t), want) << static_cast<int>(kind) << " \"" << t << "\"";
    }
  }
}

// ---------------------------------------------------------------------------
// Value parsers on whole lines

struct LineCase {
  const char* what;
  std::function<uint16_t(std::string_view)> parse;
  // An owning string, because line_with returns a temporary and a string_view stored here would
  // dangle once the table is built.
  std::string line;
  uint16_t word;
};

TEST(ValueParse, NumbersTable) {
  // Below zero the signed and unsigned readings differ by one unit: -2.3 in tenths gives -22
  // unsigned but -23 signed, and -0.05 in hundredths gives -4 against -5. Negative settings
  // therefore need the signed readers to get their stored word back. Overflow also differs:
  // value_short turns 40000 into 0, while the scaled readers wrap, as 7000 in tenths is 70000 and
  // keeps 70000 - 65536 = 4464.
  const std::vector<LineCase> cases = {
      {"tenths", value_tenths, line_with("2.3"), 23},
      {"tenths", value_tenths, line_with("120.5"), 1205},
      {"tenths", value_tenths, line_with("6553.5"), 65535},
      {"tenths", value_tenths, line_with("4000"), 40000},
      {"tenths", value_tenths, line_with("-2.3"), static_cast<uint16_t>(-22)},
      {"tenths signed", value_tenths_signed, line_with("-2.3"), static_cast<uint16_t>(-23)},
      {"tenths signed", value_tenths_signed, line_with("2.3"), 23},
      {"hundredths", value_hundredths, line_with("0.07"), 7},
      {"hundredths", value_hundredths, line_with("-0.05"), static_cast<uint16_t>(-4)},
      {"hundredths signed", value_hundredths_signed, line_with("-0.05"), static_cast<uint16_t>(-5)},
      {"hundredths signed", value_hundredths_signed, line_with("-2.30"), static_cast<uint16_t>(-230)},
      {"thousandths", value_thousandths, line_with("1.234"), 1234},
      {"thousandths signed", value_thousandths_signed, line_with("-1.234"), static_cast<uint16_t>(-1234)},
      {"short", value_short, line_with("40000"), 0},
      {"short", value_short, line_with("-1"), 0xFFFF},
      {"short", value_short, line_with("32767"), 32767},
      {"short", value_short, line_with("-32768"), 0x8000},
      {"short", value_short, line_with("32768"), 0},
      {"short", value_short, line_with("1/2/3"), 1},
      {"short", value_short, line_with(" 12"), 12},
      // The bias does not turn into a rounding: 0.04 tenths is still 0.
      {"tenths", value_tenths, line_with("0.04"), 0},
      // Only the low 16 bits of the product are kept.
      {"tenths", value_tenths, line_with("6553.6"), 0},
      {"tenths", value_tenths, line_with("7000"), static_cast<uint16_t>(70000 - 65536)},
      {"tenths", value_tenths, line_with("1e2"), 1000},
      {"tenths", value_tenths, line_with("2.5/3"), 25},
      // The signed readings round the biased number to single precision
      // before scaling; the unsigned ones scale the double-precision sum.
      {"tenths signed", value_tenths_signed, line_with("-29.99"), static_cast<uint16_t>(-300)},
      {"tenths signed", value_tenths_signed, line_with("0.19"), 2},
      {"tenths", value_tenths, line_with("0.19"), 1},
      {"hundredths signed", value_hundredths_signed, line_with("-29.989"), static_cast<uint16_t>(-2998)},
      {"thousandths signed", value_thousandths_signed, line_with("0.0049"), 4},
      {"thousandths", value_thousandths, line_with("0.0049"), 5},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(c.parse(c.line), c.word) << c.what << " of " << c.line;
  }
  // The unsigned reading keeps 40000 tenths as a word, and code that holds that word in a signed
  // field sees a negative number.
  EXPECT_EQ(as_signed(value_tenths(line_with("4000"))), -25536);
}

TEST(ValueParse, WholeNumbers) {
  EXPECT_EQ(value_int(line_with("40000")), 40000);
  EXPECT_EQ(value_int(line_with("-40000")), -40000);
  EXPECT_EQ(value_int(line_with("2147483647")), 2147483647);
  // One past the 32-bit maximum gives 0, not a wrapped or clamped value, so a 0 from value_int can
  // also mean a number that was out of range.
  EXPECT_EQ(value_int(line_with("2147483648")), 0);
  EXPECT_EQ(value_int(line_with("1/2/3")), 1);
  EXPECT_EQ(value_int(line_with("12.7")), 12);
}

TEST(ValueParse, NumberReaders) {
  // Leading spaces are skipped and reading stops at the first character that cannot continue the
  // number. A sign must be followed directly by a digit, so "- 5" below is refused.
  EXPECT_EQ(read_short("  -12x"), -12);
  EXPECT_EQ(read_short("+7"), 7);
  EXPECT_FALSE(read_short("-"));
  EXPECT_FALSE(read_short("- 5"));
  EXPECT_FALSE(read_short("32768"));
  EXPECT_FALSE(read_short(""));
  EXPECT_EQ(read_int("-2147483648"), INT32_MIN);
  EXPECT_FALSE(read_int("2147483648"));
  // The largest unsigned 32-bit number needs the wide reader, since read_int already refuses
  // 2147483648. The closing quote of a field ends the number.
  EXPECT_EQ(read_wide("4294967295'"), 4294967295LL);
  EXPECT_EQ(read_wide("-2147483648"), -2147483648LL);
  EXPECT_EQ(read_float("2.5/3"), 2.5f);
  EXPECT_EQ(read_float(".5'"), 0.5f);
  EXPECT_EQ(read_float("-0.25,"), -0.25f);
  EXPECT_EQ(read_float(" 1.5e1'"), 15.0f);
  // EXPECT_EQ compares exactly, and 2.3 has no exact binary form, so the expected value must be
  // the single-precision 2.3f; the double 2.3 would not be equal.
  EXPECT_EQ(read_float("2.3"), 2.3f);
  EXPECT_FALSE(read_float("."));
  EXPECT_FALSE(read_float("-'"));
  EXPECT_FALSE(read_float("None"));
  // Too large for single precision: the text is refused instead of being read as infinity.
  EXPECT_FALSE(read_float("1e60"));
}

// The plain reader takes the numbers as the exporter writes them and gives
// the value the full reader gives; it leaves every other text to that one.
TEST(ValueParse, PlainNumbersReadAsTheFullReaderReadsThem) {
  struct Case {
    std::string_view text;
    std::optional<int64_t> digits;  // nothing: not read here
    // The count of digits after the point, so that the value is digits divided by ten to this
    // power: "120.50" is 12050 with 2 decimals. Rows that are not read leave it uncompared.
    int decimals;
  };
  // Eighteen digits are still read, with or without a point among them, and nineteen are left to
  // the full reader. "0.0000000000000000001" is left too although its value is tiny, so leading
  // zeros do not make a long text acceptable.
  const Case cases[] = {
      {"0", 0, 0},
      {"60", 60, 0},
      {"-12", -12, 0},
      {"120.50", 12050, 2},
      {"-0.005", -5, 3},
      {"007", 7, 0},
      {"5.", 5, 0},
      {".5", 5, 1},
      {"-0", 0, 0},
      {"123456789012345678", 123456789012345678, 0},
      {"12345678901234567.8", 123456789012345678, 1},
      {"1234567890123456789", std::nullopt, 0},
      {"0.0000000000000000001", std::nullopt, 0},
      {"+60", std::nullopt, 0},
      {"6e1", std::nullopt, 0},
      {"1.5.0", std::nullopt, 0},
      {"1,5", std::nullopt, 0},
      {" 60", std::nullopt, 0},
      {"60 ", std::nullopt, 0},
      {"-", std::nullopt, 0},
      {".", std::nullopt, 0},
      {"-.", std::nullopt, 0},
      {"", std::nullopt, 0},
      {"--1", std::nullopt, 0},
      {"0x10", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const std::optional<PlainNumber> n = read_plain_number(c.text);
    // This has to be an ASSERT: the lines below dereference both optionals, which is valid just
    // when both hold a value or the loop has moved on.
    ASSERT_EQ(n.has_value(), c.digits.has_value());
    if (!n) continue;
    EXPECT_EQ(n->digits, *c.digits);
    EXPECT_EQ(n->decimals, c.decimals);
    // The same number as the full reader reads it.
    const std::optional<Decimal> full = parse_decimal(c.text);
    ASSERT_TRUE(full);
    Decimal plain;
    plain.negative = n->digits < 0;
    // Negating in unsigned arithmetic is defined for every int64_t, including the minimum, whose
    // positive counterpart does not fit the signed type. For -5 it gives 5.
    const uint64_t mag = n->digits < 0 ? 0 - static_cast<uint64_t>(n->digits) : static_cast<uint64_t>(n->digits);
    plain.digits = mag == 0 ? "" : std::to_string(mag);
    // The exponent is a power of ten, so decimals count negatively: "120.50" becomes digits 12050
    // with exponent -2.
    plain.exponent = -n->decimals;
    // Zero is compared as a default Decimal, so that neither a sign nor a number of decimals can
    // make two zeros differ.
    if (mag == 0) plain = Decimal{};
    // Both sides go through normal() because one value can be split in several ways, such as 12050
    // with exponent -2 or 1205 with exponent -1.
    EXPECT_EQ(plain.normal(), full->normal());
  }
}

// An empty value, "None" or a line with fewer than three commas gives 0 to
// every number parser.
TEST(ValueParse, NumbersThatDoNotParseGiveZero) {
  const std::function<uint16_t(std::string_view)> parsers[] = {
      value_short,       value_tenths,        value_hundredths,        value_thousandths,
      value_tenths_signed, value_hundredths_signed, value_thousandths_signed,
  };
  const std::string lines[] = {
      line_with(""),
      line_with("None"),
      line_with("ENABLED"),
      "110,'21'='SOME SETTING 1','2.5'",  // two commas
      "110,'2.5'",                        // one comma
      "2.5",                              // none
      "110,'21'='X','R',",                // nothing after the third comma
      "110,'21'='X','R','",               // only the quote
  };
  for (const std::string& l : lines) {
    for (const auto& p : parsers) EXPECT_EQ(p(l), 0) << l;
    // Checked apart from the others because its result is wider than 16 bits and would be cut by
    // the uint16_t signature of the parser table.
    EXPECT_EQ(value_int(l), 0) << l;
  }
}

TEST(ValueParse, ListsInLines) {
  // The list's own commas do not end the reading: all three items are found, although value_field
  // cuts the same line after the 1.
  EXPECT_EQ(value_outputs(line_with("\"1,2,5\"")), 0x13);
  EXPECT_EQ(value_outputs(line_with("None")), 0);
  EXPECT_EQ(value_ext_inputs(line_with("\"7,14\"")), 0x81);
  EXPECT_EQ(value_ext_outputs(line_with("\"9,19,23\"")), 0x4401);
  EXPECT_EQ(value_ext_outputs(line_with("\"19\"")), 0x0400);
  EXPECT_EQ(value_initiate_inputs(line_with("\"2,3\"")), 0x0600);
  EXPECT_EQ(value_input_condition(line_with("\"1,10,13\"")), 0x4801);
  EXPECT_EQ(value_input_condition(line_with("None")), 0);
}

// Lines with fewer than three commas: the list parsers search the last
// field that was read.
TEST(ValueParse, ListsInShortLines) {
  EXPECT_EQ(value_outputs("x,3"), 0x04);         // one comma: the second field
  // With no separator between them the digits 1 and 2 count as two items, bits 0 and 1, which
  // makes 0x03.
  EXPECT_EQ(value_outputs("12"), 0x03);          // no comma: the whole line
  EXPECT_EQ(value_outputs("1,x,5"), 0x10);       // two commas: the third field
  EXPECT_EQ(value_outputs("1,x,5,"), 0);         // three commas, nothing after
  EXPECT_EQ(value_ext_inputs("x,7"), 0x01);
  EXPECT_EQ(value_ext_outputs("x,\"9\""), 0x01);
  EXPECT_EQ(value_initiate_inputs("x,y,2"), 0x0200);
  EXPECT_EQ(value_input_condition("x,5"), 0x10);
  // The short line gives item 3 as 0x04 and the enable text adds 0x80.
  EXPECT_EQ(value_inputs_enable("x,3", "Enabled"), 0x84);
}

TEST(ValueParse, InputsEnable) {
  // All three zone lines carry the capitalised range text, so a search that ignored case would
  // find both words in each of them and the value field would no longer decide.
  const std::string zone_on = "120,'21'='ZONE CHECK 1','ENABLED/DISABLED','Enabled',''";
  const std::string zone_off = "120,'21'='ZONE CHECK 1','ENABLED/DISABLED','Disabled',''";
  // An empty value leaves bit 7 clear, so the result is just the list: "1,6" gives 0x01 + 0x20 =
  // 0x21.
  const std::string zone_none = "120,'21'='ZONE CHECK 1','ENABLED/DISABLED','',''";
  EXPECT_EQ(value_inputs_enable(line_with("None"), zone_on), 128);
  EXPECT_EQ(value_inputs_enable(line_with("\"2,FL\""), zone_off), 0x42);
  EXPECT_EQ(value_inputs_enable(line_with("\"1,6\""), zone_none), 0x21);
  // "Disabled" found after "Enabled" wins.
  EXPECT_EQ(value_inputs_enable(line_with("None"), "'Enabled','Disabled'"), 0);
  // Either word counts wherever it stands in the line, in its own letter
  // case only, also where it overlaps other text; "Disabled" anywhere wins.
  struct Case {
    std::string_view zone;
    uint16_t bit;
  };
  // The near misses guard the search itself. "EnEnabled" and "aaaaEnabled" start with letters that
  // look like a match and then fail, and the real word right after them must still be found;
  // "Enabled" followed by a cut-off "Disabl" must not count as disabled.
  const Case cases[] = {
      {"Enabled", 0x80},
      {"Disabled", 0},
      {"'Disabled','Enabled'", 0},
      {"xEnabledx", 0x80},
      {"abled", 0},
      {"nabled", 0},
      {"isabled", 0},
      {"ENABLED", 0},
      {"enabled", 0},
      {"Enable", 0},
      {"EnEnabled", 0x80},
      {"DisEnabled", 0x80},  // holds "Enabled" and no "Disabled"
      {"EnDisabled", 0},
      {"Disaabled Enabled", 0x80},
      {"aaaaEnabled", 0x80},
      {"Enabled" "Disabl", 0x80},
      {"", 0},
  };
  for (const Case& c : cases) {
    // The list is None and adds no bits, so the whole result is the enable bit.
    EXPECT_EQ(value_inputs_enable(line_with("None"), c.zone), c.bit) << c.zone;
  }
}

TEST(ValueParse, ValueField) {
  // The field comes back with its single quotes, which is why an empty value below gives two
  // quotes and not an empty text.
  EXPECT_EQ(value_field("5,'SS'='PHASE ROTATION','ABC/ACB','ABC',''"), "'ABC'");
  EXPECT_EQ(value_field(line_with("None", "Volts")), "'None'");
  // A value field holding a comma is cut at it.
  EXPECT_EQ(value_field(line_with("\"1,2,5\"")), "'\"1");
  EXPECT_EQ(value_field(line_with("")), "''");
}

TEST(ValueParse, CurveCode) {
  // A name counts just in its exact form, with letter case, spacing and both quotes: a trailing
  // space, lower case or missing quotes give 0.
  const std::vector<std::pair<std::string, uint16_t>> cases = {
      {"'Zamo Definite Time'", 1},  {"'Zamo Inverse'", 2},          {"'Zamo Very Inverse'", 3},
      {"'Zamo Extremely Inverse'", 4}, {"'IECI'", 5},               {"'IECVI'", 6},
      {"'IECEI'", 7},               {"'IECLTI'", 8},                {"'IEEE Moderately Inv.'", 9},
      {"'IEEE Very Inverse'", 10},  {"'IEEE Extremely Inverse'", 11},
      {"'None'", 0},                {"'Zamo Inverse '", 0},         {"'zamo inverse'", 0},
      {"Zamo Inverse", 0},          {"'IEC'", 0},
  };
  for (const auto& [value, code] : cases) {
    // The range field names curve families without quoting any full curve name, so the value field
    // alone decides the code.
    const std::string l = "1510,'51N'='CHARACTERISTIC CURVE','IEC/IEEE/Zamo'," + value + ",''";
    EXPECT_EQ(curve_code(l), code) << l;
  }
  // The last name of the table found wins.
  EXPECT_EQ(curve_code("'IEEE Very Inverse' 'Zamo Inverse'"), 10);
  for (int code = 1; code <= 11; ++code) {
    // curve_name returns the bare name, so the quotes that curve_code needs are added here.
    EXPECT_EQ(curve_code("'" + std::string(curve_name(code)) + "'"), code);
  }
  // Codes outside 1 to 11 have an empty name; 0 is also what curve_code returns when it finds no
  // name.
  EXPECT_TRUE(curve_name(0).empty());
  EXPECT_TRUE(curve_name(12).empty());
}

TEST(ValueParse, ProfileNumber) {
  // The quotes are part of the match, so a bare 3 gives 0. This also keeps the digits of the range
  // text NA/1/2/3/4 from being taken as the profile. A quoted number past 4 gives 0 as well.
  const std::vector<std::pair<std::string, uint16_t>> cases = {
      {"'NA'", 0}, {"'1'", 1}, {"'2'", 2}, {"'3'", 3}, {"'4'", 4}, {"'5'", 0}, {"'None'", 0}, {"3", 0},
  };
  for (const auto& [value, n] : cases) {
    const std::string l = "40,'SS'='ACTIVE PROFILE','NA/1/2/3/4'," + value + ",''";
    EXPECT_EQ(profile_number(l), n) << l;
  }
}

// The list parsers read back every word from a whole setting line.
TEST(ValueParse, EveryListWordFromALine) {
  for (const ListReading& p : kListReadings) {
    int failures = 0;
    for (uint32_t i = 0; i <= 0xFFFF && failures < 5; ++i) {
      const auto w = static_cast<uint16_t>(i);
      const std::string l = line_with(list_text(p.kind, w));
      // The line holds other digits, in its number, its name and its range 0-100. None of them may
      // be taken as a list item, or words without that item would fail here.
      if (p.from_line(l) != (w & p.mask)) {
        ++failures;
        ADD_FAILURE() << p.what << ": " << l << " gives 0x" << std::hex << p.from_line(l);
      }
    }
  }
  int failures = 0;
  for (uint32_t i = 0; i <= 0xFFFF && failures < 5; ++i) {
    const auto w = static_cast<uint16_t>(i);
    const std::string in = line_with(list_text(ListKind::Inputs, w));
    const std::string zone = "120,'21'='ZONE CHECK 1','ENABLED/DISABLED','" + enable_text(w) + "',''";
    if (value_inputs_enable(in, zone) != (w & 0xFF)) {
      ++failures;
      ADD_FAILURE() << in << " / " << zone << " gives 0x" << std::hex << value_inputs_enable(in, zone);
    }
  }
}

// The scaled readings give back every stored word from the text the
// exporter writes for it, at every scale and number of decimals: the signed
// readings every value -32768..32767, the unsigned ones every 0..65535, and
// for 0 and above the two readings agree.
TEST(ValueParse, EveryScaledWordFromItsText) {
  using Parser = uint16_t (*)(std::string_view);
  // Slot 0 is a placeholder so that the scale itself is the index; the loops start at 1 and do not
  // call it.
  const Parser unsigned_of[] = {nullptr, value_tenths, value_hundredths, value_thousandths};
  const Parser signed_of[] = {nullptr, value_tenths_signed, value_hundredths_signed, value_thousandths_signed};
  for (int scale = 1; scale <= 3; ++scale) {
    // Starts at the scale because a text with fewer decimals would drop stored digits and could
    // not give the word back.
    for (int decimals = scale; decimals <= 3; ++decimals) {
      int failures = 0;
      // One pass covers both ranges, which takes a counter wider than 16 bits. Negative values are
      // checked with the signed reader alone, 0 to 32767 with both, and 32768 to 65535 with the
      // unsigned one alone.
      for (int32_t v = -32768; v <= 65535 && failures < 5; ++v) {
        const std::string l = line_with(scaled_text(v, scale, decimals));
        const auto want = static_cast<uint16_t>(v);
        // For v = -5 at scale 2 with 3 decimals the line holds -0.050, and the signed reader must
        // give back 0xFFFB, the 16-bit form of -5.
        const uint16_t s = signed_of[scale](l);
        bool ok = true;
        if (v <= 32767 && s != want) ok = false;
        if (v >= 0) {
          const uint16_t u = unsigned_of[scale](l);
          if (u != want) ok = false;
          if (v <= 32767 && s != u) ok = false;
        }
        if (!ok) {
          ++failures;
          ADD_FAILURE() << "scale " << scale << ", " << decimals << " decimals: " << l << " gives signed " << s
                        << ", unsigned " << unsigned_of[scale](l) << ", want " << want;
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Number formatting

TEST(NumberFormat, Scaled) {
  struct Case {
    int64_t v;
    int scale;
    int decimals;
    const char* text;
  };
  // The value counts units of ten to the power -scale: 1205 at scale 1 is 120.5, and a second
  // decimal pads it to 120.50. Rows such as -5 at scale 1 check that the sign survives when the
  // whole part is 0.
  const Case cases[] = {
      {1205, 1, 2, "120.50"},  {-5, 1, 2, "-0.50"},     {0, 1, 2, "0.00"},       {25, 2, 2, "0.25"},
      {25, 2, 3, "0.250"},     {1234, 3, 3, "1.234"},   {-1, 3, 3, "-0.001"},    {7, 2, 2, "0.07"},
      {65535, 1, 1, "6553.5"}, {-32768, 1, 1, "-3276.8"}, {-32768, 3, 3, "-32.768"}, {65535, 3, 3, "65.535"},
      {40000, 1, 1, "4000.0"}, {-230, 2, 2, "-2.30"},   {100, 2, 3, "1.000"},    {-10, 1, 3, "-1.000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scaled_text(c.v, c.scale, c.decimals), c.text) << c.v << " scale " << c.scale;
  }
  std::string out = "x=";
  append_scaled(out, 5, 1, 1);
  EXPECT_EQ(out, "x=0.5");
}

TEST(NumberFormat, Integers) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"}, {-1, "-1"}, {65535, "65535"}, {-32768, "-32768"}, {4294967295LL, "4294967295"},
  };
  for (const auto& [v, text] : cases) {
    std::string s;
    append_int(s, v);
    EXPECT_EQ(s, text);
  }
}

// The numbers written by digit pairs against the standard library's and
// plain arithmetic's, over every value a stored field or a setting number
// takes and the lengths' edges beyond.
std::string scaled_reference(int64_t v, int scale, int decimals) {
  // Ten to the power of the scale; any scale other than 1 or 2 is treated as 3.
  const uint64_t unit = scale == 1 ? 10 : scale == 2 ? 100 : 1000;
  const uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  std::string frac = std::to_string(mag % unit);
  // to_string drops leading zeros, so 7 at scale 2 must be padded back to 07, or it would read as
  // 0.7. The remainder has at most scale digits, so the count cannot go below zero.
  frac.insert(0, static_cast<size_t>(scale) - frac.size(), '0');
  // Needs decimals to be at least scale: a negative difference would turn into a huge count when
  // cast to size_t.
  frac.append(static_cast<size_t>(decimals - scale), '0');
  // The sign is taken from v because the whole part may be 0: -5 at scale 1 gives -0.5.
  return (v < 0 ? "-" : "") + std::to_string(mag / unit) + "." + frac;
}

TEST(NumberFormat, EveryFieldValueAgainstAReference) {
  std::vector<int64_t> values;
  for (int64_t v = -70000; v <= 70000; ++v) values.push_back(v);
  int64_t p = 1;
  for (int digits = 1; digits <= 18; ++digits) {
    p *= 10;
    // Each power of ten is where the text gains a digit, so its neighbours are tried on both sides
    // of zero. The largest, ten to the 18th, still fits int64_t.
    for (int64_t v : {p - 1, p, p + 1, -p + 1, -p, -p - 1}) values.push_back(v);
  }
  for (int64_t v : {int64_t{4294967295LL}, int64_t{INT64_MAX}, int64_t{INT64_MIN}, int64_t{INT32_MIN}}) {
    values.push_back(v);
  }
  int failures = 0;
  for (int64_t v : values) {
    char buf[kMaxIntChars + 1];
    const std::string text(buf, put_int(buf, v));
    // The count rises for mismatches alone, since && skips it otherwise. At most four are printed,
    // over all the loops of this test.
    if (text != std::to_string(v) && ++failures < 5) ADD_FAILURE() << v << " written as " << text;
    // Scaled texts are compared just for values a 16-bit field can hold, signed or unsigned; the
    // others check put_int alone.
    if (v < -32768 || v > 65535) continue;
    for (int scale = 1; scale <= 3; ++scale) {
      for (int decimals = scale; decimals <= scale + 3; ++decimals) {
        const std::string want = scaled_reference(v, scale, decimals);
        if (scaled_text(v, scale, decimals) != want && ++failures < 5) {
          ADD_FAILURE() << v << " scale " << scale << " decimals " << decimals << ": " << scaled_text(v, scale, decimals);
        }
      }
    }
  }
  for (int32_t t = -20000; t <= 200000; ++t) {
    std::string one;
    std::string three;
    append_setting_number(one, t, false);
    append_setting_number(three, t, true);
    // Setting numbers are in tenths. Without the three-decimals flag a whole number loses its
    // point, so 450 gives 45, and others keep one decimal, so 2585 gives 258.5.
    const std::string want = t % 10 == 0 ? std::to_string(t / 10) : scaled_reference(t, 1, 1);
    if ((one != want || three != scaled_reference(t, 1, 3)) && ++failures < 5) {
      ADD_FAILURE() << "setting number " << t << ": " << one << " / " << three;
    }
  }
  // Reports the full number of mismatches, including those that were not printed.
  EXPECT_EQ(failures, 0);
}

TEST(NumberFormat, SettingNumbers) {
  // Dropping the decimals must not touch zeros of the whole part: 11100 tenths is 1110, not 111.
  // With the flag set three decimals are written, so 6065 gives 606.500.
  const std::tuple<int32_t, bool, const char*> cases[] = {
      {450, false, "45"},        {1, false, "0.1"},       {2585, false, "258.5"}, {2755, false, "275.5"},
      {6065, true, "606.500"},   {6075, true, "607.500"}, {15, false, "1.5"},     {10, false, "1"},
      {11100, false, "1110"},
  };
  for (const auto& [tenths, three, text] : cases) {
    std::string s;
    append_setting_number(s, tenths, three);
    EXPECT_EQ(s, text) << tenths;
  }
}

}  // namespace
}  // namespace setxfer
