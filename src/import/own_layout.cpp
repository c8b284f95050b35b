// Import of the exporter's own layout.
//
// The text is read line by line in catalogue order. Before a line is used,
// its setting name is checked against the row expected at that place; lines
// the exporter writes only under a condition are recognised by what the text
// carries:
// - the record form is E when the first form E row (PHS DIST EXTENDED
//   INPUTS 1, right after PHS DIST OUTPUTS 1) stands in the text; every form
//   E row is then expected, otherwise none;
// - the extended system lines are read when the first of them stands in the
//   text; then all seventeen are expected;
// - lines that depend on a stored value (curve and mode lines, the 25S phase
//   line) are read when the next line is that line.
//
// The reader (import/reader.h) checks each line's name and value; the value
// is then stored with the inverse of the row's format, or with the reading
// the row names in its `imp` column.
#include <cstring>
#include <optional>
#include <string>

#include "catalogue/catalogue.h"
#include "codecs/lists.h"
#include "codecs/numfmt.h"
#include "codecs/values.h"
#include "formats/settings_file.h"
#include "formats/text_layout.h"
#include "import/checks.h"
#include "import/import.h"
#include "import/reader.h"

namespace setxfer {
namespace {

using cat::Fmt;
using cat::Group;
using cat::Imp;
using cat::Line;
using cat::Test;
using import::Place;

constexpr size_t kFirstSettingLine = 6;  // after the six lines of the opening block

// The layout's own state: the reader, and the last ZONE CHECK line's enable.
struct Own {
  explicit Own(std::string_view text) : rd(text) { rd.ends_inside_joined_text = true; }
  import::Reader rd;
  import::ReadLine read;  // the line read last
  bool enable = false;    // the last ZONE CHECK line said Enabled
};

void store(Own& st, const Place& p, uint32_t v) { st.rd.store(p, v, true); }

uint16_t stored16(Own& st, const Place& p) { return get16(st.rd.field(p, p.line().f.off)); }

// A choice by its form: the one the check found it exactly to be, or the
// first one it is.
void read_choice(Own& st, const Place& p, std::string_view value, const std::optional<int64_t>& exact) {
  const Line& l = p.line();
  int form = exact ? static_cast<int>(*exact) : -1;
  for (int i = 0; i < 3 && !exact; ++i) {
    if (!l.forms()[static_cast<size_t>(i)].empty() && value == l.forms()[static_cast<size_t>(i)].view()) {
      form = i;
      break;
    }
  }
  switch (l.test) {
    case Test::NonZero:
    case Test::EitherNonZero:
      store(st, p, form == 0 ? 1 : 0);
      return;
    case Test::Bit:
      if (form == 0) {
        const uint16_t bit = static_cast<uint16_t>(1U << (l.bit + (l.bit_per_elem ? p.k : 0)));
        store(st, p, stored16(st, p) | bit);
      }
      return;
    case Test::Code21:
      store(st, p, form == 0 ? 2 : form == 1 ? 1 : 0);
      return;
    case Test::Eq1:
      return;
    case Test::Code123:
      store(st, p, form >= 1 ? static_cast<uint32_t>(form + 1) : 1);
      return;
    case Test::Code210:
      store(st, p, form >= 0 ? static_cast<uint32_t>(2 - form) : 0);
      return;
    case Test::Profile:
      // Profile numbers are stored by the check; "NA" is 0.
      store(st, p, 0);
      return;
  }
}

// The mask of every element-list name found in the value.
void read_init_func(Own& st, const Place& p, std::string_view value) {
  uint8_t* mask = st.rd.field(p, p.line().f.off);
  const std::array<uint16_t, 5> words = cat::element_names_in(value);
  for (size_t i = 0; i < words.size(); ++i) put16(mask + 2 * i, words[i]);
}

void read_key_number(Own& st, std::string_view line, int record, int64_t instance) {
  Record& r = st.rd.records[static_cast<size_t>(record)];
  const size_t c1 = line.find(',');
  r[0] = r[1] = r[2] = r[3] = 0;
  if (c1 != std::string_view::npos && c1 + 1 < line.size() && line[c1 + 1] == '\'') {
    for (size_t i = 0; i < 2 && c1 + 2 + i < line.size(); ++i) r[i] = static_cast<uint8_t>(line[c1 + 2 + i]);
  }
  put16(&r[4], static_cast<uint16_t>(instance));
}

// Stores a number as the check found it (inline: every number line is
// stored through it).
[[gnu::always_inline]] inline void store_number(Own& st, const Place& p, int64_t number) {
  const Line& l = p.line();
  uint32_t v = static_cast<uint32_t>(number);
  if (l.fmt == Fmt::Inputs) {
    // Bit 7 is the enable: from the last ZONE CHECK line, kept, or clear.
    if (l.imp == Imp::InputsKeep7) {
      v = (v & 0x7F) | (stored16(st, p) & 0x80U);
    } else if (l.imp != Imp::InputsPlain && st.enable) {
      v |= 0x80U;
    }
  }
  store(st, p, v);
}

// Stores a line's value. A checked number (`number`) is stored as the check
// found it; other values are read from the line, or known by the text the
// check found them exactly to be (`exact`: a choice's form, Enabled as 0, a
// curve's code).
void read_value(Own& st, const Place& p, std::string_view line, std::string_view value,
                const std::optional<int64_t>& number, const std::optional<int64_t>& exact) {
  const Line& l = p.line();
  if (l.imp == Imp::Skip || l.imp == Imp::Instance) return;
  if (l.imp == Imp::KeyNumber) {
    read_key_number(st, line, p.record(), number.value_or(static_cast<int16_t>(value_short(line))));
    return;
  }
  if (number) {
    store_number(st, p, *number);
    return;
  }
  if (l.imp == Imp::Phase) {
    const uint32_t code = (value == "PHASE C" || value == "PHASE CA")   ? 2
                          : (value == "PHASE B" || value == "PHASE BC") ? 1
                                                                         : 0;
    store(st, p, code);
    return;
  }
  switch (l.fmt) {
    case Fmt::Num:
    case Fmt::WideByte:
    case Fmt::Scaled:
    case Fmt::Inputs:
    case Fmt::Outputs:
    case Fmt::ExtInputs:
    case Fmt::ExtOutputs:
    case Fmt::Initiate:
    case Fmt::InputCond:
      return;  // checked rows, stored from the check above
    case Fmt::Text:
      st.rd.header.texts[static_cast<size_t>(header_text_at(l.f.off))] = std::string(value);
      return;
    case Fmt::Raw:
      st.rd.header.comment = std::string(value.substr(0, kCommentKept));
      return;
    case Fmt::Literal:
      return;
    case Fmt::Choice:
      read_choice(st, p, value, exact);
      return;
    case Fmt::Enable:
      st.enable = exact ? *exact == 0 : value.find("Enabled") != std::string_view::npos;
      return;
    case Fmt::Curve: {
      uint32_t code = exact ? static_cast<uint32_t>(*exact) : 0;
      for (int c = 1; c <= 11 && !exact; ++c) {
        if (value == curve_name(c)) code = static_cast<uint32_t>(c);
      }
      store(st, p, code);
      return;
    }
    case Fmt::InitFunc:
      read_init_func(st, p, value);
      return;
  }
}

// Reads the lines of one element of a group (`after`: the line expected
// after its last); false on a line out of step.
bool read_element(Own& st, const Group& g, int k, const Place* after) {
  static constexpr import::CheckAs kChecked{true};
  static constexpr import::CheckAs kUnchecked{false};
  import::ReadLine& r = st.read;
  const import::ElementNumber number(g, k);
  Place p(g, 0, k);
  Place next;
  for (size_t i = 0; i < g.lines.size(); ++i, p.to_next_row()) {
    const Line& l = p.line();
    const uint8_t facts = import::kRowFacts[p.at];
    if ((facts & import::kRowAlways) == 0 && !st.rd.wanted(p)) continue;
    // Lines a text may lack (those written only for some stored values, and
    // the two 25S phase rows, of which a text carries one) are read when
    // they stand in the text.
    if ((facts & import::kRowSometimes) != 0 && !st.rd.next_is(p)) continue;
    // A header text ends before the line expected after it.
    const Place* text_end = nullptr;
    if ((facts & import::kRowText) != 0) {
      if (i + 1 < g.lines.size()) {
        text_end = &(next = Place(g, i + 1, k));
      } else if (k + 1 < g.count) {
        text_end = &(next = Place(g, 0, k + 1));
      } else {
        text_end = after;
      }
    }
    switch (st.rd.read(p, text_end, (facts & import::kRowChecked) != 0 ? kChecked : kUnchecked, r, number)) {
      case import::Reader::Outcome::Stop:
        return false;
      case import::Reader::Outcome::Refused:
        continue;
      case import::Reader::Outcome::Read:
        break;
    }
    if (r.number && l.imp != Imp::KeyNumber) {
      store_number(st, p, *r.number);  // the common case, as read_value stores it
    } else {
      read_value(st, p, r.line, r.rewritten ? text_value(r.line) : r.value, r.number, r.exact);
    }
  }
  return true;
}

}  // namespace

ImportResult import_own_layout(std::string_view text) {
  Own st(text);
  import::Lines& lines = st.rd.lines;
  for (size_t i = 0; i < kFirstSettingLine; ++i) lines.next();
  // A DATE text with line feeds in it moves the first setting line down:
  // the lines it runs on over are not setting lines.
  import::Lines probe = lines;
  for (size_t i = kFirstSettingLine; !probe.at_end() && i < kFirstSettingLine + 11; ++i, probe.next()) {
    if (starts_setting_line(probe.line())) {
      if (same_name(probe.name(), "VERSION")) lines = probe;
      break;
    }
  }

  const auto groups = cat::export_groups();
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    const Group& g = groups[gi];
    Place after;
    const bool has_after = gi + 1 < groups.size() && !groups[gi + 1].lines.empty();
    if (has_after) after = Place(groups[gi + 1], 0, 0);
    for (int k = 0; k < g.count; ++k) {
      if (!read_element(st, g, k, has_after ? &after : nullptr)) return st.rd.failed();
    }
  }
  return st.rd.finish(st.rd.form_e.value_or(false) ? Form::E : Form::A);
}

}  // namespace setxfer
