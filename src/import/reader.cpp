// The one reader of setting lines; see reader.h.
#include "import/reader.h"

#include <cstring>

namespace setxfer::import {

std::string Reader::quoted_name(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string Expected::text() const {
  std::string t(piece_);
  if (digits_ != 0) {
    t += ' ';
    t.append(number_, digits_);
  }
  return t;
}

bool Expected::matches_otherwise(std::string_view found) const {
  // Put together on the stack: names are short.
  char name[96];
  const size_t n = piece_.size() + 1 + digits_;
  if (n > sizeof name) return same_name(found, text());
  std::memcpy(name, piece_.data(), piece_.size());
  name[piece_.size()] = ' ';
  std::memcpy(name + piece_.size() + 1, number_, digits_);
  return same_name(found, std::string_view(name, n));
}

bool Reader::next_is(const Place& p) const {
  return !lines.at_end() && Expected(p.line(), ElementNumber(*p.g, p.k)).matches(lines.name());
}

bool Reader::condition(const Place& p, cat::Cond c) {
  // The first row of each condition that the text is to hold tells whether it does.
  switch (c) {
    case cat::Cond::FormE:
      if (!form_e) form_e = next_is(p);
      return *form_e;
    case cat::Cond::ExtSys:
      if (!ext_sys) ext_sys = next_is(p);
      return *ext_sys;
    case cat::Cond::First:
      return p.k == 0;
    case cat::Cond::Later:
      return p.k != 0;
    default:
      return true;
  }
}

bool Reader::is_next(const Place& p) const {
  return next_is(p) && check::number_and_key_of(lines.fields(), *p.g, p.line(), p.k);
}

void Reader::fail(size_t number, const Expected& name, std::string_view what, std::string_view after) {
  error = "line " + std::to_string(number) + ": " + std::string(what) + Reader::quoted_name(name.text()) + std::string(after);
}

// A header text that holds line feeds spans several lines: it runs on up to
// a line that closes it and stands before the line expected next (or the
// end of the text), never across the line expected next. A text runs over
// at most one line per character of its field; where no such end is found
// it ends at its first closing line. A text whose first line closes like a
// whole line runs on only where the line after it is neither the line
// expected next nor any setting line (a stray setting line there is out of
// step), and where no such end is found it is that line alone. Returns
// whether the text is cut short: it stops, unclosed, before the line
// expected next.
bool Reader::joined(const Place& p, const Place* next, std::string_view& line, LineFields& fields) {
  if (next == nullptr) return false;
  const bool whole_first = fields.whole;
  const bool runs_on = whole_first && !lines.at_end() && !is_next(*next) && !starts_setting_line(lines.line());
  if (whole_first && !runs_on) return false;
  const cat::Line& n = next->line();
  if (n.name().empty() && !cat::takes_element_number(*next->g, n)) return false;
  const size_t most = p.line().fmt == cat::Fmt::Raw ? kCommentSize : p.line().width;
  const Lines after_first = lines;
  size_t extra = 0;
  bool found = false;
  std::optional<Lines> first_close;
  size_t first_close_extra = 0;
  size_t first_close_size = 0;
  while (!lines.at_end() && extra < most && !is_next(*next)) {
    if (extra == 0) joined_.assign(line);
    joined_ += '\n';
    joined_ += lines.line();
    const bool closes = closes_setting_line(lines.line());
    lines.next();
    ++extra;
    if (closes && (lines.at_end() || is_next(*next))) {
      found = true;
      break;
    }
    if (closes && !first_close) {
      first_close = lines;
      first_close_extra = extra;
      first_close_size = joined_.size();
    }
  }
  if (!found && extra != 0) {
    if (first_close && !whole_first) {
      lines = *first_close;
      joined_.resize(first_close_size);
      extra = first_close_extra;
    } else {
      lines = after_first;
      extra = 0;
    }
  }
  if (extra != 0) {
    line = joined_;
    fields = line_fields(line);
  }
  return !fields.whole && is_next(*next);
}

ImportResult Reader::failed() {
  ImportResult res;
  res.error = error;
  res.findings = findings.take();
  return res;
}

ImportResult Reader::finish(Form form) {
  // Words that every record of a key's elements carries whole.
  for (const cat::SharedWord& w : cat::kSharedWords) {
    uint16_t v = 0;
    for (int r = w.first_record; r < w.first_record + w.count; ++r) v |= get16(&records[static_cast<size_t>(r)][w.off]);
    for (int r = w.first_record; r < w.first_record + w.count; ++r) put16(&records[static_cast<size_t>(r)][w.off], v);
  }
  ImportResult res;
  if (findings.any_refused()) {
    res.findings = findings.take();
    return res;
  }
  res.settings_file = write_settings_file(header, records, form);
  findings.read_back(res.settings_file);
  res.findings = findings.take();
  res.ok = true;
  return res;
}

}  // namespace setxfer::import
