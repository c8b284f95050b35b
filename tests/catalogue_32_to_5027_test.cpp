// Directional power 32, loss of field 40, negative sequence 46DT/46IT,
// stator overload 49 and the overcurrent groups 50, 50BF, 50DT, 50N, 50/27:
// their exported lines, setting numbers and own-layout import.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "codecs/lists.h"
#include "export/export.h"
#include "formats/settings_file.h"
#include "formats/text_layout.h"
#include "gen/generator.h"
#include "import/import.h"
#include "support/catalogue_support.h"
#include "support/support.h"

namespace setxfer::test {
namespace {

// Records 17 to 32 hold 32 #1 to #3, 40 #1 and #2, 46DT, 46IT, the two 49 elements, 50 #1 and #2,
// 50/27, 50BF, 50DT #1 and #2 and 50N, in that order. The text order differs: 50/27 sits in record
// 28, ahead of 50BF, but its lines start at 378, after those of 50N.
constexpr int kFirstRecord = 17;  // 32 #1
// Inclusive bound: the round-trip loop runs up to and including this record.
constexpr int kLastRecord = 32;   // 50N
// The keys are whole strings, so "50" does not stand for "50N" or "50/27". A group missing here
// would drop out of group_lines and out of the sequence and round-trip comparisons. std::less<>
// allows lookup by string_view without building a string.
const std::set<std::string, std::less<>> kKeys{"32", "40", "46DT", "46IT", "49", "50", "50BF", "50DT", "50N", "50/27"};

// A generated settings file with realistic values, some record words set,
// and the CT rating flag (header byte 516) as given (-1: as generated).
std::string settings_with(const std::vector<Poke>& pokes, int ct = -1, Form form = Form::E,
                          const std::string& extioflag = "0001") {
  gen::Image img = generated_image(form, extioflag);
  // The pokes go in after generation, so they override generated words. Words that a test does not
  // poke keep whatever the generator gave them, and no expectation may rest on them.
  poke(img, pokes);
  // A negative ct skips the write. The tests that look at CT-dependent range texts pass 0 or 1 so
  // that the result does not hang on the generated byte.
  if (ct >= 0) img.header.bytes[516] = static_cast<uint8_t>(ct);
  return file_of(img);
}

std::vector<std::string> lines_named(std::string_view text, std::string_view name) {
  std::vector<std::string> out;
  for (std::string_view l : split_lines(text)) {
    if (line_name(l) == name) out.emplace_back(l);
  }
  return out;
}

// The lines of these groups, in text order.
std::vector<std::string> group_lines(std::string_view text) { return lines_keyed(text, kKeys); }

// ---------------------------------------------------------------------------
// Export: stored words and the lines they give.

struct ExportCase {
  const char* what;
  // Record, byte offset in the record and 16-bit word. Negative settings are written as their
  // two's complement through a cast to uint16_t.
  std::vector<Poke> pokes;
  int ct;  // header byte 516: 1 (5 A), 0 (1 A)
  // Complete lines with number, key, name, range, value and unit. They need be neither in text
  // order nor complete, since each is looked up by its own name.
  std::vector<std::string> lines;
};

// Numbers are the signed word times a fixed step: -1500 in thousandths gives -1.500, and 500 in
// tenths gives 50.000. In these cases the CT byte changes the range text but not the step: 24000
// gives 2400.000 at 5 A and 4800 gives 480.000 at 1 A. List words map bits to names. Inputs 0x00C1
// is bit 0 "1", bit 6 "FL" and bit 7, which goes to the zone check line instead of the list.
// Extended inputs count from 7 and extended outputs from 9, so 0x4001 in the latter gives "9,23".
const std::vector<ExportCase> kExportCases = {
    {"32 pickup negative, thousandths",
     {{17, 10, static_cast<uint16_t>(-1500)}},
     1,
     {"221,'32'='DIR.PWR PICKUP 1','-3000 to 3000','-1.500','Volts'"}},
    {"32 pickup extremes",
     {{18, 10, 0x8000}, {19, 10, 0x7FFF}},
     0,
     {"232,'32'='DIR.PWR PICKUP 2','-3000 to 3000','-32.768','Volts'",
      "243,'32'='DIR.PWR PICKUP 3','-3000 to 3000','32.767','Volts'"}},
    {"32 choices: any non-zero word is the set form",
     {{17, 14, 1}, {18, 18, 0x8000}, {19, 16, 0}, {19, 14, 0}, {17, 18, 0}, {17, 16, 0xFFFF}},
     1,
     {"223,'32'='DIR.PWR OVERPOWER/UNDERPOWER 1','OVERPOWER/UNDERPOWER','UNDERPOWER',''",
      "225,'32'='DIR.PWR DIRECTIONAL POWER SENSING 1','REACTIVE/REAL','REAL',''",
      "224,'32'='DIR.PWR TARGET LED 1','ENABLED/DISABLED','ENABLED',''",
      "236,'32'='DIR.PWR DIRECTIONAL POWER SENSING 2','REACTIVE/REAL','REACTIVE',''",
      "245,'32'='DIR.PWR OVERPOWER/UNDERPOWER 3','OVERPOWER/UNDERPOWER','OVERPOWER',''",
      "246,'32'='DIR.PWR TARGET LED 3','ENABLED/DISABLED','DISABLED',''"}},
    {"32 inputs word: zone-check bit and list",
     {{19, 6, 0x00C1}, {19, 8, 0x0081}, {19, 60, 0x0081}, {19, 58, 0x4001}},
     1,
     {"242,'32'='DIR.PWR ZONE CHECK 3','ENABLED/DISABLED','Enabled',''",
      "248,'32'='DIR.PWR INPUTS 3','','\"1,FL\"',''", "249,'32'='DIR.PWR OUTPUTS 3','','\"1,8\"',''",
      "250,'32'='DIR.PWR EXTENDED INPUTS 3','','\"7,14\"',''",
      "251,'32'='DIR.PWR EXTENDED OUTPUTS 3','','\"9,23\"',''"}},
    {"40 #1 impedances with a 5 A CT",
     {{20, 10, 500}, {20, 12, static_cast<uint16_t>(-25000)}},
     1,
     {"254,'40'='LOSF CIRCLE DIAMETER 1','1-1000','50.000','Ohms'",
      "255,'40'='LOSF OFFSET 1','-5000 to 5000','-2500.000','Ohms'"}},
    {"40 #2 impedances with a 1 A CT",
     {{21, 10, 500}, {21, 12, static_cast<uint16_t>(-1)}},
     0,
     {"271,'40'='LOSF CIRCLE DIAMETER 2','5-5000','50.000','Ohms'",
      "272,'40'='LOSF OFFSET 2','-2500 to 2500','-0.100','Ohms'"}},
    {"40 #1 inputs and outputs come from 26 and 28, not 6 and 8",
     {{20, 26, 0x00C1}, {20, 28, 0x0002}, {20, 6, 0x003E}, {20, 8, 0x00FC}},
     1,
     {"253,'40'='LOSF ZONE CHECK 1','ENBALED/DISABLED','Enabled',''", "261,'40'='LOSF INPUTS 1','','\"1,FL\"',''",
      "262,'40'='LOSF OUTPUTS 1','','\"2\"',''"}},
    {"40 #2 zone check off in 26 though 6 has bit 7",
     {{21, 26, 0x0000}, {21, 6, 0x00FF}},
     1,
     {"270,'40'='LOSF ZONE CHECK 2','ENBALED/DISABLED','Disabled',''", "277,'40'='LOSF INPUTS 2','','None',''"}},
    {"40 time delays, 258.5 and 275.5 with a leading blank",
     {{20, 14, 355}, {21, 14, 8160}, {20, 18, 17}, {20, 16, 180}, {20, 20, 20}},
     1,
     {"258.5,'40'=' TIME DELAY 1','1-8160','355','Cycles'", "275.5,'40'=' TIME DELAY 2','1-8160','8160','Cycles'",
      "258,'40'='LOSF TIME DELAY WITH VOLTAGE CONTROL 1','1-8160','17','Cycles'",
      "257,'40'='LOSF POSSEQVCONTROL 1','5-180','180','Volts'",
      "256,'40'='LOSF DIRECTIONAL ELEMENT 1','0-20','20','Degrees'"}},
    {"VC1 enabled: 259, VC inputs without bit 7",
     {{20, 22, 0x0080}},
     1,
     {"259,'40'='VC1','ENABLED/DISABLED','ENABLED',''", "265,'40'='LOSF VC INPUTS 1','','None',''"}},
    {"VC1 disabled: 260",
     {{20, 22, 0x0003}},
     1,
     {"260,'40'='VC1','ENABLED/DISABLED','DISABLED',''", "265,'40'='LOSF VC INPUTS 1','','\"1,2\"',''"}},
    {"VC1 tests bit 7 only",
     {{20, 22, 0xFF7F}},
     1,
     {"260,'40'='VC1','ENABLED/DISABLED','DISABLED',''"}},
    {"VC2 enabled: 276",
     {{21, 22, 0x00C0}},
     1,
     {"276,'40'='VC2','ENABLED/DISABLED','ENABLED',''", "281,'40'='LOSF VC INPUTS 2','','\"FL\"',''"}},
    {"VC2 disabled: still 276", {{21, 22, 0x0000}}, 1, {"276,'40'='VC2','ENABLED/DISABLED','DISABLED',''"}},
    {"40 VC outputs and VC extended words",
     {{20, 24, 0x0081}, {20, 64, 0x0002}, {20, 62, 0x0400}, {20, 60, 0x0001}, {20, 58, 0x0000}},
     1,
     {"266,'40'='LOSF VC OUTPUTS 1','','\"1,8\"',''", "267,'40'='LOSF VC EXTENDED INPUTS 1','','\"8\"',''",
      "268,'40'='LOSF VC EXTENDED OUTPUTS 1','','\"19\"',''", "263,'40'='LOSF EXTENDED INPUTS 1','','\"7\"',''",
      "264,'40'='LOSF EXTENDED OUTPUTS 1','','None',''"}},
    {"40 #2 words",
     {{21, 16, 5}, {21, 18, 1}, {21, 20, 0}, {21, 24, 0x0010}, {21, 28, 0x0001}, {21, 58, 0x0800}, {21, 60, 0x0008},
      {21, 62, 0x0002}, {21, 64, 0x0004}},
     1,
     {"274,'40'='LOSF POSSEQVCONTROL 2','5-180','5','Volts'",
      "275,'40'='LOSF TIME DELAY WITH VOLTAGE CONTROL 2','1-8160','1','Cycles'",
      "273,'40'='LOSF DIRECTIONAL ELEMENT 2','0-20','0','Degrees'", "282,'40'='LOSF VC OUTPUTS 2','','\"5\"',''",
      "278,'40'='LOSF OUTPUTS 2','','\"1\"',''", "280,'40'='LOSF EXTENDED OUTPUTS 2','','\"20\"',''",
      "279,'40'='LOSF EXTENDED INPUTS 2','','\"10\"',''", "284,'40'='LOSF VC EXTENDED OUTPUTS 2','','\"10\"',''",
      "283,'40'='LOSF VC EXTENDED INPUTS 2','','\"9\"',''"}},
    {"32 and 50 time delays",
     {{18, 12, 8160}, {27, 12, 0xFFFF}},
     1,
     {"233,'32'='DIR.PWR TIME DELAY 2','1-8160','8160','Cycles'",
      "330,'50'='INSPHSOV TIME DELAY 2','1-8160','-1','Cycles'"}},
    {"46DT and 46IT zone numbers are literals",
     {{22, 4, 9}, {23, 4, 9}, {22, 6, 0x0080}, {23, 6, 0x0000}},
     1,
     {"285,'46DT'='NEGSEQOV ZONE NUMBER','DEFINITE TIME','DEFINITE TIME',''",
      "293,'46IT'='NSO INV.TIME ZONE NUMBER','','INVERSE TIME',''",
      "286,'46DT'='NEGSEQOV ZONE CHECK','ENABLED/DISABLED','Enabled',''",
      "294,'46IT'='NSO INV.TIME ZONE CHECK','','Disabled',''"}},
    {"46IT maximum time to trip is unsigned",
     {{23, 14, 65500}, {23, 16, 600}, {23, 12, 95}, {23, 10, 3}},
     1,
     {"297,'46IT'='NSO INV.TIME DEFINITE MAX. TIME TO TRIP','600-65500','65500','Cycles'",
      "298,'46IT'='NSO INV.TIME RESET TIME','1-600','600','Seconds'", "296,'46IT'='NSO INV.TIME TIME DIAL','1-95','95',''",
      "295,'46IT'='NSO INV.TIME PICKUP','3-100','3','Percent'"}},
    {"46IT 0xFFFF", {{23, 14, 0xFFFF}}, 0, {"297,'46IT'='NSO INV.TIME DEFINITE MAX. TIME TO TRIP','600-65500','65535','Cycles'"}},
    {"46DT signed words", {{22, 10, 0xFFFF}, {22, 12, 0x8000}}, 1,
     {"287,'46DT'='NEGSEQOV PICKUP','3-100','-1','Percent'", "288,'46DT'='NEGSEQOV TIME DELAY','1-8160','-32768','Cycles'"}},
    {"49 counts its elements from 0, 5 A CT",
     {{24, 12, 12345}, {24, 10, 1200}},
     1,
     {"303,'49'='STATOR ZONE NUMBER 0','1/2/3','1',''",
      "305,'49'='STATOR MAX.OVERLOAD CURRRENT 0','100-200','123.450','Amps'",
      "306,'49'='STATOR TIME CONSTANT 0','10-9999','120.000','Minutes'",
      "311,'49'='STATOR ZONE NUMBER 1','1/2/3','2',''"}},
    {"49 #2 with a 1 A CT",
     {{25, 12, 2000}, {25, 10, static_cast<uint16_t>(-5)}},
     0,
     {"313,'49'='STATOR MAX.OVERLOAD CURRRENT 1','20-200','20.000','Amps'",
      "314,'49'='STATOR TIME CONSTANT 1','10-9999','-0.500','Minutes'"}},
    {"50 pickups by CT rating, 5 A",
     {{26, 10, 24000}, {27, 10, 1}},
     1,
     {"321,'50'='INSPHSOV PICKUP 1','1-2400','2400.000','Amps'", "329,'50'='INSPHSOV PICKUP 2','1-2400','0.100','Amps'",
      "319,'50'='INSPHSOV ZONE NUMBER 1','1/2/3','1',''", "327,'50'='INSPHSOV ZONE NUMBER 2','1/2/3','2',''"}},
    {"50 pickups by CT rating, 1 A", {{27, 10, 4800}}, 0, {"329,'50'='INSPHSOV PICKUP 2','1-480','480.000','Amps'"}},
    {"50BF currents, 5 A",
     {{29, 10, static_cast<uint16_t>(-230)}, {29, 12, 0x8000}},
     1,
     {"339,'50BF'='BRK.FAIL PHASE CURRENT','10-1000','-2.300','Amps'",
      "340,'50BF'='BRK.FAIL NEUTRAL CURRENT','10-1000','-327.680','Amps'"}},
    {"50BF currents, 1 A",
     {{29, 10, 1000}, {29, 12, 5}},
     0,
     {"339,'50BF'='BRK.FAIL PHASE CURRENT','2-200','10.000','Amps'",
      "340,'50BF'='BRK.FAIL NEUTRAL CURRENT','2-200','0.050','Amps'"}},
    {"50BF enables, time delay and zone number",
     {{29, 20, 0}, {29, 22, 5}, {29, 14, 42}, {29, 6, 0x0080}},
     1,
     {"338,'50BF'='BRK.FAIL PHASE CURRENT ENA','ENABLED/DISABLED','DISABLED',''",
      "341,'50BF'='BRK.FAIL NEUTRAL CURRENT ENA','ENABLED/DISABLED','ENABLED',''",
      "337,'50BF'='BRK.FAIL TIME DELAY','1-8160','42','Cycles'", "335,'50BF'='BRK.FAIL ZONE NUMBER','','1',''",
      "336,'50BF'='BRK.FAIL ZONE CHECK','ENBALED/DISABLED','Enabled',''"}},
    {"50BF input initiate: bits 8 to 13 only",
     {{29, 16, 0x0301}, {29, 18, 0x0090}, {29, 64, 0x0080}, {29, 62, 0x0001}},
     1,
     {"346,'50BF'='BRK.FAIL INPUT INITIATE','','\"1,2\"',''", "347,'50BF'='BRK.FAIL OUTPUT INITIATE','','\"5,8\"',''",
      "348,'50BF'='BRK.FAIL INPUT INITIATE EXTENDED','','\"14\"',''",
      "349,'50BF'='BRK.FAIL OUTPUT INITIATE EXTENDED','','\"9\"',''"}},
    {"50BF input initiate low byte ignored", {{29, 16, 0x00FF}}, 1, {"346,'50BF'='BRK.FAIL INPUT INITIATE','','None',''"}},
    {"50DT pickups with a 1 A CT: phase C has its own range",
     {{30, 10, 400}, {30, 12, 4800}, {30, 14, 4840}},
     0,
     {"352,'50DT'='DEF.TIME OV Pickup A 1','4-4800','4.000','Amps'",
      "353,'50DT'='DEF.TIME OV Pickup B 1','4-4800','48.000','Amps'",
      "354,'50DT'='DEF.TIME OV Pickup C 1','4-48400','48.400','Amps'"}},
    {"50DT pickups with a 5 A CT",
     {{31, 10, 2000}, {31, 12, 2400}, {31, 14, 0}, {31, 16, 8160}},
     1,
     {"362,'50DT'='DEF.TIME OV Pickup A 2','20-2400','20.000','Amps'",
      "363,'50DT'='DEF.TIME OV Pickup B 2','20-2400','24.000','Amps'",
      "364,'50DT'='DEF.TIME OV Pickup C 2','20-2400','0.000','Amps'",
      "365,'50DT'='DEF.TIME OV TIME DELAY 2','1-8160','8160','Cycles'",
      "360,'50DT'='DEF.TIME OV ZONE NUMBER 2','1/2/3','2',''"}},
    {"50N pickup in volts",
     {{32, 10, 75}, {32, 12, 3}},
     1,
     {"372,'50N'='INSNEU.OV PICKUP','1-2400','7.500','Volts'", "373,'50N'='INSNEU.OV TIME DELAY','1-8160','3','Cycles'",
      "370,'50N'='INSNEU.OV ZONE NUMBER','','1',''"}},
    {"50N pickup, 1 A", {{32, 10, 4800}}, 0, {"372,'50N'='INSNEU.OV PICKUP','1-480','480.000','Volts'"}},
    {"50/27 from record 28",
     {{28, 10, 5000}, {28, 12, 130}, {28, 14, 1}, {28, 16, 8160}, {28, 6, 0x0081}, {28, 8, 0x0000}},
     1,
     {"380,'50/27'='INADV ENG PICKUP OVERCURRENT','50-1500','50.000','Amps'",
      "381,'50/27'='INADV ENG PICKUP UNDERVOLTAGE','5-130','130','Volts'",
      "382,'50/27'='INADV ENG PICKUP DELAY','1-8160','1','Cycles'",
      "383,'50/27'='INADV ENG DROP OUT DELAY','1-8160','8160','Cycles'",
      "378,'50/27'='INADV ENG ZONE NUMBER','','1',''", "379,'50/27'='INADV ENG ZONE CHECK','','Enabled',''",
      "384,'50/27'='INADV ENG INPUTS','','\"1\"',''", "385,'50/27'='INADV ENG OUTPUTS','','None',''"}},
    {"50/27 pickup, 1 A", {{28, 10, 1000}}, 0, {"380,'50/27'='INADV ENG PICKUP OVERCURRENT','10-300','10.000','Amps'"}},
};

TEST(Catalogue32To5027, ExportedLinesForStoredWords) {
  for (const ExportCase& c : kExportCases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh file, so pokes of one case cannot affect the next.
    const std::string text = export_ok(settings_with(c.pokes, c.ct));
    for (const std::string& want : c.lines) {
      // The name to search for is cut from the expected line itself, so a wrong number, range or
      // unit still finds the line and shows up in the full comparison below.
      const std::vector<std::string> got = lines_named(text, line_name(want));
      // Must be an ASSERT because got[0] is read next. It also rejects a name that occurs twice. A
      // failure here ends the whole test, so the later cases are not run.
      ASSERT_EQ(got.size(), 1U) << "lines named '" << line_name(want) << "'";
      EXPECT_EQ(got[0], want);
    }
  }
}

// The zone-check, inputs, outputs and extended words of every element, each
// record with its own values so that a line reading a neighbour's record or
// another offset shows.
TEST(Catalogue32To5027, StandardWordsOfEveryElement) {
  // Line names are built as prefix, word and suffix, for example "LOSF " + "INPUTS" + " 1".
  // Elements that exist once have an empty suffix.
  struct Element {
    const char* prefix;  // name piece before the word
    const char* suffix;  // element number after it
    int record;
    // This word also carries the zone check in bit 7, so one offset serves both lines.
    int inputs;   // offset of the inputs word
    int outputs;  // offset of the outputs word
  };
  // One row for each record from 17 to 32. The two LOSF rows read 26 and 28 where the others read
  // 6 and 8, and the STATOR rows count from 0. The extended words are not in the table because
  // they lie at 60 and 58 in all of these records.
  static constexpr Element kElements[] = {
      {"DIR.PWR ", " 1", 17, 6, 8},      {"DIR.PWR ", " 2", 18, 6, 8},      {"DIR.PWR ", " 3", 19, 6, 8},
      {"LOSF ", " 1", 20, 26, 28},       {"LOSF ", " 2", 21, 26, 28},       {"NEGSEQOV ", "", 22, 6, 8},
      {"NSO INV.TIME ", "", 23, 6, 8},   {"STATOR ", " 0", 24, 6, 8},       {"STATOR ", " 1", 25, 6, 8},
      {"INSPHSOV ", " 1", 26, 6, 8},     {"INSPHSOV ", " 2", 27, 6, 8},     {"INADV ENG ", "", 28, 6, 8},
      {"BRK.FAIL ", "", 29, 6, 8},       {"DEF.TIME OV ", " 1", 30, 6, 8},  {"DEF.TIME OV ", " 2", 31, 6, 8},
      {"INSNEU.OV ", "", 32, 6, 8},
  };
  std::vector<Poke> pokes;
  // Derives four words from the record number, so the same call gives the poked value and later
  // the expected one. With n counted from record 17, bit 7 of the first word alternates between
  // neighbours and n % 7 keeps the list bit below it. Record 20 has n = 3 and gets 0x0088, 0x0008,
  // 0x0040 and 0x0008: zone check on, input 4, output 4, bit 6 of the extended inputs and bit 3 of
  // the extended outputs. The modulus 15 keeps the last word within bits 0 to 14, the extended
  // outputs 9 to 23.
  auto words = [](int r) {
    const auto n = static_cast<unsigned>(r - kFirstRecord);
    return std::array<uint16_t, 4>{static_cast<uint16_t>(((n & 1) ? 0x80U : 0U) | (1U << (n % 7))),
                                   static_cast<uint16_t>(1U << (n % 8)), static_cast<uint16_t>(1U << ((n + 3) % 8)),
                                   static_cast<uint16_t>(1U << (n % 15))};
  };
  for (const Element& e : kElements) {
    const auto w = words(e.record);
    pokes.push_back({e.record, e.inputs, w[0]});
    pokes.push_back({e.record, e.outputs, w[1]});
    // Extended inputs are at 60 and extended outputs at 58, the reverse of the order in which
    // their lines appear.
    pokes.push_back({e.record, 60, w[2]});
    pokes.push_back({e.record, 58, w[3]});
    // The words the 40 and 50BF lines do not read get values of their own.
    if (e.inputs != 6) pokes.push_back({e.record, 6, static_cast<uint16_t>(~w[0])});
    // The complement differs in every bit, so a line read from the wrong offset cannot match by
    // chance. For record 20 the outputs word at 28 is 0x0008 and the decoy at 8 is 0xFFF7. The
    // cast is needed because ~ works on an int.
    if (e.outputs != 8) pokes.push_back({e.record, 8, static_cast<uint16_t>(~w[1])});
  }
  // 50BF is the opposite case: its lines read 6 and 8, while 26 and 28 are the decoys. Record 29
  // has 0x0020 and 0x0010 in the real words, so reading 0x00FF instead would turn the zone check
  // on and lengthen both lists.
  pokes.push_back({29, 26, 0x00FF});
  pokes.push_back({29, 28, 0x00FF});
  // All sixteen records are poked before this one export, so a line that reads a neighbour's
  // record meets that record's pattern and not a generated value.
  const std::string text = export_ok(settings_with(pokes));
  for (const Element& e : kElements) {
    SCOPED_TRACE(std::string(e.prefix) + e.suffix);
    const auto w = words(e.record);
    // When the name does not match exactly one line, the count comes back as text, such as "(0
    // lines)". The comparison then fails with a readable message and the remaining words are still
    // checked.
    auto value = [&](const char* word) {
      const std::vector<std::string> l = lines_named(text, std::string(e.prefix) + word + e.suffix);
      return l.size() == 1 ? value_of(l[0]) : "(" + std::to_string(l.size()) + " lines)";
    };
    // The same word is checked twice: bit 7 through the zone check line here, and the list bits
    // through the inputs line next. Expected texts come from helpers, so this test is about which
    // word feeds which line; the spelling is pinned by the literals in kExportCases.
    EXPECT_EQ(value("ZONE CHECK"), enable_text(w[0]));
    EXPECT_EQ(value("INPUTS"), list_text(ListKind::Inputs, w[0]));
    EXPECT_EQ(value("OUTPUTS"), list_text(ListKind::Outputs, w[1]));
    EXPECT_EQ(value("EXTENDED INPUTS"), list_text(ListKind::ExtInputs, w[2]));
    EXPECT_EQ(value("EXTENDED OUTPUTS"), list_text(ListKind::ExtOutputs, w[3]));
  }
}

// ---------------------------------------------------------------------------
// Setting numbers and keys in text order, for every record form.

struct Numbering {
  // Kept in the order of the add calls, because the sequence test compares order as well as
  // content.
  std::vector<std::string> lines;  // "number key"
  // Takes the number as text for 258.5 and 275.5, which the int overload cannot express.
  void add(std::string_view num, std::string_view key) { lines.push_back(std::string(num) + " " + std::string(key)); }
  void add(int num, std::string_view key) { add(std::to_string(num), key); }
  // Both ends are included: span(261, 262, "40") adds two entries.
  void span(int from, int to, std::string_view key) {
    for (int n = from; n <= to; ++n) add(n, key);
  }
};

// The numbers these groups carry: `e` adds the form E lines.
std::vector<std::string> expected_numbering(bool e, bool vc1_enabled) {
  // The calls below follow the text from 219 to 387 and must stay in that order. Inserting or
  // moving a block shifts the whole comparison.
  Numbering n;
  // Extended inputs and outputs come as a pair of consecutive numbers, so one start number is
  // enough. Without form E nothing is added and the numbers stay as a gap; later lines are not
  // renumbered.
  auto ext = [&](int from, std::string_view key) {
    if (e) n.span(from, from + 1, key);
  };
  // Each 32 element takes 11 numbers, nine plain and two extended: 219 to 229, 230 to 240 and 241
  // to 251.
  for (int k = 0; k < 3; ++k) {
    n.span(219 + 11 * k, 227 + 11 * k, "32");
    ext(228 + 11 * k, "32");
  }
  n.span(252, 258, "40");
  n.add("258.5", "40");
  // The VC1 line takes its number from its value, 259 when enabled and 260 when disabled, so
  // exactly one of the two is present. VC2 has no such pair and stays at 276, which is why the
  // function needs no flag for it.
  n.add(vc1_enabled ? 259 : 260, "40");
  n.span(261, 262, "40");
  // Element 40 has two extended pairs, one for its own inputs and outputs and one for the VC ones.
  // Both of its elements follow this pattern, at 263 and 267 and then at 279 and 283.
  ext(263, "40");
  n.span(265, 266, "40");
  ext(267, "40");
  n.span(269, 275, "40");
  n.add("275.5", "40");
  n.span(276, 278, "40");
  ext(279, "40");
  n.span(281, 282, "40");
  ext(283, "40");
  n.span(285, 290, "46DT");
  ext(291, "46DT");
  n.span(293, 300, "46IT");
  ext(301, "46IT");
  // Eight numbers for each element, six plain and two extended: 303 to 310, then 311 to 318. The
  // 50 elements repeat the same step from 319.
  for (int k = 0; k < 2; ++k) {
    n.span(303 + 8 * k, 308 + 8 * k, "49");
    ext(309 + 8 * k, "49");
  }
  for (int k = 0; k < 2; ++k) {
    n.span(319 + 8 * k, 324 + 8 * k, "50");
    ext(325 + 8 * k, "50");
  }
  n.span(335, 343, "50BF");
  ext(344, "50BF");
  // The initiate words are a second block after the extended pair at 344, with an extended pair of
  // their own at 348.
  n.span(346, 347, "50BF");
  ext(348, "50BF");
  for (int k = 0; k < 2; ++k) {
    n.span(350 + 10 * k, 357 + 10 * k, "50DT");
    ext(358 + 10 * k, "50DT");
  }
  n.span(370, 375, "50N");
  ext(376, "50N");
  // Last in the text although its record, 28, comes before those of 50BF, 50DT and 50N.
  n.span(378, 385, "50/27");
  ext(386, "50/27");
  return n.lines;
}

struct FileKind {
  Form form;
  // A plain pointer; the kinds in these tests point to string literals, which live as long as the
  // program.
  const char* extioflag;
};

// The bool chooses the VC1 state, the one setting here that changes a line number.
class Numbers32To5027 : public testing::TestWithParam<std::tuple<FileKind, bool>> {};

TEST_P(Numbers32To5027, SequenceAndLineCount) {
  const auto [kind, vc1] = GetParam();
  // Bit 7 of the word at offset 22 in record 20 is the VC1 enable. Poking it explicitly fixes
  // whether 259 or 260 is expected.
  const std::string text =
      export_ok(settings_with({{20, 22, static_cast<uint16_t>(vc1 ? 0x0080 : 0x0000)}}, 1, kind.form, kind.extioflag));
  const std::vector<std::string> lines = group_lines(text);
  std::vector<std::string> got;
  // The number is taken as the text before the first comma, so 258.5 is kept as it stands.
  for (const std::string& l : lines) got.push_back(l.substr(0, l.find(',')) + " " + std::string(key_of(l)));
  const bool e = kind.form == Form::E;
  // The expectation depends on the form and not on extioflag. Both flag values are run with each
  // form, which shows that the flag adds or removes no line in these groups.
  EXPECT_EQ(got, expected_numbering(e, vc1));
  // A count that does not come from expected_numbering, so an error made in both the exporter and
  // that function can still show. 219 to 387 is 169 numbers; less one of 259 and 260, plus 258.5
  // and 275.5, makes 170. Form A lacks 19 extended pairs, 38 lines, which leaves 132.
  EXPECT_EQ(got.size(), e ? 170U : 132U);

  // The groups stand together, after 27TN and before 51N.
  const std::vector<std::string> all = lines_of(text);
  const auto first = std::find(all.begin(), all.end(), lines.front());
  ASSERT_NE(first, all.end());
  // Guarantees a line before the block, so that first - 1 below is valid.
  ASSERT_GT(first - all.begin(), 0);
  EXPECT_EQ(key_of(*(first - 1)), "27TN");
  // Strictly less, so that at least one line follows the block and the last check can read it. It
  // also keeps std::equal within the text.
  ASSERT_LT(static_cast<size_t>(first - all.begin()) + lines.size(), all.size());
  // group_lines filters by key and would hide foreign lines in between. Comparing it with the
  // unfiltered text shows that the block has no gaps.
  EXPECT_TRUE(std::equal(lines.begin(), lines.end(), first));
  EXPECT_EQ(key_of(*(first + static_cast<std::ptrdiff_t>(lines.size()))), "51N");
}

// Checks expected_numbering against a list written out by hand and exports nothing. It guards the
// model that the sequence test relies on.
TEST(Catalogue32To5027, FormAOmitsExactlyTheExtendedLines) {
  auto e = expected_numbering(true, true);
  auto a = expected_numbering(false, true);
  // std::includes and std::set_difference need sorted ranges. The order is that of strings, not of
  // numbers, which is enough because both sides use it.
  std::sort(e.begin(), e.end());
  std::sort(a.begin(), a.end());
  ASSERT_TRUE(std::includes(e.begin(), e.end(), a.begin(), a.end()));
  std::vector<std::string> missing;
  std::set_difference(e.begin(), e.end(), a.begin(), a.end(), std::back_inserter(missing));
  std::vector<std::string> numbers;
  // Drops the key after the blank, so "228 32" becomes "228".
  for (const std::string& m : missing) numbers.push_back(m.substr(0, m.find(' ')));
  std::sort(numbers.begin(), numbers.end());
  std::vector<std::string> want;
  // Nineteen pairs, typed out instead of computed, so that a wrong start number passed to ext is
  // noticed.
  for (int n : {228, 229, 239, 240, 250, 251, 263, 264, 267, 268, 279, 280, 283, 284, 291, 292, 301, 302, 309, 310,
                317, 318, 325, 326, 333, 334, 344, 345, 348, 349, 358, 359, 368, 369, 376, 377, 386, 387}) {
    want.push_back(std::to_string(n));
  }
  // Sorted as strings after conversion, to match the order of numbers.
  std::sort(want.begin(), want.end());
  EXPECT_EQ(numbers, want);
}

// Gives names such as "E0001". Test names may hold only letters, digits and underscores, so new
// flag values must keep to those.
std::string kind_name(const FileKind& k) {
  return std::string(k.form == Form::E ? "E" : "A") + k.extioflag;
}

const FileKind kKinds[] = {{Form::E, "0001"}, {Form::E, "0000"}, {Form::A, "0000"}, {Form::A, "0001"}};

std::string numbers_name(const testing::TestParamInfo<Numbers32To5027::ParamType>& i) {
  return kind_name(std::get<0>(i.param)) + (std::get<1>(i.param) ? "_VC1on" : "_VC1off");
}

// Four kinds times two VC1 states, eight tests.
INSTANTIATE_TEST_SUITE_P(Forms, Numbers32To5027, testing::Combine(testing::ValuesIn(kKinds), testing::Bool()),
                         numbers_name);

// ---------------------------------------------------------------------------
// Import: where the reading is more than the inverse of the line.

struct Edit {
  // Full line name, including the leading blank of " TIME DELAY 1".
  const char* name;
  const char* value;
  // Given only in the two VC1 cases that put the value under the other state's number: ENABLED as
  // 260 and DISABLED as 259. They show that the importer goes by the value.
  const char* number = "";
};

struct ImportCase {
  const char* what;
  std::vector<Edit> edits;
  // Words to look at after import. Other words are not checked, so a case has to name each one it
  // is about.
  std::vector<Poke> stored;
};

// Several lines may share one word, so a case edits every line that feeds a word it checks; an
// unedited line would bring in the base file's value. Zone check "Enabled" with inputs "1,FL"
// gives 0x80 + 0x01 + 0x40 = 0x00C1. For 40 that word is stored at 26 and 6, while the VC enable
// supplies bit 7 of the word at 22 independently. Initiate inputs start at bit 8, so "1,2" gives
// 0x0300. Decimals are scaled back to the stored step, so -2.3, -2.30 and -230 hundredths are the
// same word.
const std::vector<ImportCase> kImportCases = {
    {"40 #1 inputs word at 26 and at 6, bit 7 from the zone check",
     {{"LOSF ZONE CHECK 1", "Enabled"}, {"LOSF INPUTS 1", "\"1,FL\""}},
     {{20, 26, 0x00C1}, {20, 6, 0x00C1}}},
    {"40 #1 inputs, zone check disabled",
     {{"LOSF ZONE CHECK 1", "Disabled"}, {"LOSF INPUTS 1", "\"2\""}},
     {{20, 26, 0x0002}, {20, 6, 0x0002}}},
    {"VC1 enabled, no VC inputs",
     {{"VC1", "ENABLED"}, {"LOSF VC INPUTS 1", "None"}},
     {{20, 22, 0x0080}}},
    {"VC1 disabled, VC inputs 1 and 2",
     {{"VC1", "DISABLED"}, {"LOSF VC INPUTS 1", "\"1,2\""}},
     {{20, 22, 0x0003}}},
    {"VC enable does not follow the zone check",
     {{"LOSF ZONE CHECK 1", "Disabled"}, {"VC1", "ENABLED"}, {"LOSF VC INPUTS 1", "\"1,2\""}, {"LOSF INPUTS 1", "None"}},
     {{20, 22, 0x0083}, {20, 26, 0x0000}, {20, 6, 0x0000}}},
    {"zone check does not leak into the VC inputs",
     {{"LOSF ZONE CHECK 1", "Enabled"}, {"VC1", "DISABLED"}, {"LOSF VC INPUTS 1", "\"3\""}, {"LOSF INPUTS 1", "\"FL\""}},
     {{20, 22, 0x0004}, {20, 26, 0x00C0}, {20, 6, 0x00C0}}},
    {"VC1 line read by its value whatever its number",
     {{"VC1", "ENABLED", "260"}, {"LOSF VC INPUTS 1", "None"}},
     {{20, 22, 0x0080}}},
    {"VC1 disabled under number 259",
     {{"VC1", "DISABLED", "259"}, {"LOSF VC INPUTS 1", "\"6\""}},
     {{20, 22, 0x0020}}},
    {"40 #1 outputs at 28, VC outputs at 24 and 8",
     {{"LOSF OUTPUTS 1", "\"2\""}, {"LOSF VC OUTPUTS 1", "\"1,8\""}},
     {{20, 28, 0x0002}, {20, 24, 0x0081}, {20, 8, 0x0081}}},
    {"40 extended words at 60, 58, 64, 62",
     {{"LOSF EXTENDED INPUTS 1", "\"8\""},
      {"LOSF EXTENDED OUTPUTS 1", "\"10\""},
      {"LOSF VC EXTENDED INPUTS 1", "\"7,14\""},
      {"LOSF VC EXTENDED OUTPUTS 1", "\"9,23\""}},
     {{20, 60, 0x0002}, {20, 58, 0x0002}, {20, 64, 0x0081}, {20, 62, 0x4001}}},
    {"40 #2 words",
     {{"LOSF ZONE CHECK 2", "Enabled"},
      {"LOSF INPUTS 2", "\"6\""},
      {"VC2", "ENABLED"},
      {"LOSF VC INPUTS 2", "\"FL\""},
      {"LOSF OUTPUTS 2", "None"},
      {"LOSF VC OUTPUTS 2", "\"7\""}},
     {{21, 26, 0x00A0}, {21, 6, 0x00A0}, {21, 22, 0x00C0}, {21, 28, 0x0000}, {21, 24, 0x0040}, {21, 8, 0x0040}}},
    {"VC2 disabled", {{"VC2", "DISABLED"}, {"LOSF VC INPUTS 2", "None"}}, {{21, 22, 0x0000}}},
    {"40 time delays and signed offsets",
     {{" TIME DELAY 1", "1234"}, {" TIME DELAY 2", "-5"}, {"LOSF OFFSET 1", "-2.3"}, {"LOSF CIRCLE DIAMETER 2", "-0.100"}},
     {{20, 14, 1234}, {21, 14, 0xFFFB}, {20, 12, static_cast<uint16_t>(-23)}, {21, 10, 0xFFFF}}},
    {"50BF inputs and outputs also at 26 and 28",
     {{"BRK.FAIL ZONE CHECK", "Enabled"}, {"BRK.FAIL INPUTS", "\"1,3\""}, {"BRK.FAIL OUTPUTS", "\"2,8\""}},
     {{29, 6, 0x0085}, {29, 26, 0x0085}, {29, 8, 0x0082}, {29, 28, 0x0082}}},
    {"50BF initiate words",
     {{"BRK.FAIL INPUT INITIATE", "\"1,2\""},
      {"BRK.FAIL OUTPUT INITIATE", "\"5\""},
      {"BRK.FAIL INPUT INITIATE EXTENDED", "\"13\""},
      {"BRK.FAIL OUTPUT INITIATE EXTENDED", "\"22\""}},
     {{29, 16, 0x0300}, {29, 18, 0x0010}, {29, 64, 0x0040}, {29, 62, 0x2000}}},
    {"50BF negative currents come back as written",
     {{"BRK.FAIL PHASE CURRENT", "-2.30"}, {"BRK.FAIL NEUTRAL CURRENT", "-0.01"}},
     {{29, 10, static_cast<uint16_t>(-230)}, {29, 12, 0xFFFF}}},
    {"50BF current extremes",
     {{"BRK.FAIL PHASE CURRENT", "-327.680"}, {"BRK.FAIL NEUTRAL CURRENT", "327.670"}},
     {{29, 10, 0x8000}, {29, 12, 0x7FFF}}},
    {"50BF currents, short forms",
     {{"BRK.FAIL PHASE CURRENT", "-2.3"}, {"BRK.FAIL NEUTRAL CURRENT", "2.3"}},
     {{29, 10, static_cast<uint16_t>(-230)}, {29, 12, 230}}},
    {"50BF enables",
     {{"BRK.FAIL PHASE CURRENT ENA", "ENABLED"}, {"BRK.FAIL NEUTRAL CURRENT ENA", "DISABLED"}},
     {{29, 20, 1}, {29, 22, 0}}},
    {"46IT maximum time to trip above 32767",
     {{"NSO INV.TIME DEFINITE MAX. TIME TO TRIP", "65500"}},
     {{23, 14, 65500}}},
    {"46IT maximum time to trip 65535",
     {{"NSO INV.TIME DEFINITE MAX. TIME TO TRIP", "65535"}},
     {{23, 14, 0xFFFF}}},
    {"32 choices and signed pickup",
     {{"DIR.PWR PICKUP 1", "-1.5"},
      {"DIR.PWR OVERPOWER/UNDERPOWER 1", "UNDERPOWER"},
      {"DIR.PWR DIRECTIONAL POWER SENSING 1", "REACTIVE"},
      {"DIR.PWR OVERPOWER/UNDERPOWER 2", "OVERPOWER"},
      {"DIR.PWR DIRECTIONAL POWER SENSING 2", "REAL"},
      {"DIR.PWR TARGET LED 3", "ENABLED"}},
     {{17, 10, static_cast<uint16_t>(-1500)}, {17, 14, 1}, {17, 18, 1}, {18, 14, 0}, {18, 18, 0}, {19, 16, 1}}},
    {"49 lines of element number 0 go to record 24",
     {{"STATOR MAX.OVERLOAD CURRRENT 0", "123.45"}, {"STATOR TIME CONSTANT 1", "-0.5"}},
     {{24, 12, 12345}, {25, 10, static_cast<uint16_t>(-5)}}},
    {"50/27 goes to record 28, 50N to 32",
     {{"INADV ENG PICKUP OVERCURRENT", "50.000"}, {"INADV ENG DROP OUT DELAY", "8160"}, {"INSNEU.OV PICKUP", "7.5"}},
     {{28, 10, 5000}, {28, 16, 8160}, {32, 10, 75}}},
};

TEST(Catalogue32To5027, ImportReadings) {
  // Exported once and reused. The default form E is needed because some cases edit extended lines,
  // which form A does not have.
  const std::string base = export_ok(settings_with({}, 1));
  for (const ImportCase& c : kImportCases) {
    SCOPED_TRACE(c.what);
    // A copy, so that the edits of one case do not reach the next.
    std::string text = base;
    for (const Edit& e : c.edits) text = with_value_named(text, e.name, e.value, e.number);
    const std::string dat = import_ok(text);
    // Stops before word_at reads from a file of the wrong length.
    ASSERT_EQ(dat.size(), file_size(Form::E));
    for (const Poke& s : c.stored) {
      EXPECT_EQ(word_at(dat, s.record, s.off), s.value) << "record " << s.record << " offset " << s.off;
    }
  }
}

// The VC enable of both 40 elements survives, whichever number its line has.
TEST(Catalogue32To5027, VcEnableRoundTrip) {
  // 0x007F and 0x00FF differ only in bit 7, so the list bits must survive both with and without
  // the enable. Together with the three VC2 words this makes twelve combinations, which would
  // reveal one element's enable leaking into the other.
  for (const uint16_t vc1 : {0x0000, 0x0080, 0x007F, 0x00FF}) {
    for (const uint16_t vc2 : {0x0000, 0x0080, 0x0041}) {
      SCOPED_TRACE(testing::Message() << "VC words " << vc1 << " " << vc2);
      const std::string text = export_ok(settings_with({{20, 22, vc1}, {21, 22, vc2}}));
      // Four characters take in the comma, so the complete number is compared. at(0) throws when
      // the line is missing, which fails the test instead of reading past the end.
      EXPECT_EQ(lines_named(text, "VC1").at(0).substr(0, 4), (vc1 & 0x80) ? "259," : "260,");
      EXPECT_EQ(lines_named(text, "VC2").at(0).substr(0, 4), "276,");
      const std::string dat = import_ok(text);
      // The whole word is compared, so the enable bit and the list, which come from two different
      // lines, must be joined again without loss.
      EXPECT_EQ(word_at(dat, 20, 22), vc1);
      EXPECT_EQ(word_at(dat, 21, 22), vc2);
    }
  }
}

// ---------------------------------------------------------------------------
// Round trip over generated files.

struct RoundTripParam {
  FileKind kind;
  gen::Values values;
  uint64_t seed;
};

class RoundTrip32To5027 : public testing::TestWithParam<RoundTripParam> {};

TEST_P(RoundTrip32To5027, RecordsAndLinesComeBack) {
  const RoundTripParam& p = GetParam();
  // A test is determined by its parameters, so a failure can be repeated from the kind, value
  // style and seed in its name.
  gen::Options o;
  o.seed = p.seed;
  o.form = p.kind.form;
  o.extioflag = p.kind.extioflag;
  o.values = p.values;
  const std::string dat = gen::make_settings_file(o);
  const std::string text = export_ok(dat);
  const std::string back = import_ok(text);
  // The loops below index both files with one offset, so a different length must stop the test
  // here.
  ASSERT_EQ(back.size(), dat.size());
  const std::string again = export_ok(back);

  // Every bit the catalogue carries exactly, in the records of these groups.
  const std::vector<uint8_t> mask = exact_mask(p.kind.form, p.kind.extioflag);
  const size_t rs = record_size(p.kind.form);
  for (int r = kFirstRecord; r <= kLastRecord; ++r) {
    for (size_t off = 0; off < rs; ++off) {
      // Records are counted from 0 directly after the header, and their size depends on the form.
      const size_t at = kHeaderSize + static_cast<size_t>(r) * rs + off;
      const auto a = static_cast<uint8_t>(dat[at]);
      const auto b = static_cast<uint8_t>(back[at]);
      // Bits outside the mask may differ after a round trip. The words stored twice are an
      // example, since import overwrites the second with a copy of the first.
      EXPECT_EQ(a & mask[at], b & mask[at]) << "record " << r << " offset " << off;
      // Keys and instance numbers come from the record table.
      if (off < 6) {
        // The first six bytes are compared in full, whatever the mask says about them.
        EXPECT_EQ(a, b) << "record " << r << " offset " << off;
      }
    }
  }
  // The VC enable bits, read back from the VC1 / VC2 choice.
  for (int r : {20, 21}) {
    // Compared on its own because the enable travels in a line of its own, apart from the VC input
    // list. This holds even where the mask leaves the bit out.
    EXPECT_EQ(word_at(dat, r, 22) & 0x80, word_at(back, r, 22) & 0x80) << "record " << r;
  }
  // The words the importer stores twice.
  struct Copy {
    // off is the word whose value counts and copy is the offset that must repeat it.
    int record, off, copy;
  };
  // The direction differs: 40 reads its inputs from 26 and repeats them at 6, while 50BF reads 6
  // and repeats it at 26. For 40 the word at 8 repeats the VC outputs at 24, not the outputs at
  // 28. Both sides are taken from the imported file, because a generated file may hold unrelated
  // values in the second word.
  for (const Copy& c : {Copy{20, 26, 6}, Copy{21, 26, 6}, Copy{20, 24, 8}, Copy{21, 24, 8}, Copy{29, 6, 26}, Copy{29, 8, 28}}) {
    EXPECT_EQ(word_at(back, c.record, c.copy), word_at(back, c.record, c.off))
        << "record " << c.record << " offsets " << c.off << " and " << c.copy;
  }

  // The lines of these groups: export(import(export(x))) == export(x).
  EXPECT_EQ(group_lines(again), group_lines(text));
}

// Three kinds, three value styles and five seeds make 45 tests.
std::vector<RoundTripParam> round_trip_params() {
  std::vector<RoundTripParam> out;
  for (const FileKind& k : {FileKind{Form::E, "0001"}, FileKind{Form::E, "0000"}, FileKind{Form::A, "0000"}}) {
    for (gen::Values v : {gen::Values::Random, gen::Values::Edge, gen::Values::Realistic}) {
      for (uint64_t seed : {1, 2, 3, 17, 40}) out.push_back({k, v, seed});
    }
  }
  return out;
}

std::string round_trip_name(const testing::TestParamInfo<RoundTripParam>& i) {
  // Indexed by the numeric value of gen::Values, so the names must stay in the order of that enum,
  // and a new enumerator needs an entry here before it is used as a parameter.
  static constexpr const char* kValues[] = {"Random", "Edge", "Realistic"};
  // Gives names such as "E0001_Random_17". The seed is part of it because test names must be
  // unique.
  return kind_name(i.param.kind) + "_" + kValues[static_cast<int>(i.param.values)] + "_" + std::to_string(i.param.seed);
}

INSTANTIATE_TEST_SUITE_P(Generated, RoundTrip32To5027, testing::ValuesIn(round_trip_params()), round_trip_name);

}  // namespace
}  // namespace setxfer::test
