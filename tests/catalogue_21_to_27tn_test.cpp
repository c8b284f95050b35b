// Phase distance 21, volts-per-hertz 24DT and 24IT, sync check 25S, dead
// check 25D, undervoltage 27 and third-harmonic undervoltage 27TN: the lines
// these groups write from given record bytes, their setting numbers, the
// lines the importer reads differently from a plain inverse, and the round
// trip over generated settings files.
#include <gtest/gtest.h>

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

// The text keys whose lines these tests look at. lines_keyed uses the list to pull the groups out
// of a whole exported text, and the line-count test uses it to check that the line after the block
// belongs to another group.
constexpr std::string_view kKeys[] = {"21", "24DT", "24IT", "25S", "25D", "27", "27TN"};
// Records of these groups: 21, 24DT, 24IT, 27, 27TN, then 25S and 25D.
constexpr int kRecords[] = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 57, 58};

// Header offset of the flag that picks the range texts of the 21 lines. With 1 here the first
// diameter is written with the range 1-1000, with 0 with 5-5000; the stored value 1234 prints as
// 123.40 either way.
constexpr size_t kCtFlag = 516;
constexpr size_t kVtCode = 518;

gen::Image base_image(Form form = Form::E, const std::string& ext = "0001") {
  gen::Image img = generated_image(form, ext);
  img.header.bytes[kCtFlag] = 1;
  img.header.bytes[kVtCode] = 1;
  return img;
}

// The lines of these groups, in file order.
std::vector<std::string> our_lines(std::string_view text) { return lines_keyed(text, kKeys); }

// The line of these groups with setting number `num`, or empty.
std::string line_numbered(std::string_view text, std::string_view num) {
  // Only lines under this file's keys are searched, so an equal number under another key is not
  // picked up. The first match is returned as a copy. An empty result means that the line is
  // absent, which several tests below rely on as an answer of its own.
  for (std::string& l : our_lines(text)) {
    if (number_of(l) == num) return l;
  }
  return {};
}

// ---------------------------------------------------------------------------
// Exported lines

struct LineCase {
  const char* what;
  // Applied in order to a fresh base image. Each entry is a record index, or kHeader for the
  // header, then an offset within it and the value to store.
  std::vector<Poke> pokes;
  const char* num;
  const char* line;
};

TEST(Catalogue21To27tnExport, LinesFromStoredBytes) {
  // The decimals printed do not tell the scale of the stored word. At record 6, 1234 at offset 10
  // is in tenths and prints as 123.40, while 250 at offset 22 is in hundredths and prints as 2.50.
  // At record 15, 1234 at offset 10 is also in hundredths but prints as 12.340. In output words
  // bit 0 is output 9, so 0x4001 gives 9 and 23, and bit 15 has no output: 0xFFFF lists fifteen.
  const std::vector<LineCase> cases = {
      // 21
      {"diameter, 5 A range", {{kHeader, 516, 1}, {6, 10, 1234}}, "47",
       "47,'21'='PHS DIST CIRCLE DIAMETER 1','1-1000','123.40','Ohms'"},
      {"diameter, 1 A range", {{kHeader, 516, 0}, {6, 10, 1234}}, "47",
       "47,'21'='PHS DIST CIRCLE DIAMETER 1','5-5000','123.40','Ohms'"},
      {"negative offset, 1 A range", {{kHeader, 516, 0}, {7, 12, -23}}, "64",
       "64,'21'='PHS DIST OFFSET 2','-5000 to 5000','-2.30','Ohms'"},
      {"supervision current in hundredths", {{6, 22, 250}}, "55",
       "55,'21'='PHS DIST OVERCURRENT SUPERVISION 1','1-90','2.50','Amps'"},
      {"signed time delay", {{6, 16, -1}}, "50", "50,'21'='PHS DIST TIME DELAY 1','1-8160','-1','Cycles'"},
      {"number line of 21 #2", {{7, 4, 2}}, "61", "61,'21'='PHS DIST NUMBER 2','1/2/3','2',''"},
      {"blinder flag, high bit only", {{7, 26, 0x8000}}, "67",
       "67,'21'='PHS DIST LOAD ENCR. BLINDER 2','ENABLED/DISABLED','ENABLED',''"},
      {"extended outputs of 21 #2", {{7, 58, 0x4001}}, "76", "76,'21'='PHS DIST EXTENDED OUTPUTS 2','','\"9,23\"',''"},
      {"zone number of 21 #3", {{8, 4, -1}}, "77", "77,'21'='PHS DIST ZONE NUMBER 3','1/2/3','-1',''"},
      {"21 #3 zone check, misspelt range", {{8, 6, 0x80}}, "78",
       "78,'21'='PHS DIST ZONE CHECK 3','ENBALED/DISABLED','Enabled',''"},
      {"delay enable ignores record 8", {{6, 24, 0}, {7, 24, 0}, {8, 24, 1}}, "88",
       "88,'21'='PHS DIST OUT OF STEP DELAY ENA 3','ENABLED/DISABLED','DISABLED',''"},
      {"delay enable from 21 #2", {{6, 24, 0}, {7, 24, 1}, {8, 24, 0}}, "88",
       "88,'21'='PHS DIST OUT OF STEP DELAY ENA 3','ENABLED/DISABLED','ENABLED',''"},
      {"delay enable from 21 #1", {{6, 24, -1}, {7, 24, 0}, {8, 24, 0}}, "88",
       "88,'21'='PHS DIST OUT OF STEP DELAY ENA 3','ENABLED/DISABLED','ENABLED',''"},
      {"21 #3 out-of-step delay at 30", {{8, 30, 8160}}, "89",
       "89,'21'='PHS DIST OUT OF STEP DELAY 3','1-8160','8160','Cycles'"},
      // 24DT, 24IT
      {"24DT code 1", {{9, 4, 1}}, "94",
       "94,'24DT'='DEF.TIME ZONE NUMBER 1','DEFINITE TIME 1/DEFINITE TIME 2','DEFINITE TIME #1',''"},
      {"24DT code 2", {{9, 4, 2}}, "94",
       "94,'24DT'='DEF.TIME ZONE NUMBER 1','DEFINITE TIME 1/DEFINITE TIME 2','DEFINITE TIME #2',''"},
      {"24DT code 0", {{9, 4, 0}}, "94",
       "94,'24DT'='DEF.TIME ZONE NUMBER 1','DEFINITE TIME 1/DEFINITE TIME 2','DEFINITE TIME #2',''"},
      {"24DT code -1", {{9, 4, -1}}, "94",
       "94,'24DT'='DEF.TIME ZONE NUMBER 1','DEFINITE TIME 1/DEFINITE TIME 2','DEFINITE TIME #2',''"},
      {"24DT #2 pickup", {{10, 10, 150}}, "104", "104,'24DT'='DEF.TIME PICKUP 2','100-200','150','Percent'"},
      {"24DT #2 extended outputs", {{10, 58, 0x0001}}, "109", "109,'24DT'='DEF.TIME EXTENDED OUTPUTS 2','','\"9\"',''"},
      {"24IT zone number is fixed", {{11, 4, 9}}, "110", "110,'24IT'='INV.TIME ZONE NUMBER','','INVERSE TIME',''"},
      {"24IT zone check, no range", {{11, 6, 0x85}}, "111", "111,'24IT'='INV.TIME ZONE CHECK','','Enabled',''"},
      {"24IT inputs of the same word", {{11, 6, 0x85}}, "116", "116,'24IT'='INV.TIME INPUTS','','\"1,3\"',''"},
      {"24IT time dial", {{11, 14, 1000}}, "113", "113,'24IT'='INV.TIME TIME DIAL','10-1000','100.00',''"},
      {"24IT curve name ends in a blank", {{11, 12, 7}}, "114",
       "114,'24IT'='INV.TIME CHARACTERISTIC CURVE ','1-11','7',''"},
      // 25S
      {"25S zone check, misspelt range", {{57, 6, 0x7F}}, "120",
       "120,'25S'='SYN CHK ZONE CHECK','ENBALED/DISABLED','Disabled',''"},
      {"25S upper limit", {{57, 12, 140}}, "122", "122,'25S'='SYN CHK UPPER VOLTAGE LIMIT','60-140','140','Volts'"},
      {"delta voltage enable at 20", {{57, 20, 0}, {57, 24, 1}}, "125",
       "125,'25S'='SYN CHK DELTA VOLTAGE ENA','ENABLED/DISABLED','DISABLED',''"},
      {"delta F enable at 24", {{57, 20, 0}, {57, 24, 1}}, "128",
       "128,'25S'='SYN CHK DELTA F ENA','ENABLED/DISABLED','ENABLED',''"},
      {"delta voltage, two decimals", {{57, 22, 100}}, "126",
       "126,'25S'='SYN CHK DELTA VOLTAGE','0-60','10.00','Degrees'"},
      {"negative delta voltage", {{57, 22, -5}}, "126", "126,'25S'='SYN CHK DELTA VOLTAGE','0-60','-0.50','Degrees'"},
      {"delta frequency, three decimals", {{57, 26, 50}}, "127",
       "127,'25S'='SYN CHK DELTA FREQUENCY','1-500','0.050','Ohms'"},
      {"negative delta frequency", {{57, 26, -1}}, "127",
       "127,'25S'='SYN CHK DELTA FREQUENCY','1-500','-0.001','Ohms'"},
      {"VT 2, phase 2", {{kHeader, 518, 2}, {57, 18, 2}}, "129",
       "129,'25S'='25S SYNC CHECK PHASE','PHASE A/PHASE B/PHASE C','PHASE C',''"},
      {"VT 1, phase 1", {{kHeader, 518, 1}, {57, 18, 1}}, "129",
       "129,'25S'='25S SYNC CHECK PHASE','PHASE A/PHASE B/PHASE C','PHASE B',''"},
      {"VT 1, phase 0", {{kHeader, 518, 1}, {57, 18, 0}}, "129",
       "129,'25S'='25S SYNC CHECK PHASE','PHASE A/PHASE B/PHASE C','PHASE A',''"},
      {"VT 2, phase word 0x0102", {{kHeader, 518, 2}, {57, 18, 0x0102}}, "129",
       "129,'25S'='25S SYNC CHECK PHASE','PHASE A/PHASE B/PHASE C','PHASE A',''"},
      {"VT 127 is single phase", {{kHeader, 518, 127}, {57, 18, 2}}, "129",
       "129,'25S'='25S SYNC CHECK PHASE','PHASE A/PHASE B/PHASE C','PHASE C',''"},
      {"VT 0, phase 0", {{kHeader, 518, 0}, {57, 18, 0}}, "130",
       "130,'25S'='25S SYNC CHECK PHASE','PHASE AB/PHASE BC/PHASE CA','PHASE AB',''"},
      {"VT byte 0xFF is negative", {{kHeader, 518, 0xFF}, {57, 18, 2}}, "130",
       "130,'25S'='25S SYNC CHECK PHASE','PHASE AB/PHASE BC/PHASE CA','PHASE CA',''"},
      {"VT byte 0x80, phase 1", {{kHeader, 518, 0x80}, {57, 18, 1}}, "130",
       "130,'25S'='25S SYNC CHECK PHASE','PHASE AB/PHASE BC/PHASE CA','PHASE BC',''"},
      // 25D
      {"25D zone check, misspelt range", {{58, 6, 0x80}}, "135",
       "135,'25D'='DEAD CHK ZONE CHECK','ENBALED/DISABLED','Enabled',''"},
      {"dead time delay", {{58, 12, 8160}}, "137", "137,'25D'='DEAD TIME DELAY','1-8160','8160','Cycles'"},
      {"hot V1 dead VX at 16", {{58, 14, 1}, {58, 16, 0}, {58, 18, 1}}, "139",
       "139,'25D'='HOT V1 DEAD VX','ENABLED/DISABLED','DISABLED',''"},
      {"dead V1 dead VX at 18", {{58, 14, 0}, {58, 16, 0}, {58, 18, 1}}, "140",
       "140,'25D'='DEAD V1 DEAD VX','ENABLED/DISABLED','ENABLED',''"},
      {"dead-check inputs with fuse loss", {{58, 20, 0x41}}, "145",
       "145,'25D'='DEAD INPUT ENABLED','','\"1,FL\"',''"},
      {"bit 7 of the dead-check inputs is not shown", {{58, 20, 0x80}}, "145",
       "145,'25D'='DEAD INPUT ENABLED','','None',''"},
      {"extended dead-check inputs at 64", {{58, 64, 0x0003}}, "146",
       "146,'25D'='DEAD INPUT ENABLED EXTENDED','','\"7,8\"',''"},
      // 27
      {"27 #1 zone number", {{12, 4, 1}}, "147", "147,'27'='PHS UNV ZONE NUMBER 1','1/2/3','1',''"},
      {"27 #2 pickup", {{13, 10, 120}}, "157", "157,'27'='PHS UNV PICKUP 2','100-200','120','Volts'"},
      {"27 #3 zone check", {{14, 6, 0x80}}, "164", "164,'27'='PHS UNV ZONE CHECK 3','ENABLED/DISABLED','Enabled',''"},
      {"27 #3 signed time delay", {{14, 12, -2}}, "166", "166,'27'='PHS UNV TIME DELAY 3','1-8160','-2','Cycles'"},
      {"27 #3 extended outputs", {{14, 58, 0x0004}}, "170", "170,'27'='PHS UNV EXTENDED OUTPUTS 3','','\"11\"',''"},
      // 27TN
      {"27TN pickup, three decimals", {{15, 10, 1234}}, "172", "172,'27TN'='THARU PICKUP 1','1-14','12.340','Volts'"},
      {"reverse underpower, negative", {{15, 18, -50}}, "179",
       "179,'27TN'='THARU REVERSE UNDER POWER BLOCK','-100 to -1','-0.500','PU'"},
      {"lead power factor unit", {{15, 24, 100}}, "185",
       "185,'27TN'='THARU LEAD POWER FACTOR BLOCK','1-100','1.000','LEAD'"},
      {"high band at 30", {{15, 30, 4000}, {15, 28, 1000}}, "189",
       "189,'27TN'='THARU HIGH BAND FORWARD POWER BLOCK ENA','1-100','40.000','PU'"},
      {"low band at 28", {{15, 30, 4000}, {15, 28, 1000}}, "190",
       "190,'27TN'='THARU LOW BAND FORWARD POWER BLOCK ENA','1-100','10.000','PU'"},
      {"27TN #2 zone check, misspelt range", {{16, 6, 0x80}}, "195",
       "195,'27TN'='THARU ZONE CHECK 2','ENBALED/DISABLED','Enabled',''"},
      {"positive-sequence block of #2", {{16, 14, 180}}, "199",
       "199,'27TN'='THARU POSITIVE SEQUENCE VOLTAGE BLOCK 2','5-180','180','Volts'"},
      {"202 enabled: name ends in a blank", {{16, 32, 0x0200}}, "202",
       "202,'27TN'='THARU REVERSE UNDER POWER BLOCK ENA 2 ','ENABLED/DISABLED','ENABLED',''"},
      {"202 disabled: no blank", {{16, 32, 0xFDFF}}, "202",
       "202,'27TN'='THARU REVERSE UNDER POWER BLOCK ENA 2','ENABLED/DISABLED','DISABLED',''"},
      {"203 name ends in a blank", {{16, 18, -100}}, "203",
       "203,'27TN'='THARU REVERSE UNDER POWER BLOCK 2 ','-100 to -1','-1.000','PU'"},
      {"211 name ends in a blank", {{16, 26, 95}}, "211",
       "211,'27TN'='THARU LAG POWER FACTOR BLOCK 2 ','1-100','0.950','LAG'"},
      {"#2 high band at 30", {{16, 30, 2}, {16, 28, 3}}, "213",
       "213,'27TN'='THARU HIGH BAND FORWARD POWER BLOCK ENA 2','1-100','0.020','PU'"},
      {"#2 low band at 28", {{16, 30, 2}, {16, 28, 3}}, "214",
       "214,'27TN'='THARU LOW BAND FORWARD POWER BLOCK ENA 2','1-100','0.030','PU'"},
      {"#2 inputs, all seven", {{16, 6, 0xFF}}, "215", "215,'27TN'='THARU INPUTS 2','','\"1,2,3,4,5,6,FL\"',''"},
      {"#2 extended outputs, all fifteen", {{16, 58, 0xFFFF}}, "218",
       "218,'27TN'='THARU EXTENDED OUTPUTS 2','','\"9,10,11,12,13,14,15,16,17,18,19,20,21,22,23\"',''"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new image for each case, so that bytes poked for one line cannot change the result of the
    // next.
    gen::Image img = base_image();
    for (const Poke& p : c.pokes) poke(img, p);
    // The whole line is compared, so number, key, name, range, value and unit are all held to the
    // exact text, including misspelt ranges and names that end in a blank. The importer matches on
    // some of these texts, so a tidied spelling is a change of format.
    EXPECT_EQ(line_numbered(export_ok(file_of(img)), c.num), c.line);
  }
}

// Each block-enable bit shows on exactly one 27TN line: bits 0 to 7 of
// record 15 on the lines of #1, bits 8 to 15 of record 16 on those of #2.
TEST(Catalogue21To27tnExport, BlockEnableBits) {
  const char* const by_bit[16] = {"176", "178", "180", "182", "184", "186", "174", "188",
                                  "200", "202", "204", "206", "208", "210", "198", "212"};
  for (int b = 0; b < 16; ++b) {
    SCOPED_TRACE("bit " + std::to_string(b));
    gen::Image img = base_image();
    poke(img, {15, 32, 1 << b});
    poke(img, {16, 32, 1 << b});
    const std::string text = export_ok(file_of(img));
    for (const char* num : by_bit) {
      const std::string line = line_numbered(text, num);
      ASSERT_FALSE(line.empty()) << num;
      // This compares pointers, not text. It works because num walks over the elements of by_bit
      // itself and the sixteen literals differ, so the pointers are equal just for the entry at
      // index b.
      EXPECT_EQ(value_of(line), num == by_bit[b] ? "ENABLED" : "DISABLED") << line;
    }
  }
  // Record 15 holding 0x0041, record 16 0x4100.
  gen::Image img = base_image();
  poke(img, {15, 32, 0x0041});
  poke(img, {16, 32, 0x4100});
  const std::string text = export_ok(file_of(img));
  for (const char* num : {"174", "176", "198", "200"}) EXPECT_EQ(value_of(line_numbered(text, num)), "ENABLED") << num;
  for (const char* num : {"178", "180", "182", "184", "186", "188", "202", "204", "206", "208", "210", "212"}) {
    EXPECT_EQ(value_of(line_numbered(text, num)), "DISABLED") << num;
  }
}

// ---------------------------------------------------------------------------
// Setting numbers and line counts

std::vector<int> numbers(int from, int to, const std::vector<int>& missing = {}) {
  // Both ends are included and the result rises, which lets the caller compare it with the text
  // line by line. numbers(45, 218) gives 174 entries before anything is left out.
  std::vector<int> v;
  for (int n = from; n <= to; ++n) {
    bool skip = false;
    for (int m : missing) skip = skip || m == n;
    if (!skip) v.push_back(n);
  }
  return v;
}

std::string key_for(int num) {
  // Each bound is the last setting number of its group, so the tests must stay in rising order.
  // The result has meaning only for 45 to 218; anything lower would also come out as 21.
  if (num <= 93) return "21";
  if (num <= 109) return "24DT";
  if (num <= 119) return "24IT";
  if (num <= 134) return "25S";
  if (num <= 146) return "25D";
  if (num <= 170) return "27";
  return "27TN";
}

TEST(Catalogue21To27tnExport, SettingNumbersAndLineCounts) {
  // The 27 setting numbers that form A does not write. Among them are the extended lines seen in
  // the cases above, such as 76, 109, 146, 170 and 218. The numbering keeps its gaps: later lines
  // have the same number in both forms.
  const std::vector<int> form_a_missing = {59,  60,  75,  76,  92,  93,  100, 101, 108, 109, 118, 119, 133, 134,
                                           143, 144, 146, 153, 154, 161, 162, 169, 170, 193, 194, 217, 218};
  struct Case {
    Form form;
    const char* ext;
    int vt;
    size_t count;
    std::string before;  // the system setup line just before line 45
  };
  const Case cases[] = {
      {Form::E, "0001", 1, 173, "44"}, {Form::E, "0001", 0, 173, "44"}, {Form::E, "0000", 2, 173, "27"},
      {Form::A, "0001", 1, 146, "44"}, {Form::A, "0000", -1, 146, "27"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form == Form::E ? "form E " : "form A ") + c.ext + " VT " + std::to_string(c.vt));
    gen::Image img = base_image(c.form, c.ext);
    poke(img, {kHeader, 518, c.vt});
    const std::string text = export_ok(file_of(img));

    std::vector<int> expected = numbers(45, 218, c.form == Form::A ? form_a_missing : std::vector<int>{});
    // The line that must not appear is struck out: 130 for a code above zero, 129 for zero or a
    // negative one, as in the case with -1.
    std::erase(expected, c.vt > 0 ? 130 : 129);
    ASSERT_EQ(expected.size(), c.count);

    // The lines of these groups follow the system setup lines and each other.
    const std::vector<std::string> all = lines_of(text);
    size_t first = 0;
    while (first < all.size() && number_of(all[first]) != "45") ++first;
    ASSERT_LT(first, all.size());
    ASSERT_GT(first, 0U);
    EXPECT_EQ(number_of(all[first - 1]), c.before);
    // Guards the indexing in the loop: a text that is too short stops the test here instead of
    // reading past the end of the vector.
    ASSERT_GE(all.size(), first + c.count);
    for (size_t i = 0; i < c.count; ++i) {
      const std::string& l = all[first + i];
      EXPECT_EQ(number_of(l), std::to_string(expected[i])) << l;
      EXPECT_EQ(key_of(l), key_for(expected[i])) << l;
    }
    // The text may end after these groups. If it goes on, the next line must carry another key,
    // which catches a surplus line that the count alone would miss.
    if (all.size() > first + c.count) {
      EXPECT_FALSE(keyed(all[first + c.count], kKeys)) << all[first + c.count];
    }

    // Element numbers of the looped groups follow the setting numbers.
    for (const std::string& l : our_lines(text)) {
      const int n = std::stoi(std::string(number_of(l)));
      const std::string name = std::string(line_name(l));
      int elem = 0;
      if (n >= 45 && n <= 76) elem = (n - 45) / 16 + 1;
      if (n >= 94 && n <= 109) elem = (n - 94) / 8 + 1;
      if (n >= 147 && n <= 170) elem = (n - 147) / 8 + 1;
      if (elem != 0) {
        // The blank in front of the number makes it a word of its own, so that a name ending in 12
        // would not pass for element 2.
        EXPECT_TRUE(name.ends_with(" " + std::to_string(elem))) << l;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Import

struct ImportCase {
  const char* what;
  std::vector<Poke> pokes;  // on the file that is exported first
  const char* num;          // the line whose value is replaced, or nullptr
  const char* value;
  // Where the result is read in the imported file: the record and the byte offset of the word. It
  // need not be a place that the poked bytes touch.
  int record;
  int off;
  int expected;  // the stored word, low 16 bits
};

TEST(Catalogue21To27tnImport, StoredWords) {
  const std::vector<ImportCase> cases = {
      // 21
      {"instance of 21 #2 from its number line", {{7, 4, 2}}, "61", "5", 7, 4, 5},
      {"instance of 21 #3 from its number line", {{8, 4, 3}}, "77", "-1", 8, 4, -1},
      {"offset -2.3", {}, "48", "-2.3", 6, 12, -23},
      {"diameter 2.3", {}, "47", "2.3", 6, 10, 23},
      {"21 #3 offset -1000.00", {}, "80", "-1000.00", 8, 12, -10000},
      {"21 #3 offset -3276.80", {}, "80", "-3276.80", 8, 12, -32768},
      {"21 #2 supervision 2.50", {}, "71", "2.50", 7, 22, 250},
      {"delay enable stored in record 8", {{6, 24, 0}, {7, 24, 0}, {8, 24, 0}}, "88", "ENABLED", 8, 24, 1},
      {"delay enable cleared in record 8", {{6, 24, 1}, {8, 24, 7}}, "88", "DISABLED", 8, 24, 0},
      // 24DT, 24IT
      {"24DT pickup -1", {}, "96", "-1", 9, 10, -1},
      {"24DT zone number is not read", {{9, 4, 1}}, "94", "DEFINITE TIME #2", 9, 4, 1},
      {"24IT time dial", {}, "113", "2.3", 11, 14, 23},
      // 25S
      {"delta voltage -2.3", {}, "126", "-2.3", 57, 22, -23},
      {"delta frequency 0.05", {}, "127", "0.05", 57, 26, 50},
      {"delta frequency -0.001", {}, "127", "-0.001", 57, 26, -1},
      {"delta F flag", {{57, 24, 0}}, "128", "ENABLED", 57, 24, 1},
      {"flag texts: letter case does not count", {{57, 24, 0}}, "128", "enabled", 57, 24, 1},
      {"zone check and inputs", {{57, 6, 0x80}}, "131", "\"1\"", 57, 6, 0x81},
      // 25D
      {"dead-check inputs keep bit 7 clear", {{58, 6, 0x80}, {58, 20, 0xC1}}, nullptr, "", 58, 20, 0x41},
      {"the zone-check bit stays in the inputs word", {{58, 6, 0x81}, {58, 20, 0xC1}}, nullptr, "", 58, 6, 0x81},
      {"dead-check inputs from the text", {{58, 6, 0x80}}, "145", "\"2,FL\"", 58, 20, 0x42},
      {"extended dead-check inputs", {}, "146", "\"7,14\"", 58, 64, 0x81},
      // 27
      {"27 zone number is not read", {{13, 4, 2}}, "155", "9", 13, 4, 2},
      {"27 #2 negative pickup", {}, "157", "-5", 13, 10, -5},
      {"27 #3 extended outputs", {}, "170", "\"9,23\"", 14, 58, 0x4001},
      // 27TN
      {"reverse underpower -0.5", {}, "179", "-0.5", 15, 18, -50},
      {"#2 reverse underpower -0.01", {}, "203", "-0.01", 16, 18, -1},
      {"#2 pickup 0.010", {}, "196", "0.010", 16, 10, 1},
      {"high band into 30", {}, "189", "40.000", 15, 30, 4000},
      {"low band into 28", {}, "190", "10.000", 15, 28, 1000},
      {"#2 low band into 28", {}, "214", "-0.020", 16, 28, -2},
      {"positive-sequence block", {}, "175", "180", 15, 14, 180},
      {"#1 enabled, its inputs None", {{15, 6, 0x80}, {16, 6, 0x00}}, "191", "None", 15, 6, 0x80},
      {"#1 enabled does not enable #2", {{15, 6, 0x80}, {16, 6, 0x00}}, "215", "None", 16, 6, 0},
      {"#2 enabled does not enable #1", {{15, 6, 0x01}, {16, 6, 0x82}}, nullptr, "", 15, 6, 0x01},
  };
  for (const ImportCase& c : cases) {
    SCOPED_TRACE(c.what);
    gen::Image img = base_image();
    for (const Poke& p : c.pokes) poke(img, p);
    std::string text = export_ok(file_of(img));
    // With no line number the exported text is imported unchanged, which tests what a plain export
    // and import does to the poked word.
    if (c.num != nullptr) text = with_value_numbered(text, {}, c.num, c.value);
    const std::string back = import_ok(text);
    // The cast turns a negative expectation into the bit pattern that word_at returns: -23 becomes
    // 0xFFE9, that is 65513. Without it the comparison would be between 65513 and -23 and would
    // fail.
    EXPECT_EQ(word_at(back, c.record, c.off), static_cast<uint16_t>(c.expected));
  }
}

// The number lines of 21 give key bytes 0 and 1 from the key field; bytes 2
// and 3 are zero whatever the settings file held.
TEST(Catalogue21To27tnImport, KeyFromNumberLine) {
  gen::Image img = base_image();
  for (int r : {6, 7, 8}) {
    // Fills the four key bytes with a letter that no expected key holds. The exporter still writes
    // '21' on these lines, as the search below shows, so the key in the text does not come from
    // the record.
    for (int i = 0; i < 4; ++i) img.records[static_cast<size_t>(r)][static_cast<size_t>(i)] = 'Z';
  }
  std::string text = export_ok(file_of(img));
  // The leading line feed ties the match to the start of a line, so that a number which merely
  // ends in 77 cannot match.
  const size_t at = text.find("\n77,'21'='PHS DIST ZONE NUMBER 3'");
  ASSERT_NE(at, std::string::npos);
  // The eight characters replaced are the line feed, the number, the comma and the quoted key. The
  // new key has four letters, to show that just its first two reach the record: 24DT is stored as
  // 24 followed by two zero bytes.
  text.replace(at, 8, "\n77,'24DT'");
  const std::string back = import_ok(text);
  const size_t rs = kRecordSizeE;
  auto key = [&](int r) { return back.substr(kHeaderSize + static_cast<size_t>(r) * rs, 4); };
  // The explicit length is needed because the key holds zero bytes; built from the literal alone,
  // the string would end after 21.
  EXPECT_EQ(key(6), std::string("21\0\0", 4));
  EXPECT_EQ(key(7), std::string("21\0\0", 4));
  EXPECT_EQ(key(8), std::string("24\0\0", 4));
}

// Either phase line is read with both sets of texts.
TEST(Catalogue21To27tnImport, PhaseTexts) {
  const std::pair<const char*, int> texts[] = {
      {"PHASE C", 2}, {"PHASE CA", 2}, {"PHASE B", 1}, {"PHASE BC", 1},
      {"PHASE A", 0}, {"PHASE AB", 0}, {"phase c", 2}, {" Phase Ca ", 2},
  };
  // The code in the header decides which of the two lines the text has, and both are tried with
  // the full set of texts, including those that belong to the other line.
  for (const auto& [vt, num] : {std::pair{1, "129"}, std::pair{0, "130"}}) {
    gen::Image img = base_image();
    poke(img, {kHeader, 518, vt});
    // 0x0102 is neither 1 nor 2 as a whole word, so it is exported as the first phase. A result of
    // 1 or 2 must therefore come from the replaced text, and a result of 0 shows that the high
    // byte is gone.
    poke(img, {57, 18, 0x0102});
    const std::string text = export_ok(file_of(img));
    ASSERT_FALSE(line_numbered(text, num).empty());
    for (const auto& [value, code] : texts) {
      SCOPED_TRACE(std::string("line ") + num + ", " + value);
      EXPECT_EQ(word_at(import_ok(with_value_numbered(text, {}, num, value)), 57, 18), code);
    }
  }
}

// The 27TN block enables of both elements make one word that both records
// carry, whatever the other half of each record held.
TEST(Catalogue21To27tnImport, BlockEnableWordShared) {
  gen::Image img = base_image();
  // The halves A5 here and 5A in record 16 belong to the other element and are not shown on any
  // line. Only 41 from the low half of record 15 and 41 from the high half of record 16 reach the
  // text, which makes 0x4141.
  poke(img, {15, 32, 0xA541});
  poke(img, {16, 32, 0x415A});
  const std::string text = export_ok(file_of(img));
  std::string back = import_ok(text);
  EXPECT_EQ(word_at(back, 15, 32), 0x4141);
  EXPECT_EQ(word_at(back, 16, 32), 0x4141);

  // Bit 9 set by line 202 (read under its name without the blank), bit 0
  // cleared by line 176.
  back = import_ok(with_value_numbered(with_value_numbered(text, {}, "202", "ENABLED"), {}, "176", "DISABLED"));
  // From 0x4141, setting bit 9 gives 0x4341 and clearing bit 0 gives 0x4340. One edit is on a line
  // of each element, and both must arrive in both records.
  EXPECT_EQ(word_at(back, 15, 32), 0x4340);
  EXPECT_EQ(word_at(back, 16, 32), 0x4340);

  // And the other way: the name with the blank, now disabled.
  poke(img, {16, 32, 0x0200});
  back = import_ok(with_value_numbered(export_ok(file_of(img)), {}, "202", "DISABLED"));
  EXPECT_EQ(word_at(back, 16, 32), word_at(back, 15, 32));
  EXPECT_EQ(word_at(back, 16, 32) & 0x0200, 0);
}

// The importer checks names: the two band lines swapped are an error.
TEST(Catalogue21To27tnImport, SwappedBandLinesAreRefused) {
  std::string text = export_ok(file_of(base_image()));
  const std::string high = line_numbered(text, "189");
  const std::string low = line_numbered(text, "190");
  // This relies on the two lines following each other directly, with just a carriage return and
  // line feed between them; the 2 in the length stands for those. Putting a line between 189 and
  // 190 would make the replacement cut into it.
  text.replace(text.find(high), high.size() + 2 + low.size(), low + "\r\n" + high);
  const ImportResult r = import_text(text);
  EXPECT_FALSE(r.ok);
  // Reading goes in the expected order, so the error names the line that should have come first,
  // not the one that was found.
  EXPECT_NE(r.error.find("expected \"THARU HIGH BAND FORWARD POWER BLOCK ENA\""), std::string::npos) << r.error;
}

// A VT code above 2 selects single phases but is written "Line to Line", so
// the imported file has code 0 and the phase pair line; the phase code stays.
TEST(Catalogue21To27tnImport, VtCodeAboveTwo) {
  gen::Image img = base_image();
  poke(img, {kHeader, 518, 5});
  poke(img, {57, 18, 2});
  const std::string text = export_ok(file_of(img));
  EXPECT_EQ(value_of(line_numbered(text, "129")), "PHASE C");
  // The import is exported once more, because the changed header code shows itself in which phase
  // line the second text has.
  const std::string again = export_ok(import_ok(text));
  EXPECT_TRUE(line_numbered(again, "129").empty());
  EXPECT_EQ(value_of(line_numbered(again, "130")), "PHASE CA");
}

// ---------------------------------------------------------------------------
// Round trip over generated files

struct Mismatches {
  int count = 0;
  std::string first;
  void add(const std::string& what) {
    // The count goes on for every mismatch, but only the first eight are spelt out, so one shifted
    // record does not flood the test log with hundreds of lines.
    if (count++ < 8) first += what + "\n";
  }
};

TEST(Catalogue21To27tnRoundTrip, GeneratedFiles) {
  const std::pair<Form, const char*> kinds[] = {
      {Form::E, "0001"}, {Form::E, "0000"}, {Form::A, "0001"}, {Form::A, "0000"}};
  const gen::Values values[] = {gen::Values::Random, gen::Values::Edge, gen::Values::Realistic};
  // The source of the expected key and instance bytes, for the check of the first six bytes of
  // each record below.
  const RecordImage blank = blank_records();
  for (const auto& [form, ext] : kinds) {
    const std::vector<uint8_t> mask = exact_mask(form, ext);
    const size_t rs = record_size(form);
    // The mask covers these groups' fields.
    ASSERT_EQ(mask[kHeaderSize + 15 * rs + 30], 0xFF);
    // Bit 7 is left out of the mask because the import clears it: 0xC1 comes back as 0x41. These
    // asserts also keep the comparison from passing emptily, since a mask of zeros would accept
    // any bytes.
    ASSERT_EQ(mask[kHeaderSize + 58 * rs + 20], 0x7F);
    ASSERT_EQ(mask[kHeaderSize + 57 * rs + 6], 0xFF);
    for (gen::Values v : values) {
      // Four kinds of file, three ways of choosing values and six seeds make 72 files. The trace
      // names all of these, so a failing file can be generated again.
      for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(std::string(form == Form::E ? "form E " : "form A ") + ext + " values " +
                     std::to_string(static_cast<int>(v)) + " seed " + std::to_string(seed));
        gen::Options o;
        o.seed = seed;
        o.form = form;
        o.extioflag = ext;
        o.values = v;
        gen::Image img = gen::make_image(o);
        // VT codes 3 to 127 do not survive the system setup line (see
        // VtCodeAboveTwo); every other code does.
        uint8_t& vt = img.header.bytes[kVtCode];
        // Folds the code into 0 to 2, for example 3 to 0, 4 to 1 and 127 to 1. Codes from 128 on
        // are negative to the exporter and stay as generated, so both phase lines still get
        // tested.
        if (vt >= 3 && vt <= 127) vt = static_cast<uint8_t>(vt % 3);
        const std::string dat = file_of(img);
        const std::string text = export_ok(dat);
        const std::string back = import_ok(text);
        // Both files are indexed with the same offsets below, so a different size has to stop the
        // test here.
        ASSERT_EQ(back.size(), dat.size());

        Mismatches bad;
        // Read as unsigned bytes, so that values from 0x80 on print as 128 to 255 in the messages
        // whether or not char is signed.
        const auto* a = reinterpret_cast<const uint8_t*>(dat.data());
        const auto* b = reinterpret_cast<const uint8_t*>(back.data());
        for (int r : kRecords) {
          for (size_t off = 0; off < rs; ++off) {
            const size_t i = kHeaderSize + static_cast<size_t>(r) * rs + off;
            // The exclusive or leaves the bits that differ, and the mask keeps those that must
            // survive unchanged. Fields that come back in another shape, such as flags, are held
            // to their own rules further down.
            if ((a[i] ^ b[i]) & mask[i]) {
              bad.add("record " + std::to_string(r) + " byte " + std::to_string(off) + ": " + std::to_string(a[i]) +
                      " came back as " + std::to_string(b[i]));
            }
          }
        }
        auto w = [&](const std::string& f, int r, int off) { return word_at(f, r, off); };
        // Keys and instance numbers as the record table has them.
        for (int r : kRecords) {
          for (size_t off = 0; off < 6; ++off) {
            // Compared with the record table and not with the generated file. For 21 the instance
            // travels through the text, as the import cases show for records 7 and 8, so this also
            // needs the generator to give those records the table's numbers.
            if (b[kHeaderSize + static_cast<size_t>(r) * rs + off] != blank[static_cast<size_t>(r)][off]) {
              bad.add("record " + std::to_string(r) + " key or instance byte " + std::to_string(off));
            }
          }
        }
        // Flags come back as 1 or 0.
        const std::pair<int, int> flags[] = {{6, 24}, {6, 26}, {6, 28}, {7, 24}, {7, 26}, {7, 28}, {8, 26},
                                             {8, 28}, {57, 20}, {57, 24}, {58, 14}, {58, 16}, {58, 18}};
        for (const auto& [r, off] : flags) {
          // Any word that is not zero counts as set, so 0x8000 or 7 comes back as 1. Record 8
          // offset 24 is missing from the list because its line is made from records 6 and 7; it
          // has its own check next.
          if (w(back, r, off) != (w(dat, r, off) != 0 ? 1 : 0)) {
            bad.add("flag at record " + std::to_string(r) + " offset " + std::to_string(off));
          }
        }
        // The delay enable of 21 #3 is that of 21 #1 or #2.
        if (w(back, 8, 24) != ((w(dat, 6, 24) != 0 || w(dat, 7, 24) != 0) ? 1 : 0)) bad.add("record 8 offset 24");
        // The phase code as 2, 1 or 0.
        const uint16_t phase = w(dat, 57, 18);
        // The whole word decides: 0x0102 comes back as 0, although its low byte is 2.
        if (w(back, 57, 18) != (phase == 2 ? 2 : phase == 1 ? 1 : 0)) bad.add("phase code");
        // Bit 7 of the dead-check inputs is clear.
        if (w(back, 58, 20) & 0x80) bad.add("dead-check inputs bit 7");
        // One block-enable word in both 27TN records.
        const uint16_t shared = static_cast<uint16_t>((w(dat, 15, 32) & 0x00FF) | (w(dat, 16, 32) & 0xFF00));
        if (w(back, 15, 32) != shared || w(back, 16, 32) != shared) bad.add("27TN block-enable word");
        EXPECT_EQ(bad.count, 0) << bad.first;

        // The text of these groups is a fixed point.
        EXPECT_EQ(our_lines(export_ok(back)), our_lines(text));
      }
    }
  }
}

}  // namespace
}  // namespace setxfer::test
