// Field ground 64B, brush lift-off 64F, low-frequency injection 64S,
// residual directional overcurrent 67NDT and 67NIT, out of step 78,
// frequency 81, frequency accumulators 81A and rate of change of frequency
// 81R. Every scaled line of these groups is written with three decimals.
#include "catalogue/catalogue.h"

namespace setxfer::cat {
namespace {

constexpr std::string_view kEnaDis = "ENABLED/DISABLED";
constexpr std::string_view kEnaDisTypo = "ENBALED/DISABLED";
// Frequency pickups and bands: 5 A and 1 A range texts.
constexpr std::string_view kFreq5A = "5000-6700";
constexpr std::string_view kFreq1A = "4000-5700";

// 64B, record 42. The last name lacks the E of EXTENDED.
constexpr LineDef k64b[] = {
    L(501, "FGNDPRO. ZONE NUMBER", "", num(4), "").reads(Imp::Instance),
    L(502, "FGNDPRO. ZONE CHECK", kEnaDisTypo, enable(6), ""),
    L(503, "FGNDPRO. PICKUP", "1-480", num(10), "mV"),
    L(504, "FGNDPRO. TIME DELAY", "1-8160", num(12), "Cycles"),
    L(505, "FGNDPRO. INPUTS", "", inputs(6), ""),
    L(506, "FGNDPRO. OUTPUTS", "", outputs(8), ""),
    L(507, "FGNDPRO. EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(508, "FGNDPRO. XTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// 64F #1 and #2, records 43 and 44: setting number 509 + 9(n - 1) + row.
constexpr LineDef k64f[] = {
    L(0, "BRL ZONE NUMBER", "1/2", num(4), "").reads(Imp::Instance),
    L(1, "BRL ZONE CHECK", kEnaDis, enable(6), ""),
    L(2, "BRL PICKUP", "5-180", num(10), "kOhms"),
    L(3, "BRL TIME DELAY", "1-8160", num(12), "Cycles"),
    L(4, "BRL FREQUENCY", "10-100", scaled(14, 2, 3), "Hertz"),
    L(5, "BRL INPUTS", "", inputs(6), ""),
    L(6, "BRL OUTPUTS", "", outputs(8), ""),
    L(7, "BRL EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(8, "BRL EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// 64S, record 45.
constexpr LineDef k64s[] = {
    L(527, "LFINJ ZONE NUMBER", "", num(4), "").reads(Imp::Instance),
    L(528, "LFINJ ZONE CHECK", kEnaDisTypo, enable(6), ""),
    L(529, "LFINJ PICKUP", "20-750", scaled(10, 1, 3), "mA"),
    L(530, "LFINJ TIME DELAY", "1-8160", num(12), "Cycles"),
    L(531, "LFINJ REAL COMPONENT PICKUP", "20-750", num(14), "Volts"),
    L(532, "LFINJ UNDER VOLTAGE INHIBIT", kEnaDis, choice(16, "ENABLED", "DISABLED"), ""),
    L(533, "LFINJ INPUTS", "", inputs(6), ""),
    L(534, "LFINJ OUTPUTS", "", outputs(8), ""),
    L(535, "LFINJ EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(536, "LFINJ EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// 67NDT, record 60. The zone number is a fixed text.
constexpr LineDef k67ndt[] = {
    L(537, "RESDIR.OV ZONE NUMBER", "", literal("DEFINITE TIME"), ""),
    L(538, "RESDIR.OV ZONE CHECK", kEnaDisTypo, enable(6), ""),
    L(539, "RESDIR.OV PICKUP", "5-2400", scaled(10, 1, 3), "Amps").r1a("1-480"),
    L(540, "RESDIR.OV TIME DELAY", "1-8160", num(12), "Cycles"),
    L(541, "RESDIR.OV DIRECTIONAL ELEMENT", kEnaDis, choice(14, "ENABLED", "DISABLED"), ""),
    L(542, "RESDIR.OV INPUTS", "", inputs(6), ""),
    L(543, "RESDIR.OV OUTPUTS", "", outputs(8), ""),
    L(544, "RESDIR.OV EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(545, "RESDIR.OV EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// 67NIT, record 61. The curve line is written for curve codes 1 to 11 only,
// the polarizing line for codes 0 to 2 only.
constexpr LineDef k67nit[] = {
    L(546, "RDOV INV.TIME ZONE NUMBER", "", literal("INVERSE TIME"), ""),
    L(547, "RDOV INV.TIME ZONE CHECK", "", enable(6), ""),
    L(548, "RDOV INV.TIME PICKUP", "25-1200", scaled(10, 2, 3), "Amps").r1a("5-240"),
    L(549, "RDOV INV.TIME TIME DIAL", "50-1100", scaled(12, 2, 3), ""),
    L(550, "RDOV INV.TIME CHARACTERISTIC CURVE", "1-11", curve(14), ""),
    L(551, "RDOV INV.TIME DIRECTIONAL ELEMENT", kEnaDis, choice(16, "ENABLED", "DISABLED"), ""),
    L(552, "RDOV INV.TIME MAXIMUM SENSITIVITY ANGLE", "0-359", num(18), "Degrees"),
    L(553, "RDOV INV.TIME POLARIZING QUANTITY", "VX/VN/3V0",
      choice_code(Test::Code210, 20, "VX", "VN", "3V0(Calculated)"), "").loses(Loss::CodeWithoutText),
    L(554, "RDOV INV.TIME OPERATING CURRENT", "IN/3IO", choice(22, "IN", "3IO"), ""),
    L(555, "RDOV INV.TIME INPUTS", "", inputs(6), ""),
    L(556, "RDOV INV.TIME OUTPUTS", "", outputs(8), ""),
    L(557, "RDOV INV.TIME EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(558, "RDOV INV.TIME EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// 78, record 46. The lines do not follow the offsets: the blinder (18)
// comes before the angle (16), the reset time (24) before the exit flag (20).
constexpr LineDef k78[] = {
    L(559, "MHOCHR. ZONE NUMBER", "1/2/3", num(4), "").reads(Imp::Instance),
    L(560, "MHOCHR. ZONE CHECK", kEnaDisTypo, enable(6), ""),
    L(561, "MHOCHR. CIRCLE DIAMETER", "1-1000", scaled(10, 1, 3), "Ohms").r1a("5-5000"),
    L(562, "MHOCHR. OFFSET", "-1000 to 1000", scaled(14, 1, 3), "Ohms").r1a("-5000 to 5000"),
    L(563, "MHOCHR. BLINDER IMPEDANCE", "1-500", scaled(18, 1, 3), "Ohms").r1a("5-2500"),
    L(564, "MHOCHR. IMPEDANCE ANGLE", "0-90", scaled(16, 1, 3), "Degrees"),
    L(565, "MHOCHR. TIME DELAY", "1-8160", num(12), "Cycles"),
    L(566, "MHOCHR. POLE SLIP COUNTER", "1-20", num(22), ""),
    L(567, "MHOCHR. POLE SLIP COUNTER RESET TIME", "1-8160", num(24), "Cycles"),
    L(568, "MHOCHR. TRIP ON MHO EXIT", kEnaDis, choice(20, "ENABLED", "DISABLED"), ""),
    L(569, "MHOCHR. INPUTS", "", inputs(6), ""),
    L(570, "MHOCHR. OUTPUTS", "", outputs(8), ""),
    L(571, "MHOCHR. EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(572, "MHOCHR. EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// 81 #1 to #4, records 47 to 50: setting number 573 + 8(n - 1) + row. The
// time delay is an unsigned word.
constexpr LineDef k81[] = {
    L(0, "Freq. ZONE NUMBER", "1/2/3/4", num(4), "").reads(Imp::Instance),
    L(1, "Freq. ZONE CHECK", kEnaDis, enable(6), ""),
    L(2, "Freq. PICKUP", kFreq5A, scaled(10, 2, 3), "Hz").r1a(kFreq1A),
    L(3, "Freq. TIME DELAY", "3-65500", unum(12), "Cycles"),
    L(4, "Freq. INPUTS", "", inputs(6), ""),
    L(5, "Freq. OUTPUTS", "", outputs(8), ""),
    L(6, "Freq. EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(7, "Freq. EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// 81A #1 to #6, records 62 to 67: setting number 605 + 9(n - 1) + row. The
// first accumulator keeps a high band at 10 and a low band at 12 (setting
// numbers 606.500 and 607.500); the others keep only a low band, at 10. The
// time delay and status are unsigned 32-bit numbers.
constexpr LineDef k81a[] = {
    L(0, "ACC. ZONE NUMBER", "1/2/3/4/5/6", num(4), "").reads(Imp::Instance),
    L(1, "ACC. ZONE CHECK", kEnaDis, enable(6), ""),
    L(1.5, "ACC. HIGH BAND", kFreq5A, scaled(10, 2, 3), "Hz").r1a(kFreq1A).when(Cond::First).three_decimals(),
    L(2.5, "ACC. LOW BAND", kFreq5A, scaled(12, 2, 3), "Hz").r1a(kFreq1A).when(Cond::First).three_decimals(),
    L(2, "ACC. LOW BAND", kFreq5A, scaled(10, 2, 3), "Hz").r1a(kFreq1A).when(Cond::Later),
    L(3, "ACC. TIME DELAY", "3-360000", unum32(44), "Cycles"),
    L(4, "ACC. ACC STATUS", "0-63", unum32(48), "Cycles"),
    L(5, "ACC. INPUTS", "", inputs(6), ""),
    L(6, "ACC. OUTPUTS", "", outputs(8), ""),
    L(7, "ACC. EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(8, "ACC. EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// 81R #1 and #2, records 51 and 52: setting number 659 + 9(n - 1) + row.
constexpr LineDef k81r[] = {
    L(0, "RATE FREQ. ZONE NUMBER", "1/2", num(4), "").reads(Imp::Instance),
    L(1, "RATE FREQ. ZONE CHECK", kEnaDis, enable(6), ""),
    L(2, "RATE FREQ. PICKUP", "10-2000", scaled(10, 2, 3), "Hz/S"),
    L(3, "RATE FREQ. TIME DELAY", "3-8160", num(12), "Cycles"),
    L(4, "RATE FREQ. NEGATIVE SEQUENCE VOLTAGE", "0-99", num(14), "Percent"),
    L(5, "RATE FREQ. INPUTS", "", inputs(6), ""),
    L(6, "RATE FREQ. OUTPUTS", "", outputs(8), ""),
    L(7, "RATE FREQ. EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(8, "RATE FREQ. EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

constexpr GroupDef kDefs[] = {
    {.key = "64B", .first_record = 42, .lines = k64b},
    {.key = "64F", .first_record = 43, .count = 2, .base10 = 5090, .step10 = 90, .numbered = true, .lines = k64f},
    {.key = "64S", .first_record = 45, .lines = k64s},
    {.key = "67NDT", .first_record = 60, .lines = k67ndt},
    {.key = "67NIT", .first_record = 61, .lines = k67nit},
    {.key = "78", .first_record = 46, .lines = k78},
    {.key = "81", .first_record = 47, .count = 4, .base10 = 5730, .step10 = 80, .numbered = true, .lines = k81},
    {.key = "81A", .first_record = 62, .count = 6, .base10 = 6050, .step10 = 90, .numbered = true, .lines = k81a},
    {.key = "81R", .first_record = 51, .count = 2, .base10 = 6590, .step10 = 90, .numbered = true, .lines = k81r},
};

constexpr auto kTables = compile_tables<Group, table_size(kDefs)>(PoolId::Groups64bTo81r, kDefs);
constexpr auto kGroups = link_tables(kTables);

}  // namespace


std::span<const Group> groups_64b_to_81r() { return kGroups; }

}  // namespace setxfer::cat

const char* const setxfer::kPoolCharsGroups64bTo81r = cat::kTables.pool.chars.data();
