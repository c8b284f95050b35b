// The relay-database text: opening block, line splitting and field readers.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "formats/text_layout.h"
#include "support/support.h"

namespace setxfer {
namespace {

// Starts from an empty buffer, since append_opening_block() adds to what is there.
std::string opening(std::string_view date, std::string_view ext, char form) {
  std::string s;
  append_opening_block(s, date, ext, form);
  return s;
}

// A line feed at index 0 has nothing before it and fails; a carriage return on its own passes.
bool every_lf_after_cr(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) return false;
  }
  return true;
}

// "0001" gives the AE line for either form, while "0000" gives ASOE for form E. Other flags, an
// empty one, a longer one such as "00010", and an unknown form letter with "0000" fall back to the
// plain A line, so the flag must be compared as a whole.
TEST(TextLayout, ModelSectionLine) {
  struct Case {
    const char* ext;
    char form;
    const char* line;
  };
  const Case cases[] = {
      {"0001", 'E', "[R-7710AE]"},  {"0001", 'A', "[R-7710AE]"}, {"0000", 'E', "[R-7710ASOE]"},
      {"0000", 'A', "[R-7710A]"},   {"0101", 'E', "[R-7710A]"},  {"0101", 'A', "[R-7710A]"},
      {"0011", 'E', "[R-7710A]"},   {"", 'E', "[R-7710A]"},      {"0000", 'X', "[R-7710A]"},
      {"00010", 'E', "[R-7710A]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(model_section_line(c.ext, c.form), c.line) << c.ext << " " << c.form;
    const std::string block = opening("2009/03/14", c.ext, c.form);
    // The leading CR LF makes sure that the model line stands alone as the block's last line.
    EXPECT_TRUE(block.ends_with(std::string("\r\n") + c.line + "\r\n")) << block;
  }
}

TEST(TextLayout, OpeningBlock) {
  EXPECT_EQ(opening("2009/03/14 10:22:05", "0001", 'E'),
            "[ASPEN RELAY DATABASE]\r\n"
            "VERSION=2007\r\n"
            "DATE=2009/03/14\r\n"
            "[TMANUFACT]\r\n"
            "Manufacturer='CorvaneElectricCo'\r\n"
            "[R-7710AE]\r\n");
  // A line already in the buffer stays in front.
  std::string s = "x";
  append_opening_block(s, "today", "0000", 'A');
  EXPECT_EQ(s,
            "x[ASPEN RELAY DATABASE]\r\nVERSION=2007\r\nDATE=today\r\n[TMANUFACT]\r\n"
            "Manufacturer='CorvaneElectricCo'\r\n[R-7710A]\r\n");
}

// The cut comes before the line feed is widened: "01234\n6789abc" keeps ten characters, 01234, the
// line feed and 6789, which then take eleven bytes in the block.
TEST(TextLayout, DateIsCutToTenCharacters) {
  struct Case {
    std::string_view date;
    const char* line;
  };
  const Case cases[] = {
      {"2009/03/14 10:22:05", "DATE=2009/03/14\r\n"},
      {"today", "DATE=today\r\n"},
      {"", "DATE=\r\n"},
      {"0123456789", "DATE=0123456789\r\n"},
      {"01234567890", "DATE=0123456789\r\n"},
      // A line feed inside the date is written as CR LF and counts as one
      // character of the ten.
      {"01234\n6789abc", "DATE=01234\r\n6789\r\n"},
      {"0123456789\nX", "DATE=0123456789\r\n"},
  };
  for (const Case& c : cases) {
    const std::string block = opening(c.date, "0001", 'E');
    // CR LF before and [TMANUFACT] after hold the date line at both ends, so a cut one character
    // late would not match.
    EXPECT_NE(block.find(std::string("\r\n") + c.line + "[TMANUFACT]\r\n"), std::string::npos) << block;
    EXPECT_TRUE(every_lf_after_cr(block)) << block;
  }
}

TEST(TextLayout, TextModeWritesCrLf) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {"abc", "abc"},
      {"a\nb\n", "a\r\nb\r\n"},
      {"\n\n", "\r\n\r\n"},
      {"a\r\nb", "a\r\r\nb"},  // every line feed, also one after a carriage return
      {std::string_view("a\0\nb", 4), std::string_view("a\0\r\nb", 5)},
  };
  // The dash already in the buffer shows that the text is appended and the buffer not cleared.
  for (const auto& [in, out] : cases) {
    std::string s = "-";
    append_text_mode(s, in);
    EXPECT_EQ(s, "-" + std::string(out));
  }
}

// The tests' own line split (tests/support), which every test that reads a text uses.
TEST(TextLayout, SplitLines) {
  using Lines = std::vector<std::string_view>;
  const std::pair<std::string_view, Lines> cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\nc", {"a", "b", "c"}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"\n", {""}},
      {"a\rb\r\n", {"a\rb"}},  // a carriage return inside a line stays
      {"a\r", {"a\r"}},        // and so does one not followed by a line feed
      {"a\r\r\n", {"a\r"}},
  };
  for (const auto& [text, lines] : cases) {
    EXPECT_EQ(test::split_lines(text), lines) << "[" << text << "]";
  }
}

// The name is what stands between the apostrophes after '='. A line without a comma, or with no
// '=' after its key, gives an empty name.
TEST(TextLayout, LineName) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"5,'SS'='PHASE ROTATION','ABC/ACB','ABC',''", "PHASE ROTATION"},
      {"110,'21'='CIRCLE DIAMETER 1','0.1-100','12.5','Ohms'", "CIRCLE DIAMETER 1"},
      {"0.1,'SS'='VERSION','','V1.2',''", "VERSION"},
      {"7,'SS'='SEAL IN TIME 0 ','','30','Cycles'", "SEAL IN TIME 0 "},  // a trailing blank is kept
      {"1650,'50/27'='PICKUP','0.5-15','1.00','Amps'", "PICKUP"},
      {"5,'SS'='PHASE ROTATION'", "PHASE ROTATION"},
      {"no comma", ""},
      {"5,no equals sign,'R','V',''", ""},
      {"", ""},
  };
  for (const auto& [line, name] : cases) {
    EXPECT_EQ(line_name(line), name) << line;
  }
}

// Text values run from the value's opening quote to the apostrophe before
// the last comma, so commas and apostrophes in the value stay in it.
TEST(TextLayout, TextValue) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"0.4,'SS'='COMPANY','','Smith, Jones & Co.',''", "Smith, Jones & Co."},
      {"0.3,'SS'='AUTHOR','','O'Brien',''", "O'Brien"},
      {"0.3,'SS'='AUTHOR','','O'Brien, P., and 'Co'',''", "O'Brien, P., and 'Co'"},
      {"0.3,'SS'='AUTHOR','','',''", ""},
      {"0.3,'SS'='AUTHOR','','a,',''", "a,"},
      {"0.3,'SS'='AUTHOR','',''',''", "'"},
      {"0.5,'SS'='EXTIOFLAG','0000/0001','0001',''", "0001"},
      {"0.3,'SS'='AUTHOR','', 'spaced',''", "spaced"},  // blanks before the quote
      {"0.3,'SS'='AUTHOR','','no unit'", "no unit"},      // no comma after the value
      {"0.3,'SS'='AUTHOR'", ""},
  };
  for (const auto& [line, value] : cases) {
    EXPECT_EQ(text_value(line), value) << line;
  }
  // Zero bytes and any other bytes of a COMMENT value are kept.
  const std::string comment = "1,'SS'='COMMENT','','ab" + std::string(253, '\0') + "',''";
  // The value is 255 bytes long, "ab" and 253 zero bytes, so a reader that stopped at the first
  // zero would return two.
  EXPECT_EQ(text_value(comment), "ab" + std::string(253, '\0'));
}

TEST(TextLayout, ValueStart) {
  const std::string_view line = "5,'SS'='PHASE ROTATION','ABC/ACB','ABC',''";
  // substr() with npos would throw, so the test stops here if no value is found.
  ASSERT_NE(value_start(line), std::string_view::npos);
  EXPECT_EQ(line.substr(value_start(line)), "ABC',''");
  EXPECT_EQ(std::string_view("5,'SS'='X','R',  'V',''").substr(value_start("5,'SS'='X','R',  'V',''")), "V',''");
  // Without a comma after the range, or with nothing behind that comma, there is no value to point
  // at.
  EXPECT_EQ(value_start("5,'SS'='X','R'"), std::string_view::npos);
  EXPECT_EQ(value_start("5,'SS'='X','R',"), std::string_view::npos);
}

// The view keeps its opening quote and ends at the next comma, even inside a quoted list: "1,2,5"
// comes back as "1. Values that may hold commas need text_value() instead.
TEST(TextLayout, ValueFieldView) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"5,'SS'='PHASE ROTATION','ABC/ACB','ABC',''", "'ABC'"},
      {"120,'21'='OUTPUTS 1','',\"1,2,5\",''", "\"1"},
      {"120,'21'='OUTPUTS 1','','\"1,2,5\"',''", "'\"1"},
      {"5,'SS'='X','R','V'", "'V'"},
      {"5,'SS'='X','R',", ""},
      {"5,'SS'='X','R'", ""},
  };
  for (const auto& [line, field] : cases) {
    EXPECT_EQ(value_field_view(line), field) << line;
  }
}

// Blanks and tabs at the ends and letter case do not count, but blanks inside do: "PICK UP" is not
// "PICKUP". Each pair is tried both ways round, as the answer must not depend on the order.
TEST(TextLayout, SameName) {
  struct Case {
    std::string_view a, b;
    bool same;
  };
  const Case cases[] = {
      {"PHASE ROTATION", "PHASE ROTATION", true},
      {"Initiate VIA COMM PORT", "INITIATE VIA COMM PORT", true},
      {"SEAL IN TIME 0 ", "SEAL IN TIME 0", true},
      {"  pickup\t", "PICKUP", true},
      {"", "  ", true},
      {"PICKUP 1", "PICKUP 2", false},
      {"PICKUP", "PICKUP 1", false},
      {"PICK UP", "PICKUP", false},
      {"DELAY-1", "DELAY_1", false},  // only letters fold
  };
  for (const Case& c : cases) {
    EXPECT_EQ(same_name(c.a, c.b), c.same) << "[" << c.a << "] [" << c.b << "]";
    EXPECT_EQ(same_name(c.b, c.a), c.same) << "[" << c.b << "] [" << c.a << "]";
  }
  EXPECT_EQ(trim_blanks("  a b \t"), "a b");
}

// line_fields() finds in one pass what the four field readers find: every
// prefix of lines of all shapes, and the lines with blanks, commas and
// apostrophes put in at every place.
TEST(TextLayout, LineFieldsAgreeWithTheFieldReaders) {
  const std::vector<std::string> lines = {
      "46,'21'='PHS DIST ZONE CHECK 1','ENABLED/DISABLED','Enabled',''",
      "0.4,'SS'='AUTHOR','','O'Brien, Smith & Co.',''",
      "58,'21'='PHS DIST OUTPUTS 1','','\"1,2,5\"',''",
      "3,'SS'='FREQUENCY','50/60', '60' ,'Hz'",
      "7,'SS'='NOMINAL VOLTAGE','50-140',120.0,'Volts'",
      "1,'SS'='COMMENT','','a text that runs on",
      "x,y,z",
      ",,,,",
      "",
  };
  size_t tried = 0;
  auto agree = [&](std::string_view l) {
    const LineFields f = line_fields(l);
    EXPECT_EQ(f.name, line_name(l)) << l;
    EXPECT_EQ(f.value, text_value(l)) << l;
    const size_t start = value_start(l);
    EXPECT_EQ(f.opened, start != std::string_view::npos && l[start - 1] == '\'') << l;
    EXPECT_EQ(f.whole, whole_setting_line(l)) << l;
    // A value found to hold no apostrophe ends where the full reading ends it.
    LineFields quick = f;
    LineFields full = f;
    full.value_quotes = true;
    end_value_at_apostrophe(quick, l);
    end_value_at_apostrophe(full, l);
    EXPECT_EQ(quick.value, full.value) << l;
    EXPECT_EQ(quick.unit, full.unit) << l;
    EXPECT_EQ(quick.after_unit, full.after_unit) << l;
    EXPECT_EQ(quick.whole, full.whole) << l;
    EXPECT_EQ(quick.plain, full.plain) << l;
    ++tried;
  };
  for (const std::string& line : lines) {
    for (size_t n = 0; n <= line.size(); ++n) agree(std::string_view(line).substr(0, n));
    for (size_t at = 0; at <= line.size(); ++at) {
      for (const char* put : {" ", ",", "'", "=", "\t"}) {
        std::string l = line;
        l.insert(at, put);
        agree(l);
      }
    }
  }
  EXPECT_EQ(tried, 1776U);
}

}  // namespace
}  // namespace setxfer
