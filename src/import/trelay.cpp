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
// enable), with the catalogue row it reads.
struct Kept {
  int record;
  std::string_view line;
  const cat::Line* row;
};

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
// name found anywhere in the line.
void element_mask(std::string_view line, uint8_t* mask) {
  const std::array<uint16_t, 5> words = cat::element_names_in(line);
  for (size_t i = 0; i < words.size(); ++i) put16(mask + 2 * i, words[i]);
}

class Trelay {
 public:
  explicit Trelay(std::string_view text) : rd_(text) {}

  ImportResult run();

 private:
  bool heading();
  bool read_steps(std::span<const Step> group, size_t first, size_t count);
  bool read_step(const Step& step, const Place& p, const Place* next);
  void store(const Step& step, const Place& p, const import::ReadLine& r);
  void apply(const Step& step, const Place& p, std::string_view line);
  const Kept* kept_of(int record, int off) const;
  Place place_of(const Step& s) const { return Place(groups_[s.group], s.row, s.k); }

  const std::span<const cat::Group> groups_ = cat::export_groups();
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
  switch (rd_.read(p, next, how, r)) {
    case import::Reader::Outcome::Stop:
      return false;
    case import::Reader::Outcome::Refused:
      return true;
    case import::Reader::Outcome::Read:
      break;
  }
  store(step, p, r);
  return true;
}

// Stores a line read: a checked number as the check found it; an inputs
// list kept for the zone-check line in the form the exporter writes it (as
// it stands when written so); other values from the line.
// Inline in read_step, as every line read is stored through it.
[[gnu::always_inline]] inline void Trelay::store(const Step& step, const Place& p, const import::ReadLine& r) {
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
  std::string_view line = r.line;
  if (h == Handling::Kept && r.number && !r.exact) {
    std::string list;
    append_list(list, ListKind::Inputs, static_cast<uint16_t>(*r.number));
    if (list != trim_blanks(r.value)) line = rd_.keep(check::with_value(r.line, list));
  }
  apply(step, p, line);
}

// The kept line of a record whose catalogue row reads the word at `off`.
const Kept* Trelay::kept_of(int record, int off) const {
  for (const Kept& k : kept_) {
    if (k.record == record && k.row->f.off == off) return &k;
  }
  return nullptr;
}

// Stores a line's value read from the line (a whole setting line: its value
// field, value_field_view(), ends at the fourth comma).
void Trelay::apply(const Step& step, const Place& p, std::string_view line) {
  const cat::Line& l = p.line();
  const int off = l.f.off;
  const int record = p.record();
  const bool copy = (step.flags & kCopy) != 0;
  switch (step.handling) {
    case Handling::Skip:
    case Handling::Number:  // stored from the check
      return;
    case Handling::Curve:
      rd_.store(p, curve_code(line), copy);
      return;
    case Handling::Profile:
      rd_.store(p, profile_number(line), copy);
      return;
    case Handling::Kept:
      kept_.push_back({record, line, &l});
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
      const uint16_t word = value_inputs_enable(kept != nullptr ? kept->line : std::string_view{}, line);
      put16(rd_.field(p, off), word);
      if (copy && kept != nullptr && kept->row->also >= 0) put16(rd_.field(p, kept->row->also), word);
      return;
    }
    case Handling::Choice:
      rd_.store(p, choose(step.choice, value_field_view(line)), copy);
      return;
    case Handling::MaskBit:
      // The row's bit of the word the key's elements share.
      if (choose(step.choice, value_field_view(line)) == 1) {
        uint8_t* w = rd_.field(p, off);
        put16(w, static_cast<uint16_t>(get16(w) | (1U << (l.bit + (l.bit_per_elem ? p.k : 0)))));
      }
      return;
    case Handling::ElementMask:
      element_mask(line, rd_.field(p, off));
      return;
    case Handling::VcEnable: {
      // The enable bit of the inputs word whose list was kept before it.
      const Kept* kept = kept_of(record, off);
      const std::string_view enable = choose(step.choice, value_field_view(line)) == 1 ? "Enabled" : "Disabled";
      put16(rd_.field(p, off), value_inputs_enable(kept != nullptr ? kept->line : std::string_view{}, enable));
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
