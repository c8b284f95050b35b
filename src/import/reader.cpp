// The one reader of setting lines; see reader.h.
#include "import/reader.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "catalogue/definitions.h"

namespace setxfer::import {

namespace {

// Whether no text of the catalogue that read_plain() compares in place (the
// keys, the names, the ranges, the units) holds a byte that the line's
// grammar looks for: so that where such a text stands as expected, the
// fields are split as line_fields() splits them.
constexpr bool plain_text(std::string_view s, std::string_view bytes) {
  for (char c : s) {
    if (bytes.find(c) != std::string_view::npos) return false;
  }
  return true;
}
static_assert([] {
  for (const cat::LineDef& l : cat::kLineDefs) {
    if (!plain_text(l.name(), ",\n\r") || !plain_text(l.unit(), "',\n\r")) return false;
    for (std::string_view r : l.ranges()) {
      if (!plain_text(r, ",\n\r")) return false;
    }
  }
  for (const cat::GroupDef& g : cat::kGroupDefs) {
    if (!plain_text(g.key, "',\n\r")) return false;
  }
  return true;
}());

// Whether the text at q (before e) starts with s; q then stands after it.
[[gnu::always_inline]] inline bool starts(const char*& q, const char* e, std::string_view s) {
  if (static_cast<size_t>(e - q) < s.size() || !same_bytes(q, s.data(), s.size())) return false;
  q += s.size();
  return true;
}

// What read_plain() compares of each row, worked out when the program is
// compiled, by the row's index in export order: the bytes from the key's
// opening apostrophe to the end of the name ('KEY'='NAME, the element
// number follows in groups that number the row), from there to the value
// (','RANGE',' with the row's first range) and after the value (,'UNIT'),
// each one text of one character array, so that each is one compare.
//
// A line's value is read as its field is found where its row's value is a
// number, a list or one of a few texts: `number` says how (0: not so; 1: a
// whole number; 2: a scaled number at `scale` with `decimals` digits after
// the point, both between the field's limits; 3: a list of kind `list`; 4:
// one of the texts `forms`, each with the apostrophe that closes it, the
// exact form of each its index).
struct PlainRow {
  uint32_t head = 0;
  uint32_t mid = 0;
  uint32_t tail = 0;
  uint8_t head_size = 0;
  uint8_t mid_size = 0;
  uint8_t tail_size = 0;
  uint8_t name_at = 0;  // where the name starts in the first text
  uint8_t facts = 0;    // kRowFacts
  bool suffix = false;  // the element number follows the name
  bool recomputed = false;
  uint8_t number = 0;
  int8_t scale = 0;
  int8_t decimals = 0;
  ListKind list{};
  std::array<uint8_t, 3> form_size{};
  std::array<uint32_t, 3> forms{};
  int64_t lo = 0;
  int64_t hi = 0;
};

// Whether a text can stand as a whole value read as it is found: it holds
// no apostrophe and no line end (so that it ends where the value does), and
// does not start or end with a blank (written_value() leaves such values to
// the check).
constexpr bool plain_form(std::string_view s) {
  return !s.empty() && plain_text(s, "'\n") && static_cast<unsigned char>(s.front()) > ' ' &&
         static_cast<unsigned char>(s.back()) > ' ';
}

constexpr size_t kRowCount = std::size(cat::kLineDefs);

template <class F>
constexpr void each_plain_row(F&& row) {
  for (const cat::GroupDef& g : cat::kGroupDefs) {
    for (const cat::LineDef& l : g.lines) row(g, l);
  }
}

// The two forms of an Enabled/Disabled line, with their apostrophes: once
// at the start of the character array, for every such row.
constexpr std::string_view kEnableForms = "Enabled'Disabled'";
static_assert(kEnableForms.substr(0, 8) == "Enabled'" && kEnableForms.substr(8) == "Disabled'");

constexpr size_t plain_chars_size() {
  size_t n = 0;
  each_plain_row([&n](const cat::GroupDef& g, const cat::LineDef& l) {
    n += (1 + g.key.size() + 3 + l.name().size()) + (3 + l.ranges()[0].size() + 3) + (2 + l.unit().size() + 1);
    for (std::string_view f : l.forms()) n += f.size() + 1;
  });
  return n + kEnableForms.size();
}

struct PlainTables {
  std::array<char, plain_chars_size()> chars{};
  std::array<PlainRow, kRowCount> rows{};
  std::array<uint8_t, kRowCount> facts{};
};

// A definition's columns as a compiled row, for the tests of a row's columns
// (checked_row() and the like).
constexpr cat::Line columns_of(const cat::LineDef& l) {
  cat::Line c;
  static_cast<cat::LineColumns&>(c) = l;
  return c;
}

constexpr uint8_t facts_of(const cat::LineDef& l) {
  const cat::Line c = columns_of(l);
  uint8_t f = 0;
  if (check::checked_row(c)) f |= kRowChecked;
  if (check::stores_number(c)) f |= kRowNumberLine;
  if (l.fmt == cat::Fmt::Text || l.fmt == cat::Fmt::Raw) f |= kRowText;
  if (l.cond == cat::Cond::Always) f |= kRowAlways;
  if (cat::written_for_some_values(c) || l.alternative != 0) f |= kRowSometimes;
  return f;
}

constexpr PlainTables plain_tables() {
  PlainTables t;
  for (size_t i = 0; i < kEnableForms.size(); ++i) t.chars[i] = kEnableForms[i];
  size_t at = kEnableForms.size();
  size_t r = 0;
  const auto put = [&t, &at](std::initializer_list<std::string_view> parts, uint32_t& off, uint8_t& size) {
    off = static_cast<uint32_t>(at);
    for (std::string_view part : parts) {
      for (char c : part) t.chars[at++] = c;
    }
    if (at - off > 255) throw "a row's text is too long for the one-pass reading";
    size = static_cast<uint8_t>(at - off);
  };
  each_plain_row([&](const cat::GroupDef& g, const cat::LineDef& l) {
    t.facts[r] = facts_of(l);
    PlainRow& row = t.rows[r];
    row.facts = t.facts[r++];
    row.suffix = l.suffix;
    row.recomputed = l.recomputed;
    put({"'", g.key, "'='", l.name()}, row.head, row.head_size);
    row.name_at = static_cast<uint8_t>(row.head_size - l.name().size());
    put({"','", l.ranges()[0], "','"}, row.mid, row.mid_size);
    put({",'", l.unit(), "'"}, row.tail, row.tail_size);
    // As written_value() reads these rows.
    if (l.imp != cat::Imp::Phase && check::checked_row(columns_of(l))) {
      if (l.fmt == cat::Fmt::Num) {
        row.number = 1;
      } else if (l.fmt == cat::Fmt::Scaled && l.f.width <= 2 && l.scale >= 1 && l.scale <= 3 && l.decimals >= l.scale &&
                 l.decimals <= 8) {
        row.number = 2;
        row.scale = l.scale;
        row.decimals = l.decimals;
      } else if (const std::optional<ListKind> list = cat::list_kind_of(l.fmt)) {
        row.number = 3;
        row.list = *list;
      } else if (l.fmt == cat::Fmt::Enable) {
        row.number = 4;
        row.forms = {0, 8, 0};  // "Enabled'" and "Disabled'"
        row.form_size = {8, 9, 0};
      }
      row.lo = check::field_limits(l.f).lo;
      row.hi = check::field_limits(l.f).hi;
    }
    if ((l.imp == cat::Imp::Phase || l.fmt == cat::Fmt::Choice) && l.fmt != cat::Fmt::Text &&
        l.fmt != cat::Fmt::Raw && l.fmt != cat::Fmt::Literal && l.test != cat::Test::Profile) {
      // A choice: its forms, the first of equal ones taken.
      bool plain = true;
      for (std::string_view f : l.forms()) plain = plain && (f.empty() || plain_form(f));
      if (plain) {
        row.number = 4;
        for (size_t i = 0; i < 3; ++i) {
          if (!l.forms()[i].empty()) put({l.forms()[i], "'"}, row.forms[i], row.form_size[i]);
        }
      }
    }
  });
  return t;
}
constexpr PlainTables kPlain = plain_tables();

}  // namespace

const uint8_t* const kRowFacts = kPlain.facts.data();

bool Reader::read_plain(const Place& p, const ElementNumber& element, const CheckAs& how, ReadLine& out) {
  const cat::Line& l = p.line();
  const PlainRow& row = kPlain.rows[p.at];
  const char* const b = lines.begin();
  const char* const e = lines.text_end();
  // number,'KEY'='NAME','
  if (b == e || *b == ' ' || *b == '\t') return false;
  const char* q = field_end(b, e, ',');
  if (q == nullptr) return false;
  ++q;
  const char* const name_begin = q + row.name_at;
  if (!starts(q, e, {kPlain.chars.data() + row.head, row.head_size})) return false;
  if (row.suffix && element.digits != 0) {
    // A blank and the element's number.
    if (static_cast<size_t>(e - q) < 1 + element.digits || q[0] != ' ') return false;
    for (size_t i = 0; i < element.digits; ++i) {
      if (q[1 + i] != element.text[i]) return false;
    }
    q += 1 + element.digits;
  }
  const std::string_view found_name(name_begin, static_cast<size_t>(q - name_begin));
  // RANGE',' up to the line's third comma: the row's first range text, or
  // looked for (range texts hold no comma, so that any of them found there
  // ends where the comma is found).
  const char* c3 = q;
  const bool own_range = starts(c3, e, {kPlain.chars.data() + row.mid, row.mid_size});
  if (own_range) [[likely]] {
    c3 -= 2;
  } else {
    if (!starts(q, e, "','")) return false;
    c3 = field_end(q, e, ',');
    if (c3 == nullptr || c3 - 1 < q || c3[-1] != '\'' || e - c3 < 2 || c3[1] != '\'') return false;
  }
  // VALUE','UNIT' and the line end; a number line's value read as its
  // field is found, as written_value() reads it.
  const char* const start = c3 + 2;
  check::Written w;
  const char* close = nullptr;
  if (how.check && row.number == 4) {
    for (size_t i = 0; i < 3; ++i) {
      const size_t n = row.form_size[i];
      if (n != 0 && static_cast<size_t>(e - start) >= n && same_bytes(start, kPlain.chars.data() + row.forms[i], n)) {
        close = start + n - 1;
        w.taken = true;
        w.exact = static_cast<int64_t>(i);
        break;
      }
    }
  } else if (how.check && row.number != 0) {
    int64_t n = 0;
    const char* const end = row.number == 3 ? check::written_list_at(row.list, start, e, n)
                                            : check::written_number(start, e, row.scale, row.decimals, n);
    if (end != nullptr && end != e && *end == '\'' && (row.number == 3 || (n >= row.lo && n <= row.hi))) {
      close = end;
      w.taken = w.has_number = true;
      w.number = w.exact = n;
    }
  }
  if (close == nullptr) [[unlikely]] {
    close = field_end(start, e, '\'');
    if (close == nullptr) return false;
  }
  q = close + 1;
  if (!starts(q, e, {kPlain.chars.data() + row.tail, row.tail_size})) return false;
  const char* const line_end = q;
  if (q != e) {
    if (*q == '\r') ++q;
    if (q == e || *q != '\n') return false;
    ++q;
  }
  const std::string_view value(start, static_cast<size_t>(close - start));
  if (how.check && !w.taken) [[unlikely]] {
    w = check::written_value(l, value);
    if (!w.taken) return false;
  }
  // Read: noted and handed on as the general reading does for such a line.
  const size_t number = lines.number();
  out.line = std::string_view(b, static_cast<size_t>(line_end - b));
  out.value = value;
  out.rewritten = false;
  out.number.reset();
  out.exact.reset();
  out.plain = true;
  out.own_range = own_range;
  if (how.check) {
    if (w.has_number) out.number = w.number;
    if (w.has_exact) out.exact = w.exact;
  }
  if (!row.recomputed) {  // the checksum byte changes with every edit
    const bool number_line = how.check && (how.number_line || (row.facts & kRowNumberLine) != 0);
    findings.read_plain(number, found_name, value, p.at, p.record(), static_cast<int16_t>(p.k),
                        how.check && w.has_exact, w.exact, number_line && w.has_number, w.number, number_line);
  }
  lines.load(static_cast<size_t>(q - lines.text_.data()));
  return true;
}

Reader::Outcome Reader::read_general(const Place& p, const Place* next, const CheckAs& how, ReadLine& out,
                                     const Expected& name, bool text) {
  const cat::Line& l = p.line();
  if (!name.matches(lines.name())) {
    fail(lines.number(), name, "expected ", ", found " + quoted_found_name(lines.name()));
    return Outcome::Stop;
  }
  if (unterminated_ && lines.last() && !lines.fields().whole) {
    // The line is the text's last, cut short.
    fail(lines.number(), name, "the text ends inside the line of ", "");
    return Outcome::Stop;
  }
  std::string_view line = lines.line();
  const size_t number = lines.number();
  const std::string_view found_name = lines.name();  // in the text, also when the value is joined
  // A header text may run on over the lines after it, so its fields are
  // taken before the cursor moves on; any other line's fields are used where
  // the cursor found them, and the cursor moves on once they are read.
  LineFields& fields = text ? (text_fields_ = lines.fields()) : lines.parsed();
  bool cut_short = false;
  if (text) {
    lines.next();
    cut_short = joined(p, next, line, fields);
    if (unterminated_ && ends_inside_joined_text && lines.at_end() && !fields.whole) {
      fail(lines.number() - 1, name, "the text ends inside the line of ", "");
      return Outcome::Stop;
    }
  } else {
    end_value_at_apostrophe(fields, line);
  }
  if (!fields.whole && !fields.after_unit.empty()) {
    fail(number, name, "the line of ", " has text after its unit field: " + quoted_found_name(fields.after_unit));
    return Outcome::Stop;
  }
  if (text ? !fields.opened || cut_short : !fields.whole) {
    fail(number, name, "the line of ", " lacks its range, value or unit field");
    return Outcome::Stop;
  }
  if (!fields.plain && fields.whole) {
    // Read as the line without the blanks around its fields.
    std::string plain;
    append_plain_line(plain, fields);
    line = keep(std::move(plain));
  }
  const std::string_view value = fields.value;
  const std::string_view unit = fields.unit;
  if (!text) lines.next();
  check::ReadLine* noted = nullptr;
  if (!l.recomputed) {  // the checksum byte changes with every edit
    const bool in_joined =
        !joined_.empty() && value.data() >= joined_.data() && value.data() <= joined_.data() + joined_.size();
    // Noted from the reader's own record: its place, then the verdict, and
    // handed to the findings once the line is checked.
    note_ = {number, found_name, in_joined ? findings.keep(value) : value, p.g, static_cast<uint16_t>(p.row),
             static_cast<int16_t>(p.k)};
    noted = &note_;
  }
  out.line = line;
  out.value = value;
  out.rewritten = false;
  out.number.reset();
  out.exact.reset();
  out.plain = false;
  if (!how.check) {
    if (noted != nullptr) findings.read_noted(*noted);
    return Outcome::Read;
  }
  check::Reading reading;
  reading.pair = cat::alternative_of(*p.g, p.row);
  check::Verdict v = check::check_value(l, value, reading);
  if (!v.exact && !how.texts.empty()) {
    // The layout's own texts count only for a value that is not exactly one
    // of the row's: checked again with them.
    reading.texts = how.texts;
    v = check::check_value(l, value, reading);
  }
  if (!v.ok) {
    if (noted != nullptr) findings.read_noted(*noted);
    findings.refuse(number, found_name, value, std::move(v.reason));
    return findings.full() ? Outcome::Stop : Outcome::Refused;
  }
  if (noted != nullptr) {
    check::note_verdict(*noted, l, v, unit);
    if (how.number_line) {
      noted->number_line = true;
      noted->stored = v.number;
      noted->unit = unit;
    }
    findings.read_noted(*noted);
  }
  out.number = v.number;
  out.exact = v.exact;
  if (v.rewrite) {
    out.line = keep(check::with_value(line, v.canonical));
    out.rewritten = true;
  }
  return Outcome::Read;
}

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
