// The TRELAY line sequence, group by group; see trelay_sequences.h.
//
// Rows stand in reading order. A run lists its elements in the order their
// lines stand (27TN mostly reads element 2 first). Offsets are those of the
// element's record, or header offsets in the system setup group.
#include "import/trelay_sequences.h"

namespace setxfer::trelay {
namespace {

using K = Kind;

// Element numbers start at 1 for keys with records: find() takes the key's first record + n - 1,
// so element 1 is that first record. The SS rows use this list too, but there the record stays -1
// and the element number serves only for comparison with a number at the end of a header line's
// name. A name that is the piece itself, such as "USERLINE 1", matches without that comparison.
constexpr Elements one = elems({1});
// The second argument of run() is the last element, not a count. The 81A low band shows the
// difference: element 1 has a row of its own and run(2, 6) covers the other five, ending at record
// 67. For 24DT, which starts at record 9, this list reads records 9 and 10, and record 11 is left
// to 24IT.
constexpr Elements two = run(1, 2);
// For 21, whose records start at 6, element 3 is record 6 + 3 - 1 = 8. A row that concerns only
// some of the elements must not use this list: resolve_places() adds a place for each element
// listed, and one without a catalogue line still takes a place, with group -1.
constexpr Elements three = run(1, 3);
// Used by the 81 rows alone: their records start at 47, so element 4 is record 47 + 4 - 1 = 50.
constexpr Elements four = run(1, 4);
// Used by XPRL and 81A. XPRL starts at record 0, which is a valid first record because the search
// takes only negative numbers as "none"; its element 6 is record 5. For 81A, which starts at 62,
// element 6 is record 67.
constexpr Elements six = run(1, 6);
// The order given to elems() is the order in which the lines are read and their places stored, so
// this list is not interchangeable with `two`: it gives record 16 before record 15. The time delay
// and zone check rows of 27TN do use `two`, because their lines stand in rising order. SEAL IN
// TIME EXTENDED depends on the same rule when it lists 10 to 14 ahead of 2.
constexpr Elements tn_2_1 = elems({2, 1});  // 27TN: element 2, then element 1

// Choice tables; texts are compared with the value field, apostrophes included.
constexpr ChoiceTableDef kFlag{Match::FirstContained, {{{"'ENABLED'", 1}}}, 0};
// Differs from kFlag only in the way of matching, so a row moved from one to the other can read
// the same field differently. Besides the exact_flag() rows, the 27TN block enables and the VC1
// and VC2 lines of 40 use it; a change here reaches all of them.
constexpr ChoiceTableDef kExactFlag{Match::Exact, {{{"'ENABLED'", 1}}}, 0};
// The one table with Match::EachContained, where the order of the entries carries meaning:
// 'DISABLED' stands last, so that its 0 decides over the 1 of 'ENABLED' if a field holds both
// texts. Do not sort or swap the two. It serves the directional element of 67NIT, the trip on mho
// exit of 78 and the split phase line of the system setup.
constexpr ChoiceTableDef kEnabledThenDisabled{Match::EachContained, {{{"'ENABLED'", 1}, {"'DISABLED'", 0}}}, 0};
// For 59/27 MAGNITUDE SELECT at header offset 552. The next field, PULSE RELAY, starts at 553, so
// the number stored for this choice has a single byte to itself.
constexpr ChoiceTableDef kDft{Match::FirstContained, {{{"'DFT'", 1}}}, 0};
// For CT 2ND RATING at header offset 516. The apostrophes are part of the text and keep the search
// for a contained text from going wrong: '5' with its quotes is not found inside '15' or '50',
// while a bare 5 would be.
constexpr ChoiceTableDef kCt5{Match::FirstContained, {{{"'5'", 1}}}, 0};
// For FREQUENCY at header offset 515. Offsets 514 to 517 belong to four different fields (relay
// type, frequency, CT rating, phase rotation), so each of them has one byte, and a wider number
// written here would run into the CT rating at 516.
constexpr ChoiceTableDef kHz60{Match::FirstContained, {{{"'60'", 1}}}, 0};
// For PHASE ROTATION at header offset 517, directly before the VT configuration at 518. Only 'ABC'
// has an entry, so a further rotation that needs a number of its own must be added to the list.
constexpr ChoiceTableDef kAbc{Match::FirstContained, {{{"'ABC'", 1}}}, 0};
// For DELTA Y at header offset 555. The order of the two entries does not matter for a field with
// one text, since neither text is contained in the other: they differ in the last letter before
// the closing apostrophe.
constexpr ChoiceTableDef kDeltaY{Match::FirstContained, {{{"'DELTA-AC'", 2}, {"'DELTA-AB'", 1}}}, 0};
// For VT CONFIGURATION at header offset 518. The texts are in mixed letter case, unlike those of
// the other setup tables, and should be kept as they are spelled. Both hold the words Line and
// Ground, so a shortened text such as Line would be contained in either value and the first entry
// would take both; the full quoted texts keep 2 and 1 apart.
constexpr ChoiceTableDef kVtConfig{Match::FirstContained,
                                {{{"'Line-Ground to Line-Line'", 2}, {"'Line to Ground'", 1}}}, 0};
// For 25S SYNC CHECK PHASE at offset 18 of record 57. Two texts share each number: 'PHASE C' and
// 'PHASE CA' give 2, 'PHASE B' and 'PHASE BC' give 1. The stored number therefore does not tell
// which of its two texts was read. With Match::Exact the entry for 'PHASE C' does not cover 'PHASE
// CA', so each spelling needs an entry.
constexpr ChoiceTableDef kSyncPhase{Match::Exact,
                                 {{{"'PHASE C'", 2}, {"'PHASE CA'", 2}, {"'PHASE B'", 1}, {"'PHASE BC'", 1}}}, 0};
// For the directional power sensing of 32, at offset 18 in each of the records 17 to 19. It has
// the same shape as kUnderpower, which the same group uses at offset 14; swapping the two would
// still compile, but neither row would then find its text.
constexpr ChoiceTableDef kReactive{Match::Exact, {{{"'REACTIVE'", 1}}}, 0};
// For the OVERPOWER/UNDERPOWER line of 32, at offset 14. The line's name holds both words, but the
// table is compared with the value field and not with the name, so 'UNDERPOWER' in the name has no
// effect on the number.
constexpr ChoiceTableDef kUnderpower{Match::Exact, {{{"'UNDERPOWER'", 1}}}, 0};
// For the VOLTAGECONTROL/RESTRAINT line of 51V, at offset 18 of record 34. This is the one choice
// table that closes with 1 instead of 0, so its numbers are 1, 2 and 3; a 0 copied from a
// neighbouring table would bring in a number this one does not use. The row before it, VOLTAGE
// CONTROL at offset 16, is a plain number and takes no table.
constexpr ChoiceTableDef kVoltageMode{Match::Exact, {{{"'VOLTAGE RESTRAINT'", 3}, {"'VOLTAGE CONTROL'", 2}}}, 1};
// For the voltage selection of 59, where the table decides a bit and not a whole field. All three
// elements work on one word in record 35: element 3 sets bit 2 there, although its own record is
// 37. The text repeats the PHSOvV prefix of the group's line names, lower-case v included, and has
// to be matched whole.
constexpr ChoiceTableDef kPositiveSequence{Match::Exact, {{{"'PHSOvV POSITIVE SEQUENCE VOLTAGE'", 1}}}, 0};
// For LINE SIDE VOLTAGE of 59D, at offset 14 of record 59. 'VX' is 1 here but 2 in kPolarizing, so
// the two tables cannot be merged.
constexpr ChoiceTableDef kVx{Match::Exact, {{{"'VX'", 1}}}, 0};
// For the operating current of 67NIT, at offset 22 of record 61. The closing apostrophe is needed
// with a contained match: without it the text would also be found at the start of any quoted value
// that begins with IN.
constexpr ChoiceTableDef kIn{Match::FirstContained, {{{"'IN'", 1}}}, 0};
// For the polarizing quantity of 67NIT, at offset 20 of record 61. Three numbers are in use, 2 for
// 'VX', 1 for 'VN' and the closing 0. The texts cannot be found in one another, so which entry
// stands first makes no difference to a field with one of them.
constexpr ChoiceTableDef kPolarizing{Match::FirstContained, {{{"'VX'", 2}, {"'VN'", 1}}}, 0};
// For the first of the two BM lines named TIMING METHOD SELECT. Both rows have the same key, piece
// and offset 24 of record 56; find() tells their lines apart by counting the matches in catalogue
// order until it reaches the row's nth, which starts from 0.
constexpr ChoiceTableDef kI2t{Match::FirstContained, {{{"'I^2T'", 1}}}, 0};
// For the second BM line named TIMING METHOD SELECT, on the row marked second(). It goes to the
// same offset 24 as the kI2t row and must stay after it: with the rows exchanged, the number from
// the 'I^2T' line would be the one left in the record.
constexpr ChoiceTableDef kKa2{Match::FirstContained, {{{"'KA^2'", 1}}}, 0};
// For the timer choice of XPRL, which decides one bit per element in the word at offset 54 of
// record 0. Bits follow the element number from 0, so element 1 has bit 0 and element 6 has bit 5,
// whichever record the element itself has.
constexpr ChoiceTableDef kDropoutTimer{Match::FirstContained, {{{"'DROPOUT TIMER'", 1}}}, 0};

// Elements of one group can share an offset without meeting, since each writes to its own record.
// In 21, offset 24 holds the out of step block enable for elements 1 and 2 (records 6 and 7) and
// the out of step delay enable for element 3 (record 8). When adding a row here, check the offset
// against the rows of the same element, not against the whole group.
constexpr RowDef flag(std::string_view key, std::string_view piece, Elements e, int off) {
  return R(key, piece, e, off, K::Choice).with(kFlag);
}
// For enable lines whose value is compared by Match::Exact: the target LED of 32, the two current
// enables of 50BF, the injection mode of 59N and the fuse loss detection of 60FL. In 59N one piece
// serves three lines of equal name; the search still tells them apart, because it first discards
// the catalogue groups that do not cover the element's record.
constexpr RowDef exact_flag(std::string_view key, std::string_view piece, Elements e, int off) {
  return R(key, piece, e, off, K::Choice).with(kExactFlag);
}
// The EXTENDED INPUTS and EXTENDED OUTPUTS lines of a form E text.
constexpr RowDef ext_in(std::string_view key, std::string_view piece, Elements e) {
  // Offset 60 is fixed because each row built here keeps its list at the same place in its record.
  // A second extended input list in a record, such as the initiate lists of 50BF, 60FL and BM,
  // stands at 64 and is written out with R(); sent through this helper it would overwrite the
  // first list.
  return R(key, piece, e, 60, K::ExtInputs).fe();
}
// Counterpart of ext_in() at offset 58; second output lists, as in 40, 50BF, BM and XPRL, stand at
// 62 and are written out. The caller passes the whole piece instead of a prefix, which lets 64B
// give its odd spelling "XTENDED OUTPUTS". The extended relay lines of the system setup do not
// come through here: they have header offsets and are marked ext() instead of fe().
constexpr RowDef ext_out(std::string_view key, std::string_view piece, Elements e) {
  return R(key, piece, e, 58, K::ExtOutputs).fe();
}

// 21, records 6, 7, 8. The form test follows the first row.
constexpr RowDef k21[] = {
    R("21", "PHS DIST CIRCLE DIAMETER", three, 10, K::Tenths),
    ext_in("21", "PHS DIST EXTENDED INPUTS", three),
    ext_out("21", "PHS DIST EXTENDED OUTPUTS", three),
    R("21", "PHS DIST IMPEDANCE ANGLE", three, 14, K::Tenths),
    R("21", "PHS DIST INPUTS", three, -1, K::Kept),
    R("21", "PHS DIST LOAD ENCR. ANGLE", three, 18, K::Short),
    flag("21", "PHS DIST LOAD ENCR. BLINDER", three, 26),
    R("21", "PHS DIST LOAD ENCR. REACH", three, 20, K::Tenths),
    R("21", "PHS DIST NUMBER", two, -1, K::Skip),
    R("21", "PHS DIST OFFSET", three, 12, K::TenthsSigned),
    flag("21", "PHS DIST OUT OF STEP BLOCK ENA", two, 24),
    R("21", "PHS DIST OUT OF STEP DELAY", elems({3}), 30, K::Short),
    flag("21", "PHS DIST OUT OF STEP DELAY ENA", elems({3}), 24),
    R("21", "PHS DIST OUTPUTS", three, 8, K::Outputs),
    R("21", "PHS DIST OVERCURRENT SUPERVISION", three, 22, K::Hundredths),
    flag("21", "PHS DIST OVERCURRENT SUPERVISION ENA", three, 28),
    R("21", "PHS DIST TIME DELAY", three, 16, K::Short),
    R("21", "PHS DIST ZONE CHECK", three, 6, K::ZoneCheck),
    R("21", "PHS DIST ZONE NUMBER", elems({3}), -1, K::Skip),
};

// 24DT and 24IT, records 9, 10 and 11.
constexpr RowDef k24[] = {
    ext_in("24DT", "DEF.TIME EXTENDED INPUTS", two),
    ext_out("24DT", "DEF.TIME EXTENDED OUTPUTS", two),
    R("24DT", "DEF.TIME INPUTS", two, -1, K::Kept),
    R("24DT", "DEF.TIME OUTPUTS", two, 8, K::Outputs),
    R("24DT", "DEF.TIME PICKUP", two, 10, K::Short),
    R("24DT", "DEF.TIME TIME DELAY", two, 12, K::Short),
    R("24DT", "DEF.TIME ZONE CHECK", two, 6, K::ZoneCheck),
    R("24DT", "DEF.TIME ZONE NUMBER", two, -1, K::Skip),
    R("24IT", "INV.TIME CHARACTERISTIC CURVE ", one, 12, K::Short),
    ext_in("24IT", "INV.TIME EXTENDED INPUTS", one),
    ext_out("24IT", "INV.TIME EXTENDED OUTPUTS", one),
    R("24IT", "INV.TIME INPUTS", one, -1, K::Kept),
    R("24IT", "INV.TIME OUTPUTS", one, 8, K::Outputs),
    R("24IT", "INV.TIME PICKUP", one, 10, K::Short),
    R("24IT", "INV.TIME RESET RATE", one, 16, K::Short),
    R("24IT", "INV.TIME TIME DIAL", one, 14, K::Tenths),
    R("24IT", "INV.TIME ZONE CHECK", one, 6, K::ZoneCheck),
    R("24IT", "INV.TIME ZONE NUMBER", one, -1, K::Skip),
};

// 25D, record 58.
constexpr RowDef k25d[] = {
    ext_in("25D", "DEAD CHK EXTENDED INPUTS", one),
    ext_out("25D", "DEAD CHK EXTENDED OUTPUTS", one),
    R("25D", "DEAD CHK INPUTS", one, -1, K::Kept),
    R("25D", "DEAD CHK OUTPUTS", one, 8, K::Outputs),
    R("25D", "DEAD CHK ZONE CHECK", one, 6, K::ZoneCheck),
    R("25D", "DEAD INPUT ENABLED EXTENDED", one, 64, K::ExtInputs).fe(),
    R("25D", "DEAD INPUT ENABLED", one, 20, K::InputsPlain),
    R("25D", "DEAD TIME DELAY", one, 12, K::Short),
    flag("25D", "DEAD V1 DEAD VX", one, 18),
    flag("25D", "DEAD V1 HOT VX", one, 14),
    R("25D", "DEAD VOLTAGE LIMIT", one, 10, K::Short),
    flag("25D", "HOT V1 DEAD VX", one, 16),
};

// 25S, record 57.
constexpr RowDef k25s[] = {
    R("25S", "25S SYNC CHECK PHASE", one, 18, K::Choice).with(kSyncPhase),
    R("25S", "SYN CHK DELAY", one, 16, K::Short),
    flag("25S", "SYN CHK DELTA F ENA", one, 24),
    R("25S", "SYN CHK DELTA FREQUENCY", one, 26, K::Thousandths),
    flag("25S", "SYN CHK DELTA VOLTAGE ENA", one, 20),
    R("25S", "SYN CHK DELTA VOLTAGE", one, 22, K::Tenths),
    ext_in("25S", "SYN CHK EXTENDED INPUTS", one),
    ext_out("25S", "SYN CHK EXTENDED OUTPUTS", one),
    R("25S", "SYN CHK INPUTS", one, -1, K::Kept),
    R("25S", "SYN CHK LOWER VOLTAGE LIMIT", one, 14, K::Short),
    R("25S", "SYN CHK OUTPUTS", one, 8, K::Outputs),
    R("25S", "SYN CHK PHASE ANGLE WINDOW", one, 10, K::Short),
    R("25S", "SYN CHK UPPER VOLTAGE LIMIT", one, 12, K::Short),
    R("25S", "SYN CHK ZONE CHECK", one, 6, K::ZoneCheck),
};

// 27, records 12, 13, 14.
constexpr RowDef k27[] = {
    ext_in("27", "PHS UNV EXTENDED INPUTS", three),
    ext_out("27", "PHS UNV EXTENDED OUTPUTS", three),
    R("27", "PHS UNV INPUTS", three, -1, K::Kept),
    R("27", "PHS UNV OUTPUTS", three, 8, K::Outputs),
    R("27", "PHS UNV PICKUP", three, 10, K::Short),
    R("27", "PHS UNV TIME DELAY", three, 12, K::Short),
    R("27", "PHS UNV ZONE CHECK", three, 6, K::ZoneCheck),
    R("27", "PHS UNV ZONE NUMBER", three, -1, K::Skip),
};

// 27TN block settings: value of #2, enable of #2, enable of #1, value of #1.
// An enable line sets bit `bit` (#1) or bit + 8 (#2) of the block-enable word
// at offset 32 of record 15.
constexpr RowDef tn_value(std::string_view piece, int n, int off, Kind kind) {
  // Takes one element, not a list, because the enable lines of both elements stand between the two
  // values, so each value needs a row of its own. Both rows of a pair have the same offset, in
  // record 16 for #2 and 15 for #1. The piece is also the start of the enable line's name, but the
  // search does not mix them up: after "THARU FORWARD UNDER POWER BLOCK" it accepts only a number,
  // and "ENA 2" is not all digits.
  return R("27TN", piece, elems({n}), off, kind);
}
// `bit` must be 0 to 7 and differ from row to row: the rows below use each of the eight once, and
// with the step of 8 they fill 16 bits. HIGH/LOW BAND with bit 7 sets bit 7 for #1 and bit 15 for
// #2, while a bit of 8 for #1 would fall on #2's bit 0. The HIGH BAND and LOW BAND lines also end
// in ENA but are read as numbers at offsets 30 and 28, so they do not belong here.
constexpr RowDef tn_enable(std::string_view piece, int bit) {
  return R("27TN", piece, tn_2_1, -1, K::MaskBit).mask(15, 32, bit, 8, kExactFlag);
}

// 27TN, records 15 and 16.
constexpr RowDef k27tn[] = {
    ext_in("27TN", "THARU EXTENDED INPUTS", tn_2_1),
    ext_out("27TN", "THARU EXTENDED OUTPUTS", tn_2_1),
    tn_value("THARU FORWARD UNDER POWER BLOCK", 2, 16, K::HundredthsSigned),
    tn_enable("THARU FORWARD UNDER POWER BLOCK ENA", 0),
    tn_value("THARU FORWARD UNDER POWER BLOCK", 1, 16, K::HundredthsSigned),
    R("27TN", "THARU HIGH BAND FORWARD POWER BLOCK ENA", tn_2_1, 30, K::HundredthsSigned),
    tn_enable("THARU HIGH/LOW BAND FORWARD POWER BLOCK ENA", 7),
    // The two INPUTS lines may stand in either order; each zone check takes
    // the one of its own element.
    R("27TN", "THARU INPUTS", tn_2_1, -1, K::Kept).in_any_order(),
    tn_value("THARU LAG POWER FACTOR BLOCK", 2, 26, K::HundredthsSigned),
    tn_enable("THARU LAG POWER FACTOR BLOCK ENA", 5),
    tn_value("THARU LAG POWER FACTOR BLOCK", 1, 26, K::HundredthsSigned),
    tn_value("THARU LAG UNDER VAR BLOCK", 2, 22, K::HundredthsSigned),
    tn_enable("THARU LAG UNDER VAR BLOCK ENA", 3),
    tn_value("THARU LAG UNDER VAR BLOCK", 1, 22, K::HundredthsSigned),
    tn_value("THARU LEAD POWER FACTOR BLOCK", 2, 24, K::HundredthsSigned),
    tn_enable("THARU LEAD POWER FACTOR BLOCK ENA", 4),
    tn_value("THARU LEAD POWER FACTOR BLOCK", 1, 24, K::HundredthsSigned),
    tn_value("THARU LEAD UNDER VAR BLOCK", 2, 20, K::HundredthsSigned),
    tn_enable("THARU LEAD UNDER VAR BLOCK ENA", 2),
    tn_value("THARU LEAD UNDER VAR BLOCK", 1, 20, K::HundredthsSigned),
    R("27TN", "THARU LOW BAND FORWARD POWER BLOCK ENA", tn_2_1, 28, K::HundredthsSigned),
    R("27TN", "THARU OUTPUTS", tn_2_1, 8, K::Outputs),
    R("27TN", "THARU PICKUP", tn_2_1, 10, K::HundredthsSigned),
    tn_value("THARU POSITIVE SEQUENCE VOLTAGE BLOCK", 2, 14, K::Short),
    tn_enable("THARU POSITIVE SEQUENCE VOLTAGE BLOCK ENA", 6),
    tn_value("THARU POSITIVE SEQUENCE VOLTAGE BLOCK", 1, 14, K::Short),
    tn_value("THARU REVERSE UNDER POWER BLOCK", 2, 18, K::HundredthsSigned),
    tn_enable("THARU REVERSE UNDER POWER BLOCK ENA", 1),
    tn_value("THARU REVERSE UNDER POWER BLOCK", 1, 18, K::HundredthsSigned),
    R("27TN", "THARU TIME DELAY", two, 12, K::Short),
    R("27TN", "THARU ZONE CHECK", two, 6, K::ZoneCheck).paired_by_element(),
};

// 32, records 17, 18, 19.
constexpr RowDef k32[] = {
    R("32", "DIR.PWR DIRECTIONAL POWER SENSING", three, 18, K::Choice).with(kReactive),
    ext_in("32", "DIR.PWR EXTENDED INPUTS", three),
    ext_out("32", "DIR.PWR EXTENDED OUTPUTS", three),
    R("32", "DIR.PWR INPUTS", three, -1, K::Kept),
    R("32", "DIR.PWR OUTPUTS", three, 8, K::Outputs),
    R("32", "DIR.PWR OVERPOWER/UNDERPOWER", three, 14, K::Choice).with(kUnderpower),
    R("32", "DIR.PWR PICKUP", three, 10, K::ThousandthsSigned),
    exact_flag("32", "DIR.PWR TARGET LED", three, 16),
    R("32", "DIR.PWR TIME DELAY", three, 12, K::Short),
    R("32", "DIR.PWR ZONE CHECK", three, 6, K::ZoneCheck),
    R("32", "DIR.PWR ZONE NUMBER", three, -1, K::Skip),
};

// 40, records 20 and 21. Kept lines: LOSF INPUTS 1 and 2 (first, second),
// LOSF VC INPUTS 1 and 2 (third, fourth); the end step of the group uses the
// last two.
constexpr RowDef k40[] = {
    R("40", " TIME DELAY", two, 14, K::Short),
    R("40", "LOSF CIRCLE DIAMETER", two, 10, K::Tenths),
    R("40", "LOSF DIRECTIONAL ELEMENT", two, 20, K::Short),
    ext_in("40", "LOSF EXTENDED INPUTS", two),
    ext_out("40", "LOSF EXTENDED OUTPUTS", two),
    R("40", "LOSF INPUTS", two, -1, K::Kept),
    R("40", "LOSF OFFSET", two, 12, K::TenthsSigned),
    R("40", "LOSF OUTPUTS", two, 8, K::Outputs),
    R("40", "LOSF POSSEQVCONTROL", elems({1}), 16, K::Short),
    R("40", "LOSF POSSEQVCONTROL", elems({2}), 16, K::Int),
    R("40", "LOSF TIME DELAY WITH VOLTAGE CONTROL", two, 18, K::Short),
    R("40", "LOSF VC EXTENDED INPUTS", two, 64, K::ExtInputs).fe(),
    R("40", "LOSF VC EXTENDED OUTPUTS", two, 62, K::ExtOutputs).fe(),
    R("40", "LOSF VC INPUTS", two, -1, K::Kept),
    R("40", "LOSF VC OUTPUTS", two, 24, K::Outputs),
    R("40", "LOSF ZONE CHECK", two, 6, K::ZoneCheck),
    R("40", "LOSF ZONE NUMBER", two, -1, K::Skip),
    R("40", "VC1", elems({1}), 22, K::VcEnable).with(kExactFlag),
    R("40", "VC2", elems({2}), 22, K::VcEnable).with(kExactFlag),
};

// 46DT, record 22.
constexpr RowDef k46dt[] = {
    ext_in("46DT", "NEGSEQOV EXTENDED INPUTS", one),
    ext_out("46DT", "NEGSEQOV EXTENDED OUTPUTS", one),
    R("46DT", "NEGSEQOV INPUTS", one, -1, K::Kept),
    R("46DT", "NEGSEQOV OUTPUTS", one, 8, K::Outputs),
    R("46DT", "NEGSEQOV PICKUP", one, 10, K::Short),
    R("46DT", "NEGSEQOV TIME DELAY", one, 12, K::Int),
    R("46DT", "NEGSEQOV ZONE CHECK", one, 6, K::ZoneCheck),
    R("46DT", "NEGSEQOV ZONE NUMBER", one, -1, K::Skip),
};

// 46IT, record 23.
constexpr RowDef k46it[] = {
    R("46IT", "NSO INV.TIME DEFINITE MAX. TIME TO TRIP", one, 14, K::Int),
    ext_in("46IT", "NSO INV.TIME EXTENDED INPUTS", one),
    ext_out("46IT", "NSO INV.TIME EXTENDED OUTPUTS", one),
    R("46IT", "NSO INV.TIME INPUTS", one, -1, K::Kept),
    R("46IT", "NSO INV.TIME OUTPUTS", one, 8, K::Outputs),
    R("46IT", "NSO INV.TIME PICKUP", one, 10, K::Short),
    R("46IT", "NSO INV.TIME RESET TIME", one, 16, K::Short),
    R("46IT", "NSO INV.TIME TIME DIAL", one, 12, K::Short),
    R("46IT", "NSO INV.TIME ZONE CHECK", one, 6, K::ZoneCheck),
    R("46IT", "NSO INV.TIME ZONE NUMBER", one, -1, K::Skip),
};

// 49, records 24 and 25 (the catalogue numbers their lines 0 and 1).
constexpr RowDef k49[] = {
    ext_in("49", "STATOR EXTENDED INPUTS", two),
    ext_out("49", "STATOR EXTENDED OUTPUTS", two),
    R("49", "STATOR INPUTS", two, -1, K::Kept),
    R("49", "STATOR MAX.OVERLOAD CURRRENT", two, 12, K::Hundredths),
    R("49", "STATOR OUTPUTS", two, 8, K::Outputs),
    R("49", "STATOR TIME CONSTANT", two, 10, K::Tenths),
    R("49", "STATOR ZONE CHECK", two, 6, K::ZoneCheck),
    R("49", "STATOR ZONE NUMBER", two, -1, K::Skip),
};

// 50, records 26 and 27.
constexpr RowDef k50[] = {
    ext_in("50", "INSPHSOV EXTENDED INPUTS", two),
    ext_out("50", "INSPHSOV EXTENDED OUTPUTS", two),
    R("50", "INSPHSOV INPUTS", two, -1, K::Kept),
    R("50", "INSPHSOV OUTPUTS", two, 8, K::Outputs),
    R("50", "INSPHSOV PICKUP", two, 10, K::Tenths),
    R("50", "INSPHSOV TIME DELAY", two, 12, K::Short),
    R("50", "INSPHSOV ZONE CHECK", two, 6, K::ZoneCheck),
    R("50", "INSPHSOV ZONE NUMBER", two, -1, K::Skip),
};

// 50/27, record 28.
constexpr RowDef k5027[] = {
    R("50/27", "INADV ENG DROP OUT DELAY", one, 16, K::Short),
    ext_in("50/27", "INADV ENG EXTENDED INPUTS", one),
    ext_out("50/27", "INADV ENG EXTENDED OUTPUTS", one),
    R("50/27", "INADV ENG INPUTS", one, -1, K::Kept),
    R("50/27", "INADV ENG OUTPUTS", one, 8, K::Outputs),
    R("50/27", "INADV ENG PICKUP DELAY", one, 14, K::Short),
    R("50/27", "INADV ENG PICKUP OVERCURRENT", one, 10, K::Hundredths),
    R("50/27", "INADV ENG PICKUP UNDERVOLTAGE", one, 12, K::Short),
    R("50/27", "INADV ENG ZONE CHECK", one, 6, K::ZoneCheck),
    R("50/27", "INADV ENG ZONE NUMBER", one, -1, K::Skip),
};

// 50BF, record 29.
constexpr RowDef k50bf[] = {
    ext_in("50BF", "BRK.FAIL EXTENDED INPUTS", one),
    ext_out("50BF", "BRK.FAIL EXTENDED OUTPUTS", one),
    R("50BF", "BRK.FAIL INPUT INITIATE EXTENDED", one, 64, K::ExtInputs).fe(),
    R("50BF", "BRK.FAIL INPUT INITIATE", one, 16, K::Initiate),
    R("50BF", "BRK.FAIL INPUTS", one, -1, K::Kept),
    exact_flag("50BF", "BRK.FAIL NEUTRAL CURRENT ENA", one, 22),
    R("50BF", "BRK.FAIL NEUTRAL CURRENT", one, 12, K::Hundredths),
    R("50BF", "BRK.FAIL OUTPUT INITIATE EXTENDED", one, 62, K::ExtOutputs).fe(),
    R("50BF", "BRK.FAIL OUTPUT INITIATE", one, 18, K::Outputs),
    R("50BF", "BRK.FAIL OUTPUTS", one, 8, K::Outputs),
    exact_flag("50BF", "BRK.FAIL PHASE CURRENT ENA", one, 20),
    R("50BF", "BRK.FAIL PHASE CURRENT", one, 10, K::Hundredths),
    R("50BF", "BRK.FAIL TIME DELAY", one, 14, K::Short),
    R("50BF", "BRK.FAIL ZONE CHECK", one, 6, K::ZoneCheck),
    R("50BF", "BRK.FAIL ZONE NUMBER", one, -1, K::Skip),
};

// 50DT, records 30 and 31.
constexpr RowDef k50dt[] = {
    ext_in("50DT", "DEF.TIME OV EXTENDED INPUTS", two),
    ext_out("50DT", "DEF.TIME OV EXTENDED OUTPUTS", two),
    R("50DT", "DEF.TIME OV INPUTS", two, -1, K::Kept),
    R("50DT", "DEF.TIME OV OUTPUTS", two, 8, K::Outputs),
    R("50DT", "DEF.TIME OV Pickup A", two, 10, K::Hundredths),
    R("50DT", "DEF.TIME OV Pickup B", two, 12, K::Hundredths),
    R("50DT", "DEF.TIME OV Pickup C", two, 14, K::Hundredths),
    R("50DT", "DEF.TIME OV TIME DELAY", two, 16, K::Short),
    R("50DT", "DEF.TIME OV ZONE CHECK", two, 6, K::ZoneCheck),
    R("50DT", "DEF.TIME OV ZONE NUMBER", two, -1, K::Skip),
};

// 50N, record 32.
constexpr RowDef k50n[] = {
    ext_in("50N", "INSNEU.OV EXTENDED INPUTS", one),
    ext_out("50N", "INSNEU.OV EXTENDED OUTPUTS", one),
    R("50N", "INSNEU.OV INPUTS", one, -1, K::Kept),
    R("50N", "INSNEU.OV OUTPUTS", one, 8, K::Outputs),
    R("50N", "INSNEU.OV PICKUP", one, 10, K::Tenths),
    R("50N", "INSNEU.OV TIME DELAY", one, 12, K::Short),
    R("50N", "INSNEU.OV ZONE CHECK", one, 6, K::ZoneCheck),
    R("50N", "INSNEU.OV ZONE NUMBER", one, -1, K::Skip),
};

// 51N, record 33.
constexpr RowDef k51n[] = {
    R("51N", "INV.TIME NEUOV CHARACTERISTIC CURVE", one, 12, K::Curve),
    ext_in("51N", "INV.TIME NEUOV EXTENDED INPUTS", one),
    ext_out("51N", "INV.TIME NEUOV EXTENDED OUTPUTS", one),
    R("51N", "INV.TIME NEUOV INPUTS", one, -1, K::Kept),
    R("51N", "INV.TIME NEUOV OUTPUTS", one, 8, K::Outputs),
    R("51N", "INV.TIME NEUOV PICKUP", one, 10, K::Hundredths),
    R("51N", "INV.TIME NEUOV TIME DIAL", one, 14, K::Hundredths),
    R("51N", "INV.TIME NEUOV ZONE CHECK", one, 6, K::ZoneCheck),
    R("51N", "INV.TIME NEUOV ZONE NUMBER", one, -1, K::Skip),
};

// 51V, record 34. Its time-dial line has no name prefix and comes last.
constexpr RowDef k51v[] = {
    R("51V", "INV.TIME PHSOV CHARACTERISTIC CURVE", one, 12, K::Curve),
    ext_in("51V", "INV.TIME PHSOV EXTENDED INPUTS", one),
    ext_out("51V", "INV.TIME PHSOV EXTENDED OUTPUTS", one),
    R("51V", "INV.TIME PHSOV INPUTS", one, -1, K::Kept),
    R("51V", "INV.TIME PHSOV OUTPUTS", one, 8, K::Outputs),
    R("51V", "INV.TIME PHSOV PICKUP", one, 10, K::Hundredths),
    R("51V", "INV.TIME PHSOV VOLTAGE CONTROL", one, 16, K::Short),
    R("51V", "INV.TIME PHSOV VOLTAGECONTROL/RESTRAINT", one, 18, K::Choice).with(kVoltageMode),
    R("51V", "INV.TIME PHSOV ZONE CHECK", one, 6, K::ZoneCheck),
    R("51V", "INV.TIME PHSOV ZONE NUMBER", one, -1, K::Skip),
    R("51V", "TIME DIAL", one, 14, K::Hundredths),
};

// 59, records 35, 36, 37. The voltage-selection lines (named " 1", " 2",
// " 3") set bit n - 1 of the mask kept at offset 14 of record 35.
constexpr RowDef k59[] = {
    R("59", "", three, -1, K::MaskBit).mask(35, 14, 0, 1, kPositiveSequence),
    ext_in("59", "PHSOvV EXTENDED INPUTS", three),
    ext_out("59", "PHSOvV EXTENDED OUTPUTS", three),
    R("59", "PHSOvV INPUTS", three, -1, K::Kept),
    R("59", "PHSOvV OUTPUTS", three, 8, K::Outputs),
    R("59", "PHSOvV PICKUP", three, 10, K::Short),
    R("59", "PHSOvV TIME DELAY", three, 12, K::Short),
    R("59", "PHSOvV ZONE CHECK", three, 6, K::ZoneCheck),
    R("59", "PHSOvV ZONE NUMBER", three, -1, K::Skip),
};

// 59D, record 59.
constexpr RowDef k59d[] = {
    R("59D", "LINE SIDE VOLTAGE", one, 14, K::Choice).with(kVx),
    ext_in("59D", "THVDIFFR EXTENDED INPUTS", one),
    ext_out("59D", "THVDIFFR EXTENDED OUTPUTS", one),
    R("59D", "THVDIFFR INPUTS", one, -1, K::Kept),
    R("59D", "THVDIFFR OUTPUTS", one, 8, K::Outputs),
    R("59D", "THVDIFFR PICKUP OVERCURRENT", one, 10, K::Tenths),
    R("59D", "THVDIFFR TIME DELAY", one, 12, K::Short),
    R("59D", "THVDIFFR ZONE CHECK", one, 6, K::ZoneCheck),
};

// 59N, records 38, 39, 40. The injection-mode lines of the three elements
// carry the same name.
constexpr RowDef k59n[] = {
    exact_flag("59N", "NEUOvV 20 HZ INJECTION MODE", three, 14),
    ext_in("59N", "NEUOvV EXTENDED INPUTS", three),
    ext_out("59N", "NEUOvV EXTENDED OUTPUTS", three),
    R("59N", "NEUOvV INPUTS", three, -1, K::Kept),
    R("59N", "NEUOvV OUTPUTS", three, 8, K::Outputs),
    R("59N", "NEUOvV PICKUP", three, 10, K::Tenths),
    R("59N", "NEUOvV TIME DELAY", three, 12, K::Short),
    R("59N", "NEUOvV ZONE CHECK", three, 6, K::ZoneCheck),
    R("59N", "NEUOvV ZONE NUMBER", three, -1, K::Skip),
};

// 59X, records 69 and 70.
constexpr RowDef k59x[] = {
    ext_in("59X", "MPOvV EXTENDED INPUTS", two),
    ext_out("59X", "MPOvV EXTENDED OUTPUTS", two),
    R("59X", "MPOvV INPUTS", two, -1, K::Kept),
    R("59X", "MPOvV OUTPUTS", two, 8, K::Outputs),
    R("59X", "MPOvV PICKUP", two, 10, K::Tenths),
    R("59X", "MPOvV TIME DELAY", two, 12, K::Short),
    R("59X", "MPOvV ZONE CHECK", two, 6, K::ZoneCheck),
    R("59X", "MPOvV ZONE NUMBER", two, -1, K::Skip),
};

// 60FL, record 41. The input-initiate list goes to bits 8 to 13 of offset
// 12, the bits the exporter writes it from.
constexpr RowDef k60fl[] = {
    exact_flag("60FL", "3 PHASE FUSE LOSS DETECTION", one, 14),
    ext_in("60FL", "VTFULOS EXTENDED INPUTS", one),
    ext_out("60FL", "VTFULOS EXTENDED OUTPUTS", one),
    R("60FL", "VTFULOS INPUT INITIATE EXTENDED", one, 64, K::ExtInputs).fe(),
    R("60FL", "VTFULOS INPUT INITIATE", one, 12, K::Initiate),
    R("60FL", "VTFULOS INPUTS", one, -1, K::Kept),
    R("60FL", "VTFULOS OUTPUTS", one, 8, K::Outputs),
    R("60FL", "VTFULOS TIME DELAY", one, 10, K::Short),
    R("60FL", "VTFULOS ZONE CHECK", one, 6, K::ZoneCheck),
    R("60FL", "VTFULOS ZONE NUMBER", one, -1, K::Skip),
};

// 64B, record 42. Its extended-outputs line is named "XTENDED" and so stands
// after the time delay.
constexpr RowDef k64b[] = {
    ext_in("64B", "FGNDPRO. EXTENDED INPUTS", one),
    R("64B", "FGNDPRO. INPUTS", one, -1, K::Kept),
    R("64B", "FGNDPRO. OUTPUTS", one, 8, K::Outputs),
    R("64B", "FGNDPRO. PICKUP", one, 10, K::Short),
    R("64B", "FGNDPRO. TIME DELAY", one, 12, K::Short),
    ext_out("64B", "FGNDPRO. XTENDED OUTPUTS", one),
    R("64B", "FGNDPRO. ZONE CHECK", one, 6, K::ZoneCheck),
    R("64B", "FGNDPRO. ZONE NUMBER", one, -1, K::Skip),
};

// 64F, records 43 and 44.
constexpr RowDef k64f[] = {
    ext_in("64F", "BRL EXTENDED INPUTS", two),
    ext_out("64F", "BRL EXTENDED OUTPUTS", two),
    R("64F", "BRL FREQUENCY", two, 14, K::Hundredths),
    R("64F", "BRL INPUTS", two, -1, K::Kept),
    R("64F", "BRL OUTPUTS", two, 8, K::Outputs),
    R("64F", "BRL PICKUP", two, 10, K::Short),
    R("64F", "BRL TIME DELAY", two, 12, K::Short),
    R("64F", "BRL ZONE CHECK", two, 6, K::ZoneCheck),
    R("64F", "BRL ZONE NUMBER", two, -1, K::Skip),
};

// 64S, record 45.
constexpr RowDef k64s[] = {
    ext_in("64S", "LFINJ EXTENDED INPUTS", one),
    ext_out("64S", "LFINJ EXTENDED OUTPUTS", one),
    R("64S", "LFINJ INPUTS", one, -1, K::Kept),
    R("64S", "LFINJ OUTPUTS", one, 8, K::Outputs),
    R("64S", "LFINJ PICKUP", one, 10, K::Tenths),
    R("64S", "LFINJ REAL COMPONENT PICKUP", one, 14, K::Short),
    R("64S", "LFINJ TIME DELAY", one, 12, K::Short),
    flag("64S", "LFINJ UNDER VOLTAGE INHIBIT", one, 16),
    R("64S", "LFINJ ZONE CHECK", one, 6, K::ZoneCheck),
    R("64S", "LFINJ ZONE NUMBER", one, -1, K::Skip),
};

// 67NDT, record 60.
constexpr RowDef k67ndt[] = {
    flag("67NDT", "RESDIR.OV DIRECTIONAL ELEMENT", one, 14),
    ext_in("67NDT", "RESDIR.OV EXTENDED INPUTS", one),
    ext_out("67NDT", "RESDIR.OV EXTENDED OUTPUTS", one),
    R("67NDT", "RESDIR.OV INPUTS", one, -1, K::Kept),
    R("67NDT", "RESDIR.OV OUTPUTS", one, 8, K::Outputs),
    R("67NDT", "RESDIR.OV PICKUP", one, 10, K::Tenths),
    R("67NDT", "RESDIR.OV TIME DELAY", one, 12, K::Short),
    R("67NDT", "RESDIR.OV ZONE CHECK", one, 6, K::ZoneCheck),
    R("67NDT", "RESDIR.OV ZONE NUMBER", one, -1, K::Skip),
};

// 67NIT, record 61.
constexpr RowDef k67nit[] = {
    R("67NIT", "RDOV INV.TIME CHARACTERISTIC CURVE", one, 14, K::Curve),
    R("67NIT", "RDOV INV.TIME DIRECTIONAL ELEMENT", one, 16, K::Choice).with(kEnabledThenDisabled),
    ext_in("67NIT", "RDOV INV.TIME EXTENDED INPUTS", one),
    ext_out("67NIT", "RDOV INV.TIME EXTENDED OUTPUTS", one),
    R("67NIT", "RDOV INV.TIME INPUTS", one, -1, K::Kept),
    R("67NIT", "RDOV INV.TIME MAXIMUM SENSITIVITY ANGLE", one, 18, K::Short),
    R("67NIT", "RDOV INV.TIME OPERATING CURRENT", one, 22, K::Choice).with(kIn),
    R("67NIT", "RDOV INV.TIME OUTPUTS", one, 8, K::Outputs),
    R("67NIT", "RDOV INV.TIME PICKUP", one, 10, K::Hundredths),
    R("67NIT", "RDOV INV.TIME POLARIZING QUANTITY", one, 20, K::Choice).with(kPolarizing),
    R("67NIT", "RDOV INV.TIME TIME DIAL", one, 12, K::Hundredths),
    R("67NIT", "RDOV INV.TIME ZONE CHECK", one, 6, K::ZoneCheck),
    R("67NIT", "RDOV INV.TIME ZONE NUMBER", one, -1, K::Skip),
};

// 78, record 46.
constexpr RowDef k78[] = {
    R("78", "MHOCHR. BLINDER IMPEDANCE", one, 18, K::Tenths),
    R("78", "MHOCHR. CIRCLE DIAMETER", one, 10, K::Tenths),
    ext_in("78", "MHOCHR. EXTENDED INPUTS", one),
    ext_out("78", "MHOCHR. EXTENDED OUTPUTS", one),
    R("78", "MHOCHR. IMPEDANCE ANGLE", one, 16, K::Tenths),
    R("78", "MHOCHR. INPUTS", one, -1, K::Kept),
    R("78", "MHOCHR. OFFSET", one, 14, K::Tenths),
    R("78", "MHOCHR. OUTPUTS", one, 8, K::Outputs),
    R("78", "MHOCHR. POLE SLIP COUNTER RESET TIME", one, 24, K::Short),
    R("78", "MHOCHR. POLE SLIP COUNTER", one, 22, K::Short),
    R("78", "MHOCHR. TIME DELAY", one, 12, K::Short),
    R("78", "MHOCHR. TRIP ON MHO EXIT", one, 20, K::Choice).with(kEnabledThenDisabled),
    R("78", "MHOCHR. ZONE CHECK", one, 6, K::ZoneCheck),
    R("78", "MHOCHR. ZONE NUMBER", one, -1, K::Skip),
};

// 81, records 47 to 50. The time delay is read as a whole number of its
// word, 0 to 65535.
constexpr RowDef k81[] = {
    ext_in("81", "Freq. EXTENDED INPUTS", four),
    ext_out("81", "Freq. EXTENDED OUTPUTS", four),
    R("81", "Freq. INPUTS", four, -1, K::Kept),
    R("81", "Freq. OUTPUTS", four, 8, K::Outputs),
    R("81", "Freq. PICKUP", four, 10, K::Hundredths),
    R("81", "Freq. TIME DELAY", four, 12, K::Whole),
    R("81", "Freq. ZONE CHECK", four, 6, K::ZoneCheck),
    R("81", "Freq. ZONE NUMBER", four, -1, K::Skip),
};

// 81A, records 62 to 67. The time delay and the status are 32-bit numbers.
// The first accumulator keeps its high band at 10 and its low band at 12.
constexpr RowDef k81a[] = {
    R("81A", "ACC. ACC STATUS", six, 48, K::Whole),
    ext_in("81A", "ACC. EXTENDED INPUTS", six),
    ext_out("81A", "ACC. EXTENDED OUTPUTS", six),
    R("81A", "ACC. HIGH BAND", elems({1}), 10, K::Hundredths),
    R("81A", "ACC. INPUTS", six, -1, K::Kept),
    R("81A", "ACC. LOW BAND", elems({1}), 12, K::Hundredths),
    R("81A", "ACC. LOW BAND", run(2, 6), 10, K::Hundredths),
    R("81A", "ACC. OUTPUTS", six, 8, K::Outputs),
    R("81A", "ACC. TIME DELAY", six, 44, K::Whole),
    R("81A", "ACC. ZONE CHECK", six, 6, K::ZoneCheck),
    R("81A", "ACC. ZONE NUMBER", six, -1, K::Skip),
};

// 81R, records 51 and 52.
constexpr RowDef k81r[] = {
    ext_in("81R", "RATE FREQ. EXTENDED INPUTS", two),
    ext_out("81R", "RATE FREQ. EXTENDED OUTPUTS", two),
    R("81R", "RATE FREQ. INPUTS", two, -1, K::Kept),
    R("81R", "RATE FREQ. NEGATIVE SEQUENCE VOLTAGE", two, 14, K::Short),
    R("81R", "RATE FREQ. OUTPUTS", two, 8, K::Outputs),
    R("81R", "RATE FREQ. PICKUP", two, 10, K::Hundredths),
    R("81R", "RATE FREQ. TIME DELAY", two, 12, K::Short),
    R("81R", "RATE FREQ. ZONE CHECK", two, 6, K::ZoneCheck),
    R("81R", "RATE FREQ. ZONE NUMBER", two, -1, K::Skip),
};

// 87, records 53 and 54.
constexpr RowDef k87[] = {
    ext_in("87", "PHSDIFF.CUR EXTENDED INPUTS", two),
    ext_out("87", "PHSDIFF.CUR EXTENDED OUTPUTS", two),
    R("87", "PHSDIFF.CUR INPUTS", two, -1, K::Kept),
    R("87", "PHSDIFF.CUR OUTPUTS", two, 8, K::Outputs),
    R("87", "PHSDIFF.CUR PERCENT SLOPE", two, 14, K::Short),
    R("87", "PHSDIFF.CUR PHASE CT CORRECTION", two, 16, K::Hundredths),
    R("87", "PHSDIFF.CUR PICKUP", two, 10, K::Hundredths),
    R("87", "PHSDIFF.CUR TIME DELAY", two, 12, K::Short),
    R("87", "PHSDIFF.CUR ZONE CHECK", two, 6, K::ZoneCheck),
    R("87", "PHSDIFF.CUR ZONE NUMBER", two, -1, K::Skip),
};

// 87GD, record 55.
constexpr RowDef k87gd[] = {
    R("87GD", "GNDDIFF.CUR CT CORRECTION", one, 12, K::Hundredths),
    ext_in("87GD", "GNDDIFF.CUR EXTENDED INPUTS", one),
    ext_out("87GD", "GNDDIFF.CUR EXTENDED OUTPUTS", one),
    R("87GD", "GNDDIFF.CUR INPUTS", one, -1, K::Kept),
    R("87GD", "GNDDIFF.CUR OUTPUTS", one, 8, K::Outputs),
    R("87GD", "GNDDIFF.CUR PICKUP", one, 10, K::Hundredths),
    R("87GD", "GNDDIFF.CUR TIME DELAY", one, 14, K::Short),
    R("87GD", "GNDDIFF.CUR ZONE CHECK", one, 6, K::ZoneCheck),
    R("87GD", "GNDDIFF.CUR ZONE NUMBER", one, -1, K::Skip),
};

// BM, record 56. Of the two TIMING METHOD SELECT lines the second decides.
constexpr RowDef kBm[] = {
    ext_in("BM", "BrkMn EXTENDED INPUTS", one),
    ext_out("BM", "BrkMn EXTENDED OUTPUTS", one),
    R("BM", "BrkMn INPUT INITIATE EXTENDED", one, 64, K::ExtInputs).fe(),
    R("BM", "BrkMn INPUT INITIATE", one, 14, K::Initiate),
    R("BM", "BrkMn INPUTS", one, -1, K::Kept),
    R("BM", "BrkMn OUTPUT INITIATE EXTENDED", one, 62, K::ExtOutputs).fe(),
    R("BM", "BrkMn OUTPUT INITIATE", one, 16, K::Outputs),
    R("BM", "BrkMn OUTPUTS", one, 8, K::Outputs),
    R("BM", "BrkMn Phase A", one, 18, K::Int),
    R("BM", "BrkMn PHASE B", one, 20, K::Int),
    R("BM", "BrkMn PHASE C", one, 22, K::Int),
    R("BM", "BrkMn PICKUP", one, 10, K::Int),
    R("BM", "BrkMn TIME DELAY", one, 12, K::Tenths),
    R("BM", "BrkMn TIMING METHOD SELECT", one, 24, K::Choice).with(kI2t),
    R("BM", "BrkMn TIMING METHOD SELECT", one, 24, K::Choice).with(kKa2).second(),
    R("BM", "BrkMn ZONE CHECK", one, 6, K::ZoneCheck),
};

// XPRL, records 0 to 5. The timer-mode mask is kept at offset 54 of record 0.
constexpr RowDef kXprl[] = {
    flag("XPRL", "BLOCK VIA COMM PORT", six, 32),
    R("XPRL", "DROPOUT OR RESET TIMER", six, -1, K::MaskBit).mask(0, 54, 0, 1, kDropoutTimer).fe(),
    R("XPRL", "DROPOUT OR RESETDELAY", six, 52, K::Int).fe(),
    ext_in("XPRL", "EXTENDED INPUTS", six),
    ext_out("XPRL", "EXTENDED OUTPUTS", six),
    R("XPRL", "GATE CONFIG", six, 16, K::Int),
    R("XPRL", "INITIALIZING EXTENDED INPUTS", six, 64, K::ExtInputs).fe(),
    R("XPRL", "INITIALIZING EXTENDED OUTPUTS", six, 62, K::ExtOutputs).fe(),
    R("XPRL", "INITIALIZING INPUTS", six, 12, K::Initiate),
    R("XPRL", "INITIALIZING OUTPUTS", six, 14, K::Outputs),
    flag("XPRL", "INITIATE VIA COMM PORT", six, 30),
    R("XPRL", "INITIATING FUNCTION PICKUP", six, 18, K::ElementMask),
    R("XPRL", "INITIATING FUNCTION TIMEOUT", six, 34, K::ElementMask),
    R("XPRL", "INPUTS", six, -1, K::Kept),
    R("XPRL", "NEW GATE CONFIG", six, 56, K::Int).fe(),
    R("XPRL", "OUTPUTS", six, 8, K::Outputs),
    R("XPRL", "PROFILE NUMBER", six, 28, K::Profile),
    R("XPRL", "TIME DELAY", six, 10, K::Short),
    R("XPRL", "ZONE CHECK", six, 6, K::ZoneCheck),
    R("XPRL", "ZONE NUMBER", six, -1, K::Skip),
};

// System setup, header offsets. The extended system lines stand where their
// names sort: LATCH RELAY EXTENDED right after IMVAL.
constexpr RowDef kSs[] = {
    R("SS", "50DT SPLIT PHASE DIFFERENTIAL", one, 557, K::Choice).with(kEnabledThenDisabled),
    R("SS", "59/27 MAGNITUDE SELECT", one, 552, K::Choice).with(kDft),
    R("SS", "ACTIVATE INPUT CONDITION", one, 550, K::InputCond),
    R("SS", "AUTHOR", one, 38, K::Text),
    R("SS", "CHECKSUM", one, -1, K::Skip),  // the writer stores 0
    R("SS", "COMMENT", one, 257, K::Comment),
    R("SS", "COMPANY", one, 142, K::Text),
    R("SS", "CT 2ND RATING", one, 516, K::Choice).with(kCt5),
    R("SS", "CT W2 GROUND RATIO", one, 548, K::Int),
    R("SS", "CT W2 PHASE RATIO", one, 546, K::Int),
    R("SS", "DATE", one, 16, K::Text),
    R("SS", "DELTA Y", one, 555, K::Choice).with(kDeltaY),
    R("SS", "DEPARTMENT", one, 90, K::Text),
    R("SS", "EXTIOFLAG", one, 195, K::Text),
    R("SS", "FILEFORMAT", one, -1, K::Skip),  // the writer stores 1
    R("SS", "FREQUENCY", one, 515, K::Choice).with(kHz60),
    R("SS", "HDCHECK", one, 256, K::Int),  // replaced by the checksum
    R("SS", "IMVAL", one, 255, K::Int),
    R("SS", "LATCH RELAY EXTENDED", one, 562, K::ExtOutputs).ext(),
    R("SS", "LATCH RELAY", one, 558, K::Outputs),
    R("SS", "NOMINAL CURRENT", one, 522, K::Hundredths),
    R("SS", "NOMINAL VOLTAGE", one, 520, K::Tenths),
    R("SS", "PHASE ROTATION", one, 517, K::Choice).with(kAbc),
    R("SS", "PULSE RELAY EXTENDED", one, 560, K::ExtOutputs).ext(),
    R("SS", "PULSE RELAY", one, 553, K::Outputs),
    R("SS", "RELAY", one, 8, K::Text),
    R("SS", "RELAYType", one, 514, K::RelayType),
    R("SS", "SEAL IN TIME", run(0, 7), 524, K::Short).stepping(2),
    R("SS", "SEAL IN TIME EXTENDED", elems({0, 1, 10, 11, 12, 13, 14, 2, 3, 4, 5, 6, 7, 8, 9}), 566, K::Short)
        .stepping(2)
        .ext(),
    R("SS", "TRANS CONNECTION", one, -1, K::Skip),  // the writer stores 0
    R("SS", "USERLINE 1", one, 201, K::Text),
    R("SS", "USERLINE 2", one, 227, K::Text),
    R("SS", "VERSION", one, 0, K::Text),
    R("SS", "VT CONFIGURATION", one, 518, K::Choice).with(kVtConfig),
    R("SS", "VT VX RATIO", one, 564, K::Tenths),
    R("SS", "VT W2 GROUND RATIO", one, 542, K::Tenths),
    R("SS", "VT W2 PHASE RATIO", one, 540, K::Tenths),
};

// TCM, record 68: the last group; its ZONE NUMBER line is the last line read.
constexpr RowDef kTcm[] = {
    ext_in("TCM", "TCM EXTENDED INPUTS", one),
    ext_out("TCM", "TCM EXTENDED OUTPUTS", one),
    R("TCM", "TCM INPUTS", one, -1, K::Kept),
    R("TCM", "TCM OUTPUTS", one, 8, K::Outputs),
    R("TCM", "TCM TIME DELAY", one, 10, K::Short),
    R("TCM", "TCM ZONE CHECK", one, 6, K::ZoneCheck),
    R("TCM", "TCM ZONE NUMBER", one, -1, K::Skip),
};

// Groups are read in this order, and the compiled-in places follow it, so moving, adding or
// removing a group or row calls for a new trelay_refs.inc from setxfer-trelay-refs. The search
// goes by the key in each row and not by the group's name, which is why "24DT, 24IT" can hold rows
// of two keys. Extra::SharedWord stands on exactly the groups with K::MaskBit rows, 27TN, 59 and
// XPRL, where several elements set bits in one record's word.
constexpr GroupDef kDefs[] = {
    {"21", k21, Extra::None, 0},
    {"24DT, 24IT", k24},
    {"25D", k25d},
    {"25S", k25s},
    {"27", k27},
    {"27TN", k27tn, Extra::SharedWord},
    {"32", k32},
    {"40", k40, Extra::LossOfField},
    {"46DT", k46dt},
    {"46IT", k46it},
    {"49", k49},
    {"50", k50},
    {"50/27", k5027},
    {"50BF", k50bf},
    {"50DT", k50dt},
    {"50N", k50n},
    {"51N", k51n},
    {"51V", k51v},
    {"59", k59, Extra::SharedWord},
    {"59D", k59d},
    {"59N", k59n},
    {"59X", k59x},
    {"60FL", k60fl},
    {"64B", k64b},
    {"64F", k64f},
    {"64S", k64s},
    {"67NDT", k67ndt},
    {"67NIT", k67nit},
    {"78", k78},
    {"81", k81},
    {"81A", k81a},
    {"81R", k81r},
    {"87", k87},
    {"87GD", k87gd},
    {"BM", kBm},
    {"XPRL", kXprl, Extra::SharedWord},
    {"SS", kSs},
    {"TCM", kTcm},
};

// Being constexpr, the tables are worked out while compiling, so a row that cannot be evaluated
// then stops the build and not an import. The size is a template argument and must be known before
// the call, hence the separate table_size() over the same kDefs. kTables stays a named constant at
// namespace scope because the pool pointer at the end of the file points into it and needs it to
// last as long as the program.
constexpr auto kTables = compile_tables<Group, table_size(kDefs)>(PoolId::TrelaySequences, kDefs);
// Must follow kTables, whose finished value it is built from. The rows that come out have to carry
// their `names` data already (key hash, summary, trimmed piece): resolve_places() hands them to
// begin_row() as they are, whereas resolve() fills in `names` for its row with row_names() first.
constexpr auto kGroups = link_tables(kTables);

}  // namespace

// The span refers to constants that last for the whole program, so callers may keep it and
// pointers to its rows. resolve_places() walks it group by group, row by row and element by
// element and stores one place each time, with no mark of where a row begins. A reader of the
// places must walk in the same order: the first three rows of 21 have three elements each and take
// places 0 to 8, so the fourth row starts at place 9.
std::span<const Group> trelay_groups() { return kGroups; }

}  // namespace setxfer::trelay

// Defined in this file because kTables is in an unnamed namespace and cannot be named from another
// source file. The qualified name needs an earlier declaration in namespace setxfer, and that
// declaration must be extern, since a const pointer at namespace scope is otherwise local to its
// file. The pointer gives no length, so a reader needs offsets and sizes from elsewhere.
const char* const setxfer::kPoolCharsTrelaySequences = trelay::kTables.pool.chars.data();
