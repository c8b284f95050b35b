// The TRELAY line sequence, group by group; see trelay_sequences.h.
//
// Rows stand in reading order. A run lists its elements in the order their
// lines stand (27TN mostly reads element 2 first). A row names the catalogue
// row it reads (and, with plus(), the row of the next table of its key, for
// the elements that table holds); name, field, width, sign and the form E
// mark are that row's. What a row states besides is where it differs.
#include "import/trelay_sequences.h"

namespace setxfer::trelay {
namespace {

using K = Kind;
using cat::Id;

// Element numbers start at 1. A list's length and its order both matter: element_count() adds up
// the lengths, and kPlaces takes the elements of a row in list order. Changing one of these shared
// lists therefore changes the lines expected by every row that uses it.
constexpr Elements one = elems({1});
// Both ends of run() belong to the list, so run(1, 2) holds 1 and 2. k81a relies on the same rule
// when it takes the first low band with elems({1}) and the other five with run(2, 6).
constexpr Elements two = run(1, 2);
// In k21 the rows on this list also carry plus(), because element 3 is described by a catalogue
// row of its own (the ids ending in 3). In 27, 32, 59 and 59N a single catalogue row serves the
// three elements, so those rows have no plus().
constexpr Elements three = run(1, 3);
// Used by 81 alone, whose four elements are records 47 to 50.
constexpr Elements four = run(1, 4);
// Used by 81A (records 62 to 67) and by XPRL (records 0 to 5). Both need six lines in a row for
// each row that names this list.
constexpr Elements six = run(1, 6);
// Holds the same elements as two but is not interchangeable with it. A row on this list names the
// line of element 2 and hands the one of element 1 to plus(), as in TharuPickup2 plus
// TharuPickup1. The time delay and zone check rows of 27TN stand the other way round, so they use
// two and name element 1 first.
constexpr Elements tn_2_1 = elems({2, 1});  // 27TN: element 2, then element 1

// Choice tables; texts are compared with the value field, apostrophes included.
constexpr ChoiceTableDef kFlag{Match::FirstContained, {{{"'ENABLED'", 1}}}, 0};
// Has the same text and values as kFlag and differs only in the match: the value field must equal
// 'ENABLED' with its apostrophes, where kFlag is content to find it inside the field. A field with
// further text around the quoted word gives 1 through kFlag and 0 here, so swapping the tables
// changes what a line yields.
constexpr ChoiceTableDef kExactFlag{Match::Exact, {{{"'ENABLED'", 1}}}, 0};
// The only table matched with EachContained, which is why it spells out 'DISABLED' as well instead
// of leaving it to the closing 0. It serves the directional element of 67NIT, the trip on mho exit
// of 78 and the split phase differential of the system setup. Keep the two entries in this order.
constexpr ChoiceTableDef kEnabledThenDisabled{Match::EachContained, {{{"'ENABLED'", 1}, {"'DISABLED'", 0}}}, 0};
// Read for the magnitude select line of the system setup. 'DFT' gives 1 and a field without it
// gives the closing 0, so there is no separate entry for the other method.
constexpr ChoiceTableDef kDft{Match::FirstContained, {{{"'DFT'", 1}}}, 0};
// The apostrophes do real work here, since the match is by containment. A bare 5 would also be
// found in '15' or '0.5', while '5' with both apostrophes is found in neither. Such a rating gives
// 0.
constexpr ChoiceTableDef kCt5{Match::FirstContained, {{{"'5'", 1}}}, 0};
// As with kCt5, the apostrophes keep the match to the whole number. '60' gives 1, and another
// frequency, such as '50', gives the closing 0.
constexpr ChoiceTableDef kHz60{Match::FirstContained, {{{"'60'", 1}}}, 0};
// 'ABC' gives 1. Another rotation, such as 'ACB', does not contain that text and gives 0.
constexpr ChoiceTableDef kAbc{Match::FirstContained, {{{"'ABC'", 1}}}, 0};
// Three outcomes from two entries: 'DELTA-AC' gives 2, 'DELTA-AB' gives 1, and a field with
// neither gives 0. The texts differ in their last letter alone and neither contains the other, so
// their order does not affect the result.
constexpr ChoiceTableDef kDeltaY{Match::FirstContained, {{{"'DELTA-AC'", 2}, {"'DELTA-AB'", 1}}}, 0};
// Three outcomes: 2, 1, or 0 when neither text is found. The two texts look alike but neither is
// part of the other: the first has a hyphen between Line and Ground where the second has the word
// to. The hyphens, spaces and mixed case belong to the text that is compared.
constexpr ChoiceTableDef kVtConfig{Match::FirstContained,
                                {{{"'Line-Ground to Line-Line'", 2}, {"'Line to Ground'", 1}}}, 0};
// Four texts lead to two values, because a phase may be given by one letter or by a pair: 'PHASE
// C' and 'PHASE CA' give 2, 'PHASE B' and 'PHASE BC' give 1. Anything else, such as 'PHASE A' or
// 'PHASE AB', gives 0. The closing apostrophe and the exact match keep 'PHASE C' from also
// covering 'PHASE CA', so both spellings need an entry.
constexpr ChoiceTableDef kSyncPhase{Match::Exact,
                                 {{{"'PHASE C'", 2}, {"'PHASE CA'", 2}, {"'PHASE B'", 1}, {"'PHASE BC'", 1}}}, 0};
// Read for the power sensing line of 32. Only the exact text 'REACTIVE' gives 1; every other field
// gives 0.
constexpr ChoiceTableDef kReactive{Match::Exact, {{{"'REACTIVE'", 1}}}, 0};
// Read for the overpower or underpower line of 32, where 'UNDERPOWER' gives 1. An overpower
// element needs no entry, as a text that does not match gives 0.
constexpr ChoiceTableDef kUnderpower{Match::Exact, {{{"'UNDERPOWER'", 1}}}, 0};
// The only table whose closing number is 1 and not 0. The values it can give are 3 for restraint,
// 2 for control and 1 for anything else, so 0 never comes out of it. Copying the closing 0 of the
// other tables here would bring in a value that 51V does not otherwise get from this line.
constexpr ChoiceTableDef kVoltageMode{Match::Exact, {{{"'VOLTAGE RESTRAINT'", 3}, {"'VOLTAGE CONTROL'", 2}}}, 1};
// Feeds the MaskBit row of 59, so a match does not store a plain 1 but stands for the element's
// bit in the shared mask. If the line of element 3 matches, its bit is number 2, which is worth 4.
// The text must agree in full, including the prefix and its lower-case v.
constexpr ChoiceTableDef kPositiveSequence{Match::Exact, {{{"'PHSOvV POSITIVE SEQUENCE VOLTAGE'", 1}}}, 0};
// Read for the line side voltage of 59D. kPolarizing looks for the same 'VX' but gives it 2 and
// matches by containment, so one table cannot stand in for the other.
constexpr ChoiceTableDef kVx{Match::Exact, {{{"'VX'", 1}}}, 0};
// Read for the operating current of 67NIT. With containment, the bare letters IN would turn up
// inside longer words such as LINE; the apostrophes limit the match to the quoted text 'IN'. A
// field without it gives 0.
constexpr ChoiceTableDef kIn{Match::FirstContained, {{{"'IN'", 1}}}, 0};
// Read for the polarizing quantity of 67NIT, with three outcomes: 'VX' gives 2, 'VN' gives 1 and
// neither gives 0.
constexpr ChoiceTableDef kPolarizing{Match::FirstContained, {{{"'VX'", 2}, {"'VN'", 1}}}, 0};
// Read for the first of the two timing method lines of BM. It gives 1 when that line says 'I^2T'
// and 0 otherwise.
constexpr ChoiceTableDef kI2t{Match::FirstContained, {{{"'I^2T'", 1}}}, 0};
// Read for the second timing method line of BM, the one that decides. A second line with 'KA^2'
// ends in 1 and one without it ends in 0, whatever kI2t gave for the line before. The two rows
// must keep their order in kBm for this to hold.
constexpr ChoiceTableDef kKa2{Match::FirstContained, {{{"'KA^2'", 1}}}, 0};
// Feeds the MaskBit row of XPRL. A gate whose line says 'DROPOUT TIMER' gives 1 and so claims its
// own bit in the mask of the six gates; a line naming another timer gives 0.
constexpr ChoiceTableDef kDropoutTimer{Match::FirstContained, {{{"'DROPOUT TIMER'", 1}}}, 0};

// Returns the row by value, so a caller can go on chaining: k21 adds plus() to the result to name
// the catalogue row of element 3. It is constexpr because the row arrays it fills are constants
// that are compiled further below.
constexpr RowDef flag(Id line, Elements e) { return R(line, e, K::Choice).with(kFlag); }
// Kept apart from flag() because the lines differ in how strictly their text is compared. The
// choice is made line by line in the group tables, not by group type: 32, 50BF, 59N and 60FL use
// this one, while 21, 25D, 25S, 64S, 67NDT and XPRL use flag().
constexpr RowDef exact_flag(Id line, Elements e) { return R(line, e, K::Choice).with(kExactFlag); }
// The EXTENDED INPUTS and EXTENDED OUTPUTS lines of a form E text.
constexpr RowDef ext_in(Id line, Elements e) { return R(line, e, K::ExtInputs); }
// Shorthand only: the row is the same as one written with R() and K::ExtOutputs. The tables use
// the long form for extended lines that belong to something other than the element's own inputs
// and outputs, such as the VC lines of 40 or the output initiate line of 50BF.
constexpr RowDef ext_out(Id line, Elements e) { return R(line, e, K::ExtOutputs); }

// 21, records 6, 7, 8. The form test follows the first row.
constexpr RowDef k21[] = {
    R(Id::PhsDistCircleDiameter, three, K::Tenths).plus(Id::PhsDistCircleDiameter3),
    ext_in(Id::PhsDistExtendedInputs, three).plus(Id::PhsDistExtendedInputs3),
    ext_out(Id::PhsDistExtendedOutputs, three).plus(Id::PhsDistExtendedOutputs3),
    R(Id::PhsDistImpedanceAngle, three, K::Tenths).plus(Id::PhsDistImpedanceAngle3),
    R(Id::PhsDistInputs, three, K::Kept).plus(Id::PhsDistInputs3),
    R(Id::PhsDistLoadEncrAngle, three, K::Short).plus(Id::PhsDistLoadEncrAngle3),
    flag(Id::PhsDistLoadEncrBlinder, three).plus(Id::PhsDistLoadEncrBlinder3),
    R(Id::PhsDistLoadEncrReach, three, K::Tenths).plus(Id::PhsDistLoadEncrReach3),
    R(Id::PhsDistNumber, two, K::Skip),
    R(Id::PhsDistOffset, three, K::TenthsSigned).plus(Id::PhsDistOffset3),
    flag(Id::PhsDistOutOfStepBlockEna, two),
    R(Id::PhsDistOutOfStepDelay3, elems({3}), K::Short),
    flag(Id::PhsDistOutOfStepDelayEna3, elems({3})),
    R(Id::PhsDistOutputs, three, K::Outputs).plus(Id::PhsDistOutputs3),
    R(Id::PhsDistOvercurrentSupervision, three, K::Hundredths).plus(Id::PhsDistOvercurrentSupervision3),
    flag(Id::PhsDistOvercurrentSupervisionEna, three).plus(Id::PhsDistOvercurrentSupervisionEna3),
    R(Id::PhsDistTimeDelay, three, K::Short).plus(Id::PhsDistTimeDelay3),
    R(Id::PhsDistZoneCheck, three, K::ZoneCheck).plus(Id::PhsDistZoneCheck3),
    R(Id::PhsDistZoneNumber3, elems({3}), K::Skip),
};

// 24DT and 24IT, records 9, 10 and 11.
constexpr RowDef k24[] = {
    ext_in(Id::DefTimeExtendedInputs, two),
    ext_out(Id::DefTimeExtendedOutputs, two),
    R(Id::DefTimeInputs, two, K::Kept),
    R(Id::DefTimeOutputs, two, K::Outputs),
    R(Id::DefTimePickup, two, K::Short),
    R(Id::DefTimeTimeDelay, two, K::Short),
    R(Id::DefTimeZoneCheck, two, K::ZoneCheck),
    R(Id::DefTimeZoneNumber, two, K::Skip),
    R(Id::InvTimeCharacteristicCurve, one, K::Short),
    ext_in(Id::InvTimeExtendedInputs, one),
    ext_out(Id::InvTimeExtendedOutputs, one),
    R(Id::InvTimeInputs, one, K::Kept),
    R(Id::InvTimeOutputs, one, K::Outputs),
    R(Id::InvTimePickup, one, K::Short),
    R(Id::InvTimeResetRate, one, K::Short),
    R(Id::InvTimeTimeDial, one, K::Tenths),
    R(Id::InvTimeZoneCheck, one, K::ZoneCheck),
    R(Id::InvTimeZoneNumber, one, K::Skip),
};

// 25D, record 58.
constexpr RowDef k25d[] = {
    ext_in(Id::DeadChkExtendedInputs, one),
    ext_out(Id::DeadChkExtendedOutputs, one),
    R(Id::DeadChkInputs, one, K::Kept),
    R(Id::DeadChkOutputs, one, K::Outputs),
    R(Id::DeadChkZoneCheck, one, K::ZoneCheck),
    R(Id::DeadInputEnabledExtended, one, K::ExtInputs),
    R(Id::DeadInputEnabled, one, K::InputsPlain),
    R(Id::DeadTimeDelay, one, K::Short),
    flag(Id::DeadV1DeadVx, one),
    flag(Id::DeadV1HotVx, one),
    R(Id::DeadVoltageLimit, one, K::Short),
    flag(Id::HotV1DeadVx, one),
};

// 25S, record 57.
constexpr RowDef k25s[] = {
    R(Id::K25sSyncCheckPhase, one, K::Choice).with(kSyncPhase),
    R(Id::SynChkDelay, one, K::Short),
    flag(Id::SynChkDeltaFEna, one),
    R(Id::SynChkDeltaFrequency, one, K::Thousandths),
    flag(Id::SynChkDeltaVoltageEna, one),
    R(Id::SynChkDeltaVoltage, one, K::Tenths),
    ext_in(Id::SynChkExtendedInputs, one),
    ext_out(Id::SynChkExtendedOutputs, one),
    R(Id::SynChkInputs, one, K::Kept),
    R(Id::SynChkLowerVoltageLimit, one, K::Short),
    R(Id::SynChkOutputs, one, K::Outputs),
    R(Id::SynChkPhaseAngleWindow, one, K::Short),
    R(Id::SynChkUpperVoltageLimit, one, K::Short),
    R(Id::SynChkZoneCheck, one, K::ZoneCheck),
};

// 27, records 12, 13, 14.
constexpr RowDef k27[] = {
    ext_in(Id::PhsUnvExtendedInputs, three),
    ext_out(Id::PhsUnvExtendedOutputs, three),
    R(Id::PhsUnvInputs, three, K::Kept),
    R(Id::PhsUnvOutputs, three, K::Outputs),
    R(Id::PhsUnvPickup, three, K::Short),
    R(Id::PhsUnvTimeDelay, three, K::Short),
    R(Id::PhsUnvZoneCheck, three, K::ZoneCheck),
    R(Id::PhsUnvZoneNumber, three, K::Skip),
};

// 27TN block settings: value of #2, enable of #2, enable of #1, value of #1.
// An enable line sets its catalogue row's bit (0 to 7 for #1, 8 to 15 for
// #2) of the block-enable word the two elements share.
constexpr RowDef tn_enable(Id line_2, Id line_1) {
  // One call covers the two enable lines that stand side by side between the values of a block.
  // That is why the value rows around it are split into elems({2}) before and elems({1}) after,
  // while this row takes both elements, 2 first. k27tn makes eight calls, one for each bit of an
  // element's half of the word: bits 0 to 7 for element 1 and bits 8 to 15 for element 2. Passing
  // the two ids the wrong way round would pair each line with the other element.
  return R(line_2, tn_2_1, K::MaskBit).plus(line_1).with(kExactFlag);
}

// 27TN, records 15 and 16.
constexpr RowDef k27tn[] = {
    ext_in(Id::TharuExtendedInputs2, tn_2_1).plus(Id::TharuExtendedInputs),
    ext_out(Id::TharuExtendedOutputs2, tn_2_1).plus(Id::TharuExtendedOutputs),
    R(Id::TharuForwardUnderPowerBlock2, elems({2}), K::HundredthsSigned),
    tn_enable(Id::TharuForwardUnderPowerBlockEna2, Id::TharuForwardUnderPowerBlockEna),
    R(Id::TharuForwardUnderPowerBlock, elems({1}), K::HundredthsSigned),
    R(Id::TharuHighBandForwardPowerBlockEna2, tn_2_1, K::HundredthsSigned).plus(Id::TharuHighBandForwardPowerBlockEna),
    tn_enable(Id::TharuHighLowBandForwardPowerBlockEna2, Id::TharuHighLowBandForwardPowerBlockEna),
    // The two INPUTS lines may stand in either order; each zone check takes
    // the one of its own element.
    R(Id::TharuInputs2, tn_2_1, K::Kept).plus(Id::TharuInputs).in_any_order(),
    R(Id::TharuLagPowerFactorBlock2, elems({2}), K::HundredthsSigned),
    tn_enable(Id::TharuLagPowerFactorBlockEna2, Id::TharuLagPowerFactorBlockEna),
    R(Id::TharuLagPowerFactorBlock, elems({1}), K::HundredthsSigned),
    R(Id::TharuLagUnderVarBlock2, elems({2}), K::HundredthsSigned),
    tn_enable(Id::TharuLagUnderVarBlockEna2, Id::TharuLagUnderVarBlockEna),
    R(Id::TharuLagUnderVarBlock, elems({1}), K::HundredthsSigned),
    R(Id::TharuLeadPowerFactorBlock2, elems({2}), K::HundredthsSigned),
    tn_enable(Id::TharuLeadPowerFactorBlockEna2, Id::TharuLeadPowerFactorBlockEna),
    R(Id::TharuLeadPowerFactorBlock, elems({1}), K::HundredthsSigned),
    R(Id::TharuLeadUnderVarBlock2, elems({2}), K::HundredthsSigned),
    tn_enable(Id::TharuLeadUnderVarBlockEna2, Id::TharuLeadUnderVarBlockEna),
    R(Id::TharuLeadUnderVarBlock, elems({1}), K::HundredthsSigned),
    R(Id::TharuLowBandForwardPowerBlockEna2, tn_2_1, K::HundredthsSigned).plus(Id::TharuLowBandForwardPowerBlockEna),
    R(Id::TharuOutputs2, tn_2_1, K::Outputs).plus(Id::TharuOutputs),
    R(Id::TharuPickup2, tn_2_1, K::HundredthsSigned).plus(Id::TharuPickup1),
    R(Id::TharuPositiveSequenceVoltageBlock2, elems({2}), K::Short),
    tn_enable(Id::TharuPositiveSequenceVoltageBlockEna2, Id::TharuPositiveSequenceVoltageBlockEna),
    R(Id::TharuPositiveSequenceVoltageBlock, elems({1}), K::Short),
    R(Id::TharuReverseUnderPowerBlock2, elems({2}), K::HundredthsSigned),
    tn_enable(Id::TharuReverseUnderPowerBlockEna2, Id::TharuReverseUnderPowerBlockEna),
    R(Id::TharuReverseUnderPowerBlock, elems({1}), K::HundredthsSigned),
    R(Id::TharuTimeDelay1, two, K::Short).plus(Id::TharuTimeDelay2),
    R(Id::TharuZoneCheck1, two, K::ZoneCheck).plus(Id::TharuZoneCheck2).paired_by_element(),
};

// 32, records 17, 18, 19.
constexpr RowDef k32[] = {
    R(Id::DirPwrDirectionalPowerSensing, three, K::Choice).with(kReactive),
    ext_in(Id::DirPwrExtendedInputs, three),
    ext_out(Id::DirPwrExtendedOutputs, three),
    R(Id::DirPwrInputs, three, K::Kept),
    R(Id::DirPwrOutputs, three, K::Outputs),
    R(Id::DirPwrOverpowerUnderpower, three, K::Choice).with(kUnderpower),
    R(Id::DirPwrPickup, three, K::ThousandthsSigned),
    exact_flag(Id::DirPwrTargetLed, three),
    R(Id::DirPwrTimeDelay, three, K::Short),
    R(Id::DirPwrZoneCheck, three, K::ZoneCheck),
    R(Id::DirPwrZoneNumber, three, K::Skip),
};

// 40, records 20 and 21. Kept lines: LOSF INPUTS 1 and 2 (first, second),
// LOSF VC INPUTS 1 and 2 (third, fourth); the end step of the group uses the
// last two. The VC outputs and the zone-checked inputs word are also stored
// where the catalogue keeps their copies (8 and 6); a VC1 or VC2 line sets
// the enable of the VC inputs word kept before it.
constexpr RowDef k40[] = {
    R(Id::TimeDelay1, two, K::Short).plus(Id::TimeDelay2),
    R(Id::LosfCircleDiameter1, two, K::Tenths).plus(Id::LosfCircleDiameter2),
    R(Id::LosfDirectionalElement1, two, K::Short).plus(Id::LosfDirectionalElement2),
    ext_in(Id::LosfExtendedInputs1, two).plus(Id::LosfExtendedInputs2),
    ext_out(Id::LosfExtendedOutputs1, two).plus(Id::LosfExtendedOutputs2),
    R(Id::LosfInputs1, two, K::Kept).plus(Id::LosfInputs2),
    R(Id::LosfOffset1, two, K::TenthsSigned).plus(Id::LosfOffset2),
    R(Id::LosfOutputs1, two, K::Outputs).plus(Id::LosfOutputs2),
    R(Id::LosfPosseqvcontrol1, elems({1}), K::Short),
    R(Id::LosfPosseqvcontrol2, elems({2}), K::Int),
    R(Id::LosfTimeDelayWithVoltageControl1, two, K::Short).plus(Id::LosfTimeDelayWithVoltageControl2),
    R(Id::LosfVcExtendedInputs1, two, K::ExtInputs).plus(Id::LosfVcExtendedInputs2),
    R(Id::LosfVcExtendedOutputs1, two, K::ExtOutputs).plus(Id::LosfVcExtendedOutputs2),
    R(Id::LosfVcInputs1, two, K::Kept).plus(Id::LosfVcInputs2),
    R(Id::LosfVcOutputs1, two, K::Outputs).plus(Id::LosfVcOutputs2).with_copy(),
    R(Id::LosfZoneCheck1, two, K::ZoneCheck).plus(Id::LosfZoneCheck2).with_copy(),
    R(Id::LosfZoneNumber1, two, K::Skip).plus(Id::LosfZoneNumber2),
    R(Id::Vc1, elems({1}), K::VcEnable).with(kExactFlag),
    R(Id::Vc2, elems({2}), K::VcEnable).with(kExactFlag),
};

// 46DT, record 22.
constexpr RowDef k46dt[] = {
    ext_in(Id::NegseqovExtendedInputs, one),
    ext_out(Id::NegseqovExtendedOutputs, one),
    R(Id::NegseqovInputs, one, K::Kept),
    R(Id::NegseqovOutputs, one, K::Outputs),
    R(Id::NegseqovPickup, one, K::Short),
    R(Id::NegseqovTimeDelay, one, K::Int),
    R(Id::NegseqovZoneCheck, one, K::ZoneCheck),
    R(Id::NegseqovZoneNumber, one, K::Skip),
};

// 46IT, record 23.
constexpr RowDef k46it[] = {
    R(Id::NsoInvTimeDefiniteMaxTimeToTrip, one, K::Int),
    ext_in(Id::NsoInvTimeExtendedInputs, one),
    ext_out(Id::NsoInvTimeExtendedOutputs, one),
    R(Id::NsoInvTimeInputs, one, K::Kept),
    R(Id::NsoInvTimeOutputs, one, K::Outputs),
    R(Id::NsoInvTimePickup, one, K::Short),
    R(Id::NsoInvTimeResetTime, one, K::Short),
    R(Id::NsoInvTimeTimeDial, one, K::Short),
    R(Id::NsoInvTimeZoneCheck, one, K::ZoneCheck),
    R(Id::NsoInvTimeZoneNumber, one, K::Skip),
};

// 49, records 24 and 25 (the catalogue numbers their lines 0 and 1).
constexpr RowDef k49[] = {
    ext_in(Id::StatorExtendedInputs, two),
    ext_out(Id::StatorExtendedOutputs, two),
    R(Id::StatorInputs, two, K::Kept),
    R(Id::StatorMaxOverloadCurrrent, two, K::Hundredths),
    R(Id::StatorOutputs, two, K::Outputs),
    R(Id::StatorTimeConstant, two, K::Tenths),
    R(Id::StatorZoneCheck, two, K::ZoneCheck),
    R(Id::StatorZoneNumber, two, K::Skip),
};

// 50, records 26 and 27.
constexpr RowDef k50[] = {
    ext_in(Id::InsphsovExtendedInputs, two),
    ext_out(Id::InsphsovExtendedOutputs, two),
    R(Id::InsphsovInputs, two, K::Kept),
    R(Id::InsphsovOutputs, two, K::Outputs),
    R(Id::InsphsovPickup, two, K::Tenths),
    R(Id::InsphsovTimeDelay, two, K::Short),
    R(Id::InsphsovZoneCheck, two, K::ZoneCheck),
    R(Id::InsphsovZoneNumber, two, K::Skip),
};

// 50/27, record 28.
constexpr RowDef k5027[] = {
    R(Id::InadvEngDropOutDelay, one, K::Short),
    ext_in(Id::InadvEngExtendedInputs, one),
    ext_out(Id::InadvEngExtendedOutputs, one),
    R(Id::InadvEngInputs, one, K::Kept),
    R(Id::InadvEngOutputs, one, K::Outputs),
    R(Id::InadvEngPickupDelay, one, K::Short),
    R(Id::InadvEngPickupOvercurrent, one, K::Hundredths),
    R(Id::InadvEngPickupUndervoltage, one, K::Short),
    R(Id::InadvEngZoneCheck, one, K::ZoneCheck),
    R(Id::InadvEngZoneNumber, one, K::Skip),
};

// 50BF, record 29.
constexpr RowDef k50bf[] = {
    ext_in(Id::BrkFailExtendedInputs, one),
    ext_out(Id::BrkFailExtendedOutputs, one),
    R(Id::BrkFailInputInitiateExtended, one, K::ExtInputs),
    R(Id::BrkFailInputInitiate, one, K::Initiate),
    R(Id::BrkFailInputs, one, K::Kept),
    exact_flag(Id::BrkFailNeutralCurrentEna, one),
    R(Id::BrkFailNeutralCurrent, one, K::Hundredths),
    R(Id::BrkFailOutputInitiateExtended, one, K::ExtOutputs),
    R(Id::BrkFailOutputInitiate, one, K::Outputs),
    R(Id::BrkFailOutputs, one, K::Outputs),
    exact_flag(Id::BrkFailPhaseCurrentEna, one),
    R(Id::BrkFailPhaseCurrent, one, K::Hundredths),
    R(Id::BrkFailTimeDelay, one, K::Short),
    R(Id::BrkFailZoneCheck, one, K::ZoneCheck),
    R(Id::BrkFailZoneNumber, one, K::Skip),
};

// 50DT, records 30 and 31.
constexpr RowDef k50dt[] = {
    ext_in(Id::DefTimeOvExtendedInputs, two),
    ext_out(Id::DefTimeOvExtendedOutputs, two),
    R(Id::DefTimeOvInputs, two, K::Kept),
    R(Id::DefTimeOvOutputs, two, K::Outputs),
    R(Id::DefTimeOvPickupA, two, K::Hundredths),
    R(Id::DefTimeOvPickupB, two, K::Hundredths),
    R(Id::DefTimeOvPickupC, two, K::Hundredths),
    R(Id::DefTimeOvTimeDelay, two, K::Short),
    R(Id::DefTimeOvZoneCheck, two, K::ZoneCheck),
    R(Id::DefTimeOvZoneNumber, two, K::Skip),
};

// 50N, record 32.
constexpr RowDef k50n[] = {
    ext_in(Id::InsneuOvExtendedInputs, one),
    ext_out(Id::InsneuOvExtendedOutputs, one),
    R(Id::InsneuOvInputs, one, K::Kept),
    R(Id::InsneuOvOutputs, one, K::Outputs),
    R(Id::InsneuOvPickup, one, K::Tenths),
    R(Id::InsneuOvTimeDelay, one, K::Short),
    R(Id::InsneuOvZoneCheck, one, K::ZoneCheck),
    R(Id::InsneuOvZoneNumber, one, K::Skip),
};

// 51N, record 33.
constexpr RowDef k51n[] = {
    R(Id::InvTimeNeuovCharacteristicCurve, one, K::Curve),
    ext_in(Id::InvTimeNeuovExtendedInputs, one),
    ext_out(Id::InvTimeNeuovExtendedOutputs, one),
    R(Id::InvTimeNeuovInputs, one, K::Kept),
    R(Id::InvTimeNeuovOutputs, one, K::Outputs),
    R(Id::InvTimeNeuovPickup, one, K::Hundredths),
    R(Id::InvTimeNeuovTimeDial, one, K::Hundredths),
    R(Id::InvTimeNeuovZoneCheck, one, K::ZoneCheck),
    R(Id::InvTimeNeuovZoneNumber, one, K::Skip),
};

// 51V, record 34. Its time-dial line has no name prefix and comes last.
constexpr RowDef k51v[] = {
    R(Id::InvTimePhsovCharacteristicCurve, one, K::Curve),
    ext_in(Id::InvTimePhsovExtendedInputs, one),
    ext_out(Id::InvTimePhsovExtendedOutputs, one),
    R(Id::InvTimePhsovInputs, one, K::Kept),
    R(Id::InvTimePhsovOutputs, one, K::Outputs),
    R(Id::InvTimePhsovPickup, one, K::Hundredths),
    R(Id::InvTimePhsovVoltageControl, one, K::Short),
    R(Id::InvTimePhsovVoltagecontrolRestraint, one, K::Choice).with(kVoltageMode),
    R(Id::InvTimePhsovZoneCheck, one, K::ZoneCheck),
    R(Id::InvTimePhsovZoneNumber, one, K::Skip),
    R(Id::TimeDial, one, K::Hundredths),
};

// 59, records 35, 36, 37. The voltage-selection lines (named " 1", " 2",
// " 3") set bit n - 1 of the mask the three elements share.
constexpr RowDef k59[] = {
    R(Id::K59VoltageSelection, three, K::MaskBit).with(kPositiveSequence),
    ext_in(Id::PhsovvExtendedInputs, three),
    ext_out(Id::PhsovvExtendedOutputs, three),
    R(Id::PhsovvInputs, three, K::Kept),
    R(Id::PhsovvOutputs, three, K::Outputs),
    R(Id::PhsovvPickup, three, K::Short),
    R(Id::PhsovvTimeDelay, three, K::Short),
    R(Id::PhsovvZoneCheck, three, K::ZoneCheck),
    R(Id::PhsovvZoneNumber, three, K::Skip),
};

// 59D, record 59.
constexpr RowDef k59d[] = {
    R(Id::LineSideVoltage, one, K::Choice).with(kVx),
    ext_in(Id::ThvdiffrExtendedInputs, one),
    ext_out(Id::ThvdiffrExtendedOutputs, one),
    R(Id::ThvdiffrInputs, one, K::Kept),
    R(Id::ThvdiffrOutputs, one, K::Outputs),
    R(Id::ThvdiffrPickupOvercurrent, one, K::Tenths),
    R(Id::ThvdiffrTimeDelay, one, K::Short),
    R(Id::ThvdiffrZoneCheck, one, K::ZoneCheck),
};

// 59N, records 38, 39, 40. The injection-mode lines of the three elements
// carry the same name.
constexpr RowDef k59n[] = {
    exact_flag(Id::Neuovv20HzInjectionMode, three),
    ext_in(Id::NeuovvExtendedInputs, three),
    ext_out(Id::NeuovvExtendedOutputs, three),
    R(Id::NeuovvInputs, three, K::Kept),
    R(Id::NeuovvOutputs, three, K::Outputs),
    R(Id::NeuovvPickup, three, K::Tenths),
    R(Id::NeuovvTimeDelay, three, K::Short),
    R(Id::NeuovvZoneCheck, three, K::ZoneCheck),
    R(Id::NeuovvZoneNumber, three, K::Skip),
};

// 59X, records 69 and 70.
constexpr RowDef k59x[] = {
    ext_in(Id::MpovvExtendedInputs, two),
    ext_out(Id::MpovvExtendedOutputs, two),
    R(Id::MpovvInputs, two, K::Kept),
    R(Id::MpovvOutputs, two, K::Outputs),
    R(Id::MpovvPickup, two, K::Tenths),
    R(Id::MpovvTimeDelay, two, K::Short),
    R(Id::MpovvZoneCheck, two, K::ZoneCheck),
    R(Id::MpovvZoneNumber, two, K::Skip),
};

// 60FL, record 41. The input-initiate list goes to bits 8 to 13 of offset
// 12, the bits the exporter writes it from.
constexpr RowDef k60fl[] = {
    exact_flag(Id::K3PhaseFuseLossDetection, one),
    ext_in(Id::VtfulosExtendedInputs, one),
    ext_out(Id::VtfulosExtendedOutputs, one),
    R(Id::VtfulosInputInitiateExtended, one, K::ExtInputs),
    R(Id::VtfulosInputInitiate, one, K::Initiate),
    R(Id::VtfulosInputs, one, K::Kept),
    R(Id::VtfulosOutputs, one, K::Outputs),
    R(Id::VtfulosTimeDelay, one, K::Short),
    R(Id::VtfulosZoneCheck, one, K::ZoneCheck),
    R(Id::VtfulosZoneNumber, one, K::Skip),
};

// 64B, record 42. Its extended-outputs line is named "XTENDED" and so stands
// after the time delay.
constexpr RowDef k64b[] = {
    ext_in(Id::FgndproExtendedInputs, one),
    R(Id::FgndproInputs, one, K::Kept),
    R(Id::FgndproOutputs, one, K::Outputs),
    R(Id::FgndproPickup, one, K::Short),
    R(Id::FgndproTimeDelay, one, K::Short),
    ext_out(Id::FgndproXtendedOutputs, one),
    R(Id::FgndproZoneCheck, one, K::ZoneCheck),
    R(Id::FgndproZoneNumber, one, K::Skip),
};

// 64F, records 43 and 44.
constexpr RowDef k64f[] = {
    ext_in(Id::BrlExtendedInputs, two),
    ext_out(Id::BrlExtendedOutputs, two),
    R(Id::BrlFrequency, two, K::Hundredths),
    R(Id::BrlInputs, two, K::Kept),
    R(Id::BrlOutputs, two, K::Outputs),
    R(Id::BrlPickup, two, K::Short),
    R(Id::BrlTimeDelay, two, K::Short),
    R(Id::BrlZoneCheck, two, K::ZoneCheck),
    R(Id::BrlZoneNumber, two, K::Skip),
};

// 64S, record 45.
constexpr RowDef k64s[] = {
    ext_in(Id::LfinjExtendedInputs, one),
    ext_out(Id::LfinjExtendedOutputs, one),
    R(Id::LfinjInputs, one, K::Kept),
    R(Id::LfinjOutputs, one, K::Outputs),
    R(Id::LfinjPickup, one, K::Tenths),
    R(Id::LfinjRealComponentPickup, one, K::Short),
    R(Id::LfinjTimeDelay, one, K::Short),
    flag(Id::LfinjUnderVoltageInhibit, one),
    R(Id::LfinjZoneCheck, one, K::ZoneCheck),
    R(Id::LfinjZoneNumber, one, K::Skip),
};

// 67NDT, record 60.
constexpr RowDef k67ndt[] = {
    flag(Id::ResdirOvDirectionalElement, one),
    ext_in(Id::ResdirOvExtendedInputs, one),
    ext_out(Id::ResdirOvExtendedOutputs, one),
    R(Id::ResdirOvInputs, one, K::Kept),
    R(Id::ResdirOvOutputs, one, K::Outputs),
    R(Id::ResdirOvPickup, one, K::Tenths),
    R(Id::ResdirOvTimeDelay, one, K::Short),
    R(Id::ResdirOvZoneCheck, one, K::ZoneCheck),
    R(Id::ResdirOvZoneNumber, one, K::Skip),
};

// 67NIT, record 61.
constexpr RowDef k67nit[] = {
    R(Id::RdovInvTimeCharacteristicCurve, one, K::Curve),
    R(Id::RdovInvTimeDirectionalElement, one, K::Choice).with(kEnabledThenDisabled),
    ext_in(Id::RdovInvTimeExtendedInputs, one),
    ext_out(Id::RdovInvTimeExtendedOutputs, one),
    R(Id::RdovInvTimeInputs, one, K::Kept),
    R(Id::RdovInvTimeMaximumSensitivityAngle, one, K::Short),
    R(Id::RdovInvTimeOperatingCurrent, one, K::Choice).with(kIn),
    R(Id::RdovInvTimeOutputs, one, K::Outputs),
    R(Id::RdovInvTimePickup, one, K::Hundredths),
    R(Id::RdovInvTimePolarizingQuantity, one, K::Choice).with(kPolarizing),
    R(Id::RdovInvTimeTimeDial, one, K::Hundredths),
    R(Id::RdovInvTimeZoneCheck, one, K::ZoneCheck),
    R(Id::RdovInvTimeZoneNumber, one, K::Skip),
};

// 78, record 46.
constexpr RowDef k78[] = {
    R(Id::MhochrBlinderImpedance, one, K::Tenths),
    R(Id::MhochrCircleDiameter, one, K::Tenths),
    ext_in(Id::MhochrExtendedInputs, one),
    ext_out(Id::MhochrExtendedOutputs, one),
    R(Id::MhochrImpedanceAngle, one, K::Tenths),
    R(Id::MhochrInputs, one, K::Kept),
    R(Id::MhochrOffset, one, K::Tenths),
    R(Id::MhochrOutputs, one, K::Outputs),
    R(Id::MhochrPoleSlipCounterResetTime, one, K::Short),
    R(Id::MhochrPoleSlipCounter, one, K::Short),
    R(Id::MhochrTimeDelay, one, K::Short),
    R(Id::MhochrTripOnMhoExit, one, K::Choice).with(kEnabledThenDisabled),
    R(Id::MhochrZoneCheck, one, K::ZoneCheck),
    R(Id::MhochrZoneNumber, one, K::Skip),
};

// 81, records 47 to 50. The time delay is read as a whole number of its
// word, 0 to 65535.
constexpr RowDef k81[] = {
    ext_in(Id::FreqExtendedInputs, four),
    ext_out(Id::FreqExtendedOutputs, four),
    R(Id::FreqInputs, four, K::Kept),
    R(Id::FreqOutputs, four, K::Outputs),
    R(Id::FreqPickup, four, K::Hundredths),
    R(Id::FreqTimeDelay, four, K::Whole),
    R(Id::FreqZoneCheck, four, K::ZoneCheck),
    R(Id::FreqZoneNumber, four, K::Skip),
};

// 81A, records 62 to 67. The time delay and the status are 32-bit numbers.
// The first accumulator keeps its high band at 10 and its low band at 12.
constexpr RowDef k81a[] = {
    R(Id::AccAccStatus, six, K::Whole),
    ext_in(Id::AccExtendedInputs, six),
    ext_out(Id::AccExtendedOutputs, six),
    R(Id::AccHighBand, elems({1}), K::Hundredths),
    R(Id::AccInputs, six, K::Kept),
    R(Id::AccLowBandFirst, elems({1}), K::Hundredths),
    R(Id::AccLowBand, run(2, 6), K::Hundredths),
    R(Id::AccOutputs, six, K::Outputs),
    R(Id::AccTimeDelay, six, K::Whole),
    R(Id::AccZoneCheck, six, K::ZoneCheck),
    R(Id::AccZoneNumber, six, K::Skip),
};

// 81R, records 51 and 52.
constexpr RowDef k81r[] = {
    ext_in(Id::RateFreqExtendedInputs, two),
    ext_out(Id::RateFreqExtendedOutputs, two),
    R(Id::RateFreqInputs, two, K::Kept),
    R(Id::RateFreqNegativeSequenceVoltage, two, K::Short),
    R(Id::RateFreqOutputs, two, K::Outputs),
    R(Id::RateFreqPickup, two, K::Hundredths),
    R(Id::RateFreqTimeDelay, two, K::Short),
    R(Id::RateFreqZoneCheck, two, K::ZoneCheck),
    R(Id::RateFreqZoneNumber, two, K::Skip),
};

// 87, records 53 and 54.
constexpr RowDef k87[] = {
    ext_in(Id::PhsdiffCurExtendedInputs, two),
    ext_out(Id::PhsdiffCurExtendedOutputs, two),
    R(Id::PhsdiffCurInputs, two, K::Kept),
    R(Id::PhsdiffCurOutputs, two, K::Outputs),
    R(Id::PhsdiffCurPercentSlope, two, K::Short),
    R(Id::PhsdiffCurPhaseCtCorrection, two, K::Hundredths),
    R(Id::PhsdiffCurPickup, two, K::Hundredths),
    R(Id::PhsdiffCurTimeDelay, two, K::Short),
    R(Id::PhsdiffCurZoneCheck, two, K::ZoneCheck),
    R(Id::PhsdiffCurZoneNumber, two, K::Skip),
};

// 87GD, record 55.
constexpr RowDef k87gd[] = {
    R(Id::GnddiffCurCtCorrection, one, K::Hundredths),
    ext_in(Id::GnddiffCurExtendedInputs, one),
    ext_out(Id::GnddiffCurExtendedOutputs, one),
    R(Id::GnddiffCurInputs, one, K::Kept),
    R(Id::GnddiffCurOutputs, one, K::Outputs),
    R(Id::GnddiffCurPickup, one, K::Hundredths),
    R(Id::GnddiffCurTimeDelay, one, K::Short),
    R(Id::GnddiffCurZoneCheck, one, K::ZoneCheck),
    R(Id::GnddiffCurZoneNumber, one, K::Skip),
};

// BM, record 56. Of the two TIMING METHOD SELECT lines the second decides.
constexpr RowDef kBm[] = {
    ext_in(Id::BrkmnExtendedInputs, one),
    ext_out(Id::BrkmnExtendedOutputs, one),
    R(Id::BrkmnInputInitiateExtended, one, K::ExtInputs),
    R(Id::BrkmnInputInitiate, one, K::Initiate),
    R(Id::BrkmnInputs, one, K::Kept),
    R(Id::BrkmnOutputInitiateExtended, one, K::ExtOutputs),
    R(Id::BrkmnOutputInitiate, one, K::Outputs),
    R(Id::BrkmnOutputs, one, K::Outputs),
    R(Id::BrkmnPhaseA, one, K::Int),
    R(Id::BrkmnPhaseB, one, K::Int),
    R(Id::BrkmnPhaseC, one, K::Int),
    R(Id::BrkmnPickup, one, K::Int),
    R(Id::BrkmnTimeDelay, one, K::Tenths),
    R(Id::BrkmnTimingMethodSelectI2t, one, K::Choice).with(kI2t),
    R(Id::BrkmnTimingMethodSelectKa2, one, K::Choice).with(kKa2),
    R(Id::BrkmnZoneCheck, one, K::ZoneCheck),
};

// XPRL, records 0 to 5. Each DROPOUT OR RESET TIMER line sets its gate's bit
// of the timer-mode mask the six gates share.
constexpr RowDef kXprl[] = {
    flag(Id::XprlBlockViaCommPort, six),
    R(Id::XprlDropoutOrResetTimer, six, K::MaskBit).with(kDropoutTimer).fe(),
    R(Id::XprlDropoutOrResetdelay, six, K::Int).fe(),
    ext_in(Id::XprlExtendedInputs, six),
    ext_out(Id::XprlExtendedOutputs, six),
    R(Id::XprlGateConfig, six, K::Int),
    R(Id::XprlInitializingExtendedInputs, six, K::ExtInputs),
    R(Id::XprlInitializingExtendedOutputs, six, K::ExtOutputs),
    R(Id::XprlInitializingInputs, six, K::Initiate),
    R(Id::XprlInitializingOutputs, six, K::Outputs),
    flag(Id::XprlInitiateViaCommPort, six),
    R(Id::XprlInitiatingFunctionPickup, six, K::ElementMask),
    R(Id::XprlInitiatingFunctionTimeout, six, K::ElementMask),
    R(Id::XprlInputs, six, K::Kept),
    R(Id::XprlNewGateConfig, six, K::Int).fe(),
    R(Id::XprlOutputs, six, K::Outputs),
    R(Id::XprlProfileNumber, six, K::Profile),
    R(Id::XprlTimeDelay, six, K::Short),
    R(Id::XprlZoneCheck, six, K::ZoneCheck),
    R(Id::XprlZoneNumber, six, K::Skip),
};

// System setup, header offsets. The extended system lines stand where their
// names sort: LATCH RELAY EXTENDED right after IMVAL.
constexpr RowDef kSs[] = {
    R(Id::K50dtSplitPhaseDifferential, one, K::Choice).with(kEnabledThenDisabled),
    R(Id::K5927MagnitudeSelect, one, K::Choice).with(kDft),
    R(Id::ActivateInputCondition, one, K::InputCond),
    R(Id::Author, one, K::Text),
    R(Id::Checksum, one, K::Skip),  // the writer stores 0
    R(Id::Comment, one, K::Comment),
    R(Id::Company, one, K::Text),
    R(Id::Ct2ndRating, one, K::Choice).with(kCt5),
    R(Id::CtW2GroundRatio, one, K::Int),
    R(Id::CtW2PhaseRatio, one, K::Int),
    R(Id::Date, one, K::Text),
    R(Id::DeltaY, one, K::Choice).with(kDeltaY),
    R(Id::Department, one, K::Text),
    R(Id::Extioflag, one, K::Text),
    R(Id::Fileformat, one, K::Skip),  // the writer stores 1
    R(Id::Frequency, one, K::Choice).with(kHz60),
    R(Id::Hdcheck, one, K::Int),  // replaced by the checksum
    R(Id::Imval, one, K::Int),
    R(Id::LatchRelayExtended, one, K::ExtOutputs),
    R(Id::LatchRelay, one, K::Outputs),
    R(Id::NominalCurrent, one, K::Hundredths),
    R(Id::NominalVoltage, one, K::Tenths),
    R(Id::PhaseRotation, one, K::Choice).with(kAbc),
    R(Id::PulseRelayExtended, one, K::ExtOutputs),
    R(Id::PulseRelay, one, K::Outputs),
    R(Id::Relay, one, K::Text),
    R(Id::Relaytype, one, K::RelayType),
    R(Id::SealInTime0, one, K::Short),
    R(Id::SealInTime1, one, K::Short),
    R(Id::SealInTime2, one, K::Short),
    R(Id::SealInTime3, one, K::Short),
    R(Id::SealInTime4, one, K::Short),
    R(Id::SealInTime5, one, K::Short),
    R(Id::SealInTime6, one, K::Short),
    R(Id::SealInTime7, one, K::Short),
    R(Id::SealInTimeExtended0, one, K::Short),
    R(Id::SealInTimeExtended1, one, K::Short),
    R(Id::SealInTimeExtended10, one, K::Short),
    R(Id::SealInTimeExtended11, one, K::Short),
    R(Id::SealInTimeExtended12, one, K::Short),
    R(Id::SealInTimeExtended13, one, K::Short),
    R(Id::SealInTimeExtended14, one, K::Short),
    R(Id::SealInTimeExtended2, one, K::Short),
    R(Id::SealInTimeExtended3, one, K::Short),
    R(Id::SealInTimeExtended4, one, K::Short),
    R(Id::SealInTimeExtended5, one, K::Short),
    R(Id::SealInTimeExtended6, one, K::Short),
    R(Id::SealInTimeExtended7, one, K::Short),
    R(Id::SealInTimeExtended8, one, K::Short),
    R(Id::SealInTimeExtended9, one, K::Short),
    R(Id::TransConnection, one, K::Skip),  // the writer stores 0
    R(Id::Userline1, one, K::Text),
    R(Id::Userline2, one, K::Text),
    R(Id::Version, one, K::Text),
    R(Id::VtConfiguration, one, K::Choice).with(kVtConfig),
    R(Id::VtVxRatio, one, K::Tenths),
    R(Id::VtW2GroundRatio, one, K::Tenths),
    R(Id::VtW2PhaseRatio, one, K::Tenths),
};

// TCM, record 68: the last group; its ZONE NUMBER line is the last line read.
constexpr RowDef kTcm[] = {
    ext_in(Id::TcmExtendedInputs, one),
    ext_out(Id::TcmExtendedOutputs, one),
    R(Id::TcmInputs, one, K::Kept),
    R(Id::TcmOutputs, one, K::Outputs),
    R(Id::TcmTimeDelay, one, K::Short),
    R(Id::TcmZoneCheck, one, K::ZoneCheck),
    R(Id::TcmZoneNumber, one, K::Skip),
};

// The groups in the order they are read, so moving an entry moves all its lines. SharedWord marks
// the three groups with MaskBit rows: 27TN, 59 and XPRL, where several lines build up one word
// between them. A group that gains such a row needs the mark too. Members left out take their
// defaults; 21 alone writes out all four, and its 0 goes with the form test that follows the first
// row of k21, so keep that row first.
constexpr GroupDef kDefs[] = {
    {"21", k21, Extra::None, 0},
    {"24DT, 24IT", k24},
    {"25D", k25d},
    {"25S", k25s},
    {"27", k27},
    {"27TN", k27tn, Extra::SharedWord},
    {"32", k32},
    {"40", k40},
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

// Compiled from kDefs while the program is built. The size of the result is part of its type, so
// table_size() has to work it out from the same kDefs first; adding or removing a row needs no
// number changed by hand. The result also holds the character pool that the pointer at the end of
// the file hands out under the same pool name.
constexpr auto kTables = compile_tables<Group, table_size(kDefs)>(PoolId::TrelaySequences, kDefs);
// A second step that needs the finished kTables, so the two lines cannot change places. kTables
// must also stay a constant at namespace level, not a local or a temporary, since the linked
// groups are handed out for the whole run of the program.
constexpr auto kGroups = link_tables(kTables);

// Counts one for each element of each row, which is the number of entries kPlaces needs. In k24,
// for example, 8 rows on two give 16 and 10 rows on one give 10, so the group adds 26.
constexpr size_t element_count() {
  size_t n = 0;
  for (const GroupDef& g : kDefs) {
    // The count goes by the element list and not by the ids. A row with plus() names two catalogue
    // rows but still counts its elements once: the first row of k21 adds 3, and a tn_enable() row
    // adds 2. Rows of kind Skip count as well, because kPlaces makes an entry for them too.
    for (const RowDef& r : g.rows) n += r.elements.count;
  }
  return n;
}

// The lambda is called on the spot and runs at compile time. An array size must be a constant, so
// element_count() makes a first pass over kDefs for the size and this makes a second one for the
// contents. If the two loops ever disagreed so that more was written than counted, the write past
// the end would stop the build, but too few writes would leave empty entries at the end without
// any message.
constexpr std::array<RefPlace, element_count()> kPlaces = [] {
  // The braces give every entry a value before the loops fill it. They also mean that an entry the
  // loops miss would be an empty RefPlace and not an error.
  std::array<RefPlace, element_count()> out{};
  // Runs on across rows and groups and is never reset, so the result is one flat list. The 49
  // places of 21 take indexes 0 to 48, the 26 of the 24 group take 49 to 74, and 25D begins at 75.
  size_t at = 0;
  for (const GroupDef& g : kDefs) {
    // Must visit the same rows under the same conditions as element_count(). Leaving out a kind of
    // row here, Skip for instance, would need the same test there.
    for (const RowDef& r : g.rows) {
      // Passes the element number stored in the list and not the loop index, which starts at 0.
      // For a row on tn_2_1 the first place is that of element 2 and the next that of element 1.
      // The elements of one row stay together, so the list begins with the circle diameter of 21
      // for elements 1, 2 and 3 before it moves on to the next row.
      for (size_t e = 0; e < r.elements.count; ++e) out[at++] = element_place(r, r.elements.n[e]);
    }
  }
  return out;
}();

}  // namespace

// The tables have internal linkage, so this is how other source files reach them. The span refers
// to a constant that lasts as long as the program, so a caller may keep it. No start-up code fills
// the table, which makes it usable even while other static objects are being set up.
std::span<const Group> trelay_groups() { return kGroups; }
// Gives the places in the order of kDefs, its rows and their element lists. They are derived from
// the same definitions as the groups, so an edit to a row reaches both views without a second list
// to maintain.
std::span<const RefPlace> ref_places() { return kPlaces; }

}  // namespace setxfer::trelay

// Defined outside the namespace under its qualified name, which the language allows only if
// setxfer has declared it before. It must point into the pool of the same kTables from which
// kGroups is linked. Both the array and the pointer are constants fixed at build time, so the
// characters can be read before main() starts.
const char* const setxfer::kPoolCharsTrelaySequences = trelay::kTables.pool.chars.data();
