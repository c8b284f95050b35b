// Phase distance 21, volts-per-hertz 24DT and 24IT, sync check 25S, dead
// check 25D, undervoltage 27 and third-harmonic undervoltage 27TN.
#include "catalogue/catalogue.h"

namespace setxfer::cat {
namespace {

// Holds, as constant tables, how each setting of these relay groups is named, which range text it
// shows, where its value sits in the group's record and how it is read back. An L entry ties a
// setting number to a name, a range, a value descriptor built on a record offset, and a unit;
// chained calls such as reads or form_e add what is special about that line. The line arrays feed
// kDefs, kDefs feeds kTables, kTables feeds kGroups, and the accessor hands kGroups out as a
// read-only span. Nothing changes at run time, so the order that matters is that of the
// definitions.
constexpr std::string_view kEnaDis = "ENABLED/DISABLED";

// 21 #1 and #2, records 6 and 7: setting number 45 + 16(n - 1) + row.
constexpr LineDef k21[] = {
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
constexpr LineDef k21n3[] = {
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
constexpr LineDef k24dt[] = {
    L(0, "DEF.TIME ZONE NUMBER", "DEFINITE TIME 1/DEFINITE TIME 2",
      choice_code(Test::Eq1, 4, "DEFINITE TIME #1", "DEFINITE TIME #2"), "")
        .reads(Imp::Instance),
    L(1, "DEF.TIME ZONE CHECK", kEnaDis, enable(6), ""),
    L(2, "DEF.TIME PICKUP", "100-200", num(10), "Percent").reads(Imp::Int),
    L(3, "DEF.TIME TIME DELAY", "1-8160", num(12), "Cycles").reads(Imp::Int),
    L(4, "DEF.TIME INPUTS", "", inputs(6), ""),
    L(5, "DEF.TIME OUTPUTS", "", outputs(8), ""),
    L(6, "DEF.TIME EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(7, "DEF.TIME EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// 24IT, record 11.
constexpr LineDef k24it[] = {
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

// 25S, record 57. Line 126 keeps two decimals, 127 has three. The phase
// line is written in one of two forms by the VT configuration: single phases
// (129) when the code is above 0, phase pairs (130) otherwise; either form
// is read back with both sets of phase texts.
constexpr LineDef k25s[] = {
    L(120, "SYN CHK ZONE CHECK", "ENBALED/DISABLED", enable(6), ""),
    L(121, "SYN CHK PHASE ANGLE WINDOW", "0-90", num(10), "Degrees"),
    L(122, "SYN CHK UPPER VOLTAGE LIMIT", "60-140", num(12), "Volts"),
    L(123, "SYN CHK LOWER VOLTAGE LIMIT", "0-90", num(14), "Volts"),
    L(124, "SYN CHK DELAY", "1-8160", num(16), "Cycles"),
    L(125, "SYN CHK DELTA VOLTAGE ENA", kEnaDis, choice(20, "ENABLED", "DISABLED"), ""),
    L(126, "SYN CHK DELTA VOLTAGE", "0-60", scaled(22, 1, 2), "Degrees"),
    L(127, "SYN CHK DELTA FREQUENCY", "1-500", scaled(26, 3, 3), "Ohms"),
    L(128, "SYN CHK DELTA F ENA", kEnaDis, choice(24, "ENABLED", "DISABLED"), ""),
    L(129, "25S SYNC CHECK PHASE", "PHASE A/PHASE B/PHASE C",
      choice_code(Test::Code21, 18, "PHASE C", "PHASE B", "PHASE A"), "")
        .when(Cond::VtPos)
        .reads(Imp::Phase)
        .loses(Loss::VtCode)
        .or_next(),
    L(130, "25S SYNC CHECK PHASE", "PHASE AB/PHASE BC/PHASE CA",
      choice_code(Test::Code21, 18, "PHASE CA", "PHASE BC", "PHASE AB"), "")
        .when(Cond::VtNonPos)
        .reads(Imp::Phase)
        .loses(Loss::VtCode)
        .or_previous(),
    L(131, "SYN CHK INPUTS", "", inputs(6), ""),
    L(132, "SYN CHK OUTPUTS", "", outputs(8), ""),
    L(133, "SYN CHK EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(134, "SYN CHK EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// 25D, record 58. The dead check has its own enabling inputs at 20 (bit 7
// not used) and 64.
constexpr LineDef k25d[] = {
    L(135, "DEAD CHK ZONE CHECK", "ENBALED/DISABLED", enable(6), ""),
    L(136, "DEAD VOLTAGE LIMIT", "0-60", num(10), "Volts"),
    L(137, "DEAD TIME DELAY", "1-8160", num(12), "Cycles"),
    L(138, "DEAD V1 HOT VX", kEnaDis, choice(14, "ENABLED", "DISABLED"), ""),
    L(139, "HOT V1 DEAD VX", kEnaDis, choice(16, "ENABLED", "DISABLED"), ""),
    L(140, "DEAD V1 DEAD VX", kEnaDis, choice(18, "ENABLED", "DISABLED"), ""),
    L(141, "DEAD CHK INPUTS", "", inputs(6), ""),
    L(142, "DEAD CHK OUTPUTS", "", outputs(8), ""),
    L(143, "DEAD CHK EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(144, "DEAD CHK EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
    L(145, "DEAD INPUT ENABLED", "", inputs(20), "").reads(Imp::InputsPlain),
    L(146, "DEAD INPUT ENABLED EXTENDED", "", ext_inputs(64), "").form_e(),
};

// 27 #1 to #3, records 12 to 14: setting number 147 + 8(n - 1) + row.
constexpr LineDef k27[] = {
    L(0, "PHS UNV ZONE NUMBER", "1/2/3", num(4), "").reads(Imp::Instance),
    L(1, "PHS UNV ZONE CHECK", kEnaDis, enable(6), ""),
    L(2, "PHS UNV PICKUP", "100-200", num(10), "Volts"),
    L(3, "PHS UNV TIME DELAY", "1-8160", num(12), "Cycles"),
    L(4, "PHS UNV INPUTS", "", inputs(6), ""),
    L(5, "PHS UNV OUTPUTS", "", outputs(8), ""),
    L(6, "PHS UNV EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(7, "PHS UNV EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// 27TN #1, record 15. The block enables are bits 0 to 7 of the word at 32;
// the importer builds one word for both elements and stores it in both
// records. The band values carry "ENA" names: high band at 30, low at 28.
constexpr LineDef k27tn1[] = {
    L(171, "THARU ZONE CHECK 1", "ENBALED/DISABLED", enable(6), ""),
    L(172, "THARU PICKUP 1", "1-14", scaled(10, 2, 3), "Volts"),
    L(173, "THARU TIME DELAY 1", "1-8160", num(12), "Cycles"),
    L(174, "THARU POSITIVE SEQUENCE VOLTAGE BLOCK ENA", kEnaDis, choice_bit(32, 6, "ENABLED", "DISABLED"), ""),
    L(175, "THARU POSITIVE SEQUENCE VOLTAGE BLOCK", "5-180", num(14), "Volts"),
    L(176, "THARU FORWARD UNDER POWER BLOCK ENA", kEnaDis, choice_bit(32, 0, "ENABLED", "DISABLED"), ""),
    L(177, "THARU FORWARD UNDER POWER BLOCK", "1-100", scaled(16, 2, 3), "PU"),
    L(178, "THARU REVERSE UNDER POWER BLOCK ENA", kEnaDis, choice_bit(32, 1, "ENABLED", "DISABLED"), ""),
    L(179, "THARU REVERSE UNDER POWER BLOCK", "-100 to -1", scaled(18, 2, 3), "PU"),
    L(180, "THARU LEAD UNDER VAR BLOCK ENA", kEnaDis, choice_bit(32, 2, "ENABLED", "DISABLED"), ""),
    L(181, "THARU LEAD UNDER VAR BLOCK", "-100 to -1", scaled(20, 2, 3), "PU"),
    L(182, "THARU LAG UNDER VAR BLOCK ENA", kEnaDis, choice_bit(32, 3, "ENABLED", "DISABLED"), ""),
    L(183, "THARU LAG UNDER VAR BLOCK", "-100 to -1", scaled(22, 2, 3), "PU"),
    L(184, "THARU LEAD POWER FACTOR BLOCK ENA", kEnaDis, choice_bit(32, 4, "ENABLED", "DISABLED"), ""),
    L(185, "THARU LEAD POWER FACTOR BLOCK", "1-100", scaled(24, 2, 3), "LEAD"),
    L(186, "THARU LAG POWER FACTOR BLOCK ENA", kEnaDis, choice_bit(32, 5, "ENABLED", "DISABLED"), ""),
    L(187, "THARU LAG POWER FACTOR BLOCK", "1-100", scaled(26, 2, 3), "LAG"),
    L(188, "THARU HIGH/LOW BAND FORWARD POWER BLOCK ENA", kEnaDis, choice_bit(32, 7, "ENABLED", "DISABLED"), ""),
    L(189, "THARU HIGH BAND FORWARD POWER BLOCK ENA", "1-100", scaled(30, 2, 3), "PU"),
    L(190, "THARU LOW BAND FORWARD POWER BLOCK ENA", "1-100", scaled(28, 2, 3), "PU"),
    L(191, "THARU INPUTS", "", inputs(6), ""),
    L(192, "THARU OUTPUTS", "", outputs(8), ""),
    L(193, "THARU EXTENDED INPUTS", "", ext_inputs(60), "").form_e(),
    L(194, "THARU EXTENDED OUTPUTS", "", ext_outputs(58), "").form_e(),
};

// 27TN #2, record 16: the lines of #1 with names ending in " 2" and the
// block enables in bits 8 to 15. Three names end in a blank, the reverse
// underpower enable only when it is enabled.
constexpr LineDef k27tn2[] = {
    L(195, "THARU ZONE CHECK 2", "ENBALED/DISABLED", enable(6), ""),
    L(196, "THARU PICKUP 2", "1-14", scaled(10, 2, 3), "Volts"),
    L(197, "THARU TIME DELAY 2", "1-8160", num(12), "Cycles"),
    L(198, "THARU POSITIVE SEQUENCE VOLTAGE BLOCK ENA 2", kEnaDis, choice_bit(32, 14, "ENABLED", "DISABLED"), ""),
    L(199, "THARU POSITIVE SEQUENCE VOLTAGE BLOCK 2", "5-180", num(14), "Volts"),
    L(200, "THARU FORWARD UNDER POWER BLOCK ENA 2", kEnaDis, choice_bit(32, 8, "ENABLED", "DISABLED"), ""),
    L(201, "THARU FORWARD UNDER POWER BLOCK 2", "1-100", scaled(16, 2, 3), "PU"),
    L(202, "THARU REVERSE UNDER POWER BLOCK ENA 2 ", kEnaDis, choice_bit(32, 9, "ENABLED", "DISABLED"), "")
        .alt("THARU REVERSE UNDER POWER BLOCK ENA 2"),
    L(203, "THARU REVERSE UNDER POWER BLOCK 2 ", "-100 to -1", scaled(18, 2, 3), "PU"),
    L(204, "THARU LEAD UNDER VAR BLOCK ENA 2", kEnaDis, choice_bit(32, 10, "ENABLED", "DISABLED"), ""),
    L(205, "THARU LEAD UNDER VAR BLOCK 2", "-100 to -1", scaled(20, 2, 3), "PU"),
    L(206, "THARU LAG UNDER VAR BLOCK ENA 2", kEnaDis, choice_bit(32, 11, "ENABLED", "DISABLED"), ""),
    L(207, "THARU LAG UNDER VAR BLOCK 2", "-100 to -1", scaled(22, 2, 3), "PU"),
    L(208, "THARU LEAD POWER FACTOR BLOCK ENA 2", kEnaDis, choice_bit(32, 12, "ENABLED", "DISABLED"), ""),
    L(209, "THARU LEAD POWER FACTOR BLOCK 2", "1-100", scaled(24, 2, 3), "LEAD"),
    L(210, "THARU LAG POWER FACTOR BLOCK ENA 2", kEnaDis, choice_bit(32, 13, "ENABLED", "DISABLED"), ""),
    L(211, "THARU LAG POWER FACTOR BLOCK 2 ", "1-100", scaled(26, 2, 3), "LAG"),
    L(212, "THARU HIGH/LOW BAND FORWARD POWER BLOCK ENA 2", kEnaDis, choice_bit(32, 15, "ENABLED", "DISABLED"), ""),
    L(213, "THARU HIGH BAND FORWARD POWER BLOCK ENA 2", "1-100", scaled(30, 2, 3), "PU"),
    L(214, "THARU LOW BAND FORWARD POWER BLOCK ENA 2", "1-100", scaled(28, 2, 3), "PU"),
    L(215, "THARU INPUTS 2", "", inputs(6), ""),
    L(216, "THARU OUTPUTS 2", "", outputs(8), ""),
    L(217, "THARU EXTENDED INPUTS 2", "", ext_inputs(60), "").form_e(),
    L(218, "THARU EXTENDED OUTPUTS 2", "", ext_outputs(58), "").form_e(),
};

// A row with a count covers several consecutive records that share one line array. base10 and
// step10 are tenths of a setting number: row 3 of 21 #2 gets 450 + 160 + 30 = 640, which is number
// 64. step10 has to be ten times the array's length (16 lines, 160), or the elements would overlap
// or leave gaps. Rows without a count use the absolute numbers in their lines. 21 #3 stands apart
// because it has 17 lines, 27TN #2 because its enable bits lie 8 higher (6 becomes 14). The rows
// follow setting numbers, not records, so 57 and 58 precede 12.
constexpr GroupDef kDefs[] = {
    {.key = "21", .first_record = 6, .count = 2, .base10 = 450, .step10 = 160, .numbered = true, .lines = k21},
    {.key = "21", .first_record = 8, .lines = k21n3},
    {.key = "24DT", .first_record = 9, .count = 2, .base10 = 940, .step10 = 80, .numbered = true, .lines = k24dt},
    {.key = "24IT", .first_record = 11, .lines = k24it},
    {.key = "25S", .first_record = 57, .lines = k25s},
    {.key = "25D", .first_record = 58, .lines = k25d},
    {.key = "27", .first_record = 12, .count = 3, .base10 = 1470, .step10 = 80, .numbered = true, .lines = k27},
    {.key = "27TN", .first_record = 15, .lines = k27tn1},
    {.key = "27TN", .first_record = 16, .lines = k27tn2},
};

// Being constexpr, the expansion of the rows runs in the compiler, and anything in it that is not
// a constant expression stops the build. The size is worked out from the same kDefs that is passed
// as the argument, so there is no count to keep by hand. With the repeated groups written out, the
// nine rows give 32 + 17 + 16 + 10 + 15 + 12 + 24 + 24 + 24 = 174 lines, numbers 45 to 218 without
// a gap; a line added in the middle therefore means renumbering what follows. The pool id belongs
// with the character pointer published at the end.
constexpr auto kTables = compile_tables<Group, table_size(kDefs)>(PoolId::Groups21To27tn, kDefs);
// The second step is a constant of its own because link_tables takes the finished kTables. Its
// type is left to auto, but the accessor below turns it into a span of const Group, so it has to
// keep its groups side by side in memory. At namespace scope it has static storage, which that
// span relies on; an automatic local inside the accessor would be gone before the caller used it.
// The unnamed namespace gives it internal linkage, so the other catalogue file can reuse the names
// kDefs, kTables and kGroups without a clash when linking.
constexpr auto kGroups = link_tables(kTables);

}  // namespace


// Returns a view of kGroups, a pointer and a length, and copies no group. The storage lasts as
// long as the program, so a caller may keep the span, and its elements are const, so several
// readers can use it at once without a lock. Because kGroups is complete at compile time, the call
// also works from the initialiser of another static object, with no start-up order to arrange.
std::span<const Group> groups_21_to_27tn() { return kGroups; }

}  // namespace setxfer::cat

// Publishes the start of this file's character pool under a name other files can link to. The
// qualified name only compiles if namespace setxfer has already declared the variable, and since a
// const at namespace scope is otherwise internal to its file, that declaration has to be extern.
// The definition must stay in this file and after kTables, which sits in an unnamed namespace and
// can't be named from elsewhere. Within the initialiser cat is looked up from setxfer, so
// cat::kTables needs no longer prefix. The pointer carries no length, and neither it nor the
// characters can be changed through it.
const char* const setxfer::kPoolCharsGroups21To27tn = cat::kTables.pool.chars.data();
