// Lines of the differential elements 87 and 87GD, the breaker and trip
// circuit monitors BM and TCM and the six logic gates XPRL: stored bytes to
// exported lines, exported lines back to stored bytes, and round trips over
// generated settings files.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/settings_file.h"
#include "formats/text_layout.h"
#include "gen/generator.h"
#include "import/import.h"
#include "support/catalogue_support.h"
#include "support/support.h"

namespace setxfer::test {
namespace {

// All 73 names of the element list in bit order, as one list value.
constexpr std::string_view kAllNames =
    "\" 21 #1, 21 #2, 24DT #1, 24DT #2, 24IT, 27 #1, 27 #2, 27TN #1, 27TN #2, 32 #1, 32 #2, 40 #1, 40 #2, 46DT, "
    "46IT, 50 #1, 50/27, 50BF, 50DT #1, 50DT #2, 50N, 51N, 21 #3, 51V, 59 #1, 59 #2, 59N #1, 59N #2, 60FL, 64B, "
    "64F #1, 64F #2, 64S, 78, 81 #1, 81 #2, 81 #3, 81 #4, 81R #1, 81R #2, 87 #1, 87 GD, 25S, 25D, 27 #3, 32 #3, "
    "50 #2, 59 #3, 59D, 59N #3, 67NDT, 67NIT, 87 #2, 49 #1, 49 #2, BM, TC, 81A #1, 81A #2, 81A #3, 81A #4, "
    "XPRL #1, XPRL #2, XPRL #3, XPRL #4, XPRL #5, XPRL #6, 40VC #1, 40VC #2, 59X #1, 59X #2, 81A #5, 81A #6\"";

// The records of these groups: XPRL 0-5, 87 53-54, 87GD 55, BM 56, TCM 68.
constexpr std::array<int, 11> kRecords{0, 1, 2, 3, 4, 5, 53, 54, 55, 56, 68};
// The order matters as well as the set: GroupOrderAndTheLastLine walks this array forward as it
// reads the lines, so the entries must stand in the order in which the export writes the groups.
constexpr std::array<std::string_view, 5> kKeys{"87", "87GD", "BM", "TCM", "XPRL"};

// Lays the image out as file bytes and exports those, so what a test pokes into an image reaches
// the text by way of the stored file form.
std::string text_of(const gen::Image& img) { return export_ok(file_of(img)); }

// The lines of these groups, in text order.
std::vector<std::string> our_lines(std::string_view text) { return lines_keyed(text, kKeys); }

// ---------------------------------------------------------------------------
// Stored words to lines.

struct StoredCase {
  // Index of the record within the file, counted from 0. For the gates it is one less than the
  // number in the line, so record 5 gives "ZONE NUMBER 6".
  int record;
  // Byte offset of the word inside its record, not inside the file.
  int off;
  uint16_t word;
  uint8_t ct;  // header byte 516: 0 for 1 A secondaries
  std::string_view line;
};

// The same bit pattern reads differently by line. 0xFFFF is signed in the 87 pickup and gives -1
// hundredth, "-0.010", but unsigned in the BM time delay, where it gives 65535 tenths, "6553.500".
// Contact lists differ too: the 87 inputs use the low byte (0x41 gives 1 and FL), while the BM and
// XPRL initiating inputs use the high byte (0x2100 gives 1 and 6, 0x00FF gives None). Extended
// inputs count from 7 at bit 0, extended outputs from 9.
constexpr StoredCase kStored[] = {
    {53, 4, 1, 1, "677,'87'='PHSDIFF.CUR ZONE NUMBER 1','1/2','1',''"},
    {53, 6, 0x80, 1, "678,'87'='PHSDIFF.CUR ZONE CHECK 1','ENABLED/DISABLED','Enabled',''"},
    {53, 10, 20, 1, "679,'87'='PHSDIFF.CUR PICKUP 1','20-300','0.200','Hz/S'"},
    {54, 10, 6000, 0, "689,'87'='PHSDIFF.CUR PICKUP 2','4-60','60.000','Hz/S'"},
    {54, 10, 0xFFFF, 1, "689,'87'='PHSDIFF.CUR PICKUP 2','20-300','-0.010','Hz/S'"},
    {53, 12, 8160, 1, "680,'87'='PHSDIFF.CUR TIME DELAY 1','3-8160','8160','Cycles'"},
    {54, 12, 0x8000, 1, "690,'87'='PHSDIFF.CUR TIME DELAY 2','3-8160','-32768','Cycles'"},
    {54, 14, 100, 1, "691,'87'='PHSDIFF.CUR PERCENT SLOPE 2','1-100','100','Percent'"},
    {53, 16, 10000, 0, "682,'87'='PHSDIFF.CUR PHASE CT CORRECTION 1','1-100','100.000','Percent'"},
    {54, 6, 0x41, 1, "693,'87'='PHSDIFF.CUR INPUTS 2','','\"1,FL\"',''"},
    {54, 8, 0x81, 1, "694,'87'='PHSDIFF.CUR OUTPUTS 2','','\"1,8\"',''"},
    {54, 60, 0x01, 1, "695,'87'='PHSDIFF.CUR EXTENDED INPUTS 2','','\"7\"',''"},
    {54, 58, 0x4000, 1, "696,'87'='PHSDIFF.CUR EXTENDED OUTPUTS 2','','\"23\"',''"},
    {55, 4, 1, 1, "697,'87GD'='GNDDIFF.CUR ZONE NUMBER','','1',''"},
    {55, 6, 0x80, 1, "698,'87GD'='GNDDIFF.CUR ZONE CHECK','ENBALED/DISABLED','Enabled',''"},
    {55, 10, 20, 1, "699,'87GD'='GNDDIFF.CUR PICKUP','20-1000','0.200','Amps'"},
    {55, 10, 20, 0, "699,'87GD'='GNDDIFF.CUR PICKUP','4-200','0.200','Amps'"},
    {55, 12, 799, 0, "700,'87GD'='GNDDIFF.CUR CT CORRECTION','10-799','7.990',''"},
    {55, 14, 8160, 1, "701,'87GD'='GNDDIFF.CUR TIME DELAY','1-8160','8160','Cycles'"},
    {55, 14, 0xFFFF, 1, "701,'87GD'='GNDDIFF.CUR TIME DELAY','1-8160','-1','Cycles'"},
    {56, 6, 0x00, 1, "706,'BM'='BrkMn ZONE CHECK','ENBALED/DISABLED','Disabled',''"},
    {56, 10, 50000, 1, "707,'BM'='BrkMn PICKUP','0-50000','50000','KA^2 Cycles'"},
    {56, 10, 0xFFFF, 1, "707,'BM'='BrkMn PICKUP','0-50000','65535','KA^2 Cycles'"},
    {56, 12, 0xFFFF, 1, "708,'BM'='BrkMn TIME DELAY','1-8160','6553.500','Cycles'"},
    {56, 12, 80, 1, "708,'BM'='BrkMn TIME DELAY','1-8160','8.000','Cycles'"},
    {56, 18, 0x8000, 1, "709,'BM'='BrkMn Phase A','0-50000','32768','KACycles'"},
    {56, 20, 50000, 1, "710,'BM'='BrkMn PHASE B','0-50000','50000','KACycles'"},
    {56, 22, 0xFFFF, 1, "711,'BM'='BrkMn PHASE C','0-50000','65535','KACycles'"},
    {56, 14, 0x2100, 1, "718,'BM'='BrkMn INPUT INITIATE','','\"1,6\"',''"},
    {56, 14, 0x00FF, 1, "718,'BM'='BrkMn INPUT INITIATE','','None',''"},
    {56, 16, 0x0081, 1, "719,'BM'='BrkMn OUTPUT INITIATE','','\"1,8\"',''"},
    {56, 64, 0x0080, 1, "720,'BM'='BrkMn INPUT INITIATE EXTENDED','','\"14\"',''"},
    {56, 62, 0x0001, 1, "721,'BM'='BrkMn OUTPUT INITIATE EXTENDED','','\"9\"',''"},
    {68, 4, 1, 1, "722,'TCM'='TCM ZONE NUMBER','','1',''"},
    {68, 6, 0x80, 1, "723,'TCM'='TCM ZONE CHECK','ENABLED/DISABLED','Enabled',''"},
    {68, 10, 8160, 1, "724,'TCM'='TCM TIME DELAY','1-8160','8160','Cycles'"},
    {68, 10, 0xFFFE, 1, "724,'TCM'='TCM TIME DELAY','1-8160','-2','Cycles'"},
    {5, 4, 6, 1, "839,'XPRL'='ZONE NUMBER 6','1/2/3/4/5/6','6',''"},
    {0, 6, 0x80, 1, "730,'XPRL'='ZONE CHECK 1','ENABLED/DISABLED','Enabled',''"},
    {1, 10, 0xFFFF, 1, "753,'XPRL'='TIME DELAY 2','1-8160','-1','Cycles'"},
    {2, 16, 255, 1, "776,'XPRL'='GATE CONFIG 3','0-255','255','Degrees'"},
    {5, 52, 65500, 1, "843,'XPRL'='DROPOUT OR RESETDELAY 6','0-65500','65500','Cycles'"},
    {5, 56, 0xFFFF, 1, "844,'XPRL'='NEW GATE CONFIG 6','','65535','Degrees'"},
    {0, 28, 0, 1, "735,'XPRL'='PROFILE NUMBER 1','NA/1-4','NA',''"},
    {0, 28, 3, 1, "735,'XPRL'='PROFILE NUMBER 1','NA/1-4','3',''"},
    {3, 28, 0xFFFF, 1, "801,'XPRL'='PROFILE NUMBER 4','NA/1-4','-1',''"},
    {1, 30, 0x0100, 1, "758,'XPRL'='Initiate VIA COMM PORT 2','ENABLED/DISABLED','ENABLED',''"},
    {1, 30, 0, 1, "758,'XPRL'='INITIATE VIA COMM PORT 2','ENABLED/DISABLED','DISABLED',''"},
    {4, 32, 0x8000, 1, "825,'XPRL'='BLOCK VIA COMM PORT 5','ENABLED/DISABLED','ENABLED',''"},
    {4, 32, 0, 1, "825,'XPRL'='BLOCK VIA COMM PORT 5','ENABLED/DISABLED','DISABLED',''"},
    {0, 12, 0x3F00, 1, "743,'XPRL'='INITIALIZING INPUTS 1','','\"1,2,3,4,5,6\"',''"},
    {0, 14, 0x0012, 1, "744,'XPRL'='INITIALIZING OUTPUTS 1','','\"2,5\"',''"},
    {0, 64, 0x0003, 1, "745,'XPRL'='INITIALIZING EXTENDED INPUTS 1','','\"7,8\"',''"},
    {0, 62, 0x4001, 1, "746,'XPRL'='INITIALIZING EXTENDED OUTPUTS 1','','\"9,23\"',''"},
};

// Each case starts from a fresh image, so a poked word can't leak into the next one. The two 87GD
// pickup rows store the same 20 and differ in the header byte alone: the value stays "0.200" while
// the range text changes from 20-1000 to 4-200.
TEST(Catalogue87ToXprl, StoredWordsGiveTheirLines) {
  for (const StoredCase& c : kStored) {
    gen::Image img = generated_image();
    poke(img, {c.record, c.off, c.word});
    img.header.bytes[516] = c.ct;
    const std::string text = text_of(img);
    // The line is looked up by the name taken from the expected line and then compared whole, so a
    // wrong setting number, range or unit fails as well as a wrong value. This is also why the
    // comm port rows spell the name both ways: a nonzero word is exported under "Initiate", zero
    // under "INITIATE".
    EXPECT_EQ(line_named(text, line_name(c.line)), c.line)
        << "record " << c.record << " offset " << c.off << " word " << c.word;
  }
}

// Both lines carry the same name, so a lookup by name can't tell them apart, and they are checked
// here by position instead. They are two views of the word at offset 24 of record 56, and any
// nonzero value counts as set: 0x8000 gives the same pair of lines as 1.
TEST(Catalogue87ToXprl, BreakerTimingMethodLinesShowOneFlag) {
  struct Case {
    uint16_t flag;
    std::string_view first, second;
  };
  constexpr Case kCases[] = {
      {0, "712,'BM'='BrkMn TIMING METHOD SELECT','I^2T/IT','IT',''",
       "713,'BM'='BrkMn TIMING METHOD SELECT','KA^2/KA','KA',''"},
      {1, "712,'BM'='BrkMn TIMING METHOD SELECT','I^2T/IT','I^2T',''",
       "713,'BM'='BrkMn TIMING METHOD SELECT','KA^2/KA','KA^2',''"},
      {0x8000, "712,'BM'='BrkMn TIMING METHOD SELECT','I^2T/IT','I^2T',''",
       "713,'BM'='BrkMn TIMING METHOD SELECT','KA^2/KA','KA^2',''"},
  };
  for (const Case& c : kCases) {
    gen::Image img = generated_image();
    poke(img, {56, 24, c.flag});
    const std::vector<std::string> lines = lines_of(text_of(img));
    std::vector<std::string> timing;
    for (const std::string& l : lines) {
      if (line_name(l) == "BrkMn TIMING METHOD SELECT") timing.push_back(l);
    }
    // Stops the test before the two indexed reads below if the number of matching lines is not
    // exactly two.
    ASSERT_EQ(timing.size(), 2u);
    EXPECT_EQ(timing[0], c.first) << c.flag;
    EXPECT_EQ(timing[1], c.second) << c.flag;
  }
}

// One mask of one gate, the other mask of that gate zero.
struct MaskCase {
  // The gate's record is this number minus one.
  int gate;  // 1 to 6
  // Selects which of the gate's two masks is filled: false for the five words from offset 18, true
  // for the five from offset 34.
  bool timeout;
  // Bit n of the element list sits in word n / 16 at bit n % 16. Bit 41, for example, is word 2,
  // bit 9, so 0x0200 in the third entry names 87 GD.
  std::array<uint16_t, 5> words;
  std::string_view line;
};

// Built at run time, hence const and not constexpr. kMasks keeps a string_view into this string
// and the next, so both must be defined before it in this file: their initialization runs in order
// of definition, and a view taken earlier would point at a string not yet constructed.
const std::string kAllPickup6 = "858,'XPRL'='INITIATING FUNCTION PICKUP 6','','" + std::string(kAllNames) + "',''";
const std::string kAllTimeout1 = "750,'XPRL'='INITIATING FUNCTION TIMEOUT 1','','" + std::string(kAllNames) + "',''";

// The setting number depends on the content. An empty list and a filled one use neighbouring
// numbers, so gate 1 pickup is 747 for None and 748 for names. What counts is whether a name comes
// out, not whether the mask is zero: 0x1000 in word 2 still gives 747. The last two rows reach the
// same full list, once with all 80 bits set and once with just the 73 bits that have names.
const MaskCase kMasks[] = {
    {1, false, {0, 0, 0, 0, 0}, "747,'XPRL'='INITIATING FUNCTION PICKUP 1','','None',''"},
    // bit 44 (word 22, bit 12) names no element
    {1, false, {0, 0, 0x1000, 0, 0}, "747,'XPRL'='INITIATING FUNCTION PICKUP 1','','None',''"},
    // every bit without an element: 44, 45, 58, 76 to 79
    {2, true, {0, 0, 0x3000, 0x0400, 0xF000}, "771,'XPRL'='INITIATING FUNCTION TIMEOUT 2','','None',''"},
    {1, false, {0x0011, 0, 0, 0, 0x0800}, "748,'XPRL'='INITIATING FUNCTION PICKUP 1','','\" 21 #1, 24IT, 81A #6\"',''"},
    // exactly four names: bits 9, 41, 59 and 70
    {2, true, {0x0200, 0, 0x0200, 0x0800, 0x0040},
     "772,'XPRL'='INITIATING FUNCTION TIMEOUT 2','','\" 32 #1, 87 GD, TC, 40VC #1\"',''"},
    {3, false, {0x8000, 0x0001, 0, 0, 0}, "792,'XPRL'='INITIATING FUNCTION PICKUP 3','','\" 50 #1, 50/27\"',''"},
    {4, true, {0, 0, 0x0100, 0x0040, 0x0001},
     "816,'XPRL'='INITIATING FUNCTION TIMEOUT 4','','\" 87 #1, 87 #2, XPRL #1\"',''"},
    {5, false, {0, 0, 0, 0x0200, 0}, "836,'XPRL'='INITIATING FUNCTION PICKUP 5','','\" BM\"',''"},
    {6, false, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, kAllPickup6},
    {1, true, {0xFFFF, 0xFFFF, 0xCFFF, 0xFBFF, 0x0FFF}, kAllTimeout1},
};

TEST(Catalogue87ToXprl, InitiatingFunctionLists) {
  for (const MaskCase& c : kMasks) {
    gen::Image img = generated_image();
    const int record = c.gate - 1;
    const int own = c.timeout ? 34 : 18;
    const int other = c.timeout ? 18 : 34;
    // Both masks are written in full, because the generated image may already hold bits in either
    // one, and a leftover bit would add a name or turn None into a list.
    for (int w = 0; w < 5; ++w) {
      poke(img, {record, own + 2 * w, c.words[static_cast<size_t>(w)]});
      poke(img, {record, other + 2 * w, 0});
    }
    const std::string text = text_of(img);
    EXPECT_EQ(line_named(text, line_name(c.line)), c.line) << c.line;
    // The other list of the gate starts from an empty collection.
    const int base = 729 + 22 * (c.gate - 1);
    // With gate 2 the base is 751, so its empty pickup list is expected as 769 and its empty
    // timeout list as 771. Names from the first list showing up here would mean that the two lists
    // share state.
    const std::string n = std::to_string(c.gate);
    const std::string other_line =
        c.timeout ? std::to_string(base + 18) + ",'XPRL'='INITIATING FUNCTION PICKUP " + n + "','','None',''"
                  : std::to_string(base + 20) + ",'XPRL'='INITIATING FUNCTION TIMEOUT " + n + "','','None',''";
    EXPECT_EQ(line_named(text, line_name(other_line)), other_line) << c.line;
  }
}

// Gate n looks at bit n - 1 of the word in its own record. With 3 in all six records, gates 1 and
// 2 show the dropout timer and the rest show reset. With 2 in record 0 and 1 in record 1, neither
// does, since each holds the other gate's bit. Bits 6 and up have no effect, as the 0xFFC0 row
// shows.
TEST(Catalogue87ToXprl, EachGateTestsItsOwnTimerBit) {
  struct Case {
    std::array<uint16_t, 6> words;  // offset 54 of records 0 to 5
    std::array<bool, 6> dropout;
  };
  constexpr Case kCases[] = {
      {{3, 3, 3, 3, 3, 3}, {true, true, false, false, false, false}},
      {{2, 1, 0, 0, 0, 0}, {false, false, false, false, false, false}},
      {{0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F}, {true, true, true, true, true, true}},
      {{0xFFC0, 0xFFC0, 0xFFC0, 0xFFC0, 0xFFC0, 0xFFC0}, {false, false, false, false, false, false}},
      {{0, 0, 0, 0, 0, 0x20}, {false, false, false, false, false, true}},
      {{1, 0, 4, 0, 0x10, 0}, {true, false, true, false, true, false}},
  };
  for (const Case& c : kCases) {
    gen::Image img = generated_image();
    for (int r = 0; r < 6; ++r) poke(img, {r, 54, c.words[static_cast<size_t>(r)]});
    const std::string text = text_of(img);
    for (int n = 1; n <= 6; ++n) {
      // The timer line is the tenth of a gate's block of 22 numbers, so gate 3 gives 729 + 44 + 9
      // = 782.
      const std::string expected = std::to_string(729 + 22 * (n - 1) + 9) + ",'XPRL'='DROPOUT OR RESET TIMER " +
                                   std::to_string(n) + "','DROPOUT / RESET TIMER','" +
                                   (c.dropout[static_cast<size_t>(n - 1)] ? "DROPOUT TIMER" : "RESET TIMER") + "',''";
      EXPECT_EQ(line_named(text, line_name(expected)), expected);
    }
  }
}

// A form A record has no bytes 52 to 57: the three lines that read them are
// written all the same, from zero.
TEST(Catalogue87ToXprl, FormAGatesWriteTheirFormELinesFromZero) {
  gen::Image img = generated_image(Form::A);
  for (int r = 0; r < 6; ++r) {
    // All-ones words make a stray read visible: it would show as 65500-range overflow "65535" in
    // the delay and config lines and as "DROPOUT TIMER" in the timer line, instead of the zeros
    // expected below.
    for (int off : {52, 54, 56}) poke(img, {r, off, 0xFFFF});
  }
  const std::string text = text_of(img);
  for (int n = 1; n <= 6; ++n) {
    const int base = 729 + 22 * (n - 1);
    const std::string s = std::to_string(n);
    EXPECT_EQ(line_named(text, "DROPOUT OR RESETDELAY " + s),
              std::to_string(base + 4) + ",'XPRL'='DROPOUT OR RESETDELAY " + s + "','0-65500','0','Cycles'");
    EXPECT_EQ(line_named(text, "NEW GATE CONFIG " + s),
              std::to_string(base + 5) + ",'XPRL'='NEW GATE CONFIG " + s + "','','0','Degrees'");
    EXPECT_EQ(line_named(text, "DROPOUT OR RESET TIMER " + s),
              std::to_string(base + 9) + ",'XPRL'='DROPOUT OR RESET TIMER " + s +
                  "','DROPOUT / RESET TIMER','RESET TIMER',''");
  }
}

// ---------------------------------------------------------------------------
// Which lines, in which order, with which numbers.

std::vector<int> numbers(const std::vector<std::string>& lines, std::string_view key) {
  std::vector<int> out;
  for (const std::string& l : lines) {
    // std::stoi reads the leading digits and stops at the comma, which yields the setting number.
    // Lines keep their text order, so comparing the result also catches swapped, repeated and
    // missing numbers.
    if (key_of(l) == key) out.push_back(std::stoi(l));
  }
  return out;
}

// Both ends are included. span_of(677, 694, {685, 686}) gives 677 to 684 and then 687 to 694, 16
// numbers in all.
std::vector<int> span_of(int from, int to, std::vector<int> skip = {}) {
  std::vector<int> out;
  for (int n = from; n <= to; ++n) {
    bool skipped = false;
    for (int s : skip) skipped = skipped || s == n;
    if (!skipped) out.push_back(n);
  }
  return out;
}

// Form A lacks some of the numbers that form E writes, and the numbers that remain are not closed
// up, so gaps are expected. Filled lists swap one number for another without changing the count,
// which is why the totals depend on the form alone.
TEST(Catalogue87ToXprl, SettingNumbersAndLineCountsPerForm) {
  for (Form form : {Form::E, Form::A}) {
    for (bool lists : {false, true}) {
      SCOPED_TRACE(std::string(form == Form::E ? "form E" : "form A") + (lists ? ", lists" : ", None"));
      gen::Image img = generated_image(form);
      for (int r = 0; r < 6; ++r) {
        for (int w = 0; w < 5; ++w) {
          // A 1 in each word sets bits 0, 16, 32, 48 and 64, which all name an element, so every
          // list is filled when lists is true and None when it is false.
          poke(img, {r, 18 + 2 * w, lists ? 1 : 0});
          poke(img, {r, 34 + 2 * w, lists ? 1 : 0});
        }
      }
      const std::vector<std::string> lines = our_lines(text_of(img));
      const bool e = form == Form::E;

      EXPECT_EQ(numbers(lines, "87"), e ? span_of(677, 696) : span_of(677, 694, {685, 686}));
      EXPECT_EQ(numbers(lines, "87GD"), e ? span_of(697, 705) : span_of(697, 703));
      EXPECT_EQ(numbers(lines, "BM"), e ? span_of(706, 721) : span_of(706, 719, {716, 717}));
      EXPECT_EQ(numbers(lines, "TCM"), e ? span_of(722, 728) : span_of(722, 726));
      std::vector<int> xprl;
      for (int g = 0; g < 6; ++g) {
        const int b = 729 + 22 * g;
        // Of each pair of list numbers just one is written: b + 18 or b + 19 for pickup, b + 20 or
        // b + 21 for timeout. The skipped one is the None number when the lists are filled, and
        // the names number when they are empty.
        std::vector<int> skip = {b + (lists ? 18 : 19), b + (lists ? 20 : 21)};
        // Form A also leaves out four numbers per gate, among them b + 16 and b + 17, the
        // initializing lines for extended inputs and outputs.
        if (!e) skip.insert(skip.end(), {b + 12, b + 13, b + 16, b + 17});
        const std::vector<int> gate = span_of(b, b + 21, skip);
        xprl.insert(xprl.end(), gate.begin(), gate.end());
      }
      EXPECT_EQ(numbers(lines, "XPRL"), xprl);
      // For form E the sum is 20 + 9 + 16 + 7 + 6 * 20 = 172, and for form A it is 16 + 7 + 12 + 5
      // + 6 * 16 = 136. Checking it as well makes sure that no line of these keys escaped the
      // per-key comparisons.
      EXPECT_EQ(lines.size(), e ? 172u : 136u);
    }
  }
}

// The groups stand in the order 87, 87GD, BM, TCM, XPRL, and the text ends
// with the last line of XPRL #6.
TEST(Catalogue87ToXprl, GroupOrderAndTheLastLine) {
  struct Case {
    Form form;
    std::string_view ext;
    // Goes into the last word of gate 6's timeout mask, at offset 42, with the other four words
    // cleared. 0x0800 there is bit 75, 81A #6, and 0x0001 is bit 64, XPRL #1.
    uint16_t timeout6;
    std::string_view last;
  };
  constexpr Case kCases[] = {
      {Form::E, "0001", 0, "859,'XPRL'='INITIATING FUNCTION TIMEOUT 6','','None',''"},
      {Form::E, "0000", 0x0800, "860,'XPRL'='INITIATING FUNCTION TIMEOUT 6','','\" 81A #6\"',''"},
      {Form::A, "0001", 0x0001, "860,'XPRL'='INITIATING FUNCTION TIMEOUT 6','','\" XPRL #1\"',''"},
  };
  for (const Case& c : kCases) {
    gen::Image img = generated_image(c.form, std::string(c.ext));
    for (int w = 0; w < 5; ++w) poke(img, {5, 34 + 2 * w, w == 4 ? c.timeout6 : 0});
    const std::string text = text_of(img);
    const std::vector<std::string> lines = lines_of(text);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.last);
    // The 2 is the closing CR LF. The text must end right after it, with no blank line or other
    // trailer.
    EXPECT_EQ(text.substr(text.size() - c.last.size() - 2), std::string(c.last) + "\r\n");

    // From the first 87 line on, only these groups follow, in their order.
    size_t first = 0;
    while (first < lines.size() && key_of(lines[first]) != "87") ++first;
    ASSERT_LT(first, lines.size());
    // This index never moves back. A line whose key belongs to an earlier group, or to none of
    // these groups, pushes it past the end of kKeys, and the assertion below then reports that
    // line.
    size_t group = 0;
    for (size_t i = first; i < lines.size(); ++i) {
      while (group < kKeys.size() && key_of(lines[i]) != kKeys[group]) ++group;
      ASSERT_LT(group, kKeys.size()) << "line out of group order: " << lines[i];
    }
    // The walk must finish in the last group, XPRL, and not run out of lines before it.
    EXPECT_EQ(group, kKeys.size() - 1);
  }
}

// ---------------------------------------------------------------------------
// Lines to stored words.

// A realistic form E text whose gate 1 carries "INITIATE VIA COMM PORT 1".
std::string base_text(Form form = Form::E) {
  gen::Image img = generated_image(form, "0001", 11);
  // A nonzero word here would export the name as "Initiate VIA COMM PORT 1", and the upper-case
  // anchors in kReads would find no line to change.
  poke(img, {0, 30, 0});
  return text_of(img);
}

struct ReadCase {
  // The leading =' and the closing quote and comma pin the whole name. Without the closing part,
  // "BrkMn INPUT INITIATE" would also match the line for "BrkMn INPUT INITIATE EXTENDED".
  std::string_view anchor;  // a piece of the line to change
  std::string_view field;   // its new value
  int record;
  int off;
  uint16_t stored;
};

// Values are scaled back to whole units, so "0.070" becomes 7 and "-0.010" becomes -1, stored as
// 0xFFFF. The printed range is not enforced: profile 5 is stored as 5 and a slope of -7 as 0xFFF9.
// NA, na and 0 all give profile 0. An enabled comm port is stored as 1, although the export also
// shows other nonzero words as enabled, so such a word does not come back with the same bits.
constexpr ReadCase kReads[] = {
    {"='PHSDIFF.CUR PICKUP 1',", "-0.010", 53, 10, 0xFFFF},
    {"='PHSDIFF.CUR PICKUP 2',", "300.000", 54, 10, 30000},
    {"='PHSDIFF.CUR TIME DELAY 2',", "8160", 54, 12, 8160},
    {"='PHSDIFF.CUR PERCENT SLOPE 1',", "-7", 53, 14, 0xFFF9},
    {"='PHSDIFF.CUR PHASE CT CORRECTION 2',", "0.070", 54, 16, 7},
    {"='GNDDIFF.CUR PICKUP',", "10.000", 55, 10, 1000},
    {"='GNDDIFF.CUR CT CORRECTION',", "7.990", 55, 12, 799},
    {"='GNDDIFF.CUR TIME DELAY',", "8160", 55, 14, 8160},
    {"='BrkMn PICKUP',", "50000", 56, 10, 50000},
    {"='BrkMn PICKUP',", "65535", 56, 10, 0xFFFF},
    {"='BrkMn TIME DELAY',", "6553.500", 56, 12, 0xFFFF},
    {"='BrkMn TIME DELAY',", "8.000", 56, 12, 80},
    {"='BrkMn Phase A',", "40000", 56, 18, 40000},
    {"='BrkMn PHASE B',", "32768", 56, 20, 0x8000},
    {"='BrkMn PHASE C',", "65535", 56, 22, 0xFFFF},
    {"='BrkMn INPUT INITIATE',", "\"1,6\"", 56, 14, 0x2100},
    {"='BrkMn OUTPUT INITIATE',", "\"1,8\"", 56, 16, 0x0081},
    {"='BrkMn INPUT INITIATE EXTENDED',", "\"14\"", 56, 64, 0x0080},
    {"='BrkMn OUTPUT INITIATE EXTENDED',", "\"9,23\"", 56, 62, 0x4001},
    {"='TCM TIME DELAY',", "-5", 68, 10, 0xFFFB},
    {"='TIME DELAY 3',", "8160", 2, 10, 8160},
    {"='GATE CONFIG 4',", "255", 3, 16, 255},
    {"='DROPOUT OR RESETDELAY 1',", "65500", 0, 52, 65500},
    {"='NEW GATE CONFIG 6',", "65535", 5, 56, 0xFFFF},
    {"='PROFILE NUMBER 1',", "NA", 0, 28, 0},
    {"='PROFILE NUMBER 2',", "1", 1, 28, 1},
    {"='PROFILE NUMBER 3',", "3", 2, 28, 3},
    {"='PROFILE NUMBER 6',", "4", 5, 28, 4},
    {"='PROFILE NUMBER 4',", "5", 3, 28, 5},
    {"='PROFILE NUMBER 4',", "0", 3, 28, 0},
    {"='PROFILE NUMBER 5',", "na", 4, 28, 0},
    {"='INITIATE VIA COMM PORT 1',", "ENABLED", 0, 30, 1},
    {"='INITIATE VIA COMM PORT 1',", "DISABLED", 0, 30, 0},
    {"='INITIATE VIA COMM PORT 1',", "Enabled", 0, 30, 1},
    {"='BLOCK VIA COMM PORT 2',", "ENABLED", 1, 32, 1},
    {"='BLOCK VIA COMM PORT 2',", "DISABLED", 1, 32, 0},
    {"='INITIALIZING INPUTS 1',", "\"1,2,3,4,5,6\"", 0, 12, 0x3F00},
    {"='INITIALIZING OUTPUTS 2',", "\"2,5\"", 1, 14, 0x0012},
    {"='INITIALIZING EXTENDED INPUTS 3',", "\"7,8\"", 2, 64, 0x0003},
    {"='INITIALIZING EXTENDED OUTPUTS 4',", "\"9,23\"", 3, 62, 0x4001},
};

TEST(Catalogue87ToXprl, LinesGiveTheirStoredWords) {
  const std::string text = base_text();
  for (const ReadCase& c : kReads) {
    // Each case edits the unchanged base text, so exactly one line differs from a valid export and
    // the cases don't depend on their order.
    const std::string dat = import_ok(with_value_containing(text, c.anchor, c.field));
    EXPECT_EQ(word_at(dat, c.record, c.off), c.stored) << c.anchor << c.field;
  }
}

// The importer has to take the name in either spelling, because the export picks the spelling from
// the stored word. The value still comes from the field: DISABLED under the "Initiate" name gives
// 0.
TEST(Catalogue87ToXprl, BothCommPortNamesAreRead) {
  gen::Image img = generated_image();
  poke(img, {3, 30, 1});
  const std::string text = text_of(img);
  // Makes sure that the text really carries the mixed-case name. Without it the reads below could
  // pass on the other spelling and prove nothing about this one.
  ASSERT_NE(text.find("='Initiate VIA COMM PORT 4',"), std::string::npos);
  EXPECT_EQ(word_at(import_ok(text), 3, 30), 1);
  EXPECT_EQ(word_at(import_ok(with_value_containing(text, "='Initiate VIA COMM PORT 4',", "DISABLED")), 3, 30), 0);
}

// The two lines may contradict each other once edited. The KA^2/KA line then wins, so "IT" with
// "KA^2" stores 1 and "I^2T" with "KA" stores 0.
TEST(Catalogue87ToXprl, SecondTimingMethodLineDecides) {
  struct Case {
    std::string_view first, second;
    uint16_t stored;
  };
  constexpr Case kCases[] = {
      {"I^2T", "KA^2", 1}, {"I^2T", "KA", 0}, {"IT", "KA^2", 1}, {"IT", "KA", 0}};
  const std::string text = base_text();
  for (const Case& c : kCases) {
    // The anchor runs on into the range column, since the shared name alone would not say which of
    // the two lines to change.
    std::string t = with_value_containing(text, "'BrkMn TIMING METHOD SELECT','I^2T/IT',", c.first);
    t = with_value_containing(t, "'BrkMn TIMING METHOD SELECT','KA^2/KA',", c.second);
    EXPECT_EQ(word_at(import_ok(t), 56, 24), c.stored) << c.first << " " << c.second;
  }
}

// The reverse of InitiatingFunctionLists. The order of names in the field does not matter: "XPRL
// #6, 50/27, 21 #3" sets bits 69, 16 and 22. The full list gives 0xCFFF, 0xFBFF and 0x0FFF in the
// last three words, so bits without an element come back as zero even if the stored file had them
// set.
TEST(Catalogue87ToXprl, ElementNamesSetMaskBits) {
  struct Case {
    std::string_view field;
    std::array<uint16_t, 5> words;
  };
  const std::string all(kAllNames);
  const Case kCases[] = {
      {"None", {0, 0, 0, 0, 0}},
      {"\" 21 #1, 24IT, 81A #6\"", {0x0011, 0, 0, 0, 0x0800}},
      {"\" 87 GD, TC\"", {0, 0, 0x0200, 0x0800, 0}},
      {"\" 87 #1, 87 #2, 27 #3\"", {0, 0, 0x4100, 0x0040, 0}},
      {"\" XPRL #6, 50/27, 21 #3\"", {0, 0x0041, 0, 0, 0x0020}},
      {all, {0xFFFF, 0xFFFF, 0xCFFF, 0xFBFF, 0x0FFF}},
  };
  const std::string text = base_text();
  for (const Case& c : kCases) {
    // The same field is tried in both masks of gate 5, that is record 4, to show that pickup and
    // timeout names land in their own five words.
    for (bool timeout : {false, true}) {
      const std::string_view anchor =
          timeout ? "='INITIATING FUNCTION TIMEOUT 5'," : "='INITIATING FUNCTION PICKUP 5',";
      const std::string dat = import_ok(with_value_containing(text, anchor, c.field));
      for (int w = 0; w < 5; ++w) {
        EXPECT_EQ(word_at(dat, 4, (timeout ? 34 : 18) + 2 * w), c.words[static_cast<size_t>(w)])
            << c.field << (timeout ? " timeout" : " pickup") << " word " << w;
      }
    }
  }
}

// Every gate's timer line sets its own bit of one word that all six records
// then carry.
TEST(Catalogue87ToXprl, TimerModesMakeOneSharedWord) {
  struct Case {
    std::array<bool, 6> dropout;
    uint16_t word;
  };
  constexpr Case kCases[] = {
      {{false, false, false, false, false, false}, 0},
      {{true, false, false, false, false, false}, 0x01},
      {{false, true, false, false, false, false}, 0x02},
      {{true, false, true, false, false, true}, 0x25},
      {{true, true, true, true, true, true}, 0x3F},
  };
  const std::string text = base_text();
  for (const Case& c : kCases) {
    // All six timer lines are rewritten in every case, so nothing generated for the base text
    // shows through. Dropout on gates 1, 3 and 6 gives 0x01 + 0x04 + 0x20 = 0x25.
    std::string t = text;
    for (int n = 1; n <= 6; ++n) {
      t = with_value_containing(t, "='DROPOUT OR RESET TIMER " + std::to_string(n) + "',",
                                c.dropout[static_cast<size_t>(n - 1)] ? "DROPOUT TIMER" : "RESET TIMER");
    }
    const std::string dat = import_ok(t);
    // Any record will do for reading a gate's bit after an import, because all six hold the
    // complete word and not just their own bit.
    for (int r = 0; r < 6; ++r) EXPECT_EQ(word_at(dat, r, 54), c.word) << "record " << r;
  }
}

// A form A text carries the three lines of bytes 52 to 57 too; they are read
// and nothing is kept of them.
TEST(Catalogue87ToXprl, FormAGateLinesAreReadAndDropped) {
  const std::string text = base_text(Form::A);
  std::string t = text;
  for (int n = 1; n <= 6; ++n) {
    const std::string s = std::to_string(n);
    t = with_value_containing(t, "='DROPOUT OR RESETDELAY " + s + "',", "65500");
    t = with_value_containing(t, "='NEW GATE CONFIG " + s + "',", "77");
    t = with_value_containing(t, "='DROPOUT OR RESET TIMER " + s + "',", "DROPOUT TIMER");
  }
  const std::string dat = import_ok(t);
  EXPECT_EQ(dat.size(), file_size(Form::A));
  // The edited values must leave no trace: the new export has to match the text as it was before
  // the edits, in which these lines show zero.
  EXPECT_EQ(our_lines(export_ok(dat)), our_lines(text));
}

// The importer reads lines in a fixed sequence and checks each name against the one due next.
// Dropping a line therefore fails at that point, with an error naming both the missing line and
// the one found in its place, or the end of the text when the very last line is gone.
TEST(Catalogue87ToXprl, LinesOutOfStepAreRefused) {
  struct Case {
    std::string text;
    std::string_view error;
  };
  const std::string text = base_text();
  const Case kCases[] = {
      {without_containing(text, "='TCM ZONE NUMBER',"), "expected \"TCM ZONE NUMBER\", found \"TCM ZONE CHECK\""},
      {without_containing(text, "='BrkMn Phase A',"), "expected \"BrkMn Phase A\", found \"BrkMn PHASE B\""},
      {without_containing(text, "='INITIATING FUNCTION TIMEOUT 6',"),
       "expected \"INITIATING FUNCTION TIMEOUT 6\", found the end of the text"},
      {without_containing(text, "='DROPOUT OR RESET TIMER 3',"), "expected \"DROPOUT OR RESET TIMER 3\", found \"INPUTS 3\""},
  };
  for (const Case& c : kCases) {
    // Calls import_text directly, since a refusal is the expected result here and the error text
    // is needed. The message is searched for a fragment, so it may carry more around it.
    const ImportResult r = import_text(c.text);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
}

// ---------------------------------------------------------------------------
// Round trips over generated files.

TEST(Catalogue87ToXprl, RoundTripOverGeneratedFiles) {
  struct Variant {
    Form form;
    std::string_view ext;
  };
  constexpr Variant kVariants[] = {{Form::E, "0001"}, {Form::E, "0000"}, {Form::A, "0001"}};
  for (const Variant& v : kVariants) {
    // Marks the bits that have to survive export and import. Differences outside the mask are
    // ignored below, which leaves room for words that the import rewrites in a normal form, such
    // as the shared timer word.
    const std::vector<uint8_t> mask = exact_mask(v.form, v.ext);
    const size_t rs = record_size(v.form);
    for (gen::Values values : {gen::Values::Random, gen::Values::Edge, gen::Values::Realistic}) {
      for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("form " + std::string(v.form == Form::E ? "E" : "A") + " " + std::string(v.ext) + " values " +
                     std::to_string(static_cast<int>(values)) + " seed " + std::to_string(seed));
        const gen::Image img = generated_image(v.form, std::string(v.ext), seed, values);
        const std::string dat = file_of(img);
        const std::string text = export_ok(dat);
        const std::string back = import_ok(text);
        // The loops below index both files with the same offsets, so a size difference has to end
        // the test first.
        ASSERT_EQ(back.size(), dat.size());

        // Differences are gathered into one string, so a single failure lists every lost byte by
        // record and offset instead of stopping at the first.
        std::string lost;
        for (int r : kRecords) {
          for (size_t i = 0; i < rs; ++i) {
            const size_t at = kHeaderSize + static_cast<size_t>(r) * rs + i;
            if ((dat[at] & mask[at]) != (back[at] & mask[at])) {
              lost += " record " + std::to_string(r) + " offset " + std::to_string(i) + ";";
            }
          }
        }
        EXPECT_EQ(lost, "");
        if (v.form == Form::E) {
          uint16_t timers = 0;
          // Takes from each record just the bit of its own gate, which is all that the exported
          // text shows. If all six records held 3, the expected shared word would be 3: bit 0 from
          // record 0, bit 1 from record 1, and nothing from the others.
          for (int r = 0; r < 6; ++r) timers |= word_at(dat, r, 54) & (1U << r);
          for (int r = 0; r < 6; ++r) EXPECT_EQ(word_at(back, r, 54), timers) << "record " << r;
        }

        const std::vector<std::string> first = our_lines(text);
        const std::string again = export_ok(back);
        EXPECT_EQ(our_lines(again), first);  // profile numbers outside 1-4 included
        // Past the first round trip the whole text, other groups included, must be stable:
        // importing the second export and writing it out again changes nothing. The comparison
        // with the first export covers the groups of this file alone.
        EXPECT_EQ(export_ok(import_ok(again)), again);
      }
    }
  }
}

}  // namespace
}  // namespace setxfer::test
