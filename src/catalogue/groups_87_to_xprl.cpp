// Phase differential 87, ground differential 87GD, breaker monitor BM, trip
// circuit monitor TCM and the six programmable logic gates XPRL, which close
// the text.
#include "catalogue/catalogue.h"

namespace setxfer::cat {
namespace {

constexpr std::string_view kEnaDis = "ENABLED/DISABLED";

// 87 #1 and #2, records 53 and 54: setting number 677 + 10(n - 1) + row.
// The pickup carries the unit text "Hz/S".
constexpr LineDef k87[] = {
    L(0, "PHSDIFF.CUR ZONE NUMBER", "1/2", num(4), "").reads(Imp::Instance),
    L(1, "PHSDIFF.CUR ZONE CHECK", kEnaDis, enable(6), ""),
    L(2, "PHSDIFF.CUR PICKUP", "20-300", scaled(10, 2, 3), "Hz/S").r1a("4-60"),
    L(3, "PHSDIFF.CUR TIME DELAY", "3-8160", num(12), "Cycles"),
    L(4, "PHSDIFF.CUR PERCENT SLOPE", "1-100", num(14), "Percent"),
    L(5, "PHSDIFF.CUR PHASE CT CORRECTION", "1-100", scaled(16, 2, 3), "Percent"),
    L(6, "PHSDIFF.CUR INPUTS", "", inputs(6), ""),
    L(7, "PHSDIFF.CUR OUTPUTS", "", outputs(8), ""),
    L(8, "PHSDIFF.CUR EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(9, "PHSDIFF.CUR EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// 87GD, record 55: CT correction at offset 12, time delay at 14.
constexpr LineDef k87gd[] = {
    L(697, "GNDDIFF.CUR ZONE NUMBER", "", num(4), "").reads(Imp::Instance),
    L(698, "GNDDIFF.CUR ZONE CHECK", "ENBALED/DISABLED", enable(6), ""),
    L(699, "GNDDIFF.CUR PICKUP", "20-1000", scaled(10, 2, 3), "Amps").r1a("4-200"),
    L(700, "GNDDIFF.CUR CT CORRECTION", "10-799", scaled(12, 2, 3), ""),
    L(701, "GNDDIFF.CUR TIME DELAY", "1-8160", num(14), "Cycles"),
    L(702, "GNDDIFF.CUR INPUTS", "", inputs(6), ""),
    L(703, "GNDDIFF.CUR OUTPUTS", "", outputs(8), ""),
    L(704, "GNDDIFF.CUR EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(705, "GNDDIFF.CUR EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// BM, record 56. No zone-number line; pickup, time delay and the three
// accumulators are unsigned words. The two timing-method lines show the same
// flag; on import the second one decides it.
constexpr LineDef kBm[] = {
    L(706, "BrkMn ZONE CHECK", "ENBALED/DISABLED", enable(6), ""),
    L(707, "BrkMn PICKUP", "0-50000", unum(10), "KA^2 Cycles"),
    L(708, "BrkMn TIME DELAY", "1-8160", uscaled(12, 1, 3), "Cycles"),
    L(709, "BrkMn Phase A", "0-50000", unum(18), "KACycles"),
    L(710, "BrkMn PHASE B", "0-50000", unum(20), "KACycles"),
    L(711, "BrkMn PHASE C", "0-50000", unum(22), "KACycles"),
    L(712, "BrkMn TIMING METHOD SELECT", "I^2T/IT", choice(24, "I^2T", "IT"), ""),
    L(713, "BrkMn TIMING METHOD SELECT", "KA^2/KA", choice(24, "KA^2", "KA"), ""),
    L(714, "BrkMn INPUTS", "", inputs(6), ""),
    L(715, "BrkMn OUTPUTS", "", outputs(8), ""),
    L(716, "BrkMn EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(717, "BrkMn EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
    L(718, "BrkMn INPUT INITIATE", "", initiate(14), ""),
    L(719, "BrkMn OUTPUT INITIATE", "", outputs(16), ""),
    L(720, "BrkMn INPUT INITIATE EXTENDED", "", ext_inputs(64), "").form_e(),
    L(721, "BrkMn OUTPUT INITIATE EXTENDED", "", ext_outputs(62), "").form_e(),
};

// TCM, record 68.
constexpr LineDef kTcm[] = {
    L(722, "TCM ZONE NUMBER", "", num(4), "").reads(Imp::Instance),
    L(723, "TCM ZONE CHECK", kEnaDis, enable(6), ""),
    L(724, "TCM TIME DELAY", "1-8160", num(10), "Cycles"),
    L(725, "TCM INPUTS", "", inputs(6), ""),
    L(726, "TCM OUTPUTS", "", outputs(8), ""),
    L(727, "TCM EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(728, "TCM EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// XPRL #1 to #6, records 0 to 5: setting number 729 + 22(n - 1) + row; the
// names carry no group prefix. The dropout delay, the new gate configuration
// and the timer mode live in bytes 52 to 57, which only form E records have;
// their lines are written for both forms (0, 0 and "RESET TIMER" from a form
// A record). The timer-mode word holds one bit per gate and is the same in
// all six records. Each initiating-function list has one number for "None"
// and the next for a list of element names.
constexpr LineDef kXprl[] = {
    L(0, "ZONE NUMBER", "1/2/3/4/5/6", num(4), "").reads(Imp::Instance),
    L(1, "ZONE CHECK", kEnaDis, enable(6), ""),
    L(2, "TIME DELAY", "1-8160", num(10), "Cycles"),
    L(3, "GATE CONFIG", "0-255", num(16), "Degrees"),
    L(4, "DROPOUT OR RESETDELAY", "0-65500", unum(52), "Cycles"),
    L(5, "NEW GATE CONFIG", "", unum(56), "Degrees"),
    L(6, "PROFILE NUMBER", "NA/1-4", choice_code(Test::Profile, 28, "NA", {}), ""),
    L(7, "Initiate VIA COMM PORT", kEnaDis, choice(30, "ENABLED", "DISABLED"), "").alt("INITIATE VIA COMM PORT"),
    L(8, "BLOCK VIA COMM PORT", kEnaDis, choice(32, "ENABLED", "DISABLED"), ""),
    L(9, "DROPOUT OR RESET TIMER", "DROPOUT / RESET TIMER",
      choice_bit(54, 0, "DROPOUT TIMER", "RESET TIMER", true), ""),
    L(10, "INPUTS", "", inputs(6), ""),
    L(11, "OUTPUTS", "", outputs(8), ""),
    L(12, "EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(13, "EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
    L(14, "INITIALIZING INPUTS", "", initiate(12), ""),
    L(15, "INITIALIZING OUTPUTS", "", outputs(14), ""),
    L(16, "INITIALIZING EXTENDED INPUTS", "", ext_inputs(64), "").form_e(),
    L(17, "INITIALIZING EXTENDED OUTPUTS", "", ext_outputs(62), "").form_e(),
    L(18, "INITIATING FUNCTION PICKUP", "", init_func(18), "").alt_num(19),
    L(20, "INITIATING FUNCTION TIMEOUT", "", init_func(34), "").alt_num(21),
};

constexpr GroupDef kDefs[] = {
    {.key = "87", .first_record = 53, .count = 2, .base10 = 6770, .step10 = 100, .numbered = true, .lines = k87},
    {.key = "87GD", .first_record = 55, .lines = k87gd},
    {.key = "BM", .first_record = 56, .lines = kBm},
    {.key = "TCM", .first_record = 68, .lines = kTcm},
    {.key = "XPRL", .first_record = 0, .count = 6, .base10 = 7290, .step10 = 220, .numbered = true, .lines = kXprl},
};

constexpr auto kTables = compile_tables<Group, table_size(kDefs)>(PoolId::Groups87ToXprl, kDefs);
constexpr auto kGroups = link_tables(kTables);

}  // namespace


std::span<const Group> groups_87_to_xprl() { return kGroups; }

}  // namespace setxfer::cat

const char* const setxfer::kPoolCharsGroups87ToXprl = cat::kTables.pool.chars.data();
