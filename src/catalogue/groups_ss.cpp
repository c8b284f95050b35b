// System setup lines (key SS): the header block's identification texts,
// bookkeeping bytes and system settings, setting numbers 0.1 to 44.
#include "catalogue/catalogue.h"

namespace setxfer::cat {
namespace {

// Builds the system setup group entirely at compile time from one table of setting lines. Each
// line ties a setting number and name to a position in the header and to a way of showing the
// value there. The lines go into a single group definition, which is compiled into tables and
// linked into groups. The outside sees only two results: the group itself and a pointer to the
// characters of its text pool. The other constants stay private to the unnamed namespace.
constexpr std::string_view kSealRange = "1-8160";
// Range text shared by the fifteen extended seal-in lines, settings 30 to 44; the eight plain
// ones, 9 to 16, use the narrower text above.
constexpr std::string_view kSealExtRange = "0-65535";

// Setting numbers rise down the table, but header offsets do not, so never work out an offset from
// a line's place: setting 19 reads offset 564, between 542 and 546, and setting 26 reads 553 after
// setting 25 reads 557. Only the seal-in runs are regular, two bytes apart: plain timer n is at
// 524 + 2n (timer 3 at 530) and extended timer n at 566 + 2n (timer 14 at 594). Where a line uses
// at(), the inner builder is given offset 0 and hdr() supplies the real position. Every line from
// setting 28 on carries the ExtSys condition.
constexpr LineDef kLines[] = {
    L(0.1, "VERSION", "", htext(0, 6), ""),
    L(0.2, "RELAY", "", htext(8, 6), ""),
    L(0.3, "DATE", "", htext(16, 19), ""),
    L(0.4, "AUTHOR", "", htext(38, 50), ""),
    L(0.5, "DEPARTMENT", "", htext(90, 50), ""),
    L(0.6, "COMPANY", "", htext(142, 50), ""),
    L(0.7, "EXTIOFLAG", "", htext(195, 4), ""),
    L(0.8, "USERLINE 1", "", htext(201, 24), ""),
    L(0.9, "USERLINE 2", "", htext(227, 24), ""),
    L(1, "COMMENT", "", hraw(257), "").loses(Loss::CommentByte),
    L(1.1, "IMVAL", "", hwide(255), ""),
    L(1.2, "HDCHECK", "", hwide(256), "").as_bookkeeping(),  // the writer recomputes it
    L(1.5, "CHECKSUM", "", hnum(512, 1, true), "").as_bookkeeping(),
    L(2, "FILEFORMAT", "", hnum(513, 1, true), "").as_bookkeeping(),
    L(2.5, "RELAYType", "", hnum(514, 1, true), "").as_bookkeeping(),  // derived from the record form
    L(3, "FREQUENCY", "50/60", at(choice(0, "60", "50"), hdr(515)), "Hz"),
    L(4, "CT 2ND RATING", "5/1", at(choice(0, "5", "1"), hdr(516)), "Amps").r1a("5/1 Amps"),
    L(5, "PHASE ROTATION", "ABC/ACB", at(choice(0, "ABC", "ACB"), hdr(517)), ""),
    L(6, "VT CONFIGURATION", "Line-Ground to Line-Line/Line to Ground/Line to Line",
      at(choice_code(Test::Code21, 0, "Line-Ground to Line-Line", "Line to Ground", "Line to Line"), hdr(518)), ""),
    L(6.5, "TRANS CONNECTION", "", hnum(519, 1, true), "").as_bookkeeping(),
    L(7, "NOMINAL VOLTAGE", "50-140", at(scaled(0, 1, 1), hdr(520, 2, true)), "Volts"),
    L(8, "NOMINAL CURRENT", "0.5-6", at(scaled(0, 2, 2), hdr(522, 2, true)), "Amps"),
    L(9, "SEAL IN TIME 0", kSealRange, hnum(524, 2, true), "Cycles"),
    L(10, "SEAL IN TIME 1", kSealRange, hnum(526, 2, true), "Cycles"),
    L(11, "SEAL IN TIME 2", kSealRange, hnum(528, 2, true), "Cycles"),
    L(12, "SEAL IN TIME 3", kSealRange, hnum(530, 2, true), "Cycles"),
    L(13, "SEAL IN TIME 4", kSealRange, hnum(532, 2, true), "Cycles"),
    L(14, "SEAL IN TIME 5", kSealRange, hnum(534, 2, true), "Cycles"),
    L(15, "SEAL IN TIME 6", kSealRange, hnum(536, 2, true), "Cycles"),
    L(16, "SEAL IN TIME 7", kSealRange, hnum(538, 2, true), "Cycles"),
    L(17, "VT W2 PHASE RATIO", "1-6550", at(uscaled(0, 1, 2), hdr(540, 2, false)), ""),
    L(18, "VT W2 GROUND RATIO", "1-6550", at(uscaled(0, 1, 2), hdr(542, 2, false)), ""),
    L(19, "VT VX RATIO", "1-6550", at(uscaled(0, 1, 2), hdr(564, 2, false)), "").loses(Loss::PlainTail),
    L(20, "CT W2 PHASE RATIO", "1-65500", hnum(546, 2, false), ""),
    L(21, "CT W2 GROUND RATIO", "1-65500", hnum(548, 2, false), ""),
    L(22, "ACTIVATE INPUT CONDITION", "0-65535", val(Fmt::InputCond, hdr(550, 2)), ""),
    L(23, "59/27 MAGNITUDE SELECT", "DFT/RMS", at(choice(0, "DFT", "RMS"), hdr(552)), ""),
    L(24, "DELTA Y", "DELTA-AC/DELTA-AB/DISABLED",
      at(choice_code(Test::Code21, 0, "DELTA-AC", "DELTA-AB", "DISABLED"), hdr(555)), ""),
    L(25, "50DT SPLIT PHASE DIFFERENTIAL", "ENABLED/DISABLED", at(choice(0, "ENABLED", "DISABLED"), hdr(557)), ""),
    L(26, "PULSE RELAY", "0-255", at(outputs(0), hdr(553, 2)), ""),
    L(27, "LATCH RELAY", "0-255", at(outputs(0), hdr(558, 2)), ""),
    // Extended system lines.
    L(28, "PULSE RELAY EXTENDED", "0-65535", at(ext_outputs(0), hdr(560, 2)), "").when(Cond::ExtSys),
    L(29, "LATCH RELAY EXTENDED", "0-65535", at(ext_outputs(0), hdr(562, 2)), "").when(Cond::ExtSys),
    L(30, "SEAL IN TIME EXTENDED 0", kSealExtRange, hnum(566, 2, true), "").when(Cond::ExtSys),
    L(31, "SEAL IN TIME EXTENDED 1", kSealExtRange, hnum(568, 2, true), "").when(Cond::ExtSys),
    L(32, "SEAL IN TIME EXTENDED 2", kSealExtRange, hnum(570, 2, true), "").when(Cond::ExtSys),
    L(33, "SEAL IN TIME EXTENDED 3", kSealExtRange, hnum(572, 2, true), "").when(Cond::ExtSys),
    L(34, "SEAL IN TIME EXTENDED 4", kSealExtRange, hnum(574, 2, true), "").when(Cond::ExtSys),
    L(35, "SEAL IN TIME EXTENDED 5", kSealExtRange, hnum(576, 2, true), "").when(Cond::ExtSys),
    L(36, "SEAL IN TIME EXTENDED 6", kSealExtRange, hnum(578, 2, true), "").when(Cond::ExtSys),
    L(37, "SEAL IN TIME EXTENDED 7", kSealExtRange, hnum(580, 2, true), "").when(Cond::ExtSys),
    L(38, "SEAL IN TIME EXTENDED 8", kSealExtRange, hnum(582, 2, true), "").when(Cond::ExtSys),
    L(39, "SEAL IN TIME EXTENDED 9", kSealExtRange, hnum(584, 2, true), "").when(Cond::ExtSys),
    L(40, "SEAL IN TIME EXTENDED 10", kSealExtRange, hnum(586, 2, true), "").when(Cond::ExtSys),
    L(41, "SEAL IN TIME EXTENDED 11", kSealExtRange, hnum(588, 2, true), "").when(Cond::ExtSys),
    L(42, "SEAL IN TIME EXTENDED 12", kSealExtRange, hnum(590, 2, true), "").when(Cond::ExtSys),
    L(43, "SEAL IN TIME EXTENDED 13", kSealExtRange, hnum(592, 2, true), "").when(Cond::ExtSys),
    L(44, "SEAL IN TIME EXTENDED 14", kSealExtRange, hnum(594, 2, true), "").when(Cond::ExtSys),
};

// The definition gives no record number, count or numbering base, unlike the repeated groups,
// because the lines above already hold their final setting numbers.
constexpr GroupDef kDefs[] = {{.key = "SS", .lines = kLines}};
// The size argument is computed from the same kDefs that is compiled, so a changed line needs no
// second edit here. Being constexpr, a table that cannot be evaluated stops the build.
constexpr auto kTables = compile_tables<Group, table_size(kDefs)>(PoolId::SystemSetup, kDefs);
constexpr auto kGroups = link_tables(kTables);

}  // namespace


// Index 0 is the only group, since kDefs has one entry; a second entry would not be reached
// through this name.
const Group kSystemSetup = kGroups[0];

}  // namespace setxfer::cat

// Defined outside the namespace with a qualified name, so setxfer must already declare it. The
// pointer stays valid for the whole run because kTables has static storage, but it carries no
// length.
const char* const setxfer::kPoolCharsSystemSetup = cat::kTables.pool.chars.data();
