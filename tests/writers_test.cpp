// The JSON and CSV writers on their own: escaping, quoting, layout, and
// every byte string coming back through a reader that follows the RFCs.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "formats/csv_writer.h"
#include "formats/json_writer.h"

namespace setxfer::test {
namespace {

// Checks text made by the JSON and CSV writers in two ways: against exact expected strings, and by
// parsing it back with small readers written here. The readers share no code with the writers, so
// a mistake in escaping or quoting shows up as a failed parse or as different data. Both writers
// append to a string the caller owns, and the tests compare that string directly. The random tests
// use fixed seeds, so a failure repeats on the next run.
std::string json_of(std::string_view s) {
  std::string out;
  append_json_string(out, s);
  return out;
}

TEST(JsonWriter, EscapesEveryByteThatIsNotPrintable) {
  struct Case {
    std::string in;
    std::string out;
  };
  // The case with a zero byte gives its length, 3, because a string built from the bare literal
  // would stop after "a". 0x7f is expected as an escape too, although JSON allows it raw, since
  // the output must stay printable.
  const std::vector<Case> cases = {
      {"", "\"\""},
      {"51N PICKUP", "\"51N PICKUP\""},
      {"O'Brien", "\"O'Brien\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\relays", "\"C:\\\\relays\""},
      {"a\r\nb\tc\bd\fe", "\"a\\r\\nb\\tc\\bd\\fe\""},
      {std::string("a\0b", 3), "\"a\\u0000b\""},
      {"\x01\x1f\x7f", "\"\\u0001\\u001f\\u007f\""},
      {"/", "\"/\""},
      {"~ ", "\"~ \""},
      // Bytes from 0x80 on stand for themselves, one character each.
      {"M\xC3\xBCller", "\"M\\u00c3\\u00bcller\""},
      {"\xff", "\"\\u00ff\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    EXPECT_EQ(json_of(c.in), c.out);
  }
}

// A reader of JSON strings as RFC 8259 defines them, kept to the code
// points 0 to 255: the bytes the writer stood for.
bool read_json_string(std::string_view in, std::string& bytes) {
  // The size check matters for a lone quote, which is both front and back and would otherwise pass
  // as a complete string.
  if (in.size() < 2 || in.front() != '"' || in.back() != '"') return false;
  bytes.clear();
  for (size_t i = 1; i + 1 < in.size(); ++i) {
    const char c = in[i];
    if (static_cast<unsigned char>(c) < 0x20 || c == '"') return false;
    if (c != '\\') {
      bytes += c;
      continue;
    }
    // Steps onto the character after the backslash and fails if that is the closing quote. For the
    // three characters "\" the index becomes 2, and 2 + 1 reaches the size.
    if (++i + 1 >= in.size()) return false;
    switch (in[i]) {
      case '"': bytes += '"'; break;
      case '\\': bytes += '\\'; break;
      case '/': bytes += '/'; break;
      case 'b': bytes += '\b'; break;
      case 'f': bytes += '\f'; break;
      case 'n': bytes += '\n'; break;
      case 'r': bytes += '\r'; break;
      case 't': bytes += '\t'; break;
      case 'u': {
        // With i on the u, the four digits sit at i + 1 to i + 4 and the closing quote at i + 5 or
        // later, so that index must exist.
        if (i + 5 >= in.size()) return false;
        const unsigned long cp = std::stoul(std::string(in.substr(i + 1, 4)), nullptr, 16);
        if (cp > 0xFF) return false;
        bytes += static_cast<char>(cp);
        // Leaves i on the last digit; the loop's own increment then moves past it.
        i += 4;
        break;
      }
      default: return false;
    }
  }
  return true;
}

TEST(JsonWriter, EveryByteStringComesBackAndTheTextIsPrintableAscii) {
  std::mt19937_64 rng(5);
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::vector<std::string> samples = {all, "", std::string(300, '\0')};
  for (int n = 0; n < 500; ++n) {
    // Lengths run from 0 to 39, so empty strings can turn up here as well.
    std::string s(rng() % 40, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    samples.push_back(s);
  }
  for (const std::string& s : samples) {
    const std::string j = json_of(s);
    // Holds whether char is signed or not: a byte from 0x80 up is either negative and fails the
    // first test, or above 0x7F and fails the second.
    for (const char c : j) ASSERT_TRUE(c >= 0x20 && c < 0x7F) << j;
    std::string back;
    ASSERT_TRUE(read_json_string(j, back)) << j;
    EXPECT_EQ(back, s);
  }
}

TEST(JsonWriter, OuterLevelsOneMemberALineDeeperOnesOnOneLine) {
  std::string out;
  JsonWriter w(out);
  w.begin_object();
  w.member("format", "x");
  w.member("version", 1);
  // The largest 64-bit unsigned value, 2^64 - 1, which would lose digits if it went through a
  // double.
  w.member("big", uint64_t{18446744073709551615u});
  w.member("small", int64_t{-5});
  w.member("ok", true);
  w.key("none");
  w.null_value();
  w.key("empty");
  // An array closed with nothing in it stays as [] on the key's line, even at a level that
  // otherwise puts each element on its own line.
  w.begin_array();
  w.end_array();
  w.key("rows");
  w.begin_array();
  for (int i = 0; i < 2; ++i) {
    w.begin_object();
    w.member("n", i);
    w.key("list");
    w.begin_array();
    w.value("a");
    w.value(false);
    w.end_array();
    w.end_object();
  }
  w.end_array();
  w.end_object();
  EXPECT_EQ(out,
            "{\n"
            "  \"format\": \"x\",\n"
            "  \"version\": 1,\n"
            "  \"big\": 18446744073709551615,\n"
            "  \"small\": -5,\n"
            "  \"ok\": true,\n"
            "  \"none\": null,\n"
            "  \"empty\": [],\n"
            "  \"rows\": [\n"
            "    {\"n\": 0, \"list\": [\"a\", false]},\n"
            "    {\"n\": 1, \"list\": [\"a\", false]}\n"
            "  ]\n"
            "}\n");
}

// Even the outermost object stays on one line here, yet the newline after its closing brace
// remains.
TEST(JsonWriter, AnInlineDepthOfZeroWritesOneLine) {
  std::string out;
  JsonWriter w(out, 0);
  w.begin_object();
  w.member("a", 1);
  w.key("b");
  w.begin_array();
  w.value("c");
  w.end_array();
  w.end_object();
  EXPECT_EQ(out, "{\"a\": 1, \"b\": [\"c\"]}\n");
}

std::string csv_row(const std::vector<std::string>& fields) {
  std::string out;
  CsvWriter w(out);
  for (const std::string& f : fields) w.field(f);
  w.end_row();
  return out;
}

TEST(CsvWriter, QuotesOnlyTheFieldsThatNeedIt) {
  struct Case {
    std::vector<std::string> fields;
    std::string out;
  };
  // Spaces force quotes only at the ends of a field, so "in side" stays bare. A field that is a
  // single quote becomes four: the quote doubled, inside an enclosing pair.
  const std::vector<Case> cases = {
      {{"3", "SS", "FREQUENCY", "Hz"}, "3,SS,FREQUENCY,Hz\r\n"},
      {{""}, "\r\n"},
      {{"", ""}, ",\r\n"},
      {{"1,2,3"}, "\"1,2,3\"\r\n"},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\"\r\n"},
      {{"\""}, "\"\"\"\"\r\n"},
      {{"a\r\nb"}, "\"a\r\nb\"\r\n"},
      {{"a\nb", "c"}, "\"a\nb\",c\r\n"},
      {{" lead", "trail ", "in side"}, "\" lead\",\"trail \",in side\r\n"},
      {{"O'Brien", "27 #2"}, "O'Brien,27 #2\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    EXPECT_EQ(csv_row(c.fields), c.out);
  }
}

// A reader of RFC 4180 records.
std::vector<std::vector<std::string>> read_csv(std::string_view in) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  size_t i = 0;
  while (i < in.size()) {
    // A quote opens a quoted field only as its first character. Inside, commas and line breaks are
    // data, and a doubled quote stands for one: "a""b" reads as a"b.
    if (in[i] == '"') {
      for (++i; i < in.size(); ++i) {
        if (in[i] == '"') {
          if (i + 1 < in.size() && in[i + 1] == '"') {
            field += '"';
            ++i;
          } else {
            ++i;
            break;
          }
        } else {
          field += in[i];
        }
      }
    }
    while (i < in.size() && in[i] != ',' && in[i] != '\r') field += in[i++];
    row.push_back(field);
    field.clear();
    // A comma ends the field but not the record, so row is kept and the next pass adds to it. An
    // empty field after the comma is still pushed, because the line end follows it.
    if (i < in.size() && in[i] == ',') {
      ++i;
      continue;
    }
    // EXPECT is used because gtest's ASSERT macros need a function returning void. Reading
    // continues after a mismatch, and the step of two below still moves the index forward, so the
    // loop ends.
    EXPECT_EQ(in.substr(i, 2), "\r\n");
    i += 2;
    rows.push_back(row);
    row.clear();
  }
  return rows;
}

TEST(CsvWriter, RandomFieldsReadBackWhole) {
  std::mt19937_64 rng(9);
  // Mostly separators, quotes, line breaks and spaces, so that short fields often need quoting.
  const std::string alphabet = "ab ,\"\r\n'#\t";
  std::vector<std::vector<std::string>> rows;
  std::string out;
  // One writer serves all the rows, so the test also covers end_row leaving it ready to start a
  // new record without a stray comma.
  CsvWriter w(out);
  for (int r = 0; r < 300; ++r) {
    std::vector<std::string> row(1 + rng() % 5);
    for (std::string& f : row) {
      f.resize(rng() % 8);
      for (char& c : f) c = alphabet[rng() % alphabet.size()];
    }
    // A record of one empty field is an empty line, which no reader keeps.
    if (row.size() == 1 && row[0].empty()) row[0] = "x";
    for (const std::string& f : row) w.field(f);
    w.end_row();
    rows.push_back(row);
  }
  EXPECT_EQ(read_csv(out), rows);
}

}  // namespace
}  // namespace setxfer::test
