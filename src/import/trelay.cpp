// Import of the TRELAY layout.
//
// After a heading of thirteen lines the text holds the catalogue's lines
// grouped by key and sorted by name; the importer reads them in the fixed
// order of trelay_layout.h, line by line. Before a line is used, its
// setting name is checked against the one expected at that place (letter
// case and blanks at either end do not count), so that a missing, extra or
// swapped line is refused rather than read into the wrong setting. Lines
// that a text carries only in some cases are recognised by what it holds:
// - the record form is E when the line after the three PHS DIST CIRCLE
//   DIAMETER lines contains "EXTENDED"; every form E line is then expected,
//   otherwise none;
// - the seventeen extended system lines are expected when the line after
//   IMVAL is LATCH RELAY EXTENDED;
// - curve and mode lines, which the exporter leaves out for codes it has no
//   text for, are read when the next line is that line.
// Lines after the last TCM line are not read. Values are checked and read
// back as in the own layout (import/checks.h).
#include <array>
#include <deque>
#include <optional>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "codecs/lists.h"
#include "codecs/values.h"
#include "formats/settings_file.h"
#include "formats/text_layout.h"
#include "import/checks.h"
#include "import/import.h"
#include "import/trelay_layout.h"
#include "import/trelay_refs.h"

namespace setxfer {
namespace trelay {
namespace {


// The most lines read as one (a pair that may stand in either order).
constexpr size_t kMaxRun = 2;

// More lines than any text of this layout holds, header texts split by their
// line feeds included; lines after them are never read.
constexpr size_t kMaxLines = 1 << 14;

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// An inputs line kept for a later line of its group (a zone check, a VC
// enable), with the catalogue row it reads.
struct Kept {
  int record;
  std::string_view line;
  const cat::Line* row;
};

// Reads the text line by line with a cursor: the current line and its
// fields, found once. The text counts at most kMaxLines lines; a line
// feed ends a line, with a carriage return just before it left out, and a
// last line without a line feed counts as a line.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text), unterminated_(!text.empty() && text.back() != '\n') {
    load();
  }

  bool run();
  const std::string& error() const { return error_; }
  check::Findings& findings() { return findings_; }
  std::string result() const { return write_settings_file(header_, records_, form_e_ ? Form::E : Form::A); }

 private:
  void load();
  void advance() {
    if (end_) return;
    ++index_;
    load();
  }
  // Whether the current line is the line of `ref`, by its setting name.
  bool next_is(const Ref& ref) const { return !end_ && ref.named(trimmed_name_); }

  bool read_steps(std::span<const Step> group, size_t first, size_t count);
  bool take(const Ref& ref, std::string_view& line, LineFields& fields);
  void fail_at(std::string_view expected) {
    if (end_) {
      error_ = "line " + std::to_string(index_ + 1) + ": expected " + quoted(expected) + ", found the end of the text";
    } else {
      error_ = "line " + std::to_string(index_ + 1) + ": expected " + quoted(expected) + ", found " +
               quoted_found_name(fields_.name);
    }
  }
  bool is_next(const Ref& next) const;
  std::string_view joined_text(std::string_view first, const Ref* next, size_t most, bool whole_first);
  // Where the reading stands, to go back to.
  struct Cursor {
    size_t next;
    size_t index;
    bool end;
    bool last;
    std::string_view line;
    LineFields fields;
    std::string_view trimmed_name;
  };
  Cursor cursor() const { return {next_, index_, end_, last_, line_, fields_, trimmed_name_}; }
  void restore(const Cursor& c) {
    next_ = c.next;
    index_ = c.index;
    end_ = c.end;
    last_ = c.last;
    line_ = c.line;
    fields_ = c.fields;
    trimmed_name_ = c.trimmed_name;
  }
  bool heading();
  enum class Checked { Refused, Stored, Read };
  Checked checked(const Step& step, const Ref& ref, size_t number, std::string_view name, std::string_view value,
                  std::string_view unit, std::string_view& line);
  void apply(const Step& step, const Ref& ref, std::string_view line);
  void store(const Step& step, const Ref& ref, uint32_t v);
  const Kept* kept_of(int record, int off) const;
  uint8_t* at(int record, int off) { return records_[static_cast<size_t>(record)].data() + off; }

  std::string_view text_;
  bool unterminated_;      // the text ends without a line end
  size_t next_ = 0;        // where the line after the current one starts
  size_t index_ = 0;       // the current line's index; the number of lines at the end
  bool end_ = false;       // no line is left
  bool last_ = false;      // the current line is the last one
  std::string_view line_;  // the current line
  LineFields fields_;      // of line_
  std::string_view trimmed_name_;  // fields_.name without blanks at either end
  std::string joined_;
  std::array<Ref, kMaxRun> refs_;  // the lines being read
  Ref next_ref_;                   // the line after them
  bool form_e_ = false;
  bool ext_known_ = false;
  bool ext_sys_ = false;
  HeaderImage header_;
  RecordImage records_ = blank_records();
  std::vector<Kept> kept_;
  size_t zone_checks_ = 0;
  std::string error_;
  check::Findings findings_;
  std::deque<std::string> rewritten_;  // checked values in the form the exporter writes them
};

void Reader::load() {
  if (index_ >= kMaxLines || next_ >= text_.size()) {
    end_ = true;
    line_ = {};
    fields_ = {};
    trimmed_name_ = {};
    return;
  }
  const char* from = text_.data() + next_;
  const size_t left = text_.size() - next_;
  const void* lf = std::memchr(from, '\n', left);
  if (lf == nullptr) {
    line_ = std::string_view(from, left);
    next_ = text_.size();
    last_ = true;
  } else {
    size_t len = static_cast<size_t>(static_cast<const char*>(lf) - from);
    next_ += len + 1;
    if (len > 0 && from[len - 1] == '\r') --len;
    line_ = std::string_view(from, len);
    last_ = next_ >= text_.size() || index_ + 1 >= kMaxLines;
  }
  fields_ = line_fields(line_);
  trimmed_name_ = trim_blanks(fields_.name);
}

// The thirteen heading lines: none of them a setting line, the seventh
// holding "NLOCKED".
bool Reader::heading() {
  for (size_t i = 0; i < kHeadingLines; ++i) {
    const std::string at = "line " + std::to_string(index_ + 1) + ": ";
    if (end_) {
      error_ = at + "the text ends inside the TRELAY heading, which has thirteen lines";
      return false;
    }
    if (i != 0 && starts_setting_line(line_)) {
      error_ = at + "the TRELAY heading has thirteen lines; this is a setting line";
      return false;
    }
    if (i == 6 && line_.find("NLOCKED") == std::string_view::npos) {
      error_ = at + "the seventh line of a TRELAY heading holds \"NLOCKED\"; found " + quoted_found_name(line_);
      return false;
    }
    advance();
  }
  return true;
}

bool Reader::run() {
  if (!heading()) return false;
  const std::span<const Step> all = steps();
  for (const StepGroup& sg : step_groups()) {
    kept_.clear();
    zone_checks_ = 0;
    const std::span<const Step> group = all.subspan(sg.first, sg.count);
    for (size_t i = 0; i < group.size(); ++i) {
      const size_t count = (group[i].flags & kAnyOrderWithNext) != 0 ? 2 : 1;
      if (!read_steps(group, i, count)) return false;
      i += count - 1;
      if ((group[i].flags & kFormTestAfter) != 0) {
        // The form test: a form E text has its EXTENDED lines here.
        form_e_ = !end_ && line_.find("EXTENDED") != std::string_view::npos;
      }
    }
  }
  // Words that every record of a group carries whole.
  for (const cat::SharedWord& w : cat::kSharedWords) {
    uint16_t v = 0;
    for (int r = w.first_record; r < w.first_record + w.count; ++r) v |= get16(at(r, w.off));
    for (int r = w.first_record; r < w.first_record + w.count; ++r) put16(at(r, w.off), v);
  }
  return true;
}

// The line for `ref` and its fields, checked; false (with the error set)
// otherwise.
bool Reader::take(const Ref& ref, std::string_view& line, LineFields& fields) {
  if (!next_is(ref)) {
    fail_at(ref.name());
    return false;
  }
  if (unterminated_ && last_ && !fields_.whole) {
    error_ = "line " + std::to_string(index_ + 1) + ": the text ends inside the line of " + quoted(ref.name());
    return false;
  }
  line = line_;
  fields = fields_;
  advance();
  return true;
}

// A header text that holds line feeds: the first line and the lines after it
// up to the next setting line, joined by line feeds.
// Whether the current line is the line of `next`: its setting number, key
// and name.
bool Reader::is_next(const Ref& next) const {
  if (!next_is(next)) return false;
  const int k = next.record < 0 ? 0 : next.record - next.group->first_record;
  return check::number_and_key_of(fields_, *next.group, *next.line, k);
}

// A header text that holds line feeds: the first line and the lines after
// it, joined by line feeds, up to a line that closes it and stands before
// the line expected next (or the end of the text); never across the line
// expected next.
// `whole_first`: the first line closes by itself, so that where no such end
// is found the text is that line alone.
std::string_view Reader::joined_text(std::string_view first, const Ref* next, size_t most, bool whole_first) {
  if (next == nullptr || next->name_empty()) return first;
  // A text runs over at most one line per character of its field; where no
  // such end is found it ends at its first closing line.
  const Cursor after_first = cursor();
  std::optional<Cursor> first_close;
  size_t first_close_size = 0;
  size_t extra = 0;
  bool found = false;
  while (!end_ && extra < most && !is_next(*next)) {
    if (extra == 0) joined_.assign(first);
    joined_ += '\n';
    joined_ += line_;
    const bool closes = closes_setting_line(line_);
    advance();
    ++extra;
    if (closes && (end_ || is_next(*next))) {
      found = true;
      break;
    }
    if (closes && !first_close) {
      first_close = cursor();
      first_close_size = joined_.size();
    }
  }
  if (!found && extra != 0) {
    if (!first_close || whole_first) {
      restore(after_first);
      return first;
    }
    restore(*first_close);
    joined_.resize(first_close_size);
  }
  return extra == 0 ? first : std::string_view(joined_);
}

bool Reader::read_steps(std::span<const Step> group, size_t first, size_t count) {
  const cat::Cond cond = cat::export_groups()[group[first].group].lines[group[first].row].cond;
  if (((group[first].flags & kFormEOnly) != 0 || cond == cat::Cond::FormE) && !form_e_) return true;
  const bool ext_line = cond == cat::Cond::ExtSys;
  if (ext_line && ext_known_ && !ext_sys_) return true;
  // The lines, in reading order.
  Ref* refs = refs_.data();
  for (size_t e = 0; e < count; ++e) set_place(refs[e], group[first + e]);
  if (ext_line) {
    if (!ext_known_) {
      ext_known_ = true;
      ext_sys_ = next_is(refs[0]);
    }
    if (!ext_sys_) return true;
  }
  const bool any_order = count > 1;

  uint32_t done = 0;  // bit j: the run's line j has been read
  for (size_t i = 0; i < count; ++i) {
    size_t which = i;
    if (any_order) {
      which = count;
      for (size_t j = 0; j < count; ++j) {
        if (!(done & (1U << j)) && next_is(refs[j])) {
          which = j;
          break;
        }
      }
      if (which == count) {
        for (size_t j = 0; j < count; ++j) {
          if (!(done & (1U << j))) {
            fail_at(refs[j].name());
            return false;
          }
        }
      }
      done |= 1U << which;
    }
    const Ref& ref = refs[which];
    const Step& step = group[first + which];
    if (cat::written_for_some_values(*ref.line) && !next_is(ref)) continue;  // left out for its stored value
    std::string_view line;
    LineFields fields;
    const size_t number = index_ + 1;
    if (!take(ref, line, fields)) return false;
    const std::string_view found_name = fields.name;  // in the text, also when the value is joined
    const bool text = step.handling == Handling::Text || step.handling == Handling::Comment;
    bool cut_short = false;  // a text that the line expected after it stops before it closes
    const Ref* next = nullptr;
    if (text && first + count < group.size()) {
      set_place(next_ref_, group[first + count]);
      next = &next_ref_;
    }
    // A header text whose first line closes like a whole line runs on only
    // where the line after it is neither the line expected next nor any
    // setting line (a stray setting line there is out of step).
    const bool whole_first = text && fields.whole;
    const bool runs_on = whole_first && next != nullptr && !end_ && !is_next(*next) && !starts_setting_line(line_);
    if (text && (!fields.whole || runs_on)) {
      // A header text that holds line feeds runs on up to the line expected after it.
      const std::string_view first_line = line;
      line = joined_text(line, next, ref.line->fmt == cat::Fmt::Raw ? kCommentSize : ref.line->width, whole_first);
      if (line.data() != first_line.data()) fields = line_fields(line);
      cut_short = !fields.whole && next != nullptr && is_next(*next);
    }
    if (!text) end_value_at_apostrophe(fields, line);
    if (!fields.whole && !fields.after_unit.empty()) {
      error_ = "line " + std::to_string(number) + ": the line of " + quoted(ref.name()) +
               " has text after its unit field: " + quoted_found_name(fields.after_unit);
      return false;
    }
    if (text ? !fields.opened || cut_short : !fields.whole) {
      error_ = "line " + std::to_string(number) + ": the line of " + quoted(ref.name()) +
               " lacks its range, value or unit field";
      return false;
    }
    if (!fields.plain && fields.whole) {
      // Read as the line without the blanks around its fields.
      std::string& plain = rewritten_.emplace_back();
      append_plain_line(plain, fields);
      line = plain;
    }
    switch (checked(step, ref, number, found_name, fields.value, fields.unit, line)) {
      case Checked::Refused:
        if (findings_.full()) return false;
        break;
      case Checked::Stored:
        break;
      case Checked::Read:
        apply(step, ref, line);
        break;
    }
  }
  return true;
}

void Reader::store(const Step& step, const Ref& ref, uint32_t v) {
  const cat::Field& f = ref.line->f;
  store_field(ref.record < 0 ? header_.bytes.data() + f.off : at(ref.record, f.off), f.width, v);
  if ((step.flags & kCopy) != 0 && ref.line->also >= 0) store_field(at(ref.record, ref.line->also), f.width, v);
}

// The kept line of a record whose catalogue row reads the word at `off`.
const Kept* Reader::kept_of(int record, int off) const {
  for (const Kept& k : kept_) {
    if (k.record == record && k.row->f.off == off) return &k;
  }
  return nullptr;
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
// name found anywhere in the line.
void element_mask(std::string_view line, uint8_t* mask) {
  const std::array<uint16_t, 5> words = cat::element_names_in(line);
  for (size_t i = 0; i < words.size(); ++i) put16(mask + 2 * i, words[i]);
}

// Notes the line for the read-back and checks its value. A refused value is
// reported; a checked number is stored here; a value taken in another form
// than the exporter's is handed on to apply() in the exporter's form.
Reader::Checked Reader::checked(const Step& step, const Ref& ref, size_t number, std::string_view name,
                                std::string_view value, std::string_view unit, std::string_view& line) {
  const cat::Line& l = *ref.line;
  const cat::Group& g = *ref.group;
  const size_t index = static_cast<size_t>(ref.line - g.lines.data());
  check::ReadLine* noted = nullptr;
  if (!l.recomputed) {  // the checksum byte changes with every edit
    const int k = ref.record < 0 ? 0 : ref.record - g.first_record;
    const bool joined = !joined_.empty() && value.data() >= joined_.data() && value.data() <= joined_.data() + joined_.size();
    noted = &findings_.read({number, name, joined ? findings_.keep(value) : value, &g, static_cast<uint16_t>(index),
                             static_cast<int16_t>(k)});
  }
  // RELAYType, a bookkeeping byte the own layout derives, is stored here:
  // checked as the one-byte number it is.
  const Handling h = step.handling;
  const bool relay_type = h == Handling::RelayType;
  if (h == Handling::Skip || h == Handling::Text || h == Handling::Comment || (!check::checked_row(l) && !relay_type)) {
    return Checked::Read;
  }
  check::Reading reading;
  reading.pair = cat::alternative_of(g, index);
  check::Verdict v = check::check_value(l, value, reading);
  if (!v.exact && (h == Handling::Choice || h == Handling::MaskBit || h == Handling::VcEnable)) {
    // The texts this row matches count only for a value that is not exactly
    // one of the catalogue row's own: checked again with them.
    std::array<std::string_view, 4> texts{};
    size_t count = 0;
    for (const ChoiceText& c : choice_tables()[step.choice].texts) {
      std::string_view t = c.text();
      if (t.size() >= 2 && t.front() == '\'' && t.back() == '\'') t = t.substr(1, t.size() - 2);
      if (!t.empty()) texts[count++] = t;
    }
    reading.texts = std::span<const std::string_view>(texts.data(), count);
    v = check::check_value(l, value, reading);
  }
  if (!v.ok) {
    findings_.refuse(number, name, value, std::move(v.reason));
    return Checked::Refused;
  }
  if (noted != nullptr) {
    check::note_verdict(*noted, l, v, unit);
    if (relay_type) {
      noted->number_line = true;
      noted->stored = v.number;
      noted->unit = unit;
    }
  }
  const bool stores_number = h == Handling::Number || h == Handling::Curve || h == Handling::Profile ||
                             h == Handling::Choice || h == Handling::RelayType;
  if (v.number && stores_number) {
    const uint32_t stored = static_cast<uint32_t>(*v.number);
    if (relay_type) {
      header_.relay_type = stored & 0xFF;
    } else {
      store(step, ref, stored);
    }
    return Checked::Stored;
  }
  if (h == Handling::Kept && v.number) {
    // An inputs list kept for the zone-check line: read there in the form
    // the exporter writes it (as it stands when written so).
    if (v.exact) return Checked::Read;
    std::string list;
    append_list(list, ListKind::Inputs, static_cast<uint16_t>(*v.number));
    if (list != trim_blanks(value)) line = rewritten_.emplace_back(check::with_value(line, list));
    return Checked::Read;
  }
  if (v.rewrite) line = rewritten_.emplace_back(check::with_value(line, v.canonical));
  return Checked::Read;
}

// Stores a line's value read from the line (a whole setting line: its value
// field, value_field_view(), ends at the fourth comma). Numbers and lists
// are stored from their check.
void Reader::apply(const Step& step, const Ref& ref, std::string_view line) {
  const int off = ref.line->f.off;
  switch (step.handling) {
    case Handling::Skip:
    case Handling::Number:
      return;
    case Handling::Curve:
      store(step, ref, curve_code(line));
      return;
    case Handling::Profile:
      store(step, ref, profile_number(line));
      return;
    case Handling::Kept:
      kept_.push_back({ref.record, line, ref.line});
      return;
    case Handling::ZoneCheck: {
      const Kept* kept = nullptr;
      if ((step.flags & kByElement) != 0) {
        for (const Kept& k : kept_) {
          if (k.record == ref.record) {
            kept = &k;
            break;
          }
        }
      } else if (zone_checks_ < kept_.size()) {
        kept = &kept_[zone_checks_];
      }
      ++zone_checks_;
      const uint16_t word = value_inputs_enable(kept != nullptr ? kept->line : std::string_view{}, line);
      put16(at(ref.record, off), word);
      if ((step.flags & kCopy) != 0 && kept != nullptr && kept->row->also >= 0) {
        put16(at(ref.record, kept->row->also), word);
      }
      return;
    }
    case Handling::Choice:
      store(step, ref, choose(step.choice, value_field_view(line)));
      return;
    case Handling::MaskBit:
      // The row's bit of the word the key's elements share.
      if (choose(step.choice, value_field_view(line)) == 1) {
        const cat::Line& l = *ref.line;
        const int k = ref.record - ref.group->first_record;
        uint8_t* w = at(ref.record, off);
        put16(w, static_cast<uint16_t>(get16(w) | (1U << (l.bit + (l.bit_per_elem ? k : 0)))));
      }
      return;
    case Handling::ElementMask:
      element_mask(line, at(ref.record, off));
      return;
    case Handling::VcEnable: {
      // The enable bit of the inputs word whose list was kept before it.
      const Kept* kept = kept_of(ref.record, off);
      const std::string_view enable = choose(step.choice, value_field_view(line)) == 1 ? "Enabled" : "Disabled";
      put16(at(ref.record, off), value_inputs_enable(kept != nullptr ? kept->line : std::string_view{}, enable));
      return;
    }
    case Handling::Text:
      header_.texts[static_cast<size_t>(header_text_at(static_cast<size_t>(off)))] = std::string(text_value(line));
      return;
    case Handling::Comment:
      header_.comment = std::string(text_value(line).substr(0, kCommentKept));
      return;
    case Handling::RelayType:
      header_.relay_type = value_short(line) & 0xFF;
      return;
  }
}

}  // namespace

}  // namespace trelay

ImportResult import_trelay(std::string_view text) {
  ImportResult res;
  trelay::Reader reader(text);
  if (!reader.run()) {
    res.error = reader.error();
    res.findings = reader.findings().take();
    return res;
  }
  if (reader.findings().any_refused()) {
    res.findings = reader.findings().take();
    return res;
  }
  res.settings_file = reader.result();
  reader.findings().read_back(res.settings_file);
  res.findings = reader.findings().take();
  res.ok = true;
  return res;
}

}  // namespace setxfer
