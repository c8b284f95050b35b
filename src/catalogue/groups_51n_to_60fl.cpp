// Inverse-time overcurrent 51N and 51V, phase overvoltage 59, third-harmonic
// voltage differential 59D, neutral overvoltage 59N, overvoltage 59X and VT
// fuse loss 60FL.
#include "catalogue/catalogue.h"

namespace setxfer::cat {
namespace {

constexpr std::string_view kEnaDis = "ENABLED/DISABLED";
constexpr std::string_view kEnaDisMisspelt = "ENBALED/DISABLED";  // as the relay database has it

// 51N, record 33. The time dial and curve lines are written only for curve
// codes 1 to 11; the time-dial range follows the curve family.
constexpr LineDef k51n[] = {
    L(388, "INV.TIME NEUOV ZONE NUMBER", "", num(4), "").reads(Imp::Instance),
    L(389, "INV.TIME NEUOV ZONE CHECK", "", enable(6), ""),
    L(390, "INV.TIME NEUOV PICKUP", "25-1200", scaled(10, 2, 3), "Amps").r1a("1-240"),
    L(391, "INV.TIME NEUOV TIME DIAL", "", scaled(14, 2, 3), "")
        .curve_in(12)
        .when(Cond::CurveOk)
        .range_by_curve("50-1100", "5-110", "50-1500"),
    L(392, "INV.TIME NEUOV CHARACTERISTIC CURVE", "1-11", curve(12), ""),
    L(393, "INV.TIME NEUOV INPUTS", "", inputs(6), ""),
    L(394, "INV.TIME NEUOV OUTPUTS", "", outputs(8), ""),
    L(395, "INV.TIME NEUOV EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(396, "INV.TIME NEUOV EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// 51V, record 34. Its time dial carries no name prefix and is written
// whatever the curve code; the mode line only for mode codes 1 to 3.
constexpr LineDef k51v[] = {
    L(397, "INV.TIME PHSOV ZONE NUMBER", "", num(4), "").reads(Imp::Instance),
    L(398, "INV.TIME PHSOV ZONE CHECK", "", enable(6), ""),
    L(399, "INV.TIME PHSOV PICKUP", "50-1200", scaled(10, 2, 3), "Amps").r1a("10-240"),
    L(400, "TIME DIAL", "50-1100", scaled(14, 2, 3), ""),
    L(401, "INV.TIME PHSOV CHARACTERISTIC CURVE", "1-11", curve(12), ""),
    L(402, "INV.TIME PHSOV VOLTAGE CONTROL", "5-180", num(16), "Volts"),
    L(403, "INV.TIME PHSOV VOLTAGECONTROL/RESTRAINT", "VOLTAGE CONTROL/RESTRAINT/DISABLED",
      choice_code(Test::Code123, 18, "DISABLED", "VOLTAGE CONTROL", "VOLTAGE RESTRAINT"), ""),
    L(404, "INV.TIME PHSOV INPUTS", "", inputs(6), ""),
    L(405, "INV.TIME PHSOV OUTPUTS", "", outputs(8), ""),
    L(406, "INV.TIME PHSOV EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(407, "INV.TIME PHSOV EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// 59 #1 to #3, records 35 to 37: setting number 408 + 11(n - 1) + row. The
// voltage-selection line has no name before the element number and takes
// setting number base + 7 + n; element n reads bit n - 1 of the selection
// word, which all three records carry.
constexpr LineDef k59[] = {
    L(0, "PHSOvV ZONE NUMBER", "1/2/3", num(4), "").reads(Imp::Instance),
    L(1, "PHSOvV ZONE CHECK", kEnaDis, enable(6), ""),
    L(2, "PHSOvV PICKUP", "5-180", num(10), "Volts"),
    L(3, "PHSOvV TIME DELAY", "1-8160", num(12), "Cycles"),
    L(4, "PHSOvV INPUTS", "", inputs(6), ""),
    L(5, "PHSOvV OUTPUTS", "", outputs(8), ""),
    L(6, "PHSOvV EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(7, "PHSOvV EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
    L(7, "", "", choice_bit(14, 0, "PHSOvV POSITIVE SEQUENCE VOLTAGE", "PHSOvV PHASE VOLTAGE", true), "")
        .plus_elem(),
};

// 59D, record 59. No zone-number line; setting number 445 is not used.
constexpr LineDef k59d[] = {
    L(441, "THVDIFFR ZONE CHECK", kEnaDisMisspelt, enable(6), ""),
    L(442, "THVDIFFR PICKUP OVERCURRENT", "1-50", scaled(10, 1, 3), "Cycles"),
    L(443, "THVDIFFR TIME DELAY", "1-8160", num(12), "Cycles"),
    L(444, "LINE SIDE VOLTAGE", "", choice(14, "VX", "3VO"), ""),
    L(446, "THVDIFFR INPUTS", "", inputs(6), ""),
    L(447, "THVDIFFR OUTPUTS", "", outputs(8), ""),
    L(448, "THVDIFFR EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(449, "THVDIFFR EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// 59N #1 to #3, records 38 to 40: setting number 450 + 9(n - 1) + row. The
// injection-mode line carries no element number.
constexpr LineDef k59n[] = {
    L(0, "NEUOvV ZONE NUMBER", "1/2/3", num(4), "").reads(Imp::Instance),
    L(1, "NEUOvV ZONE CHECK", kEnaDis, enable(6), ""),
    L(2, "NEUOvV PICKUP", "50-1800", scaled(10, 1, 3), "Volts"),
    L(3, "NEUOvV TIME DELAY", "1-8160", num(12), "Cycles"),
    L(4, "NEUOvV INPUTS", "", inputs(6), ""),
    L(5, "NEUOvV OUTPUTS", "", outputs(8), ""),
    L(6, "NEUOvV EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(7, "NEUOvV EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
    L(8, "NEUOvV 20 HZ INJECTION MODE", kEnaDis, choice(14, "ENABLED", "DISABLED"), "").no_suffix(),
};

// 59X #1 and #2, records 69 and 70: setting number 475 + 8(n - 1) + row.
// Its first two numbers repeat the last two of 59N #3.
constexpr LineDef k59x[] = {
    L(0, "MPOvV ZONE NUMBER", "1/2/3", num(4), "").reads(Imp::Instance),
    L(1, "MPOvV ZONE CHECK", kEnaDis, enable(6), ""),
    L(2, "MPOvV PICKUP", "5-180", scaled(10, 1, 3), "Volts"),
    L(3, "MPOvV TIME DELAY", "1-8160", num(12), "Cycles"),
    L(4, "MPOvV INPUTS", "", inputs(6), ""),
    L(5, "MPOvV OUTPUTS", "", outputs(8), ""),
    L(6, "MPOvV EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(7, "MPOvV EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// 60FL, record 41. The time delay sits at offset 10 and the initiate word at
// 12 (inputs 1 to 6 in bits 8 to 13, read back into the same bits).
constexpr LineDef k60fl[] = {
    L(491, "VTFULOS ZONE NUMBER", "", num(4), "").reads(Imp::Instance),
    L(492, "VTFULOS ZONE CHECK", kEnaDisMisspelt, enable(6), ""),
    L(493, "VTFULOS TIME DELAY", "1-8160", num(10), "Cycles"),
    L(494, "3 PHASE FUSE LOSS DETECTION", kEnaDis, choice(14, "ENABLED", "DISABLED"), ""),
    L(495, "VTFULOS INPUTS", "", inputs(6), ""),
    L(496, "VTFULOS OUTPUTS", "", outputs(8), ""),
    L(497, "VTFULOS EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(498, "VTFULOS EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
    L(499, "VTFULOS INPUT INITIATE", "", initiate(12), ""),
    L(500, "VTFULOS INPUT INITIATE EXTENDED", "", ext_inputs(64), "").form_e(),
};

constexpr GroupDef kDefs[] = {
    {.key = "51N", .first_record = 33, .lines = k51n},
    {.key = "51V", .first_record = 34, .lines = k51v},
    {.key = "59", .first_record = 35, .count = 3, .base10 = 4080, .step10 = 110, .numbered = true, .lines = k59},
    {.key = "59D", .first_record = 59, .lines = k59d},
    {.key = "59N", .first_record = 38, .count = 3, .base10 = 4500, .step10 = 90, .numbered = true, .lines = k59n},
    {.key = "59X", .first_record = 69, .count = 2, .base10 = 4750, .step10 = 80, .numbered = true, .lines = k59x},
    {.key = "60FL", .first_record = 41, .lines = k60fl},
};

constexpr auto kTables = compile_tables<Group, table_size(kDefs)>(PoolId::Groups51nTo60fl, kDefs);
constexpr auto kGroups = link_tables(kTables);

}  // namespace


std::span<const Group> groups_51n_to_60fl() { return kGroups; }

}  // namespace setxfer::cat

const char* const setxfer::kPoolCharsGroups51nTo60fl = cat::kTables.pool.chars.data();
