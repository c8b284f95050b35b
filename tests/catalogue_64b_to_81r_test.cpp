// The 64B, 64F, 64S, 67NDT, 67NIT, 78, 81, 81A and 81R lines: what a stored
// field writes, which lines a file carries, how the importer reads them back,
// and that generated files survive export and import.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "export/export.h"
#include "formats/settings_file.h"
#include "formats/text_layout.h"
#include "gen/generator.h"
#include "import/import.h"
#include "support/catalogue_support.h"
#include "support/support.h"

namespace setxfer::test {
namespace {

// Record numbers.
constexpr int k64B = 42, k64F1 = 43, k64F2 = 44, k64S = 45, k78 = 46, k81n1 = 47, k81R1 = 51, k67NDT = 60,
              k67NIT = 61, k81A1 = 62;

// The keys stand without quotes, as key_of returns them. The transparent comparator std::less<>
// lets count() take a string_view without building a std::string for the lookup.
const std::set<std::string, std::less<>> kKeys{"64B", "64F", "64S", "67NDT", "67NIT", "78", "81", "81A", "81R"};

// A realistic file with a 5 A CT, a valid curve and polarizing code, then
// the pokes.
std::string settings_with(const std::vector<Poke>& pokes, Form form = Form::E) {
  gen::Image img = generated_image(form, "0001", 11);
  poke(img, {{kHeader, 516, 1, 1}, {k67NIT, 14, 2, 5}, {k67NIT, 20, 2, 2}});
  poke(img, pokes);
  return file_of(img);
}

// The lines of these groups, in text order.
std::vector<std::string> own_lines(std::string_view text) { return lines_keyed(text, kKeys); }

// ---------------------------------------------------------------------------
// Export: stored field -> line.

struct ExportCase {
  const char* what;
  // Applied on top of the base values of settings_with; an empty list tests that base file.
  std::vector<Poke> pokes;
  // The name used to look the line up. It includes the instance number where there is one, since
  // PICKUP 1 and PICKUP 4 are separate lines.
  std::string name;
  std::string line;  // empty: the file carries no line of that name
  // Form E unless a case says otherwise. The form A cases check that the 81A fields at 44 and 48
  // are found in that form too and that its extended lines are absent.
  Form form = Form::E;
};

// Each case builds its own file, exports it and compares one whole line, so the setting number,
// key, name, range text, value and unit are all pinned, including odd spellings such as ENBALED
// and XTENDED.
TEST(Catalogue64bTo81r, StoredFieldsGiveTheseLines) {
  // Scaling shows in the numbers: 64F frequency 0x8000 is -32768 hundredths, written -327.680,
  // while 64S pickup 2400 is in tenths, written 240.000. The CT flag changes the range text and
  // not the scale: 67NDT pickup stays in tenths for 1 A. Extended outputs count from 9, so bits 0
  // and 14 of 0x4001 give 9,23; extended inputs count from 7, so 0x81 gives 7,14. Where a second
  // poke sets a neighbouring field to another value, a read from the wrong offset shows. Bytes 40
  // 7E 05 00 make 0x00057E40, which is 360000.
  const std::vector<ExportCase> cases{
      {"64B pickup: signed integer in mV", {{k64B, 10, 2, 0xFFFF}}, "FGNDPRO. PICKUP",
       "503,'64B'='FGNDPRO. PICKUP','1-480','-1','mV'"},
      {"64B zone check: misspelt range", {{k64B, 6, 2, 0x80}}, "FGNDPRO. ZONE CHECK",
       "502,'64B'='FGNDPRO. ZONE CHECK','ENBALED/DISABLED','Enabled',''"},
      {"64B extended outputs: name without the E", {{k64B, 58, 2, 0x4001}}, "FGNDPRO. XTENDED OUTPUTS",
       "508,'64B'='FGNDPRO. XTENDED OUTPUTS','','\"9,23\"',''"},
      {"64F #2 frequency 1000", {{k64F2, 14, 2, 1000}}, "BRL FREQUENCY 2",
       "522,'64F'='BRL FREQUENCY 2','10-100','10.000','Hertz'"},
      {"64F #1 frequency most negative", {{k64F1, 14, 2, 0x8000}}, "BRL FREQUENCY 1",
       "513,'64F'='BRL FREQUENCY 1','10-100','-327.680','Hertz'"},
      {"64F #2 pickup in kOhms", {{k64F2, 10, 2, 180}}, "BRL PICKUP 2", "520,'64F'='BRL PICKUP 2','5-180','180','kOhms'"},
      {"64F #1 zone number from the record", {{k64F1, 4, 2, 0xFFFF}}, "BRL ZONE NUMBER 1",
       "509,'64F'='BRL ZONE NUMBER 1','1/2','-1',''"},
      {"64S pickup in tenths of mA", {{k64S, 10, 2, 2400}}, "LFINJ PICKUP",
       "529,'64S'='LFINJ PICKUP','20-750','240.000','mA'"},
      {"64S real component: plain integer", {{k64S, 14, 2, static_cast<uint16_t>(-750)}},
       "LFINJ REAL COMPONENT PICKUP", "531,'64S'='LFINJ REAL COMPONENT PICKUP','20-750','-750','Volts'"},
      {"64S inhibit: any nonzero word", {{k64S, 16, 2, 0x8000}}, "LFINJ UNDER VOLTAGE INHIBIT",
       "532,'64S'='LFINJ UNDER VOLTAGE INHIBIT','ENABLED/DISABLED','ENABLED',''"},
      {"64S inhibit: zero", {{k64S, 16, 2, 0}}, "LFINJ UNDER VOLTAGE INHIBIT",
       "532,'64S'='LFINJ UNDER VOLTAGE INHIBIT','ENABLED/DISABLED','DISABLED',''"},
      {"67NDT zone number: fixed text", {{k67NDT, 4, 2, 7}}, "RESDIR.OV ZONE NUMBER",
       "537,'67NDT'='RESDIR.OV ZONE NUMBER','','DEFINITE TIME',''"},
      {"67NDT pickup, 5 A", {{k67NDT, 10, 2, 2400}}, "RESDIR.OV PICKUP",
       "539,'67NDT'='RESDIR.OV PICKUP','5-2400','240.000','Amps'"},
      {"67NDT pickup, 1 A", {{k67NDT, 10, 2, 5}, {kHeader, 516, 1, 0}}, "RESDIR.OV PICKUP",
       "539,'67NDT'='RESDIR.OV PICKUP','1-480','0.500','Amps'"},
      {"67NDT pickup, CT flag 0x80 counts as 5 A", {{k67NDT, 10, 2, 0xFFFF}, {kHeader, 516, 1, 0x80}},
       "RESDIR.OV PICKUP", "539,'67NDT'='RESDIR.OV PICKUP','5-2400','-0.100','Amps'"},
      {"67NDT directional element", {{k67NDT, 14, 2, 1}}, "RESDIR.OV DIRECTIONAL ELEMENT",
       "541,'67NDT'='RESDIR.OV DIRECTIONAL ELEMENT','ENABLED/DISABLED','ENABLED',''"},
      {"67NIT zone number: fixed text", {{k67NIT, 4, 2, 9}}, "RDOV INV.TIME ZONE NUMBER",
       "546,'67NIT'='RDOV INV.TIME ZONE NUMBER','','INVERSE TIME',''"},
      {"67NIT zone check: empty range", {{k67NIT, 6, 2, 0x80}}, "RDOV INV.TIME ZONE CHECK",
       "547,'67NIT'='RDOV INV.TIME ZONE CHECK','','Enabled',''"},
      {"67NIT pickup, 5 A", {{k67NIT, 10, 2, 25}}, "RDOV INV.TIME PICKUP",
       "548,'67NIT'='RDOV INV.TIME PICKUP','25-1200','0.250','Amps'"},
      {"67NIT pickup, 1 A", {{k67NIT, 10, 2, 24000}, {kHeader, 516, 1, 0}}, "RDOV INV.TIME PICKUP",
       "548,'67NIT'='RDOV INV.TIME PICKUP','5-240','240.000','Amps'"},
      {"67NIT time dial", {{k67NIT, 12, 2, 1100}}, "RDOV INV.TIME TIME DIAL",
       "549,'67NIT'='RDOV INV.TIME TIME DIAL','50-1100','11.000',''"},
      {"67NIT curve 1", {{k67NIT, 14, 2, 1}}, "RDOV INV.TIME CHARACTERISTIC CURVE",
       "550,'67NIT'='RDOV INV.TIME CHARACTERISTIC CURVE','1-11','Zamo Definite Time',''"},
      {"67NIT curve 11", {{k67NIT, 14, 2, 11}}, "RDOV INV.TIME CHARACTERISTIC CURVE",
       "550,'67NIT'='RDOV INV.TIME CHARACTERISTIC CURVE','1-11','IEEE Extremely Inverse',''"},
      {"67NIT curve 0: no line", {{k67NIT, 14, 2, 0}}, "RDOV INV.TIME CHARACTERISTIC CURVE", ""},
      {"67NIT curve 12: no line", {{k67NIT, 14, 2, 12}}, "RDOV INV.TIME CHARACTERISTIC CURVE", ""},
      {"67NIT curve -1: no line", {{k67NIT, 14, 2, 0xFFFF}}, "RDOV INV.TIME CHARACTERISTIC CURVE", ""},
      {"67NIT directional element", {{k67NIT, 16, 2, 0x0100}}, "RDOV INV.TIME DIRECTIONAL ELEMENT",
       "551,'67NIT'='RDOV INV.TIME DIRECTIONAL ELEMENT','ENABLED/DISABLED','ENABLED',''"},
      {"67NIT angle", {{k67NIT, 18, 2, 359}}, "RDOV INV.TIME MAXIMUM SENSITIVITY ANGLE",
       "552,'67NIT'='RDOV INV.TIME MAXIMUM SENSITIVITY ANGLE','0-359','359','Degrees'"},
      {"67NIT polarizing 2", {{k67NIT, 20, 2, 2}}, "RDOV INV.TIME POLARIZING QUANTITY",
       "553,'67NIT'='RDOV INV.TIME POLARIZING QUANTITY','VX/VN/3V0','VX',''"},
      {"67NIT polarizing 1", {{k67NIT, 20, 2, 1}}, "RDOV INV.TIME POLARIZING QUANTITY",
       "553,'67NIT'='RDOV INV.TIME POLARIZING QUANTITY','VX/VN/3V0','VN',''"},
      {"67NIT polarizing 0", {{k67NIT, 20, 2, 0}}, "RDOV INV.TIME POLARIZING QUANTITY",
       "553,'67NIT'='RDOV INV.TIME POLARIZING QUANTITY','VX/VN/3V0','3V0(Calculated)',''"},
      {"67NIT polarizing 3: no line", {{k67NIT, 20, 2, 3}}, "RDOV INV.TIME POLARIZING QUANTITY", ""},
      {"67NIT polarizing -1: no line", {{k67NIT, 20, 2, 0xFFFF}}, "RDOV INV.TIME POLARIZING QUANTITY", ""},
      {"67NIT operating current nonzero", {{k67NIT, 22, 2, 0x8000}}, "RDOV INV.TIME OPERATING CURRENT",
       "554,'67NIT'='RDOV INV.TIME OPERATING CURRENT','IN/3IO','IN',''"},
      {"67NIT operating current zero", {{k67NIT, 22, 2, 0}}, "RDOV INV.TIME OPERATING CURRENT",
       "554,'67NIT'='RDOV INV.TIME OPERATING CURRENT','IN/3IO','3IO',''"},
      {"78 circle diameter, 5 A", {{k78, 10, 2, 10000}}, "MHOCHR. CIRCLE DIAMETER",
       "561,'78'='MHOCHR. CIRCLE DIAMETER','1-1000','1000.000','Ohms'"},
      {"78 circle diameter, 1 A", {{k78, 10, 2, 20000}, {kHeader, 516, 1, 0}}, "MHOCHR. CIRCLE DIAMETER",
       "561,'78'='MHOCHR. CIRCLE DIAMETER','5-5000','2000.000','Ohms'"},
      {"78 offset, 5 A", {{k78, 14, 2, static_cast<uint16_t>(-10000)}}, "MHOCHR. OFFSET",
       "562,'78'='MHOCHR. OFFSET','-1000 to 1000','-1000.000','Ohms'"},
      {"78 offset, 1 A", {{k78, 14, 2, 0xFFFF}, {kHeader, 516, 1, 0}}, "MHOCHR. OFFSET",
       "562,'78'='MHOCHR. OFFSET','-5000 to 5000','-0.100','Ohms'"},
      {"78 blinder from offset 18", {{k78, 18, 2, 5000}, {k78, 16, 2, 1}}, "MHOCHR. BLINDER IMPEDANCE",
       "563,'78'='MHOCHR. BLINDER IMPEDANCE','1-500','500.000','Ohms'"},
      {"78 blinder, 1 A", {{k78, 18, 2, 25000}, {kHeader, 516, 1, 0}}, "MHOCHR. BLINDER IMPEDANCE",
       "563,'78'='MHOCHR. BLINDER IMPEDANCE','5-2500','2500.000','Ohms'"},
      {"78 angle from offset 16", {{k78, 16, 2, 900}, {k78, 18, 2, 1}}, "MHOCHR. IMPEDANCE ANGLE",
       "564,'78'='MHOCHR. IMPEDANCE ANGLE','0-90','90.000','Degrees'"},
      {"78 time delay signed", {{k78, 12, 2, 0xFFFF}}, "MHOCHR. TIME DELAY",
       "565,'78'='MHOCHR. TIME DELAY','1-8160','-1','Cycles'"},
      {"78 pole slip counter from 22", {{k78, 22, 2, 20}, {k78, 24, 2, 1}}, "MHOCHR. POLE SLIP COUNTER",
       "566,'78'='MHOCHR. POLE SLIP COUNTER','1-20','20',''"},
      {"78 reset time from 24", {{k78, 24, 2, 8160}, {k78, 22, 2, 1}}, "MHOCHR. POLE SLIP COUNTER RESET TIME",
       "567,'78'='MHOCHR. POLE SLIP COUNTER RESET TIME','1-8160','8160','Cycles'"},
      {"78 trip on exit from 20", {{k78, 20, 2, 1}, {k78, 24, 2, 0}}, "MHOCHR. TRIP ON MHO EXIT",
       "568,'78'='MHOCHR. TRIP ON MHO EXIT','ENABLED/DISABLED','ENABLED',''"},
      {"81 #1 pickup, 5 A", {{k81n1, 10, 2, 6000}}, "Freq. PICKUP 1",
       "575,'81'='Freq. PICKUP 1','5000-6700','60.000','Hz'"},
      {"81 #4 pickup, 1 A", {{k81n1 + 3, 10, 2, 5700}, {kHeader, 516, 1, 0}}, "Freq. PICKUP 4",
       "599,'81'='Freq. PICKUP 4','4000-5700','57.000','Hz'"},
      {"81 #2 time delay unsigned", {{k81n1 + 1, 12, 2, 0xFFFF}}, "Freq. TIME DELAY 2",
       "584,'81'='Freq. TIME DELAY 2','3-65500','65535','Cycles'"},
      {"81A #1 high band, 5 A", {{k81A1, 10, 2, 6030}}, "ACC. HIGH BAND 1",
       "606.500,'81A'='ACC. HIGH BAND 1','5000-6700','60.300','Hz'"},
      {"81A #1 high band, 1 A", {{k81A1, 10, 2, 4000}, {kHeader, 516, 1, 0}}, "ACC. HIGH BAND 1",
       "606.500,'81A'='ACC. HIGH BAND 1','4000-5700','40.000','Hz'"},
      {"81A #1 low band from offset 12", {{k81A1, 12, 2, 5970}, {k81A1, 10, 2, 1}}, "ACC. LOW BAND 1",
       "607.500,'81A'='ACC. LOW BAND 1','5000-6700','59.700','Hz'"},
      {"81A #2 low band from offset 10", {{k81A1 + 1, 10, 2, 5950}, {k81A1 + 1, 12, 2, 1}}, "ACC. LOW BAND 2",
       "616,'81A'='ACC. LOW BAND 2','5000-6700','59.500','Hz'"},
      {"81A #2 low band, 1 A", {{k81A1 + 1, 10, 2, 5700}, {kHeader, 516, 1, 0}}, "ACC. LOW BAND 2",
       "616,'81A'='ACC. LOW BAND 2','4000-5700','57.000','Hz'"},
      {"81A #2 has no high band", {}, "ACC. HIGH BAND 2", ""},
      {"81A #6 low band signed", {{k81A1 + 5, 10, 2, 0xFFFF}}, "ACC. LOW BAND 6",
       "652,'81A'='ACC. LOW BAND 6','5000-6700','-0.010','Hz'"},
      {"81A #1 time delay 360000, byte by byte",
       {{k81A1, 44, 1, 0x40}, {k81A1, 45, 1, 0x7E}, {k81A1, 46, 1, 0x05}, {k81A1, 47, 1, 0x00}}, "ACC. TIME DELAY 1",
       "608,'81A'='ACC. TIME DELAY 1','3-360000','360000','Cycles'"},
      {"81A #6 time delay all ones", {{k81A1 + 5, 44, 4, 0xFFFFFFFF}}, "ACC. TIME DELAY 6",
       "653,'81A'='ACC. TIME DELAY 6','3-360000','4294967295','Cycles'"},
      {"81A #3 status top bit", {{k81A1 + 2, 48, 4, 0x80000000}, {k81A1 + 2, 44, 4, 1}}, "ACC. ACC STATUS 3",
       "627,'81A'='ACC. ACC STATUS 3','0-63','2147483648','Cycles'"},
      {"81A #1 time delay, form A", {{k81A1, 44, 4, 360000}}, "ACC. TIME DELAY 1",
       "608,'81A'='ACC. TIME DELAY 1','3-360000','360000','Cycles'", Form::A},
      {"81A #6 status, form A (last bytes of the record)", {{k81A1 + 5, 48, 4, 0xFEDCBA98}}, "ACC. ACC STATUS 6",
       "654,'81A'='ACC. ACC STATUS 6','0-63','4275878552','Cycles'", Form::A},
      {"81A extended outputs, form A: no line", {}, "ACC. EXTENDED OUTPUTS 1", "", Form::A},
      {"81R #1 pickup", {{k81R1, 10, 2, 2000}}, "RATE FREQ. PICKUP 1",
       "661,'81R'='RATE FREQ. PICKUP 1','10-2000','20.000','Hz/S'"},
      {"81R #2 time delay signed", {{k81R1 + 1, 12, 2, 0xFFFF}}, "RATE FREQ. TIME DELAY 2",
       "671,'81R'='RATE FREQ. TIME DELAY 2','3-8160','-1','Cycles'"},
      {"81R #2 negative-sequence voltage", {{k81R1 + 1, 14, 2, 99}}, "RATE FREQ. NEGATIVE SEQUENCE VOLTAGE 2",
       "672,'81R'='RATE FREQ. NEGATIVE SEQUENCE VOLTAGE 2','0-99','99','Percent'"},
      {"81R #2 extended inputs", {{k81R1 + 1, 60, 2, 0x81}}, "RATE FREQ. EXTENDED INPUTS 2",
       "675,'81R'='RATE FREQ. EXTENDED INPUTS 2','','\"7,14\"',''"},
  };
  for (const ExportCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = export_ok(settings_with(c.pokes, c.form));
    // A left-out line is expected as an empty string, so those cases pass when line_named returns
    // empty for the name.
    EXPECT_EQ(line_named(text, c.name), c.line);
  }
}

// A line left out leaves a gap in the setting numbers; its neighbours stay.
TEST(Catalogue64bTo81r, LeftOutLinesLeaveGaps) {
  // Curve 0 and polarizing code 3 both lie outside the codes that have a text, so two lines of one
  // group are left out at once.
  const std::string text = export_ok(settings_with({{k67NIT, 14, 2, 0}, {k67NIT, 20, 2, 3}}));
  std::vector<std::string> numbers;
  for (const std::string& l : own_lines(text)) {
    if (key_of(l) == "67NIT") numbers.emplace_back(number_of(l));
  }
  // 550 and 553 are missing and nothing after them moves up: 11 of the 13 numbers from 546 to 558
  // remain.
  const std::vector<std::string> expected{"546", "547", "548", "549", "551", "552", "554",
                                          "555", "556", "557", "558"};
  EXPECT_EQ(numbers, expected);
}

// ---------------------------------------------------------------------------
// Which lines a file carries.

std::vector<std::string> expected_numbers(bool form_e) {
  // The numbers are built from the layout rule and not from the exporter's output, as strings,
  // because two of them are fractional.
  std::vector<std::string> v;
  // Both ends are included: run(605, 606) adds two numbers.
  auto run = [&](int from, int to) {
    for (int n = from; n <= to; ++n) v.push_back(std::to_string(n));
  };
  // Element with `plain` lines from `base` and, for form E, two more.
  auto element = [&](int base, int plain) {
    // element(501, 6) gives 501 to 506, and form E adds 507 and 508. Form A leaves those two
    // unused, so the next element starts at 509 in both forms.
    run(base, base + plain - 1);
    if (form_e) run(base + plain, base + plain + 1);
  };
  element(501, 6);                                  // 64B
  // The step between instances is the form E size, 7 + 2 = 9, and is the same for form A. For the
  // 81 elements further down it is 6 + 2 = 8.
  for (int n = 0; n < 2; ++n) element(509 + 9 * n, 7);  // 64F
  element(527, 8);                                  // 64S
  element(537, 7);                                  // 67NDT
  element(546, 11);                                 // 67NIT
  element(559, 12);                                 // 78
  for (int n = 0; n < 4; ++n) element(573 + 8 * n, 6);  // 81
  // 81A #1: two band lines with fractional numbers, none numbered 607.
  run(605, 606);
  // Added by hand, since run makes whole numbers only. They must stand between 606 and 608,
  // because the comparison also checks the order.
  v.push_back("606.500");
  v.push_back("607.500");
  run(608, 611);
  if (form_e) run(612, 613);
  // Starts at n = 1 because #1 was written out above. The bases run from 614 to 650, and the last
  // element ends at 658, just before 81R begins at 659.
  for (int n = 1; n < 6; ++n) element(605 + 9 * n, 7);  // 81A #2 to #6
  for (int n = 0; n < 2; ++n) element(659 + 9 * n, 7);  // 81R
  return v;
}

TEST(Catalogue64bTo81r, LineCountsAndSettingNumbers) {
  struct Want {
    Form form;
    const char* ext;
    size_t count;
  };
  for (const Want& w : {Want{Form::E, "0001", 177}, Want{Form::E, "0000", 177}, Want{Form::A, "0001", 139}}) {
    SCOPED_TRACE(std::string(w.form == Form::E ? "form E " : "form A ") + w.ext);
    gen::Image img = generated_image(w.form, w.ext, 5);
    poke(img, {{k67NIT, 14, 2, 3}, {k67NIT, 20, 2, 1}});
    const std::string text = export_ok(file_of(img));
    const std::vector<std::string> lines = own_lines(text);
    ASSERT_EQ(lines.size(), w.count);

    std::vector<std::string> numbers;
    for (const std::string& l : lines) numbers.emplace_back(number_of(l));
    EXPECT_EQ(numbers, expected_numbers(w.form == Form::E));

    // The groups stand together, in this order, with these line counts.
    std::vector<std::pair<std::string, int>> runs;
    for (const std::string& l : lines) {
      if (runs.empty() || runs.back().first != key_of(l)) runs.emplace_back(std::string(key_of(l)), 0);
      ++runs.back().second;
    }
    const bool e = w.form == Form::E;
    const std::vector<std::pair<std::string, int>> want_runs{
        {"64B", e ? 8 : 6},    {"64F", e ? 18 : 14}, {"64S", e ? 10 : 8}, {"67NDT", e ? 9 : 7},
        {"67NIT", e ? 13 : 11}, {"78", e ? 14 : 12},  {"81", e ? 32 : 24}, {"81A", e ? 55 : 43},
        {"81R", e ? 18 : 14}};
    EXPECT_EQ(runs, want_runs);

    // Names that go with the numbers the spot checks care about.
    auto name_at = [&](std::string_view num) {
      for (const std::string& l : lines) {
        if (number_of(l) == num) return std::string(line_name(l));
      }
      return std::string();
    };
    EXPECT_EQ(name_at("606.500"), "ACC. HIGH BAND 1");
    EXPECT_EQ(name_at("607.500"), "ACC. LOW BAND 1");
    EXPECT_EQ(name_at("616"), "ACC. LOW BAND 2");
    EXPECT_EQ(name_at("563"), "MHOCHR. BLINDER IMPEDANCE");
    EXPECT_EQ(name_at("564"), "MHOCHR. IMPEDANCE ANGLE");
    EXPECT_EQ(name_at("567"), "MHOCHR. POLE SLIP COUNTER RESET TIME");
    EXPECT_EQ(name_at("568"), "MHOCHR. TRIP ON MHO EXIT");
    EXPECT_EQ(name_at("676"), e ? "RATE FREQ. EXTENDED OUTPUTS 2" : "");
  }
}

// ---------------------------------------------------------------------------
// Import: line value -> stored field.

struct ImportCase {
  const char* name;
  // Written without the surrounding quotes, which with_value adds.
  const char* value;
  Poke want;  // record, offset, width and the stored value
};

TEST(Catalogue64bTo81r, LineValuesAreStoredSo) {
  const std::string dat = settings_with({});
  const std::string text = export_ok(dat);
  const std::vector<ImportCase> cases{
      // The two 32-bit fields take -2147483648 to 4294967295, low 32 bits (others are refused).
      {"ACC. TIME DELAY 1", "360000", {k81A1, 44, 4, 360000}},
      {"ACC. TIME DELAY 1", "4294967295", {k81A1, 44, 4, 0xFFFFFFFF}},
      {"ACC. TIME DELAY 1", "-1", {k81A1, 44, 4, 0xFFFFFFFF}},
      {"ACC. TIME DELAY 1", "-2147483648", {k81A1, 44, 4, 0x80000000}},
      {"ACC. ACC STATUS 6", "-1", {k81A1 + 5, 48, 4, 0xFFFFFFFF}},
      {"ACC. ACC STATUS 6", "3000000000", {k81A1 + 5, 48, 4, 3000000000U}},
      // 81 time delay: unsigned word, whole number; 81R: signed word.
      {"Freq. TIME DELAY 3", "65535", {k81n1 + 2, 12, 2, 0xFFFF}},
      {"Freq. TIME DELAY 3", "40000", {k81n1 + 2, 12, 2, 40000}},
      {"RATE FREQ. TIME DELAY 1", "-1", {k81R1, 12, 2, 0xFFFF}},
      {"RATE FREQ. NEGATIVE SEQUENCE VOLTAGE 2", "99", {k81R1 + 1, 14, 2, 99}},
      {"RATE FREQ. PICKUP 2", "-0.010", {k81R1 + 1, 10, 2, 0xFFFF}},
      // Scaled lines come back signed, as written.
      {"BRL FREQUENCY 2", "-0.010", {k64F2, 14, 2, 0xFFFF}},
      {"BRL FREQUENCY 2", "327.670", {k64F2, 14, 2, 0x7FFF}},
      {"BRL FREQUENCY 2", "-327.680", {k64F2, 14, 2, 0x8000}},
      {"LFINJ PICKUP", "-0.100", {k64S, 10, 2, 0xFFFF}},
      {"LFINJ REAL COMPONENT PICKUP", "-750", {k64S, 14, 2, static_cast<uint16_t>(-750)}},
      {"FGNDPRO. PICKUP", "-1", {k64B, 10, 2, 0xFFFF}},
      {"RESDIR.OV PICKUP", "240.000", {k67NDT, 10, 2, 2400}},
      {"RDOV INV.TIME PICKUP", "0.250", {k67NIT, 10, 2, 25}},
      {"RDOV INV.TIME TIME DIAL", "-2.500", {k67NIT, 12, 2, static_cast<uint16_t>(-250)}},
      {"MHOCHR. OFFSET", "-1000.000", {k78, 14, 2, static_cast<uint16_t>(-10000)}},
      {"MHOCHR. BLINDER IMPEDANCE", "250.500", {k78, 18, 2, 2505}},
      {"MHOCHR. IMPEDANCE ANGLE", "45.300", {k78, 16, 2, 453}},
      {"MHOCHR. POLE SLIP COUNTER RESET TIME", "8160", {k78, 24, 2, 8160}},
      {"MHOCHR. POLE SLIP COUNTER", "-3", {k78, 22, 2, static_cast<uint16_t>(-3)}},
      {"ACC. HIGH BAND 1", "60.300", {k81A1, 10, 2, 6030}},
      {"ACC. LOW BAND 1", "59.700", {k81A1, 12, 2, 5970}},
      {"ACC. LOW BAND 2", "59.500", {k81A1 + 1, 10, 2, 5950}},
      {"ACC. LOW BAND 2", "59.500", {k81A1 + 1, 12, 2, 0}},  // offset 12 belongs to #1 only
      // Choices.
      {"LFINJ UNDER VOLTAGE INHIBIT", "ENABLED", {k64S, 16, 2, 1}},
      {"LFINJ UNDER VOLTAGE INHIBIT", "DISABLED", {k64S, 16, 2, 0}},
      {"MHOCHR. TRIP ON MHO EXIT", "ENABLED", {k78, 20, 2, 1}},
      {"RESDIR.OV DIRECTIONAL ELEMENT", "ENABLED", {k67NDT, 14, 2, 1}},
      {"RDOV INV.TIME CHARACTERISTIC CURVE", "IEEE Very Inverse", {k67NIT, 14, 2, 10}},
      {"RDOV INV.TIME CHARACTERISTIC CURVE", "Zamo Inverse", {k67NIT, 14, 2, 2}},
      {"RDOV INV.TIME POLARIZING QUANTITY", "VX", {k67NIT, 20, 2, 2}},
      {"RDOV INV.TIME POLARIZING QUANTITY", "VN", {k67NIT, 20, 2, 1}},
      {"RDOV INV.TIME POLARIZING QUANTITY", "3V0(Calculated)", {k67NIT, 20, 2, 0}},
      {"RDOV INV.TIME POLARIZING QUANTITY", "vx", {k67NIT, 20, 2, 2}},
      {"RDOV INV.TIME OPERATING CURRENT", "IN", {k67NIT, 22, 2, 1}},
      {"RDOV INV.TIME OPERATING CURRENT", "3IO", {k67NIT, 22, 2, 0}},
      // Zone numbers store nothing: the instance numbers are the record table's.
      {"RDOV INV.TIME ZONE NUMBER", "7", {k67NIT, 4, 2, 2}},
      {"RESDIR.OV ZONE NUMBER", "INVERSE TIME", {k67NDT, 4, 2, 1}},
      {"FGNDPRO. ZONE NUMBER", "9", {k64B, 4, 2, 1}},
      {"ACC. ZONE NUMBER 6", "1", {k81A1 + 5, 4, 2, 6}},
  };
  for (const ImportCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " = " + c.value);
    const std::string back = import_ok(with_value_named(text, c.name, c.value));
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(field_at(back, c.want.record, c.want.off, c.want.width), c.want.value);
  }
}

// The curve and polarizing lines are read only where the text carries them;
// absent, their fields are 0 and the rest of the group is read in step.
TEST(Catalogue64bTo81r, AbsentCurveAndPolarizingLinesReadAsZero) {
  const std::string text = export_ok(settings_with({{k67NIT, 18, 2, 123}, {k67NIT, 22, 2, 1}}));
  const std::string curve = "RDOV INV.TIME CHARACTERISTIC CURVE";
  const std::string polar = "RDOV INV.TIME POLARIZING QUANTITY";
  struct Case {
    std::vector<std::string_view> removed;
    uint32_t curve_code, polar_code;
  };
  for (const Case& c : {Case{{}, 5, 2}, Case{{curve}, 0, 2}, Case{{polar}, 5, 0}, Case{{curve, polar}, 0, 0}}) {
    SCOPED_TRACE(testing::PrintToString(c.removed.size()) + " line(s) removed");
    const std::string back = import_ok(without_named(text, c.removed));
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(field_at(back, k67NIT, 14, 2), c.curve_code);
    EXPECT_EQ(field_at(back, k67NIT, 20, 2), c.polar_code);
    EXPECT_EQ(field_at(back, k67NIT, 18, 2), 123U);
    EXPECT_EQ(field_at(back, k67NIT, 22, 2), 1U);
  }
}

// A text whose lines are not the expected ones is refused, naming the line.
TEST(Catalogue64bTo81r, LinesOutOfStepAreRefused) {
  const std::string text = export_ok(settings_with({}));
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  };
  std::string swapped;
  {
    const std::string blinder = line_named(text, "MHOCHR. BLINDER IMPEDANCE");
    const std::string angle = line_named(text, "MHOCHR. IMPEDANCE ANGLE");
    swapped = text;
    const size_t a = swapped.find(blinder);
    swapped.replace(a, blinder.size() + 2 + angle.size(), angle + "\r\n" + blinder);
  }
  const std::vector<Case> cases{
      {"E of XTENDED restored",
       [&] {
         std::string t = text;
         const size_t p = t.find("'FGNDPRO. XTENDED OUTPUTS'");
         t.replace(p, 26, "'FGNDPRO. EXTENDED OUTPUTS'");
         return t;
       }(),
       "expected \"FGNDPRO. XTENDED OUTPUTS\", found \"FGNDPRO. EXTENDED OUTPUTS\""},
      {"81A #1 low band missing", without_named(text, {"ACC. LOW BAND 1"}),
       "expected \"ACC. LOW BAND 1\", found \"ACC. TIME DELAY 1\""},
      {"81A #2 with a high band",
       [&] {
         std::string t = text;
         const size_t p = t.find("'ACC. LOW BAND 2'");
         t.replace(p, 17, "'ACC. HIGH BAND 2'");
         return t;
       }(),
       "expected \"ACC. LOW BAND 2\", found \"ACC. HIGH BAND 2\""},
      {"78 blinder and angle swapped", swapped,
       "expected \"MHOCHR. BLINDER IMPEDANCE\", found \"MHOCHR. IMPEDANCE ANGLE\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ImportResult r = import_own_layout(c.text);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
  }
}

// ---------------------------------------------------------------------------
// Round trip over generated files.

// Records of these groups: 42 to 52 and 60 to 67.
bool own_record(size_t r) { return (r >= 42 && r <= 52) || (r >= 60 && r <= 67); }

TEST(Catalogue64bTo81r, GeneratedFilesComeBack) {
  struct Variant {
    Form form;
    const char* ext;
  };
  const std::string polar_line = "553,'67NIT'='RDOV INV.TIME POLARIZING QUANTITY','VX/VN/3V0','3V0(Calculated)',''";
  for (const Variant& v : {Variant{Form::E, "0001"}, Variant{Form::E, "0000"}, Variant{Form::A, "0001"}}) {
    const std::vector<uint8_t> mask = exact_mask(v.form, v.ext);
    const size_t rs = record_size(v.form);
    // The mask must cover the 81A 32-bit fields, or this test would not see them.
    for (size_t i = 44; i < 52; ++i) ASSERT_EQ(mask[kHeaderSize + 62 * rs + i], 0xFF);
    for (gen::Values values : {gen::Values::Random, gen::Values::Edge, gen::Values::Realistic}) {
      for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(std::string(v.form == Form::E ? "form E " : "form A ") + v.ext + " values " +
                     std::to_string(static_cast<int>(values)) + " seed " + std::to_string(seed));
        const std::string x = file_of(generated_image(v.form, v.ext, seed, values));
        const std::string t1 = export_ok(x);
        const std::string y = import_ok(t1);
        ASSERT_EQ(y.size(), x.size());

        std::string lost;  // record/offset of the first bytes whose carried bits changed
        for (size_t r = 0; r < kRecordCount; ++r) {
          if (!own_record(r)) continue;
          for (size_t i = 0; i < rs; ++i) {
            const size_t at = kHeaderSize + r * rs + i;
            if (((x[at] ^ y[at]) & mask[at]) != 0 && lost.size() < 200) {
              lost += " " + std::to_string(r) + "/" + std::to_string(i);
            }
          }
        }
        EXPECT_EQ(lost, "") << "record/offset whose carried bits did not come back";

        // The text comes back, but for a polarizing code outside 0-2: the
        // exporter leaves its line out, the importer then stores 0, and the
        // second export writes that 0.
        std::vector<std::string> want = own_lines(t1);
        const auto polar = static_cast<int16_t>(field_at(x, k67NIT, 20, 2));
        if (polar < 0 || polar > 2) {
          auto it = want.begin();
          while (it != want.end() && number_of(*it) != "552") ++it;
          ASSERT_NE(it, want.end());
          want.insert(it + 1, polar_line);
        }
        const std::string t2 = export_ok(y);
        EXPECT_EQ(own_lines(t2), want);
        EXPECT_EQ(own_lines(export_ok(import_ok(t2))), own_lines(t2));
      }
    }
  }
}

}  // namespace
}  // namespace setxfer::test
