// Directional power 32, loss of field 40, negative sequence 46DT and 46IT,
// stator overload 49, and the overcurrent elements 50, 50BF, 50DT, 50N and
// 50/27. Every scaled number of these groups has three decimals.
#include "catalogue/catalogue.h"

namespace setxfer::cat {
namespace {

// Describes the settings of the 32 to 50/27 elements line by line and compiles them into constant
// tables that are handed out as a span of groups. Apart from 40, the groups share one record
// layout: inputs word at 6, outputs at 8, extended outputs at 58 and extended inputs at 60, with
// the enable line naming the same word as the inputs line. A new line array has no effect until a
// kDefs row refers to it. Setting 297 uses unum because its range reaches 65500: a signed 16-bit
// word ends at 32767 and would show that value as -36.
constexpr std::string_view kEnaDis = "ENABLED/DISABLED";

// 32 #1 to #3, records 17 to 19: setting number 219 + 11(n - 1) + row.
constexpr LineDef k32[] = {
    L(0, "DIR.PWR ZONE NUMBER", "1/2/3", num(4), "").reads(Imp::Instance),
    L(1, "DIR.PWR ZONE CHECK", kEnaDis, enable(6), ""),
    L(2, "DIR.PWR PICKUP", "-3000 to 3000", scaled(10, 3, 3), "Volts"),
    L(3, "DIR.PWR TIME DELAY", "1-8160", num(12), "Cycles"),
    L(4, "DIR.PWR OVERPOWER/UNDERPOWER", "OVERPOWER/UNDERPOWER", choice(14, "UNDERPOWER", "OVERPOWER"), ""),
    L(5, "DIR.PWR TARGET LED", kEnaDis, choice(16, "ENABLED", "DISABLED"), ""),
    L(6, "DIR.PWR DIRECTIONAL POWER SENSING", "REACTIVE/REAL", choice(18, "REACTIVE", "REAL"), ""),
    L(7, "DIR.PWR INPUTS", "", inputs(6), ""),
    L(8, "DIR.PWR OUTPUTS", "", outputs(8), ""),
    L(9, "DIR.PWR EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(10, "DIR.PWR EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// 40 #1 and #2, records 20 and 21. The element keeps its inputs word at 26
// and its outputs word at 28; the voltage-control stage has its own words:
// inputs at 22 (bit 7 the VC enable), outputs at 24, extended at 62 and 64.
// The importer also stores the inputs word at 6 and the VC outputs at 8.
// The VC1 line is numbered 259 when enabled and 260 when disabled.
constexpr LineDef k40n1[] = {
    L(252, "LOSF ZONE NUMBER 1", "1/2", num(4), "").reads(Imp::Instance),
    L(253, "LOSF ZONE CHECK 1", "ENBALED/DISABLED", enable(26), ""),
    L(254, "LOSF CIRCLE DIAMETER 1", "1-1000", scaled(10, 1, 3), "Ohms").r1a("5-5000"),
    L(255, "LOSF OFFSET 1", "-5000 to 5000", scaled(12, 1, 3), "Ohms").r1a("-2500 to 2500"),
    L(256, "LOSF DIRECTIONAL ELEMENT 1", "0-20", num(20), "Degrees"),
    L(257, "LOSF POSSEQVCONTROL 1", "5-180", num(16), "Volts"),
    L(258, "LOSF TIME DELAY WITH VOLTAGE CONTROL 1", "1-8160", num(18), "Cycles"),
    L(258.5, " TIME DELAY 1", "1-8160", num(14), "Cycles"),
    L(259, "VC1", kEnaDis, choice_bit(22, 7, "ENABLED", "DISABLED"), "").alt_num(260),
    L(261, "LOSF INPUTS 1", "", inputs(26), "").also_at(6),
    L(262, "LOSF OUTPUTS 1", "", outputs(28), ""),
    L(263, "LOSF EXTENDED INPUTS 1", "", ext_inputs(60), "").form_e(),
    L(264, "LOSF EXTENDED OUTPUTS 1", "", ext_outputs(58), "").form_e(),
    L(265, "LOSF VC INPUTS 1", "", inputs(22), "").reads(Imp::InputsKeep7),
    L(266, "LOSF VC OUTPUTS 1", "", outputs(24), "").also_at(8),
    L(267, "LOSF VC EXTENDED INPUTS 1", "", ext_inputs(64), "").form_e(),
    L(268, "LOSF VC EXTENDED OUTPUTS 1", "", ext_outputs(62), "").form_e(),
};

constexpr LineDef k40n2[] = {
    L(269, "LOSF ZONE NUMBER 2", "1/2", num(4), "").reads(Imp::Instance),
    L(270, "LOSF ZONE CHECK 2", "ENBALED/DISABLED", enable(26), ""),
    L(271, "LOSF CIRCLE DIAMETER 2", "1-1000", scaled(10, 1, 3), "Ohms").r1a("5-5000"),
    L(272, "LOSF OFFSET 2", "-5000 to 5000", scaled(12, 1, 3), "Ohms").r1a("-2500 to 2500"),
    L(273, "LOSF DIRECTIONAL ELEMENT 2", "0-20", num(20), "Degrees"),
    L(274, "LOSF POSSEQVCONTROL 2", "5-180", num(16), "Volts"),
    L(275, "LOSF TIME DELAY WITH VOLTAGE CONTROL 2", "1-8160", num(18), "Cycles"),
    L(275.5, " TIME DELAY 2", "1-8160", num(14), "Cycles"),
    L(276, "VC2", kEnaDis, choice_bit(22, 7, "ENABLED", "DISABLED"), ""),
    L(277, "LOSF INPUTS 2", "", inputs(26), "").also_at(6),
    L(278, "LOSF OUTPUTS 2", "", outputs(28), ""),
    L(279, "LOSF EXTENDED INPUTS 2", "", ext_inputs(60), "").form_e(),
    L(280, "LOSF EXTENDED OUTPUTS 2", "", ext_outputs(58), "").form_e(),
    L(281, "LOSF VC INPUTS 2", "", inputs(22), "").reads(Imp::InputsKeep7),
    L(282, "LOSF VC OUTPUTS 2", "", outputs(24), "").also_at(8),
    L(283, "LOSF VC EXTENDED INPUTS 2", "", ext_inputs(64), "").form_e(),
    L(284, "LOSF VC EXTENDED OUTPUTS 2", "", ext_outputs(62), "").form_e(),
};

// 46DT, record 22.
constexpr LineDef k46dt[] = {
    L(285, "NEGSEQOV ZONE NUMBER", "DEFINITE TIME", literal("DEFINITE TIME"), ""),
    L(286, "NEGSEQOV ZONE CHECK", kEnaDis, enable(6), ""),
    L(287, "NEGSEQOV PICKUP", "3-100", num(10), "Percent"),
    L(288, "NEGSEQOV TIME DELAY", "1-8160", num(12), "Cycles"),
    L(289, "NEGSEQOV INPUTS", "", inputs(6), ""),
    L(290, "NEGSEQOV OUTPUTS", "", outputs(8), ""),
    L(291, "NEGSEQOV EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(292, "NEGSEQOV EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// 46IT, record 23. The maximum time to trip is an unsigned word.
constexpr LineDef k46it[] = {
    L(293, "NSO INV.TIME ZONE NUMBER", "", literal("INVERSE TIME"), ""),
    L(294, "NSO INV.TIME ZONE CHECK", "", enable(6), ""),
    L(295, "NSO INV.TIME PICKUP", "3-100", num(10), "Percent"),
    L(296, "NSO INV.TIME TIME DIAL", "1-95", num(12), ""),
    L(297, "NSO INV.TIME DEFINITE MAX. TIME TO TRIP", "600-65500", unum(14), "Cycles"),
    L(298, "NSO INV.TIME RESET TIME", "1-600", num(16), "Seconds"),
    L(299, "NSO INV.TIME INPUTS", "", inputs(6), ""),
    L(300, "NSO INV.TIME OUTPUTS", "", outputs(8), ""),
    L(301, "NSO INV.TIME EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(302, "NSO INV.TIME EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// 49 #1 and #2, records 24 and 25: setting number 303 + 8k + row, element
// number k = 0, 1 after each name.
constexpr LineDef k49[] = {
    L(0, "STATOR ZONE NUMBER", "1/2/3", num(4), "").reads(Imp::Instance),
    L(1, "STATOR ZONE CHECK", kEnaDis, enable(6), ""),
    L(2, "STATOR MAX.OVERLOAD CURRRENT", "100-200", scaled(12, 2, 3), "Amps").r1a("20-200"),
    L(3, "STATOR TIME CONSTANT", "10-9999", scaled(10, 1, 3), "Minutes"),
    L(4, "STATOR INPUTS", "", inputs(6), ""),
    L(5, "STATOR OUTPUTS", "", outputs(8), ""),
    L(6, "STATOR EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(7, "STATOR EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// 50 #1 and #2, records 26 and 27: setting number 319 + 8(n - 1) + row.
constexpr LineDef k50[] = {
    L(0, "INSPHSOV ZONE NUMBER", "1/2/3", num(4), "").reads(Imp::Instance),
    L(1, "INSPHSOV ZONE CHECK", kEnaDis, enable(6), ""),
    L(2, "INSPHSOV PICKUP", "1-2400", scaled(10, 1, 3), "Amps").r1a("1-480"),
    L(3, "INSPHSOV TIME DELAY", "1-8160", num(12), "Cycles"),
    L(4, "INSPHSOV INPUTS", "", inputs(6), ""),
    L(5, "INSPHSOV OUTPUTS", "", outputs(8), ""),
    L(6, "INSPHSOV EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(7, "INSPHSOV EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// 50BF, record 29. The importer also stores the inputs and outputs words at
// 26 and 28.
constexpr LineDef k50bf[] = {
    L(335, "BRK.FAIL ZONE NUMBER", "", num(4), "").reads(Imp::Instance),
    L(336, "BRK.FAIL ZONE CHECK", "ENBALED/DISABLED", enable(6), ""),
    L(337, "BRK.FAIL TIME DELAY", "1-8160", num(14), "Cycles"),
    L(338, "BRK.FAIL PHASE CURRENT ENA", kEnaDis, choice(20, "ENABLED", "DISABLED"), ""),
    L(339, "BRK.FAIL PHASE CURRENT", "10-1000", scaled(10, 2, 3), "Amps").r1a("2-200"),
    L(340, "BRK.FAIL NEUTRAL CURRENT", "10-1000", scaled(12, 2, 3), "Amps").r1a("2-200"),
    L(341, "BRK.FAIL NEUTRAL CURRENT ENA", kEnaDis, choice(22, "ENABLED", "DISABLED"), ""),
    L(342, "BRK.FAIL INPUTS", "", inputs(6), "").also_at(26),
    L(343, "BRK.FAIL OUTPUTS", "", outputs(8), "").also_at(28),
    L(344, "BRK.FAIL EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(345, "BRK.FAIL EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
    L(346, "BRK.FAIL INPUT INITIATE", "", initiate(16), ""),
    L(347, "BRK.FAIL OUTPUT INITIATE", "", outputs(18), ""),
    L(348, "BRK.FAIL INPUT INITIATE EXTENDED", "", ext_inputs(64), "").form_e(),
    L(349, "BRK.FAIL OUTPUT INITIATE EXTENDED", "", ext_outputs(62), "").form_e(),
};

// 50DT #1 and #2, records 30 and 31: setting number 350 + 10(n - 1) + row.
// The 1 A range of phase C is "4-48400", unlike phases A and B.
constexpr LineDef k50dt[] = {
    L(0, "DEF.TIME OV ZONE NUMBER", "1/2/3", num(4), "").reads(Imp::Instance),
    L(1, "DEF.TIME OV ZONE CHECK", kEnaDis, enable(6), ""),
    L(2, "DEF.TIME OV Pickup A", "20-2400", scaled(10, 2, 3), "Amps").r1a("4-4800"),
    L(3, "DEF.TIME OV Pickup B", "20-2400", scaled(12, 2, 3), "Amps").r1a("4-4800"),
    L(4, "DEF.TIME OV Pickup C", "20-2400", scaled(14, 2, 3), "Amps").r1a("4-48400"),
    L(5, "DEF.TIME OV TIME DELAY", "1-8160", num(16), "Cycles"),
    L(6, "DEF.TIME OV INPUTS", "", inputs(6), ""),
    L(7, "DEF.TIME OV OUTPUTS", "", outputs(8), ""),
    L(8, "DEF.TIME OV EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(9, "DEF.TIME OV EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// 50N, record 32 (record key "50G").
constexpr LineDef k50n[] = {
    L(370, "INSNEU.OV ZONE NUMBER", "", num(4), "").reads(Imp::Instance),
    L(371, "INSNEU.OV ZONE CHECK", kEnaDis, enable(6), ""),
    L(372, "INSNEU.OV PICKUP", "1-2400", scaled(10, 1, 3), "Volts").r1a("1-480"),
    L(373, "INSNEU.OV TIME DELAY", "1-8160", num(12), "Cycles"),
    L(374, "INSNEU.OV INPUTS", "", inputs(6), ""),
    L(375, "INSNEU.OV OUTPUTS", "", outputs(8), ""),
    L(376, "INSNEU.OV EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(377, "INSNEU.OV EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// 50/27, record 28 (before the 50BF record, but written last).
constexpr LineDef k5027[] = {
    L(378, "INADV ENG ZONE NUMBER", "", num(4), "").reads(Imp::Instance),
    L(379, "INADV ENG ZONE CHECK", "", enable(6), ""),
    L(380, "INADV ENG PICKUP OVERCURRENT", "50-1500", scaled(10, 2, 3), "Amps").r1a("10-300"),
    L(381, "INADV ENG PICKUP UNDERVOLTAGE", "5-130", num(12), "Volts"),
    L(382, "INADV ENG PICKUP DELAY", "1-8160", num(14), "Cycles"),
    L(383, "INADV ENG DROP OUT DELAY", "1-8160", num(16), "Cycles"),
    L(384, "INADV ENG INPUTS", "", inputs(6), ""),
    L(385, "INADV ENG OUTPUTS", "", outputs(8), ""),
    L(386, "INADV ENG EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(387, "INADV ENG EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// Numbers are kept in tenths, which leaves room for 258.5 and 275.5 between whole settings. For a
// repeated group the row's offset is added to base10: row 2 of the second 49 element gets 3030 +
// 80 + 20 = 3130, number 313. step10 must follow the array's length, 110 for the 11 lines of 32
// and 100 for the 10 of 50DT. 50/27 stands last because its numbers, 378 to 387, come after those
// of 50N, although its record is 28. Designated initialisers have to keep the member order, so
// first_number stays between numbered and lines.
constexpr GroupDef kDefs[] = {
    {.key = "32", .first_record = 17, .count = 3, .base10 = 2190, .step10 = 110, .numbered = true, .lines = k32},
    {.key = "40", .first_record = 20, .lines = k40n1},
    {.key = "40", .first_record = 21, .lines = k40n2},
    {.key = "46DT", .first_record = 22, .lines = k46dt},
    {.key = "46IT", .first_record = 23, .lines = k46it},
    {.key = "49",
     .first_record = 24,
     .count = 2,
     .base10 = 3030,
     .step10 = 80,
     .numbered = true,
     .first_number = 0,
     .lines = k49},
    {.key = "50", .first_record = 26, .count = 2, .base10 = 3190, .step10 = 80, .numbered = true, .lines = k50},
    {.key = "50BF", .first_record = 29, .lines = k50bf},
    {.key = "50DT", .first_record = 30, .count = 2, .base10 = 3500, .step10 = 100, .numbered = true, .lines = k50dt},
    {.key = "50N", .first_record = 32, .lines = k50n},
    {.key = "50/27", .first_record = 28, .lines = k5027},
};

constexpr auto kTables = compile_tables<Group, table_size(kDefs)>(PoolId::Groups32To5027, kDefs);
// Has to follow kTables, as a constexpr initialiser can only use constants that are already
// defined. A fault met while linking therefore shows up as a compile error here, and the program
// starts with the groups ready, with no set-up call to make first.
constexpr auto kGroups = link_tables(kTables);

}  // namespace


// The only way for other files to reach these groups, since kGroups itself has internal linkage.
// Each call gives the same elements at the same addresses, so a caller may hold on to a pointer to
// a Group for as long as the program runs.
std::span<const Group> groups_32_to_5027() { return kGroups; }

}  // namespace setxfer::cat

// Stands outside the namespace block but defines a member of setxfer, so the name has to match its
// earlier declaration exactly. It takes the address from kTables, the same object that kGroups is
// linked from, and so needs no second copy of the characters. As that address is a constant, the
// pointer is set before any code runs and can be used by other static initialisers.
const char* const setxfer::kPoolCharsGroups32To5027 = cat::kTables.pool.chars.data();
