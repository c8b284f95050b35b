// Import of the TRELAY layout.
//
// After a heading of thirteen lines the text holds the catalogue's lines
// grouped by key and sorted by name; the reader (import/reader.h) takes them
// in the order of trelay_layout.h, line by line, each checked against the
// name expected at its place. Lines that a text carries only in some cases
// are recognised by what it holds:
// - the record form is E when the line after the three PHS DIST CIRCLE
//   DIAMETER lines contains "EXTENDED"; every form E line is then expected,
//   otherwise none;
// - the seventeen extended system lines are expected when the line after
//   IMVAL is LATCH RELAY EXTENDED;
// - curve and mode lines, which the exporter leaves out for codes it has no
//   text for, are read when the next line is that line.
// Lines after the last TCM line are not read. What is stored from a line is
// its step's handling (trelay_layout.h).
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/definitions.h"
#include "codecs/lists.h"
#include "codecs/values.h"
#include "formats/settings_file.h"
#include "formats/text_layout.h"
#include "import/checks.h"
#include "import/import.h"
#include "import/reader.h"
#include "import/trelay_layout.h"

namespace setxfer {
namespace trelay {
namespace {

using import::Place;

// An inputs line kept for a later line of its group (a zone check, a VC
// enable), with the catalogue row it reads and the inputs list it holds
// (value_inputs()), read once when kept.
struct Kept {
  int record;
  std::string_view line;
  const cat::Line* row;
  uint16_t inputs;
};

// What the reading searches a line for stands in no row's own texts (its
// group's key, its name, its first range, its unit) where it searches: a
// zone check's "Enabled" and "Disabled" (both end in "abled"), an inputs
// list's items (the digits 1 to 6, "FL") after its value. So that in a line
// read in one pass these are found in its other fields.
constexpr bool searched_texts_in_other_fields() {
  for (const cat::GroupDef& g : cat::kGroupDefs) {
    for (const cat::LineDef& l : g.lines) {
      if (l.fmt == cat::Fmt::Enable) {
        for (std::string_view own : {g.key, l.name(), l.ranges()[0], l.unit()}) {
          if (own.find("abled") != std::string_view::npos) return false;
        }
      }
      if (l.fmt == cat::Fmt::Inputs &&
          (l.unit().find_first_of("123456") != std::string_view::npos || l.unit().find("FL") != std::string_view::npos)) {
        return false;
      }
    }
  }
  return true;
}
static_assert(searched_texts_in_other_fields());

// The setting number of a line read in one pass: up to its first comma.
std::string_view number_field(const import::ReadLine& r) { return r.line.substr(0, r.line.find(',')); }

// The fields of a line read in one pass (import::ReadLine::plain) other
// than its row's own texts: the setting number, the value and the element's
// number after the name (empty where none stands). A text that holds no
// apostrophe and no comma, and is not in the row's own texts, occurs in the
// line only within one of these.
struct OtherFields {
  std::string_view number;
  std::string_view value;
  std::string_view element;
};
OtherFields other_fields(const import::ReadLine& r, const cat::Line& l, const import::ElementNumber& element) {
  return {number_field(r), r.value,
          l.suffix ? std::string_view(element.text, element.digits) : std::string_view{}};
}

uint8_t choose(uint8_t table, std::string_view field) {
  const ChoiceTable& t = choice_tables()[table];
  uint8_t code = t.other;
  for (const ChoiceText& c : t.texts) {
    const std::string_view text = c.text();
    if (text.empty()) continue;
    switch (t.match) {
      case Match::Exact:
        if (field == text) return c.code;
        break;
      case Match::FirstContained:
        if (field.find(text) != std::string_view::npos) return c.code;
        break;
      case Match::EachContained:
        if (field.find(text) != std::string_view::npos) code = c.code;
        break;
    }
  }
  return code;
}

// The initiating-function mask of a line: the bit of every element-list
// name found anywhere in the line; in a line read in one pass whose row's
// own texts hold none, found in its other fields.
void element_mask(const import::ReadLine& r, const import::Place& p, const import::ElementNumber& element,
                  uint8_t* mask) {
  std::array<uint16_t, 5> words{};
  if (r.plain && r.own_range && !cat::element_name_in_own_texts(p.at)) {
    const OtherFields o = other_fields(r, p.line(), element);
    for (std::string_view field : {o.number, o.value, o.element}) {
      const std::array<uint16_t, 5> in = cat::element_names_in(field);
      for (size_t i = 0; i < words.size(); ++i) words[i] = static_cast<uint16_t>(words[i] | in[i]);
    }
  } else {
    words = cat::element_names_in(r.line);
  }
  for (size_t i = 0; i < words.size(); ++i) put16(mask + 2 * i, words[i]);
}

// Whether a zone-check line holds "Enabled" and not "Disabled"
// (value_enabled()); in a line read in one pass with its row's first range,
// found in its setting number and value (its row's own texts hold neither).
bool enabled(const import::ReadLine& r) {
  if (r.plain && r.own_range) {
    // Either word holds an 'a': a setting number without one holds neither.
    const std::string_view number = number_field(r);
    const EnableWords in_number = number.find('a') == std::string_view::npos ? EnableWords{} : enable_words(number);
    const EnableWords in_value = r.value == "Enabled"    ? EnableWords{true, false}
                                 : r.value == "Disabled" ? EnableWords{false, true}
                                                         : enable_words(r.value);
    return (in_number.enabled || in_value.enabled) && !in_number.disabled && !in_value.disabled;
  }
  return value_enabled(r.line);
}

// The number of every record's element, made once for all its rows: at
// 1 + the record, and at 0 the header's rows' (none: no header group
// numbers its lines).
static_assert([] {
  for (const cat::GroupDef& g : cat::kGroupDefs) {
    if (g.first_record < 0 && g.numbered) return false;
  }
  return true;
}());
std::vector<import::ElementNumber> element_numbers() {
  std::vector<import::ElementNumber> n;
  n.reserve(1 + blank_records().size());
  for (const cat::Group& g : cat::export_groups()) {
    if (g.first_record < 0 && n.empty()) n.emplace_back(g, 0);
  }
  n.resize(1 + blank_records().size(), n.front());
  for (const cat::Group& g : cat::export_groups()) {
    for (int k = 0; g.first_record >= 0 && k < g.count; ++k) {
      n[static_cast<size_t>(1 + g.first_record + k)] = import::ElementNumber(g, k);
    }
  }
  return n;
}

// A curve line's code (curve_code(): the last curve named between two
// apostrophes anywhere in the line); in a line read in one pass with its
// row's first range and a setting number without an apostrophe, the curve
// its value names, as no curve row's own texts name one (a test holds every
// row to that).
uint16_t curve_of(const import::ReadLine& r) {
  if (r.plain && r.own_range && number_field(r).find('\'') == std::string_view::npos) {
    return curve_code_named(r.value);
  }
  return curve_code(r.line);
}

class Trelay {
 public:
  explicit Trelay(std::string_view text) : rd_(text) {}

  ImportResult run();

 private:
  bool heading();
  bool read_steps(std::span<const Step> group, size_t first, size_t count);
  bool read_step(const Step& step, const Place& p, const Place* next);
  void store(const Step& step, const Place& p, const import::ReadLine& r, const import::ElementNumber& element);
  void apply(const Step& step, const Place& p, const import::ReadLine& r, const import::ElementNumber& element);
  const Kept* kept_of(int record, int off) const;
  Place place_of(const Step& s) const { return Place(groups_[s.group], s.row, s.k); }

  const std::span<const cat::Group> groups_ = cat::export_groups();
  const std::vector<import::ElementNumber> numbers_ = element_numbers();
  import::Reader rd_;
  import::ReadLine read_;  // the line read last
  Place text_end_;         // where the header text read last ends
  bool form_e_ = false;
  std::vector<Kept> kept_;
  size_t zone_checks_ = 0;
};

// The thirteen heading lines: none of them a setting line, the seventh
// holding "NLOCKED".
bool Trelay::heading() {
  import::Lines& lines = rd_.lines;
  const auto fail = [&](const std::string& what) {
    rd_.error = "line " + std::to_string(lines.number()) + ": " + what;
    return false;
  };
  for (size_t i = 0; i < kHeadingLines; ++i) {
    if (lines.at_end()) return fail("the text ends inside the TRELAY heading, which has thirteen lines");
    if (i != 0 && starts_setting_line(lines.line())) {
      return fail("the TRELAY heading has thirteen lines; this is a setting line");
    }
    if (i == 6 && lines.line().find("NLOCKED") == std::string_view::npos) {
      return fail("the seventh line of a TRELAY heading holds \"NLOCKED\"; found " + quoted_found_name(lines.line()));
    }
    lines.next();
  }
  return true;
}

ImportResult Trelay::run() {
  if (!heading()) return rd_.failed();
  const std::span<const Step> all = steps();
  for (const StepGroup& sg : step_groups()) {
    kept_.clear();
    zone_checks_ = 0;
    const std::span<const Step> group = all.subspan(sg.first, sg.count);
    for (size_t i = 0; i < group.size(); ++i) {
      const size_t count = (group[i].flags & kAnyOrderWithNext) != 0 ? 2 : 1;
      if (!read_steps(group, i, count)) return rd_.failed();
      i += count - 1;
      if ((group[i].flags & kFormTestAfter) != 0) {
        // The form test: a form E text has its EXTENDED lines here.
        form_e_ = !rd_.lines.at_end() && rd_.lines.line().find("EXTENDED") != std::string_view::npos;
        rd_.form_e = form_e_;
      }
    }
  }
  return rd_.finish(form_e_ ? Form::E : Form::A);
}

// Reads the lines of `count` steps from `first`: one line, or a pair whose
// lines may stand in either order.
bool Trelay::read_steps(std::span<const Step> group, size_t first, size_t count) {
  if ((group[first].flags & kFormEOnly) != 0 && !form_e_) return true;
  const Place p0 = place_of(group[first]);
  if (!rd_.wanted(p0)) return true;
  // A header text ends before the line of the step after these.
  const Place* after = nullptr;
  const cat::Fmt fmt = p0.line().fmt;
  if ((fmt == cat::Fmt::Text || fmt == cat::Fmt::Raw) && first + count < group.size()) {
    after = &(text_end_ = place_of(group[first + count]));
  }
  if (count == 1) return read_step(group[first], p0, after);
  uint32_t done = 0;  // bit j: the line of step first + j has been read
  for (size_t i = 0; i < count; ++i) {
    size_t which = count;
    for (size_t j = 0; j < count; ++j) {
      if (!(done & (1U << j)) && rd_.next_is(place_of(group[first + j]))) {
        which = j;
        break;
      }
    }
    if (which == count) {
      // None of them: out of step at the first one not read.
      for (size_t j = 0; j < count; ++j) {
        if (!(done & (1U << j))) which = j;
        if (which != count) break;
      }
    }
    done |= 1U << which;
    const Step& step = group[first + which];
    if (!read_step(step, place_of(step), after)) return false;
  }
  return true;
}

// Inline in the loop over the steps, as every line is read through it.
[[gnu::always_inline]] inline bool Trelay::read_step(const Step& step, const Place& p, const Place* next) {
  const cat::Line& l = p.line();
  if (cat::written_for_some_values(l) && !rd_.next_is(p)) return true;  // left out for its stored value
  const Handling h = step.handling;
  import::CheckAs how;
  // RELAYType, a bookkeeping byte the own layout derives, is checked as the
  // one-byte number it is.
  how.number_line = h == Handling::RelayType;
  how.check = how.number_line ||
              (h != Handling::Skip && h != Handling::Text && h != Handling::Comment && check::checked_row(l));
  if (h == Handling::Choice || h == Handling::MaskBit || h == Handling::VcEnable) how.texts = value_texts(step.choice);
  import::ReadLine& r = read_;
  const import::ElementNumber& element = numbers_[static_cast<size_t>(1 + p.record())];
  switch (rd_.read(p, next, how, r, element)) {
    case import::Reader::Outcome::Stop:
      return false;
    case import::Reader::Outcome::Refused:
      return true;
    case import::Reader::Outcome::Read:
      break;
  }
  store(step, p, r, element);
  return true;
}

// Stores a line read: a checked number as the check found it; an inputs
// list kept for the zone-check line in the form the exporter writes it (as
// it stands when written so); other values from the line.
// Inline in read_step, as every line read is stored through it.
[[gnu::always_inline]] inline void Trelay::store(const Step& step, const Place& p, const import::ReadLine& r,
                                                  const import::ElementNumber& element) {
  const Handling h = step.handling;
  const bool number = h == Handling::Number || h == Handling::Curve || h == Handling::Profile ||
                      h == Handling::Choice || h == Handling::RelayType;
  if (r.number && number) {
    const uint32_t stored = static_cast<uint32_t>(*r.number);
    if (h == Handling::RelayType) {
      rd_.header.relay_type = stored & 0xFF;
    } else {
      rd_.store(p, stored, (step.flags & kCopy) != 0);
    }
    return;
  }
  if (h == Handling::Kept && r.number && !r.exact) {
    std::string list;
    append_list(list, ListKind::Inputs, static_cast<uint16_t>(*r.number));
    if (list != trim_blanks(r.value)) {
      import::ReadLine written;
      written.line = rd_.keep(check::with_value(r.line, list));
      apply(step, p, written, element);
      return;
    }
  }
  apply(step, p, r, element);
}

// The kept line of a record whose catalogue row reads the word at `off`.
const Kept* Trelay::kept_of(int record, int off) const {
  for (const Kept& k : kept_) {
    if (k.record == record && k.row->f.off == off) return &k;
  }
  return nullptr;
}

// The value field of a line as value_field_view() finds it: in a line read
// in one pass, the value with its apostrophes, up to a comma in it.
std::string_view value_field(const import::ReadLine& r) {
  if (!r.plain) return value_field_view(r.line);
  const size_t comma = r.value.find(',');
  return {r.value.data() - 1, comma == std::string_view::npos ? r.value.size() + 2 : comma + 1};
}

// Stores a line's value read from the line (a whole setting line: its value
// field, value_field_view(), ends at the fourth comma).
void Trelay::apply(const Step& step, const Place& p, const import::ReadLine& r, const import::ElementNumber& element) {
  const std::string_view line = r.line;
  const cat::Line& l = p.line();
  const int off = l.f.off;
  const int record = p.record();
  const bool copy = (step.flags & kCopy) != 0;
  switch (step.handling) {
    case Handling::Skip:
    case Handling::Number:  // stored from the check
      return;
    case Handling::Curve:
      rd_.store(p, curve_of(r), copy);
      return;
    case Handling::Profile:
      rd_.store(p, profile_number(line), copy);
      return;
    case Handling::Kept:
      kept_.push_back({record, line, &l, r.plain ? parse_inputs(r.value) : value_inputs(line)});
      return;
    case Handling::ZoneCheck: {
      const Kept* kept = nullptr;
      if ((step.flags & kByElement) != 0) {
        for (const Kept& k : kept_) {
          if (k.record == record) {
            kept = &k;
            break;
          }
        }
      } else if (zone_checks_ < kept_.size()) {
        kept = &kept_[zone_checks_];
      }
      ++zone_checks_;
      const uint16_t word = static_cast<uint16_t>((kept != nullptr ? kept->inputs : value_inputs({})) |
                                                  (enabled(r) ? 0x80U : 0U));
      put16(rd_.field(p, off), word);
      if (copy && kept != nullptr && kept->row->also >= 0) put16(rd_.field(p, kept->row->also), word);
      return;
    }
    case Handling::Choice:
      rd_.store(p, choose(step.choice, value_field(r)), copy);
      return;
    case Handling::MaskBit:
      // The row's bit of the word the key's elements share.
      if (choose(step.choice, value_field(r)) == 1) {
        uint8_t* w = rd_.field(p, off);
        put16(w, static_cast<uint16_t>(get16(w) | (1U << (l.bit + (l.bit_per_elem ? p.k : 0)))));
      }
      return;
    case Handling::ElementMask:
      element_mask(r, p, element, rd_.field(p, off));
      return;
    case Handling::VcEnable: {
      // The enable bit of the inputs word whose list was kept before it.
      const Kept* kept = kept_of(record, off);
      const bool on = choose(step.choice, value_field(r)) == 1;
      put16(rd_.field(p, off),
            static_cast<uint16_t>((kept != nullptr ? kept->inputs : value_inputs({})) | (on ? 0x80U : 0U)));
      return;
    }
    case Handling::Text:
      rd_.header.texts[static_cast<size_t>(header_text_at(static_cast<size_t>(off)))] = std::string(text_value(line));
      return;
    case Handling::Comment:
      rd_.header.comment = std::string(text_value(line).substr(0, kCommentKept));
      return;
    case Handling::RelayType:
      rd_.header.relay_type = value_short(line) & 0xFF;
      return;
  }
}

}  // namespace
}  // namespace trelay

ImportResult import_trelay(std::string_view text) { return trelay::Trelay(text).run(); }

}  // namespace setxfer
