// TRELAY texts for tests, made from exported texts.
//
// The TRELAY layout carries the exporter's setting lines in another order:
// after a heading of thirteen lines (line 6 "[TRELAY]", line 7 containing
// "NLOCKED") the lines come grouped by key, the groups in key order with the
// system setup group SS after XPRL and the TCM group last (24DT and 24IT form
// one group); within a group the lines are sorted by name without regard to
// letter case, and lines whose names differ only by the element number
// follow in element order.
//
// Sorting plainly by name and the line sequence the importer reads differ in
// a few places; trelay_order() can give either:
// - ByName: sorted plainly by name. A name that is the beginning of another sorts
//   first ("DEAD INPUT ENABLED" before "DEAD INPUT ENABLED EXTENDED"), and
//   element numbers are compared as numbers (SEAL IN TIME EXTENDED 2 before
//   10). Every exported line is kept.
// - Sequence: the importer's sequence. Names are compared as they stand in
//   the line, closing apostrophe included, so that the end of a name sorts
//   after a blank and before every other character ("DEAD INPUT ENABLED
//   EXTENDED" first, "THARU INPUTS 2" before "THARU INPUTS", SEAL IN TIME
//   EXTENDED 0, 1, 10 ... 14, 2 ... 9); "THARU PICKUP 2" stands before
//   "THARU PICKUP 1"; and a form A text leaves out the XPRL lines DROPOUT OR
//   RESET TIMER, DROPOUT OR RESETDELAY and NEW GATE CONFIG, which the
//   exporter writes for form A too but the sequence reads only from form E
//   texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace setxfer::test {

struct SettingLine {
  std::string key;
  std::string name;  // as written, blanks included
  std::string text;  // the whole line; a header text with line feeds spans several lines, joined by CR LF
};

// The setting lines of an exported text, in the exporter's order.
std::vector<SettingLine> setting_lines(std::string_view exported);

enum class TrelayOrder { ByName, Sequence };

// The lines of an exported text in TRELAY order.
std::vector<SettingLine> trelay_order(std::string_view exported, TrelayOrder order = TrelayOrder::Sequence);

// The thirteen heading lines, CR LF after each.
std::string trelay_heading();

// The heading followed by the lines, CR LF after each.
std::string trelay_text(const std::vector<SettingLine>& lines);
std::string trelay_text(std::string_view exported, TrelayOrder order = TrelayOrder::Sequence);

// The TRELAY group a key belongs to ("24IT" reads with "24DT").
std::string trelay_group_of(std::string_view key);

}  // namespace setxfer::test
