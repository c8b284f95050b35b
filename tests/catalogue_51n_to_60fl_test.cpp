// Lines of 51N, 51V, 59, 59D, 59N, 59X and 60FL: what the exporter writes
// from given record bytes, which lines a file carries, how the own-layout
// importer reads them back, and round trips over generated files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "formats/settings_file.h"
#include "gen/generator.h"
#include "import/import.h"
#include "support/catalogue_support.h"
#include "support/support.h"

namespace setxfer::test {
namespace {

// The text-order filter behind our_lines(). Several tests compare whole lists of lines taken
// through it, so adding or removing a key here changes the expected text, the numbering lists and
// the totals further down.
constexpr std::array<std::string_view, 7> kKeys{"51N", "51V", "59", "59D", "59N", "59X", "60FL"};
// The records these groups own.
constexpr std::array<int, 12> kRecords{33, 34, 35, 36, 37, 59, 38, 39, 40, 69, 70, 41};

// The image comes back by value, so a test can change its own copy. The defaults suit most tests:
// form E is the form whose files carry the extended input and output lines.
gen::Image image(Form form = Form::E, const std::string& ext = "0001", uint64_t seed = 1) {
  return generated_image(form, ext, seed);
}

// Bytes go through the complete settings file, not straight from the records to text, so any
// change to the image has to be made before this call.
std::string export_image(const gen::Image& img) { return export_ok(file_of(img)); }

// The lines of these groups, in text order.
std::vector<std::string> our_lines(std::string_view text) { return lines_keyed(text, kKeys); }

// "key:number" of a line.
std::string place_of(std::string_view line) { return std::string(key_of(line)) + ":" + std::string(number_of(line)); }

// "key:number" of every line of these groups.
std::vector<std::string> numbering(std::string_view text) {
  // The key is kept beside the number because a number alone is not unique: 59N ends with 475 and
  // 476, and 59X starts with 475 and 476 again.
  std::vector<std::string> out;
  for (const std::string& l : our_lines(text)) out.push_back(place_of(l));
  return out;
}

// The line with this key and setting number, or empty.
std::string line_at(std::string_view text, std::string_view key, std::string_view number) {
  // Both parts have to match. Asking for 475 under 59X must not return the 59N line with the same
  // number, which comes earlier in the text.
  for (const std::string& l : our_lines(text)) {
    if (key_of(l) == key && number_of(l) == number) return l;
  }
  // An absent line becomes an empty string, so a comparison with an expected line fails with a
  // readable message instead of stopping the test run.
  return {};
}

// The text without the given "key:number" lines.
std::string without(std::string_view text, const std::set<std::string>& gone) {
  // Works on the lines of the whole text, not just these groups, so what is left can still be
  // imported as a file. A name in the set that matches no line removes nothing and gives no error.
  std::vector<std::string> kept;
  for (std::string& l : lines_of(text)) {
    // The place is worked out before the string is moved away. Swapping the two would test an
    // emptied string.
    if (!gone.count(place_of(l))) kept.push_back(std::move(l));
  }
  return join_lines(kept);
}

// A realistic form E image whose records of these groups hold nothing but
// key and instance number, CT 2ND RATING 5 A.
gen::Image quiet_image() {
  // The blank starting point for the export tests: a word that a test does not poke reads as zero.
  // Zero is also an invalid curve code and mode, so the conditional lines (51N time dial and
  // curve, 51V curve and mode) stay out until a test pokes a valid code.
  gen::Image img = image();
  for (int r : kRecords) {
    // Filling starts at byte 6, which leaves the key and instance number at the front of the
    // record in place. The first settings word of a record is therefore at offset 6.
    std::fill(img.records[static_cast<size_t>(r)].begin() + 6, img.records[static_cast<size_t>(r)].end(), 0);
  }
  // This header byte picks the range text of the overcurrent pickups. With 1, the 51N pickup shows
  // 25-1200; with 0 it shows 1-240. The stored pickup value is scaled the same way in both cases.
  img.header.bytes[516] = 1;
  return img;
}

// ---------------------------------------------------------------------------
// Export

TEST(Catalogue51nTo60fl, FormELinesOfAKnownImage) {
  gen::Image img = quiet_image();
  // Each poke is record, offset, word. At 33:6, 0x00C1 holds bit 7 (zone check enabled), bit 6
  // (FL) and bit 0 (input 1). At 33:58, 0x4001 has bits 0 and 14, which are extended outputs 9 and
  // 23; at 33:60, 0x0080 is bit 7, extended input 14. At 41:12, 0x2500 has bits 8, 10 and 13,
  // giving inputs 1, 3 and 6.
  for (const Poke& p : std::vector<Poke>{
           {33, 6, 0x00C1}, {33, 8, 0x0081}, {33, 10, 250}, {33, 12, 2}, {33, 14, 1100}, {33, 58, 0x4001},
           {33, 60, 0x0080},                                                                   // 51N
           {34, 10, 5}, {34, 12, 9}, {34, 14, 0xFFFF}, {34, 16, 180}, {34, 18, 3},             // 51V
           {35, 6, 0x0080}, {35, 10, 180}, {35, 12, 8160}, {35, 14, 5},                        // 59 #1
           {36, 10, 0xFFFF}, {36, 12, 1}, {36, 14, 5},                                         // 59 #2
           {37, 8, 0x0010}, {37, 14, 5},                                                       // 59 #3
           {59, 6, 0x0080}, {59, 10, 500}, {59, 12, 30},                                       // 59D
           {38, 10, 1800}, {38, 12, 60}, {38, 14, 0x0100},                                     // 59N #1
           {39, 10, 0x8000},                                                                   // 59N #2
           {40, 6, 0x0080}, {40, 14, 1},                                                       // 59N #3
           {69, 10, 50}, {70, 10, 1800}, {70, 12, 0x7FFF},                                     // 59X
           {41, 6, 0x0080}, {41, 10, 120}, {41, 12, 0x2500}, {41, 64, 0x0081},                 // 60FL
       }) {
    poke(img, p);
  }
  // The range field is plain text and does not limit the value: 59 #2 shows -1 beside 5-180, and
  // 59 #3 shows a delay of 0 beside 1-8160. Scaling differs by line: 250 hundredths is 2.500 in
  // 51N, 1800 tenths is 180.000 in 59N, and the 59 pickup is a whole number. The numbers have gaps
  // (417, 418, 427, 445) and repeat at 475 and 476, and labels are compared letter by letter.
  const std::string expected = R"(388,'51N'='INV.TIME NEUOV ZONE NUMBER','','1',''
389,'51N'='INV.TIME NEUOV ZONE CHECK','','Enabled',''
390,'51N'='INV.TIME NEUOV PICKUP','25-1200','2.500','Amps'
391,'51N'='INV.TIME NEUOV TIME DIAL','50-1100','11.000',''
392,'51N'='INV.TIME NEUOV CHARACTERISTIC CURVE','1-11','Zamo Inverse',''
393,'51N'='INV.TIME NEUOV INPUTS','','"1,FL"',''
394,'51N'='INV.TIME NEUOV OUTPUTS','','"1,8"',''
395,'51N'='INV.TIME NEUOV EXTENDED INPUTS','','"14"',''
396,'51N'='INV.TIME NEUOV EXTENDED OUTPUTS','','"9,23"',''
397,'51V'='INV.TIME PHSOV ZONE NUMBER','','1',''
398,'51V'='INV.TIME PHSOV ZONE CHECK','','Disabled',''
399,'51V'='INV.TIME PHSOV PICKUP','50-1200','0.050','Amps'
400,'51V'='TIME DIAL','50-1100','-0.010',''
401,'51V'='INV.TIME PHSOV CHARACTERISTIC CURVE','1-11','IEEE Moderately Inv.',''
402,'51V'='INV.TIME PHSOV VOLTAGE CONTROL','5-180','180','Volts'
403,'51V'='INV.TIME PHSOV VOLTAGECONTROL/RESTRAINT','VOLTAGE CONTROL/RESTRAINT/DISABLED','VOLTAGE RESTRAINT',''
404,'51V'='INV.TIME PHSOV INPUTS','','None',''
405,'51V'='INV.TIME PHSOV OUTPUTS','','None',''
406,'51V'='INV.TIME PHSOV EXTENDED INPUTS','','None',''
407,'51V'='INV.TIME PHSOV EXTENDED OUTPUTS','','None',''
408,'59'='PHSOvV ZONE NUMBER 1','1/2/3','1',''
409,'59'='PHSOvV ZONE CHECK 1','ENABLED/DISABLED','Enabled',''
410,'59'='PHSOvV PICKUP 1','5-180','180','Volts'
411,'59'='PHSOvV TIME DELAY 1','1-8160','8160','Cycles'
412,'59'='PHSOvV INPUTS 1','','None',''
413,'59'='PHSOvV OUTPUTS 1','','None',''
414,'59'='PHSOvV EXTENDED INPUTS 1','','None',''
415,'59'='PHSOvV EXTENDED OUTPUTS 1','','None',''
416,'59'=' 1','','PHSOvV POSITIVE SEQUENCE VOLTAGE',''
419,'59'='PHSOvV ZONE NUMBER 2','1/2/3','2',''
420,'59'='PHSOvV ZONE CHECK 2','ENABLED/DISABLED','Disabled',''
421,'59'='PHSOvV PICKUP 2','5-180','-1','Volts'
422,'59'='PHSOvV TIME DELAY 2','1-8160','1','Cycles'
423,'59'='PHSOvV INPUTS 2','','None',''
424,'59'='PHSOvV OUTPUTS 2','','None',''
425,'59'='PHSOvV EXTENDED INPUTS 2','','None',''
426,'59'='PHSOvV EXTENDED OUTPUTS 2','','None',''
428,'59'=' 2','','PHSOvV PHASE VOLTAGE',''
430,'59'='PHSOvV ZONE NUMBER 3','1/2/3','3',''
431,'59'='PHSOvV ZONE CHECK 3','ENABLED/DISABLED','Disabled',''
432,'59'='PHSOvV PICKUP 3','5-180','0','Volts'
433,'59'='PHSOvV TIME DELAY 3','1-8160','0','Cycles'
434,'59'='PHSOvV INPUTS 3','','None',''
435,'59'='PHSOvV OUTPUTS 3','','"5"',''
436,'59'='PHSOvV EXTENDED INPUTS 3','','None',''
437,'59'='PHSOvV EXTENDED OUTPUTS 3','','None',''
440,'59'=' 3','','PHSOvV POSITIVE SEQUENCE VOLTAGE',''
441,'59D'='THVDIFFR ZONE CHECK','ENBALED/DISABLED','Enabled',''
442,'59D'='THVDIFFR PICKUP OVERCURRENT','1-50','50.000','Cycles'
443,'59D'='THVDIFFR TIME DELAY','1-8160','30','Cycles'
444,'59D'='LINE SIDE VOLTAGE','','3VO',''
446,'59D'='THVDIFFR INPUTS','','None',''
447,'59D'='THVDIFFR OUTPUTS','','None',''
448,'59D'='THVDIFFR EXTENDED INPUTS','','None',''
449,'59D'='THVDIFFR EXTENDED OUTPUTS','','None',''
450,'59N'='NEUOvV ZONE NUMBER 1','1/2/3','1',''
451,'59N'='NEUOvV ZONE CHECK 1','ENABLED/DISABLED','Disabled',''
452,'59N'='NEUOvV PICKUP 1','50-1800','180.000','Volts'
453,'59N'='NEUOvV TIME DELAY 1','1-8160','60','Cycles'
454,'59N'='NEUOvV INPUTS 1','','None',''
455,'59N'='NEUOvV OUTPUTS 1','','None',''
456,'59N'='NEUOvV EXTENDED INPUTS 1','','None',''
457,'59N'='NEUOvV EXTENDED OUTPUTS 1','','None',''
458,'59N'='NEUOvV 20 HZ INJECTION MODE','ENABLED/DISABLED','ENABLED',''
459,'59N'='NEUOvV ZONE NUMBER 2','1/2/3','2',''
460,'59N'='NEUOvV ZONE CHECK 2','ENABLED/DISABLED','Disabled',''
461,'59N'='NEUOvV PICKUP 2','50-1800','-3276.800','Volts'
462,'59N'='NEUOvV TIME DELAY 2','1-8160','0','Cycles'
463,'59N'='NEUOvV INPUTS 2','','None',''
464,'59N'='NEUOvV OUTPUTS 2','','None',''
465,'59N'='NEUOvV EXTENDED INPUTS 2','','None',''
466,'59N'='NEUOvV EXTENDED OUTPUTS 2','','None',''
467,'59N'='NEUOvV 20 HZ INJECTION MODE','ENABLED/DISABLED','DISABLED',''
468,'59N'='NEUOvV ZONE NUMBER 3','1/2/3','3',''
469,'59N'='NEUOvV ZONE CHECK 3','ENABLED/DISABLED','Enabled',''
470,'59N'='NEUOvV PICKUP 3','50-1800','0.000','Volts'
471,'59N'='NEUOvV TIME DELAY 3','1-8160','0','Cycles'
472,'59N'='NEUOvV INPUTS 3','','None',''
473,'59N'='NEUOvV OUTPUTS 3','','None',''
474,'59N'='NEUOvV EXTENDED INPUTS 3','','None',''
475,'59N'='NEUOvV EXTENDED OUTPUTS 3','','None',''
476,'59N'='NEUOvV 20 HZ INJECTION MODE','ENABLED/DISABLED','ENABLED',''
475,'59X'='MPOvV ZONE NUMBER 1','1/2/3','1',''
476,'59X'='MPOvV ZONE CHECK 1','ENABLED/DISABLED','Disabled',''
477,'59X'='MPOvV PICKUP 1','5-180','5.000','Volts'
478,'59X'='MPOvV TIME DELAY 1','1-8160','0','Cycles'
479,'59X'='MPOvV INPUTS 1','','None',''
480,'59X'='MPOvV OUTPUTS 1','','None',''
481,'59X'='MPOvV EXTENDED INPUTS 1','','None',''
482,'59X'='MPOvV EXTENDED OUTPUTS 1','','None',''
483,'59X'='MPOvV ZONE NUMBER 2','1/2/3','2',''
484,'59X'='MPOvV ZONE CHECK 2','ENABLED/DISABLED','Disabled',''
485,'59X'='MPOvV PICKUP 2','5-180','180.000','Volts'
486,'59X'='MPOvV TIME DELAY 2','1-8160','32767','Cycles'
487,'59X'='MPOvV INPUTS 2','','None',''
488,'59X'='MPOvV OUTPUTS 2','','None',''
489,'59X'='MPOvV EXTENDED INPUTS 2','','None',''
490,'59X'='MPOvV EXTENDED OUTPUTS 2','','None',''
491,'60FL'='VTFULOS ZONE NUMBER','','1',''
492,'60FL'='VTFULOS ZONE CHECK','ENBALED/DISABLED','Enabled',''
493,'60FL'='VTFULOS TIME DELAY','1-8160','120','Cycles'
494,'60FL'='3 PHASE FUSE LOSS DETECTION','ENABLED/DISABLED','DISABLED',''
495,'60FL'='VTFULOS INPUTS','','None',''
496,'60FL'='VTFULOS OUTPUTS','','None',''
497,'60FL'='VTFULOS EXTENDED INPUTS','','None',''
498,'60FL'='VTFULOS EXTENDED OUTPUTS','','None',''
499,'60FL'='VTFULOS INPUT INITIATE','','"1,3,6"',''
500,'60FL'='VTFULOS INPUT INITIATE EXTENDED','','"7,14"',''
)";
  // The lines are joined with a newline after the last one too, matching the end of the raw
  // string. Comparing one long string checks order, extra lines and missing lines together, and a
  // failure prints as a line-by-line difference.
  std::string got;
  for (const std::string& l : our_lines(export_image(img))) got += l + "\n";
  EXPECT_EQ(got, expected);
}

// One exported line checked against a few stored words. The pokes go onto quiet_image(), so each
// case states every nonzero settings word it depends on in these records.
struct LineCase {
  const char* what;
  std::vector<Poke> pokes;
  // True selects the 5 A ranges and false the 1 A ranges, through header byte 516.
  bool ct5;
  const char* key;
  const char* number;
  const char* line;  // the whole expected line
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.what; }

class ExportedLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ExportedLine, FromStoredBytes) {
  const LineCase& c = GetParam();
  gen::Image img = quiet_image();
  // Written in both cases because quiet_image() leaves the byte at 1; a 1 A case needs it put back
  // to 0.
  img.header.bytes[516] = c.ct5 ? 1 : 0;
  for (const Poke& p : c.pokes) poke(img, p);
  // If the exporter leaves the line out, line_at() returns an empty string and the case fails.
  // That is why a case about the 51N time dial must also poke a curve code from 1 to 11.
  EXPECT_EQ(line_at(export_image(img), c.key, c.number), c.line);
}

// The 51N dial range follows the curve family: 50-1100 for codes 1 to 4, 5-110 for 5 to 8 and
// 50-1500 for 9 to 11, at either CT rating. Words are signed, so pickup 0xFFFF is -1 and prints as
// -0.010. In 59, element 1 reads bit 0, element 2 bit 1 and element 3 bit 2, each from its own
// record: word 6 has bit 0 clear, so element 1 shows phase voltage. In the 60FL initiate word,
// 0xC0FF sets no bit from 8 to 13 and therefore gives None.
INSTANTIATE_TEST_SUITE_P(
    Catalogue51nTo60fl, ExportedLine,
    ::testing::Values(
        // Pickups: the 1 A range with CT 2ND RATING zero; the value is unchanged.
        LineCase{"51N pickup -1 at 1 A", {{33, 10, 0xFFFF}}, false, "51N", "390",
                 "390,'51N'='INV.TIME NEUOV PICKUP','1-240','-0.010','Amps'"},
        LineCase{"51V pickup at 1 A", {{34, 10, 1200}}, false, "51V", "399",
                 "399,'51V'='INV.TIME PHSOV PICKUP','10-240','12.000','Amps'"},
        LineCase{"51N pickup 0x8000", {{33, 10, 0x8000}}, true, "51N", "390",
                 "390,'51N'='INV.TIME NEUOV PICKUP','25-1200','-327.680','Amps'"},
        // 51N time-dial range by curve family; the 1 A flag does not change it.
        LineCase{"51N dial, curve 7", {{33, 12, 7}, {33, 14, 50}}, true, "51N", "391",
                 "391,'51N'='INV.TIME NEUOV TIME DIAL','5-110','0.500',''"},
        LineCase{"51N dial, curve 1, 1 A", {{33, 12, 1}, {33, 14, 50}}, false, "51N", "391",
                 "391,'51N'='INV.TIME NEUOV TIME DIAL','50-1100','0.500',''"},
        LineCase{"51N dial, curve 4", {{33, 12, 4}, {33, 14, 1100}}, true, "51N", "391",
                 "391,'51N'='INV.TIME NEUOV TIME DIAL','50-1100','11.000',''"},
        LineCase{"51N dial, curve 5, 1 A", {{33, 12, 5}, {33, 14, 5}}, false, "51N", "391",
                 "391,'51N'='INV.TIME NEUOV TIME DIAL','5-110','0.050',''"},
        LineCase{"51N dial, curve 8", {{33, 12, 8}, {33, 14, 110}}, true, "51N", "391",
                 "391,'51N'='INV.TIME NEUOV TIME DIAL','5-110','1.100',''"},
        LineCase{"51N dial, curve 9", {{33, 12, 9}, {33, 14, 1500}}, true, "51N", "391",
                 "391,'51N'='INV.TIME NEUOV TIME DIAL','50-1500','15.000',''"},
        LineCase{"51N dial, curve 11", {{33, 12, 11}, {33, 14, 0x8000}}, true, "51N", "391",
                 "391,'51N'='INV.TIME NEUOV TIME DIAL','50-1500','-327.680',''"},
        LineCase{"51N curve 1", {{33, 12, 1}}, true, "51N", "392",
                 "392,'51N'='INV.TIME NEUOV CHARACTERISTIC CURVE','1-11','Zamo Definite Time',''"},
        LineCase{"51N curve 11", {{33, 12, 11}}, true, "51N", "392",
                 "392,'51N'='INV.TIME NEUOV CHARACTERISTIC CURVE','1-11','IEEE Extremely Inverse',''"},
        // 51V: one time-dial range, written whatever the curve code.
        LineCase{"51V dial, curve 7", {{34, 12, 7}, {34, 14, 50}}, true, "51V", "400",
                 "400,'51V'='TIME DIAL','50-1100','0.500',''"},
        LineCase{"51V dial, curve 0", {{34, 12, 0}, {34, 14, 1100}}, true, "51V", "400",
                 "400,'51V'='TIME DIAL','50-1100','11.000',''"},
        LineCase{"51V curve 6", {{34, 12, 6}}, true, "51V", "401",
                 "401,'51V'='INV.TIME PHSOV CHARACTERISTIC CURVE','1-11','IECVI',''"},
        LineCase{"51V voltage control -1", {{34, 16, 0xFFFF}}, true, "51V", "402",
                 "402,'51V'='INV.TIME PHSOV VOLTAGE CONTROL','5-180','-1','Volts'"},
        LineCase{"51V mode 1", {{34, 18, 1}}, true, "51V", "403",
                 "403,'51V'='INV.TIME PHSOV VOLTAGECONTROL/RESTRAINT','VOLTAGE CONTROL/RESTRAINT/DISABLED','DISABLED',''"},
        LineCase{"51V mode 2", {{34, 18, 2}}, true, "51V", "403",
                 "403,'51V'='INV.TIME PHSOV VOLTAGECONTROL/RESTRAINT','VOLTAGE CONTROL/RESTRAINT/DISABLED','VOLTAGE CONTROL',''"},
        // 59: each element reads its own bit of its own record's word.
        LineCase{"59 #1, word 6", {{35, 14, 0x0006}}, true, "59", "416", "416,'59'=' 1','','PHSOvV PHASE VOLTAGE',''"},
        LineCase{"59 #1, word 0xFFFF", {{35, 14, 0xFFFF}}, true, "59", "416",
                 "416,'59'=' 1','','PHSOvV POSITIVE SEQUENCE VOLTAGE',''"},
        LineCase{"59 #2, its own record", {{36, 14, 0x0002}}, true, "59", "428",
                 "428,'59'=' 2','','PHSOvV POSITIVE SEQUENCE VOLTAGE',''"},
        LineCase{"59 #2, bit 1 in another record", {{35, 14, 0x0002}, {37, 14, 0x0002}}, true, "59", "428",
                 "428,'59'=' 2','','PHSOvV PHASE VOLTAGE',''"},
        LineCase{"59 #3, word 3", {{37, 14, 0x0003}}, true, "59", "440", "440,'59'=' 3','','PHSOvV PHASE VOLTAGE',''"},
        LineCase{"59 #3, word 4", {{37, 14, 0x0004}}, true, "59", "440",
                 "440,'59'=' 3','','PHSOvV POSITIVE SEQUENCE VOLTAGE',''"},
        LineCase{"59 #3 pickup 0x8000", {{37, 10, 0x8000}}, true, "59", "432",
                 "432,'59'='PHSOvV PICKUP 3','5-180','-32768','Volts'"},
        // Flags count as set for any nonzero word.
        LineCase{"59D line side 0x8000", {{59, 14, 0x8000}}, true, "59D", "444", "444,'59D'='LINE SIDE VOLTAGE','','VX',''"},
        LineCase{"59D pickup -5", {{59, 10, 0xFFFB}}, true, "59D", "442",
                 "442,'59D'='THVDIFFR PICKUP OVERCURRENT','1-50','-0.500','Cycles'"},
        LineCase{"59N #2 injection 0x0100", {{39, 14, 0x0100}}, true, "59N", "467",
                 "467,'59N'='NEUOvV 20 HZ INJECTION MODE','ENABLED/DISABLED','ENABLED',''"},
        LineCase{"59N #3 pickup -1", {{40, 10, 0xFFFF}}, true, "59N", "470",
                 "470,'59N'='NEUOvV PICKUP 3','50-1800','-0.100','Volts'"},
        LineCase{"59X #2 pickup 1", {{70, 10, 1}}, true, "59X", "485", "485,'59X'='MPOvV PICKUP 2','5-180','0.100','Volts'"},
        LineCase{"60FL fuse loss 0x8000", {{41, 14, 0x8000}}, true, "60FL", "494",
                 "494,'60FL'='3 PHASE FUSE LOSS DETECTION','ENABLED/DISABLED','ENABLED',''"},
        // 60FL initiate: only bits 8 to 13 count.
        LineCase{"60FL initiate low byte", {{41, 12, 0xC0FF}}, true, "60FL", "499",
                 "499,'60FL'='VTFULOS INPUT INITIATE','','None',''"},
        LineCase{"60FL initiate all", {{41, 12, 0x3F00}}, true, "60FL", "499",
                 "499,'60FL'='VTFULOS INPUT INITIATE','','\"1,2,3,4,5,6\"',''"},
        LineCase{"60FL time delay at 10, not 12", {{41, 10, 7}, {41, 12, 9}}, true, "60FL", "493",
                 "493,'60FL'='VTFULOS TIME DELAY','1-8160','7','Cycles'"}),
    [](const ::testing::TestParamInfo<LineCase>& i) {
      std::string n;
      // GoogleTest accepts only letters, digits and underscores in a case name, and names must be
      // unique within the suite. "51N pickup -1 at 1 A" becomes 51N_pickup__1_at_1_A, so two
      // descriptions that differ only in punctuation would clash. The cast matters because
      // isalnum() is undefined for negative char values.
      for (const char* p = i.param.what; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return n;
    });

// Which lines a file carries, by form and by the codes that select lines.
struct ShapeCase {
  const char* what;
  Form form;
  // Applied after the codes that bring out the whole list, so a case only has to name what it
  // changes.
  std::vector<Poke> pokes;
  std::vector<std::string> missing;  // "key:number" left out of the full list of the form
};

// Turns plain numbers into the "key:number" form that numbering() returns, so that both sides can
// be compared as vectors of strings.
std::vector<std::string> numbers(std::string_view key, std::initializer_list<int> list) {
  std::vector<std::string> out;
  for (int n : list) out.push_back(std::string(key) + ":" + std::to_string(n));
  return out;
}

// The full line list of each form, provided both curve codes and the 51V mode are valid. It is
// written out by hand rather than taken from the catalogue, so a mistake in the catalogue cannot
// also change the expectation.
std::vector<std::string> full_numbering(Form form) {
  std::vector<std::vector<std::string>> parts;
  if (form == Form::E) {
    // 108 lines: 9, 11, 27, 8, 27, 16 and 10 by group. The numbers missing inside a group, such as
    // 417, 418, 438 and 439 in 59, are gaps in the exported text as well.
    parts = {numbers("51N", {388, 389, 390, 391, 392, 393, 394, 395, 396}),
             numbers("51V", {397, 398, 399, 400, 401, 402, 403, 404, 405, 406, 407}),
             numbers("59", {408, 409, 410, 411, 412, 413, 414, 415, 416, 419, 420, 421, 422, 423, 424, 425, 426, 428,
                            430, 431, 432, 433, 434, 435, 436, 437, 440}),
             numbers("59D", {441, 442, 443, 444, 446, 447, 448, 449}),
             numbers("59N", {450, 451, 452, 453, 454, 455, 456, 457, 458, 459, 460, 461, 462, 463, 464, 465, 466, 467,
                             468, 469, 470, 471, 472, 473, 474, 475, 476}),
             numbers("59X", {475, 476, 477, 478, 479, 480, 481, 482, 483, 484, 485, 486, 487, 488, 489, 490}),
             numbers("60FL", {491, 492, 493, 494, 495, 496, 497, 498, 499, 500})};
  } else {
    // 83 lines, the form E list without its 25 extended input and output lines. The remaining
    // lines keep their numbers, so 51N stops at 394 and 51V still starts at 397.
    parts = {numbers("51N", {388, 389, 390, 391, 392, 393, 394}),
             numbers("51V", {397, 398, 399, 400, 401, 402, 403, 404, 405}),
             numbers("59", {408, 409, 410, 411, 412, 413, 416, 419, 420, 421, 422, 423, 424, 428, 430, 431, 432, 433,
                            434, 435, 440}),
             numbers("59D", {441, 442, 443, 444, 446, 447}),
             numbers("59N", {450, 451, 452, 453, 454, 455, 458, 459, 460, 461, 462, 463, 464, 467, 468, 469, 470, 471,
                             472, 473, 476}),
             numbers("59X", {475, 476, 477, 478, 479, 480, 483, 484, 485, 486, 487, 488}),
             numbers("60FL", {491, 492, 493, 494, 495, 496, 499})};
  }
  std::vector<std::string> all;
  // The groups are joined in the order they have in the text. The result is compared element by
  // element, so 59N with its 475 and 476 has to come before 59X.
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.what; }

class LineSet : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(LineSet, SettingNumbersInOrder) {
  const ShapeCase& c = GetParam();
  // The records keep their generated contents here, unlike in the single-line tests, so the set of
  // lines is checked with other settings filled in.
  gen::Image img = image(c.form, c.form == Form::E ? "0001" : "0000");
  // Codes that write every line, then the case's changes.
  for (const Poke& p : std::vector<Poke>{{33, 12, 3}, {34, 12, 10}, {34, 18, 2}}) poke(img, p);
  // Has to follow the pokes above, because both write the same words; in the other order the valid
  // codes would overwrite the case.
  for (const Poke& p : c.pokes) poke(img, p);
  std::vector<std::string> want;
  for (const std::string& n : full_numbering(c.form)) {
    if (std::find(c.missing.begin(), c.missing.end(), n) == c.missing.end()) want.push_back(n);
  }
  // Comparing the complete vectors catches a line too many, a repeated line and a wrong order, not
  // just a missing line.
  EXPECT_EQ(numbering(export_image(img)), want);
}

// An invalid 51N curve code drops both the dial and the curve line, since the dial range depends
// on the curve. An invalid 51V code drops only the curve name, and its time dial stays. The whole
// signed word is tested: 0x0101 and 0x8001 have a low byte of 1 but are still outside 1 to 11, and
// 0x0102 is not mode 2.
INSTANTIATE_TEST_SUITE_P(
    Catalogue51nTo60fl, LineSet,
    ::testing::Values(
        ShapeCase{"form_E", Form::E, {}, {}}, ShapeCase{"form_A", Form::A, {}, {}},
        ShapeCase{"curve_51N_0", Form::E, {{33, 12, 0}}, {"51N:391", "51N:392"}},
        ShapeCase{"curve_51N_12", Form::E, {{33, 12, 12}}, {"51N:391", "51N:392"}},
        ShapeCase{"curve_51N_minus1", Form::A, {{33, 12, 0xFFFF}}, {"51N:391", "51N:392"}},
        ShapeCase{"curve_51N_0x0101", Form::E, {{33, 12, 0x0101}}, {"51N:391", "51N:392"}},
        ShapeCase{"curve_51V_0", Form::E, {{34, 12, 0}}, {"51V:401"}},
        ShapeCase{"curve_51V_12", Form::A, {{34, 12, 12}}, {"51V:401"}},
        ShapeCase{"curve_51V_0x8001", Form::E, {{34, 12, 0x8001}}, {"51V:401"}},
        ShapeCase{"mode_0", Form::E, {{34, 18, 0}}, {"51V:403"}},
        ShapeCase{"mode_4", Form::E, {{34, 18, 4}}, {"51V:403"}},
        ShapeCase{"mode_minus1", Form::A, {{34, 18, 0xFFFF}}, {"51V:403"}},
        ShapeCase{"mode_0x0102", Form::E, {{34, 18, 0x0102}}, {"51V:403"}},
        ShapeCase{"all_codes_out", Form::E, {{33, 12, 0}, {34, 12, 0}, {34, 18, 0}},
                  {"51N:391", "51N:392", "51V:401", "51V:403"}}),
    [](const ::testing::TestParamInfo<ShapeCase>& i) { return std::string(i.param.what); });

TEST(Catalogue51nTo60fl, LineCountsByForm) {
  gen::Image e = image(Form::E, "0001");
  gen::Image a = image(Form::A, "0000");
  // The loop goes over pointers so that the pokes reach e and a themselves and not copies of them.
  for (gen::Image* img : {&e, &a}) {
    for (const Poke& p : std::vector<Poke>{{33, 12, 3}, {34, 12, 10}, {34, 18, 2}}) poke(*img, p);
  }
  // Plain totals, kept apart from full_numbering(), so a line dropped by accident from both that
  // list and the exporter would still show up here.
  EXPECT_EQ(our_lines(export_image(e)).size(), 108U);
  EXPECT_EQ(our_lines(export_image(a)).size(), 83U);
}

// ---------------------------------------------------------------------------
// Import

// A text of a realistic form E file with every line of these groups.
std::string full_text() {
  gen::Image img = image();
  for (const Poke& p : std::vector<Poke>{{33, 12, 3}, {34, 12, 10}, {34, 18, 2}}) poke(img, p);
  return export_image(img);
}

// One edited value and the word it must leave in the file at the given record and offset.
struct ReadCase {
  const char* key;
  const char* number;
  const char* value;  // the value field's text, without its apostrophes
  int record;
  int off;
  // Negative numbers are written here as 16-bit two's complement: -1 is 0xFFFF and -230 is 0xFF1A.
  uint16_t word;
};

// This suite has no name generator, so its cases are only numbered. This text is what tells one
// from another in a failure report.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.key << " " << c.number << " '" << c.value << "'"; }

class ImportedValue : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ImportedValue, StoredWord) {
  const ReadCase& c = GetParam();
  // Only one line differs from a text the exporter wrote, so a failed import or a wrong word comes
  // from the edited value.
  const std::string dat = import_ok(with_value_numbered(full_text(), c.key, c.number, c.value));
  EXPECT_EQ(word_at(dat, c.record, c.off), c.word) << c.key << " " << c.number << " '" << c.value << "'";
}

// Scaled numbers have to be converted exactly. For "-2.300" the word is -230, but 2.3 times 100 in
// double arithmetic falls just short of 230, so cutting off the fraction would store -229. The
// smallest words are covered at each scale: -327.680 in hundredths, -3276.800 in tenths and -32768
// unscaled all become 0x8000. In the lists, "7,14" in the extended initiate field sets bits 0 and
// 7, which is 0x0081.
INSTANTIATE_TEST_SUITE_P(
    Catalogue51nTo60fl, ImportedValue,
    ::testing::Values(
        // Curve names, letter case and blanks at either end not counted.
        ReadCase{"51N", "392", "Zamo Definite Time", 33, 12, 1}, ReadCase{"51N", "392", "Zamo Inverse", 33, 12, 2},
        ReadCase{"51N", "392", "Zamo Very Inverse", 33, 12, 3}, ReadCase{"51N", "392", "Zamo Extremely Inverse", 33, 12, 4},
        ReadCase{"51N", "392", "IECI", 33, 12, 5}, ReadCase{"51N", "392", "IECVI", 33, 12, 6},
        ReadCase{"51N", "392", "IECEI", 33, 12, 7}, ReadCase{"51N", "392", "IECLTI", 33, 12, 8},
        ReadCase{"51N", "392", "IEEE Moderately Inv.", 33, 12, 9}, ReadCase{"51N", "392", "IEEE Very Inverse", 33, 12, 10},
        ReadCase{"51N", "392", "IEEE Extremely Inverse", 33, 12, 11}, ReadCase{"51N", "392", "zamo inverse", 33, 12, 2},
        ReadCase{"51N", "392", "IECI ", 33, 12, 5},
        ReadCase{"51V", "401", "Zamo Inverse", 34, 12, 2}, ReadCase{"51V", "401", "IECLTI", 34, 12, 8},
        ReadCase{"51V", "401", "IEEE Extremely Inverse", 34, 12, 11},
        // 51V mode: restraint 3, control 2, disabled 1; empty (a TRELAY text lists the line whatever the code) 0.
        ReadCase{"51V", "403", "VOLTAGE RESTRAINT", 34, 18, 3}, ReadCase{"51V", "403", "VOLTAGE CONTROL", 34, 18, 2},
        ReadCase{"51V", "403", "DISABLED", 34, 18, 1}, ReadCase{"51V", "403", "voltage control", 34, 18, 2},
        ReadCase{"51V", "403", "", 34, 18, 0},
        // Flags.
        ReadCase{"59D", "444", "VX", 59, 14, 1}, ReadCase{"59D", "444", "3VO", 59, 14, 0},
        ReadCase{"59D", "444", "vx", 59, 14, 1}, ReadCase{"59N", "467", "ENABLED", 39, 14, 1},
        ReadCase{"59N", "476", "DISABLED", 40, 14, 0}, ReadCase{"60FL", "494", "ENABLED", 41, 14, 1},
        ReadCase{"60FL", "494", "Enabled", 41, 14, 1},
        // Numbers: signed words, negative scaled values exactly.
        ReadCase{"51N", "390", "2.500", 33, 10, 250}, ReadCase{"51N", "390", "-0.010", 33, 10, 0xFFFF},
        ReadCase{"51N", "391", "-327.680", 33, 14, 0x8000}, ReadCase{"51V", "400", "-2.300", 34, 14, 0xFF1A},
        ReadCase{"51V", "402", "-1", 34, 16, 0xFFFF}, ReadCase{"59", "421", "-32768", 36, 10, 0x8000},
        ReadCase{"59", "433", "8160", 37, 12, 8160}, ReadCase{"59D", "442", "-0.500", 59, 10, 0xFFFB},
        ReadCase{"59N", "461", "-3276.800", 39, 10, 0x8000}, ReadCase{"59X", "477", "-0.100", 69, 10, 0xFFFF},
        ReadCase{"59X", "486", "32767", 70, 12, 0x7FFF}, ReadCase{"60FL", "493", "-7", 41, 10, 0xFFF9},
        // 60FL initiate lists: inputs 1 to 6 into bits 8 to 13; extended into 64.
        ReadCase{"60FL", "499", "\"1,3,6\"", 41, 12, 0x2500}, ReadCase{"60FL", "499", "None", 41, 12, 0},
        ReadCase{"60FL", "500", "\"7,14\"", 41, 64, 0x0081}));

// The 59 voltage-selection lines fill one word that all three records carry.
TEST(Catalogue51nTo60fl, VoltageSelectionWordInAllThreeRecords) {
  const std::string pos = "PHSOvV POSITIVE SEQUENCE VOLTAGE";
  const std::string phase = "PHSOvV PHASE VOLTAGE";
  // The values are for elements 1, 2 and 3 in that order, and the word is what they add up to:
  // element 1 counts 1, element 2 counts 2 and element 3 counts 4.
  struct Case {
    std::array<std::string, 3> values;
    uint16_t word;
  };
  // Positive, phase, positive gives 1 + 4 = 5. The single-bit cases 2 and 4 would expose swapped
  // elements, which 0 and 7 cannot. The last case repeats 5 with lower case letters and a trailing
  // blank, which the importer ignores.
  const std::vector<Case> cases{
      {{pos, phase, pos}, 5},
      {{phase, phase, phase}, 0},
      {{phase, pos, phase}, 2},
      {{pos, pos, pos}, 7},
      {{phase, phase, pos}, 4},
      {{"phsovv positive sequence voltage", "phsovv phase voltage", pos + " "}, 5},
  };
  const std::string text = full_text();
  for (const Case& c : cases) {
    // Each edit starts from the previous result, so the text that is imported carries all three
    // selections at once.
    std::string t = with_value_numbered(text, "59", "416", c.values[0]);
    t = with_value_numbered(t, "59", "428", c.values[1]);
    t = with_value_numbered(t, "59", "440", c.values[2]);
    const std::string dat = import_ok(t);
    // Each record must hold the complete word, not just the bit of its own element. The importer
    // therefore has to collect all three lines before the word for record 35 is final.
    for (int r : {35, 36, 37}) EXPECT_EQ(word_at(dat, r, 14), c.word) << "record " << r << ", word " << c.word;
    // Written back, each element shows its own bit again.
    const std::string again = export_ok(dat);
    // The expected text comes from the bit in the expected word, so the exporter is checked
    // against the importer without relying on how the value was typed in.
    EXPECT_EQ(value_of(line_at(again, "59", "416")), (c.word & 1) ? pos : phase);
    EXPECT_EQ(value_of(line_at(again, "59", "428")), (c.word & 2) ? pos : phase);
    EXPECT_EQ(value_of(line_at(again, "59", "440")), (c.word & 4) ? pos : phase);
  }
}

// Lines written only for valid codes may be missing: their fields stay 0 and
// every other byte is as with the line present.
TEST(Catalogue51nTo60fl, MissingConditionalLinesReadAsZero) {
  // The lines to remove and the words that must then read zero. Removing the 51N curve line alone
  // leaves the stored dial in place, and removing the dial alone leaves the code, so the importer
  // treats the two lines independently.
  struct Case {
    std::set<std::string> gone;
    std::vector<std::pair<int, int>> zero;  // record, offset
  };
  const std::vector<Case> cases{
      {{"51N:391", "51N:392"}, {{33, 12}, {33, 14}}},
      {{"51N:391"}, {{33, 14}}},
      {{"51N:392"}, {{33, 12}}},
      {{"51V:401"}, {{34, 12}}},
      {{"51V:403"}, {{34, 18}}},
      {{"51N:391", "51N:392", "51V:401", "51V:403"}, {{33, 12}, {33, 14}, {34, 12}, {34, 18}}},
  };
  gen::Image img = image();
  // All four words get nonzero values, including 700 for the 51N dial. A word that was zero from
  // the start would prove nothing about the missing line.
  for (const Poke& p : std::vector<Poke>{{33, 12, 3}, {33, 14, 700}, {34, 12, 10}, {34, 18, 2}}) poke(img, p);
  const std::string text = export_image(img);
  // The reference is the import of the complete text, not the image itself. Bytes that the text
  // cannot carry then have the same value on both sides of the comparison.
  const std::string whole = import_ok(text);
  for (const Case& c : cases) {
    // Uses import_text() directly so that a refused import is reported together with the
    // importer's own message.
    ImportResult r = import_text(without(text, c.gone));
    ASSERT_TRUE(r.ok) << r.error;
    std::string want = whole;
    for (auto [rec, off] : c.zero) {
      // Position of the word in the file: past the header, then whole records, then the offset in
      // the record. The form E record size is right here because image() makes form E by default.
      const size_t at = kHeaderSize + static_cast<size_t>(rec) * kRecordSizeE + static_cast<size_t>(off);
      // Guards the test itself: if the reference already held zero at this place, the comparison
      // below could pass without showing anything.
      ASSERT_NE(get16(reinterpret_cast<const uint8_t*>(want.data()) + at), 0) << rec << ":" << off;
      want[at] = want[at + 1] = 0;
    }
    // The checksum covers the bytes just cleared, so it is worked out again after the last of
    // them. Otherwise the files would differ in that byte even with correct fields.
    want[kChecksumOffset] = static_cast<char>(checksum_of(want));
    EXPECT_EQ(r.settings_file, want) << *c.gone.begin();
  }
}

// Lines written always are expected: a missing one stops the import.
TEST(Catalogue51nTo60fl, MissingLineIsAnError) {
  // The line to leave out and the part of the error that names the expected label and the label
  // met instead.
  struct Case {
    const char* gone;
    const char* message;
  };
  const std::vector<Case> cases{
      {"59:416", "expected \" 1\", found \"PHSOvV ZONE NUMBER 2\""},
      {"51V:400", "expected \"TIME DIAL\", found \"INV.TIME PHSOV CHARACTERISTIC CURVE\""},
      {"59D:444", "expected \"LINE SIDE VOLTAGE\", found \"THVDIFFR INPUTS\""},
      {"59N:458", "expected \"NEUOvV 20 HZ INJECTION MODE\", found \"NEUOvV ZONE NUMBER 2\""},
      {"60FL:499", "expected \"VTFULOS INPUT INITIATE\", found \"VTFULOS INPUT INITIATE EXTENDED\""},
  };
  const std::string text = full_text();
  for (const Case& c : cases) {
    ImportResult r = import_text(without(text, {c.gone}));
    EXPECT_FALSE(r.ok) << c.gone;
    // Looks for the message as a part of the error, so text around it, such as a position, may
    // change without breaking the test.
    EXPECT_NE(r.error.find(c.message), std::string::npos) << c.gone << ": " << r.error;
  }
}

// ---------------------------------------------------------------------------
// Round trip over generated files

struct TripCase {
  Form form;
  const char* ext;
  gen::Values values;
  uint64_t seed;
};

void PrintTo(const TripCase& c, std::ostream* os) { *os << (c.form == Form::E ? "E " : "A ") << c.ext << " seed " << c.seed; }

class RoundTrip : public ::testing::TestWithParam<TripCase> {};

TEST_P(RoundTrip, FieldsAndTextComeBack) {
  const TripCase& c = GetParam();
  gen::Options o;
  o.seed = c.seed;
  o.form = c.form;
  o.extioflag = c.ext;
  o.values = c.values;
  // The file goes to text and back, and everything below compares the original dat with back.
  const std::string dat = gen::make_settings_file(o);
  const std::string text = export_ok(dat);
  const std::string back = import_ok(text);
  // An assertion rather than an expectation, because the loops below index both files with the
  // same positions and would read past the end of a shorter one.
  ASSERT_EQ(back.size(), dat.size());

  // The exact bits of these records; a line the file does not carry (a time
  // dial beside a curve code outside 1 to 11) gives nothing back.
  std::vector<uint8_t> mask = exact_mask(c.form, c.ext);
  // Record positions depend on the form. A fixed size would compare the wrong bytes for one of the
  // two forms.
  const size_t rs = record_size(c.form);
  const auto* bytes = reinterpret_cast<const uint8_t*>(dat.data());
  // Goes through the catalogue to find lines that depend on a curve code, so the offsets are not
  // repeated here. It covers the groups of the whole catalogue, though only kRecords are compared
  // afterwards.
  for (const cat::Group& g : cat::export_groups()) {
    for (int k = 0; k < g.count; ++k) {
      // A group with several elements uses consecutive records, so element k is found at
      // first_record + k.
      const size_t rec = kHeaderSize + static_cast<size_t>(g.first_record + k) * rs;
      for (const cat::Line& l : g.lines) {
        // A field in the header has no place in the record, so adding its offset to the start of
        // the record would clear the wrong mask bytes.
        if (l.cond != cat::Cond::CurveOk || l.f.header) continue;
        // The code is taken from the original file, since that is what decided whether the line
        // was written. It is read as signed, so 0xFFFF is -1 and counts as outside the range.
        const auto code = static_cast<int16_t>(get16(bytes + rec + l.f2.off));
        // Both bytes of the word leave the comparison. With a 51N code of 12, for example, the
        // dial at offsets 14 and 15 is not written and cannot come back.
        if (code < 1 || code > 11) mask[rec + l.f.off] = mask[rec + l.f.off + 1] = 0;
      }
    }
  }
  int checked = 0;
  for (int r : kRecords) {
    for (size_t off = 0; off < rs; ++off) {
      const size_t at = kHeaderSize + static_cast<size_t>(r) * rs + off;
      // Counts the bytes that take part in the comparison. If the mask were empty by mistake,
      // every comparison below would hold trivially, and this count would reveal it.
      checked += mask[at] != 0;
      // The mask works bit by bit, so a byte that the text carries only in part is compared in
      // just those bits.
      EXPECT_EQ(static_cast<uint8_t>(back[at]) & mask[at], static_cast<uint8_t>(dat[at]) & mask[at])
          << "record " << r << " offset " << off;
    }
  }
  EXPECT_GT(checked, 60);  // the mask does cover these records

  // Written again, these groups' lines are the same, line for line.
  EXPECT_EQ(our_lines(export_ok(back)), our_lines(text));
}

// 72 cases: four shapes, three kinds of values and six seeds.
std::vector<TripCase> trip_cases() {
  std::vector<TripCase> v;
  // Both forms are paired with both extension flags, including form A with "0001", so the result
  // is checked for each combination and not just the usual pairs.
  const std::pair<Form, const char*> shapes[] = {{Form::E, "0001"}, {Form::E, "0000"}, {Form::A, "0000"}, {Form::A, "0001"}};
  for (auto [form, ext] : shapes) {
    for (gen::Values values : {gen::Values::Random, gen::Values::Edge, gen::Values::Realistic}) {
      for (uint64_t seed = 1; seed <= 6; ++seed) v.push_back({form, ext, values, seed});
    }
  }
  return v;
}

std::string trip_name(const ::testing::TestParamInfo<TripCase>& i) {
  // Indexed by the numeric value of gen::Values, so the order here has to follow that enumeration.
  // A new kind of values needs an entry here before it is used in trip_cases().
  static constexpr std::array<const char*, 3> kValues{"Random", "Edge", "Realistic"};
  // All four fields go into the name, as in E0001_Random_1, which keeps the names unique as
  // GoogleTest requires.
  return std::string(i.param.form == Form::E ? "E" : "A") + i.param.ext + "_" +
         kValues[static_cast<size_t>(i.param.values)] + "_" + std::to_string(i.param.seed);
}

INSTANTIATE_TEST_SUITE_P(Catalogue51nTo60fl, RoundTrip, ::testing::ValuesIn(trip_cases()), trip_name);

}  // namespace
}  // namespace setxfer::test
