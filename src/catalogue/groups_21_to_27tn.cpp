// Phase distance 21, volts-per-hertz 24DT and 24IT, sync check 25S, dead
// check 25D, undervoltage 27 and third-harmonic undervoltage 27TN.
#include "catalogue/catalogue.h"

namespace setxfer::cat {
namespace {

constexpr std::string_view kEnaDis = "ENABLED/DISABLED";

// 21 #1 and #2, records 6 and 7: setting number 45 + 16(n - 1) + row.
constexpr Line k21[] = {
    L(0, "PHS DIST NUMBER", "1/2/3", num(4), "").reads(Imp::KeyNumber),
    L(1, "PHS DIST ZONE CHECK", kEnaDis, enable(6), ""),
    L(2, "PHS DIST CIRCLE DIAMETER", "1-1000", scaled(10, 1, 2), "Ohms").r1a("5-5000"),
    L(3, "PHS DIST OFFSET", "-1000 to 1000", scaled(12, 1, 2), "Ohms").r1a("-5000 to 5000"),
    L(4, "PHS DIST IMPEDANCE ANGLE", "0-90", scaled(14, 1, 2), "Degrees"),
    L(5, "PHS DIST TIME DELAY", "1-8160", num(16), "Cycles"),
    L(6, "PHS DIST LOAD ENCR. BLINDER", kEnaDis, choice(26, "ENABLED", "DISABLED"), ""),
    L(7, "PHS DIST LOAD ENCR. ANGLE", "1-90", num(18), "Degrees"),
    L(8, "PHS DIST LOAD ENCR. REACH", "1-100", scaled(20, 1, 2), "Ohms"),
    L(9, "PHS DIST OVERCURRENT SUPERVISION ENA", kEnaDis, choice(28, "ENABLED", "DISABLED"), ""),
    L(10, "PHS DIST OVERCURRENT SUPERVISION", "1-90", scaled(22, 2, 2), "Amps"),
    L(11, "PHS DIST OUT OF STEP BLOCK ENA", kEnaDis, choice(24, "ENABLED", "DISABLED"), ""),
    L(12, "PHS DIST INPUTS", "", inputs(6), ""),
    L(13, "PHS DIST OUTPUTS", "", outputs(8), ""),
    L(14, "PHS DIST EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(15, "PHS DIST EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// 21 #3, record 8. Its out-of-step delay enable is derived from the block
// enables of 21 #1 and #2; the importer stores it at record 8 offset 24.
constexpr Line k21n3[] = {
    L(77, "PHS DIST ZONE NUMBER 3", "1/2/3", num(4), "").reads(Imp::KeyNumber),
    L(78, "PHS DIST ZONE CHECK 3", "ENBALED/DISABLED", enable(6), ""),
    L(79, "PHS DIST CIRCLE DIAMETER 3", "1-1000", scaled(10, 1, 2), "Ohms").r1a("5-5000"),
    L(80, "PHS DIST OFFSET 3", "-1000 to 1000", scaled(12, 1, 2), "Ohms").r1a("-5000 to 5000"),
    L(81, "PHS DIST IMPEDANCE ANGLE 3", "0-90", scaled(14, 1, 2), "Degrees"),
    L(82, "PHS DIST TIME DELAY 3", "1-8160", num(16), "Cycles"),
    L(83, "PHS DIST LOAD ENCR. BLINDER 3", kEnaDis, choice(26, "ENABLED", "DISABLED"), ""),
    L(84, "PHS DIST LOAD ENCR. ANGLE 3", "1-90", num(18), "Degrees"),
    L(85, "PHS DIST LOAD ENCR. REACH 3", "1-100", scaled(20, 1, 2), "Ohms"),
    L(86, "PHS DIST OVERCURRENT SUPERVISION ENA 3", kEnaDis, choice(28, "ENABLED", "DISABLED"), ""),
    L(87, "PHS DIST OVERCURRENT SUPERVISION 3", "1-90", scaled(22, 2, 2), "Amps"),
    L(88, "PHS DIST OUT OF STEP DELAY ENA 3", kEnaDis,
      with_second(at(choice_code(Test::EitherNonZero, 24, "ENABLED", "DISABLED"), other_rec(6, 24)), other_rec(7, 24)),
      ""),
    L(89, "PHS DIST OUT OF STEP DELAY 3", "1-8160", num(30), "Cycles"),
    L(90, "PHS DIST INPUTS 3", "", inputs(6), ""),
    L(91, "PHS DIST OUTPUTS 3", "", outputs(8), ""),
    L(92, "PHS DIST EXTENDED INPUTS 3", "", ext_inputs(60), "").form_e(),
    L(93, "PHS DIST EXTENDED OUTPUTS 3", "", ext_outputs(58), "").form_e(),
};

// 24DT #1 and #2, records 9 and 10: setting number 94 + 8(n - 1) + row.
constexpr Line k24dt[] = {
    L(0, "DEF.TIME ZONE NUMBER", "DEFINITE TIME 1/DEFINITE TIME 2",
      choice_code(Test::Eq1, 4, "DEFINITE TIME #1", "DEFINITE TIME #2"), "")
        .reads(Imp::Skip),
    L(1, "DEF.TIME ZONE CHECK", kEnaDis, enable(6), ""),
    L(2, "DEF.TIME PICKUP", "100-200", num(10), "Percent").reads(Imp::Int),
    L(3, "DEF.TIME TIME DELAY", "1-8160", num(12), "Cycles").reads(Imp::Int),
    L(4, "DEF.TIME INPUTS", "", inputs(6), ""),
    L(5, "DEF.TIME OUTPUTS", "", outputs(8), ""),
    L(6, "DEF.TIME EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(7, "DEF.TIME EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// 24IT, record 11.
constexpr Line k24it[] = {
    L(110, "INV.TIME ZONE NUMBER", "", literal("INVERSE TIME"), ""),
    L(111, "INV.TIME ZONE CHECK", "", enable(6), ""),
    L(112, "INV.TIME PICKUP", "100-200", num(10), "Percent"),
    L(113, "INV.TIME TIME DIAL", "10-1000", scaled(14, 1, 2), ""),
    L(114, "INV.TIME CHARACTERISTIC CURVE ", "1-11", num(12), ""),
    L(115, "INV.TIME RESET RATE", "1-999", num(16), "Seconds"),
    L(116, "INV.TIME INPUTS", "", inputs(6), ""),
    L(117, "INV.TIME OUTPUTS", "", outputs(8), ""),
    L(118, "INV.TIME EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(119, "INV.TIME EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// GROUPS-25S-TO-27TN: tables of 25S, 25D, 27, 27TN #1 and 27TN #2 go here.

constexpr Group kGroups[] = {
    {.key = "21", .first_record = 6, .count = 2, .base10 = 450, .step10 = 160, .numbered = true, .lines = k21},
    {.key = "21", .first_record = 8, .lines = k21n3},
    {.key = "24DT", .first_record = 9, .count = 2, .base10 = 940, .step10 = 80, .numbered = true, .lines = k24dt},
    {.key = "24IT", .first_record = 11, .lines = k24it},
    // GROUPS-25S-TO-27TN: their Group rows go here, in export order.
};

}  // namespace

std::span<const Group> groups_21_to_27tn() { return kGroups; }

}  // namespace setxfer::cat
