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
// Each line's value is checked against its row (import/checks.h), then read
// with the inverse of the row's format, or with the reading the row names in
// its `imp` column. After the file is written, every line read is compared
// with what the file gives back.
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

namespace setxfer {
namespace {

using cat::Cond;
using cat::Field;
using cat::Fmt;
using cat::Group;
using cat::Imp;
using cat::Line;
using cat::Test;

constexpr size_t kFirstSettingLine = 6;  // after the six lines of the opening block

// The text's lines, taken one at a time in order: the line at the cursor
// (without its line end), its setting name, and its number for messages. A
// carriage return just before a line feed is not part of the line; a last
// line without a line feed counts as a line.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) { load(0); }

  bool at_end() const { return end_; }
  std::string_view line() const { return line_; }
  std::string_view name() const { return fields_.name; }
  const LineFields& fields() const { return fields_; }
  // The line's number from 1; at the end, the number after the last line.
  size_t number() const { return end_ ? count_ + 1 : index_ + 1; }

  // To the next line; past the end only the count of steps grows.
  void next() {
    ++index_;
    if (!end_) load(next_);
  }

 private:
  void load(size_t from) {
    if (from >= text_.size()) {
      end_ = true;
      line_ = {};
      fields_ = {};
      return;
    }
    const size_t lf = text_.find('\n', from);
    const size_t stop = lf == std::string_view::npos ? text_.size() : lf;
    line_ = text_.substr(from, stop - from);
    if (lf != std::string_view::npos && !line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
    next_ = stop + 1;
    fields_ = line_fields(line_);
    ++count_;
  }

  std::string_view text_;
  std::string_view line_;
  LineFields fields_;  // of line_
  size_t next_ = 0;
  size_t index_ = 0;  // steps taken from the first line
  size_t count_ = 0;  // lines found so far
  bool end_ = false;
};

// same_name, with the common case of the name exactly as expected first.
bool names_match(std::string_view found, std::string_view expected) {
  return (found.size() == expected.size() && std::memcmp(found.data(), expected.data(), found.size()) == 0) ||
         same_name(found, expected);
}

// The number of element k of a group, as its numbered lines end (none in
// groups that do not number their lines).
struct ElementNumber {
  ElementNumber(const Group& g, int k)
      : digits(g.numbered ? static_cast<size_t>(put_int(text, g.first_number + k) - text) : 0) {}
  char text[kMaxIntChars];
  size_t digits;  // 0: no number
};

// The setting name expected for a row of an element: the row's name, with
// the element number after a blank in groups that number their lines.
class Expected {
 public:
  Expected(const Line& l, const ElementNumber& number)
      : piece_(l.name()), number_(number.text), digits_(l.suffix ? number.digits : 0) {}

  // Whether a found name is this one (as same_name compares them).
  bool matches(std::string_view found) const {
    if (digits_ == 0) return names_match(found, piece_);
    const size_t n = piece_.size();
    if (found.size() == n + 1 + digits_ && std::memcmp(found.data(), piece_.data(), n) == 0 && found[n] == ' ' &&
        std::memcmp(found.data() + n + 1, number_, digits_) == 0) {
      return true;
    }
    return same_name(found, text());
  }

  std::string text() const {
    std::string t(piece_);
    if (digits_ != 0) {
      t += ' ';
      t.append(number_, digits_);
    }
    return t;
  }

 private:
  std::string_view piece_;
  const char* number_;  // the element's number, digits_ long
  size_t digits_;       // 0: no number
};

struct State {
  explicit State(std::string_view text) : lines(text), unterminated(!text.empty() && text.back() != '\n') {}
  Lines lines;
  bool unterminated;  // the text ends without a line end
  std::string joined;  // a header text that spans several lines
  bool form_known = false;
  bool form_e = false;
  bool ext_known = false;
  bool ext_sys = false;
  bool enable = false;  // the last ZONE CHECK line said Enabled
  HeaderImage header;
  RecordImage records = blank_records();
  std::string error;
  check::Findings findings;
  std::string rewritten;  // a checked value in the form the exporter writes it
  std::string plain;      // a line without the blanks around its fields
};

// The line expected after a header text: a row of a group, for element k.
struct NextLine {
  const Group* g = nullptr;
  const Line* l = nullptr;
  int k = 0;
};

// Whether the current line is the line expected next: its setting number,
// key and name.
bool is_next(const State& st, const NextLine& next) {
  if (next.l == nullptr || st.lines.at_end()) return false;
  if (!Expected(*next.l, ElementNumber(*next.g, next.k)).matches(st.lines.name())) return false;
  return check::number_and_key_of(st.lines.fields(), *next.g, *next.l, next.k);
}

bool next_is(const State& st, const Expected& name) { return !st.lines.at_end() && name.matches(st.lines.name()); }

// Lines a text may lack: those written only for some stored values, and the
// two 25S phase rows, of which a text carries one. Read when they stand in
// the text.
bool value_dependent(const Line& l) {
  return cat::written_for_some_values(l) || l.alternative != 0;
}

uint8_t* field_ptr(State& st, const Field& f, int record, int off) {
  if (f.header) return st.header.bytes.data() + off;
  return st.records[static_cast<size_t>(record)].data() + off;
}

void store(State& st, const Line& l, int record, uint32_t v) {
  auto put = [&](int off) { store_field(field_ptr(st, l.f, record, off), l.f.width, v); };
  put(l.f.off);
  if (l.also >= 0) put(l.also);
}

uint16_t stored16(State& st, const Line& l, int record) { return get16(field_ptr(st, l.f, record, l.f.off)); }

// A choice by its form: the one the check found it exactly to be, or the
// first one it is.
void read_choice(State& st, const Line& l, std::string_view value, int record, int k,
                 const std::optional<int64_t>& exact) {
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
      store(st, l, record, form == 0 ? 1 : 0);
      return;
    case Test::Bit:
      if (form == 0) {
        const uint16_t bit = static_cast<uint16_t>(1U << (l.bit + (l.bit_per_elem ? k : 0)));
        store(st, l, record, stored16(st, l, record) | bit);
      }
      return;
    case Test::Code21:
      store(st, l, record, form == 0 ? 2 : form == 1 ? 1 : 0);
      return;
    case Test::Eq1:
      return;
    case Test::Code123:
      store(st, l, record, form >= 1 ? static_cast<uint32_t>(form + 1) : 1);
      return;
    case Test::Code210:
      store(st, l, record, form >= 0 ? static_cast<uint32_t>(2 - form) : 0);
      return;
    case Test::Profile:
      // Profile numbers are stored by the check; "NA" is 0.
      store(st, l, record, 0);
      return;
  }
}

// The mask of every element-list name found in the value.
void read_init_func(State& st, const Line& l, std::string_view value, int record) {
  uint8_t* mask = st.records[static_cast<size_t>(record)].data() + l.f.off;
  const std::array<uint16_t, 5> words = cat::element_names_in(value);
  for (size_t i = 0; i < words.size(); ++i) put16(mask + 2 * i, words[i]);
}

void read_key_number(State& st, std::string_view line, int record, int64_t instance) {
  Record& r = st.records[static_cast<size_t>(record)];
  const size_t c1 = line.find(',');
  r[0] = r[1] = r[2] = r[3] = 0;
  if (c1 != std::string_view::npos && c1 + 1 < line.size() && line[c1 + 1] == '\'') {
    for (size_t i = 0; i < 2 && c1 + 2 + i < line.size(); ++i) r[i] = static_cast<uint8_t>(line[c1 + 2 + i]);
  }
  put16(&r[4], static_cast<uint16_t>(instance));
}

// Stores a number as the check found it.
void store_number(State& st, const Line& l, int record, int64_t number) {
  uint32_t v = static_cast<uint32_t>(number);
  if (l.fmt == Fmt::Inputs) {
    // Bit 7 is the enable: from the last ZONE CHECK line, kept, or clear.
    if (l.imp == Imp::InputsKeep7) {
      v = (v & 0x7F) | (stored16(st, l, record) & 0x80U);
    } else if (l.imp != Imp::InputsPlain && st.enable) {
      v |= 0x80U;
    }
  }
  store(st, l, record, v);
}

// Stores a line's value. A checked number (`number`) is stored as the check
// found it; other values are read from the line, or known by the text the
// check found them exactly to be (`exact`: a choice's form, Enabled as 0, a
// curve's code).
void read_value(State& st, const Line& l, std::string_view line, std::string_view value, int record, int k,
                const std::optional<int64_t>& number, const std::optional<int64_t>& exact) {
  if (l.imp == Imp::Skip || l.imp == Imp::Instance) return;
  if (l.imp == Imp::KeyNumber) {
    read_key_number(st, line, record, number.value_or(static_cast<int16_t>(value_short(line))));
    return;
  }
  if (number) {
    store_number(st, l, record, *number);
    return;
  }
  if (l.imp == Imp::Phase) {
    const uint32_t code = (value == "PHASE C" || value == "PHASE CA")   ? 2
                          : (value == "PHASE B" || value == "PHASE BC") ? 1
                                                                         : 0;
    store(st, l, record, code);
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
      st.header.texts[static_cast<size_t>(header_text_at(l.f.off))] = std::string(value);
      return;
    case Fmt::Raw:
      st.header.comment = std::string(value.substr(0, kCommentKept));
      return;
    case Fmt::Literal:
      return;
    case Fmt::Choice:
      read_choice(st, l, value, record, k, exact);
      return;
    case Fmt::Enable:
      st.enable = exact ? *exact == 0 : value.find("Enabled") != std::string_view::npos;
      return;
    case Fmt::Curve: {
      uint32_t code = exact ? static_cast<uint32_t>(*exact) : 0;
      for (int c = 1; c <= 11 && !exact; ++c) {
        if (value == curve_name(c)) code = static_cast<uint32_t>(c);
      }
      store(st, l, record, code);
      return;
    }
    case Fmt::InitFunc:
      read_init_func(st, l, value, record);
      return;
  }
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Reads the lines of one element of a group; false on a line out of step.
bool read_element(State& st, const Group& g, int k, const NextLine& after) {
  const int record = g.first_record + k;
  const ElementNumber number_k(g, k);  // written once for all its rows
  for (size_t i = 0; i < g.lines.size(); ++i) {
    const Line& l = g.lines[i];
    switch (l.cond) {
      case Cond::FormE:
        if (!st.form_known) {
          st.form_known = true;
          st.form_e = next_is(st, Expected(l, number_k));
        }
        if (!st.form_e) continue;
        break;
      case Cond::ExtSys:
        if (!st.ext_known) {
          st.ext_known = true;
          st.ext_sys = next_is(st, Expected(l, number_k));
        }
        if (!st.ext_sys) continue;
        break;
      case Cond::First:
        if (k != 0) continue;
        break;
      case Cond::Later:
        if (k == 0) continue;
        break;
      default:
        break;
    }
    const Expected name(l, number_k);  // for the rows the text is to hold
    if (value_dependent(l)) {
      if (!next_is(st, name)) continue;
    } else if (st.lines.at_end()) {
      st.error = "line " + std::to_string(st.lines.number()) + ": expected " + quoted(name.text()) +
                 ", found the end of the text";
      return false;
    } else if (!next_is(st, name)) {
      st.error = "line " + std::to_string(st.lines.number()) + ": expected " + quoted(name.text()) + ", found " +
                 quoted_found_name(st.lines.name());
      return false;
    }
    std::string_view line = st.lines.line();
    const size_t number = st.lines.number();
    const std::string_view found_name = st.lines.name();  // in the text, also when the value is joined
    LineFields fields = st.lines.fields();
    st.lines.next();
    const bool text = l.fmt == Fmt::Text || l.fmt == Fmt::Raw;
    bool cut_short = false;  // a text that the line expected after it stops before it closes
    const NextLine next = !text                ? NextLine{}
                          : i + 1 < g.lines.size() ? NextLine{&g, &g.lines[i + 1], k}
                          : k + 1 < g.count        ? NextLine{&g, &g.lines[0], k + 1}
                                                   : after;
    // A header text whose first line closes like a whole line runs on only
    // where the line after it is neither the line expected next nor any
    // setting line (a stray setting line there is out of step).
    const bool whole_first = text && fields.whole;
    const bool runs_on = whole_first && !st.lines.at_end() && !is_next(st, next) &&
                         !starts_setting_line(st.lines.line());
    if (text && (!fields.whole || runs_on)) {
      // A header text that holds line feeds spans several lines: it runs on
      // up to a line that closes it and stands before the line expected
      // next (or the end of the text), never across the line expected next.
      // A text runs over at most one line per character of its field; where
      // no such end is found it ends at its first closing line.
      const size_t most = l.fmt == Fmt::Raw ? kCommentSize : l.width;
      const Lines after_first = st.lines;
      size_t extra = 0;
      bool found = false;
      std::optional<Lines> first_close;
      size_t first_close_extra = 0;
      size_t first_close_size = 0;
      while (!st.lines.at_end() && extra < most && !is_next(st, next)) {
        if (extra == 0) st.joined.assign(line);
        st.joined += '\n';
        st.joined += st.lines.line();
        const bool closes = closes_setting_line(st.lines.line());
        st.lines.next();
        ++extra;
        if (closes && (st.lines.at_end() || is_next(st, next))) {
          found = true;
          break;
        }
        if (closes && !first_close) {
          first_close = st.lines;
          first_close_extra = extra;
          first_close_size = st.joined.size();
        }
      }
      if (!found && extra != 0) {
        if (first_close && !whole_first) {
          st.lines = *first_close;
          st.joined.resize(first_close_size);
          extra = first_close_extra;
        } else {
          st.lines = after_first;
          extra = 0;
        }
      }
      if (extra != 0) {
        line = st.joined;
        fields = line_fields(line);
      }
      cut_short = !fields.whole && is_next(st, next);
    }
    if (st.lines.at_end() && st.unterminated && !fields.whole) {
      // The last line read is the text's last, cut short.
      st.error = "line " + std::to_string(st.lines.number() - 1) + ": the text ends inside the line of " +
                 quoted(name.text());
      return false;
    }
    if (!text) end_value_at_apostrophe(fields, line);
    if (!fields.whole && !fields.after_unit.empty()) {
      st.error = "line " + std::to_string(number) + ": the line of " + quoted(name.text()) +
                 " has text after its unit field: " + quoted_found_name(fields.after_unit);
      return false;
    }
    if (text ? !fields.opened || cut_short : !fields.whole) {
      st.error = "line " + std::to_string(number) + ": the line of " + quoted(name.text()) +
                 " lacks its range, value or unit field";
      return false;
    }
    if (!fields.plain && fields.whole) {
      // Read as the line without the blanks around its fields.
      st.plain.clear();
      append_plain_line(st.plain, fields);
      line = st.plain;
    }
    const std::string_view value = fields.value;
    check::ReadLine* noted = nullptr;
    if (!l.recomputed) {
      const bool joined = value.data() >= st.joined.data() && value.data() <= st.joined.data() + st.joined.size() &&
                          !st.joined.empty();
      noted = &st.findings.read({number, found_name, joined ? st.findings.keep(value) : value, &g,
                                 static_cast<uint16_t>(i), static_cast<int16_t>(k)});
    }
    std::string_view stored_value = value;
    std::optional<int64_t> stored_number;
    std::optional<int64_t> exact;
    if (check::checked_row(l)) {
      check::Reading reading;
      reading.pair = cat::alternative_of(g, i);
      check::Verdict v = check::check_value(l, value, reading);
      if (!v.ok) {
        st.findings.refuse(number, found_name, value, std::move(v.reason));
        if (st.findings.full()) return false;
        continue;
      }
      stored_number = v.number;
      exact = v.exact;
      if (noted != nullptr) check::note_verdict(*noted, l, v, fields.unit);
      if (v.rewrite) {
        st.rewritten = check::with_value(line, v.canonical);
        line = st.rewritten;
        stored_value = text_value(line);
      }
    }
    if (stored_number && l.imp != Imp::KeyNumber) {
      store_number(st, l, record, *stored_number);  // the common case, as read_value stores it
    } else {
      read_value(st, l, line, stored_value, record, k, stored_number, exact);
    }
  }
  return true;
}

}  // namespace

ImportResult import_own_layout(std::string_view text) {
  ImportResult res;
  State st(text);
  for (size_t i = 0; i < kFirstSettingLine; ++i) st.lines.next();
  // A DATE text with line feeds in it moves the first setting line down:
  // the lines it runs on over are not setting lines.
  Lines probe = st.lines;
  for (size_t i = kFirstSettingLine; !probe.at_end() && i < kFirstSettingLine + 11; ++i, probe.next()) {
    if (starts_setting_line(probe.line())) {
      if (same_name(probe.name(), "VERSION")) st.lines = probe;
      break;
    }
  }

  const auto groups = cat::export_groups();
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    const Group& g = groups[gi];
    NextLine after;
    if (gi + 1 < groups.size() && !groups[gi + 1].lines.empty()) after = {&groups[gi + 1], &groups[gi + 1].lines[0], 0};
    for (int k = 0; k < g.count; ++k) {
      if (!read_element(st, g, k, after)) {
        res.error = st.error;
        res.findings = st.findings.take();
        return res;
      }
    }
  }

  // Words that every record of a group carries whole.
  for (const cat::SharedWord& w : cat::kSharedWords) {
    uint16_t v = 0;
    for (int r = w.first_record; r < w.first_record + w.count; ++r) v |= get16(&st.records[static_cast<size_t>(r)][w.off]);
    for (int r = w.first_record; r < w.first_record + w.count; ++r) put16(&st.records[static_cast<size_t>(r)][w.off], v);
  }

  if (st.findings.any_refused()) {
    res.findings = st.findings.take();
    return res;
  }
  res.settings_file = write_settings_file(st.header, st.records, st.form_e ? Form::E : Form::A);
  st.findings.read_back(res.settings_file);
  res.findings = st.findings.take();
  res.ok = true;
  return res;
}

}  // namespace setxfer
