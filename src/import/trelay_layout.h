// The TRELAY layout: the order its lines stand in and what its reading does
// otherwise than the catalogue's rows say.
//
// After a heading of thirteen lines a TRELAY text carries the catalogue's
// setting lines grouped by key (24IT with 24DT; the groups in key order,
// then XPRL, SS and TCM) and, within a group, sorted by name as the name
// stands in the line: letter case aside, and the end of a name (its closing
// apostrophe) sorting after a blank and before every other character. The
// reading order is worked out from the catalogue by that rule when the
// program is compiled: one step per catalogue row and element. A short table
// of exceptions, each naming its catalogue row by identity, says the rest:
// the texts a choice line is matched on and how, the bits of a shared word,
// the rows stored also at the catalogue's copy of their word, the rows read
// only from form E texts, a pair of lines that may stand in either order,
// and a line that stands before the one it sorts after.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/settings_file.h"

namespace setxfer::trelay {

inline constexpr size_t kHeadingLines = 13;

// What the reading does with a line.
enum class Handling : uint8_t {
  Skip,         // read, nothing stored (zone numbers, bookkeeping bytes, fixed texts)
  Number,       // the checked number (numbers and lists) stored at the row's field
  Curve,        // a curve's code
  Profile,      // a profile number, "NA" 0
  Kept,         // an inputs list kept for the group's zone-check lines; nothing stored yet
  ZoneCheck,    // the kept inputs list with this line's enable, at the row's field
  Choice,       // the code of the row's choice table
  MaskBit,      // the choice table's code 1 sets the row's bit of the word its key's elements share
  VcEnable,     // the enable of the inputs word kept before it, by the choice table
  ElementMask,  // initiating-function mask: element-list names found in the whole line
  Text,         // header text: the value without its apostrophes
  Comment,      // COMMENT: the text value, at most its first 254 characters
  RelayType,    // header byte 514, checked as the one-byte number it is
};

// How a choice table matches the value field (apostrophes included).
enum class Match : uint8_t {
  Exact,           // the first text equal to the field gives its code
  FirstContained,  // the first text found in the field gives its code
  EachContained,   // every text found sets its code: the last one found wins
};

// A text of a choice table, held in the table (no pointer for the loader to
// patch at every start).
struct ChoiceText {
  std::array<char, 36> chars{};
  uint8_t len = 0;
  uint8_t code = 0;

  constexpr ChoiceText() = default;
  constexpr ChoiceText(std::string_view t, int c) : len(static_cast<uint8_t>(t.size())), code(static_cast<uint8_t>(c)) {
    if (t.size() > chars.size()) throw "a choice text is longer than its place";
    for (size_t i = 0; i < t.size(); ++i) chars[i] = t[i];
  }
  constexpr std::string_view text() const { return {chars.data(), len}; }
};

struct ChoiceTable {
  Match match = Match::Exact;
  std::array<ChoiceText, 4> texts{};
  uint8_t other = 0;  // code when no text matches
};

// Marks of a step.
enum StepFlag : uint8_t {
  kFormEOnly = 1,        // read only from a form E text, though the exporter writes it for both forms
  kAnyOrderWithNext = 2, // this line and the next step's may stand in either order
  kByElement = 4,        // a zone check paired with the kept line of its own element
  kCopy = 8,             // also stored where the catalogue row keeps a copy (for a zone check, the kept row's)
  kFormTestAfter = 16,   // the record form is told by the line after this one
};

// A step of the reading order: row `row` of group `group` (indices in
// cat::export_groups()) for element k of that group.
struct Step {
  uint8_t group = 0;
  uint8_t row = 0;
  int8_t k = 0;
  Handling handling = Handling::Skip;
  uint8_t choice = 0;  // Choice, MaskBit, VcEnable: index in choice_tables()
  uint8_t flags = 0;
};

// A group of the layout: its steps.
struct StepGroup {
  uint16_t first = 0;
  uint16_t count = 0;
};

// Every step, in reading order; the groups; the choice tables.
std::span<const Step> steps();
std::span<const StepGroup> step_groups();
std::span<const ChoiceTable> choice_tables();
// The texts of a choice table as the check matches a value on them: without
// their apostrophes, the empty ones left out.
std::span<const std::string_view> value_texts(uint8_t table);

// The setting names the importer expects, in reading order, for a text of
// the given form with or without the extended system lines (heading not
// included). Lines that depend on a stored value are included.
std::vector<std::string> expected_names(Form form, bool ext_sys);

}  // namespace setxfer::trelay
