// Export engine; see export.h.
//
// Walks the catalogue groups once per element and writes each row's line
// into one output buffer. Records are copied into a zero-filled image of the
// form E layout, so that a form A file reads 0 beyond its 52 bytes.
#include "export/export.h"
#include "export/read_back.h"

#include <cstring>

#include "catalogue/catalogue.h"
#include "codecs/lists.h"
#include "codecs/numfmt.h"
#include "codecs/values.h"
#include "formats/settings_file.h"
#include "formats/text_layout.h"

namespace setxfer {
namespace {

using cat::Cond;
using cat::Field;
using cat::Fmt;
using cat::Group;
using cat::Line;
using cat::Test;

struct Source {
  const uint8_t* header;
  const RecordImage* records;
  bool form_e;
  bool ext_sys;
  bool ct5;
  int vt;
};

[[gnu::always_inline]] inline int64_t read_field(const Source& s, const Field& f, int record) {
  const uint8_t* p;
  if (f.header) {
    p = s.header + f.off;
  } else {
    const int r = f.record >= 0 ? f.record : record;
    p = (*s.records)[static_cast<size_t>(r)].data() + f.off;
  }
  return load_field(p, f.width, f.sgn);
}

bool written(const Source& s, const Line& l, int record, int k) {
  switch (l.cond) {
    case Cond::Always:
      return true;
    case Cond::FormE:
      return s.form_e;
    case Cond::ExtSys:
      return s.ext_sys;
    case Cond::VtPos:
      return s.vt > 0;
    case Cond::VtNonPos:
      return s.vt <= 0;
    case Cond::CurveOk: {
      const int64_t c = read_field(s, l.f2, record);
      return c >= 1 && c <= 11;
    }
    case Cond::First:
      return k == 0;
    case Cond::Later:
      return k > 0;
  }
  return true;
}

// The initiating-function list of the five mask words from `off`.
void append_init_func(std::string& out, const Record& r, int off) {
  std::array<uint16_t, 5> words;
  for (size_t i = 0; i < words.size(); ++i) words[i] = get16(r.data() + off + 2 * i);
  cat::append_element_list(out, words);
}

// The formats whose value is short: at most kShortValueRoom characters (a
// number, a form or curve text of at most 255, a list). The others (header
// texts, COMMENT, initiating-function lists) are appended to a string.
constexpr size_t kShortValueRoom = 256;
constexpr uint32_t kLongFormats =
    1U << static_cast<unsigned>(Fmt::Text) | 1U << static_cast<unsigned>(Fmt::Raw) | 1U << static_cast<unsigned>(Fmt::InitFunc);
constexpr bool short_value(Fmt f) { return ((kLongFormats >> static_cast<unsigned>(f)) & 1U) == 0; }

// n bytes from s at p, for W <= n <= 2W: the first W and the last W bytes,
// which overlap.
template <size_t W>
void copy_ends(char* p, const char* s, size_t n) {
  char a[W];
  char b[W];
  std::memcpy(a, s, W);
  std::memcpy(b, s + n - W, W);
  std::memcpy(p, a, W);
  std::memcpy(p + n - W, b, W);
}

// n bytes from s at p; returns the end. Short texts (most of a line's) are
// copied with a pair of overlapping loads and stores instead of a call.
inline char* put_bytes(char* p, const char* s, size_t n) {
  if (n <= 16) {
    if (n >= 8) {
      copy_ends<8>(p, s, n);
    } else if (n >= 4) {
      copy_ends<4>(p, s, n);
    } else if (n > 0) {
      p[0] = s[0];
      p[n / 2] = s[n / 2];
      p[n - 1] = s[n - 1];
    }
  } else if (n <= 32) {
    copy_ends<16>(p, s, n);
  } else {
    std::memcpy(p, s, n);
  }
  return p + n;
}



// The form the value of row l, of a short format, takes: the index of its
// text (0 for the row's own name and number), or -1 when the row writes no
// line.
[[gnu::always_inline]] inline int short_form(const Source& s, const Line& l, int record, int k) {
  switch (l.fmt) {
    case Fmt::Choice: {
      const int64_t v = read_field(s, l.f, record);
      switch (l.test) {
        case Test::NonZero:
          return v != 0 ? 0 : 1;
        case Test::Bit:
          return ((v >> (l.bit + (l.bit_per_elem ? k : 0))) & 1) ? 0 : 1;
        case Test::Code21:
          return v == 2 ? 0 : v == 1 ? 1 : 2;
        case Test::Eq1:
          return v == 1 ? 0 : 1;
        case Test::Code123:
          return v < 1 || v > 3 ? -1 : static_cast<int>(v - 1);
        case Test::Code210:
          return v < 0 || v > 2 ? -1 : static_cast<int>(2 - v);
        case Test::Profile:
          return 0;
        case Test::EitherNonZero:
          return (v != 0 || read_field(s, l.f2, record) != 0) ? 0 : 1;
      }
      return 0;
    }
    case Fmt::Curve:
      return curve_name(static_cast<int>(read_field(s, l.f, record))).empty() ? -1 : 0;
    default:
      return 0;
  }
}

char* put_text(char* p, std::string_view t) { return put_bytes(p, t.data(), t.size()); }

// Writes the value of row l, of a short format, in the form short_form()
// gave, at p (room for kShortValueRoom) and returns its end.
[[gnu::always_inline]] inline char* put_short_value(char* p, const Source& s, const Line& l, int record, int form) {
  switch (l.fmt) {
    case Fmt::Num:
      return put_int(p, read_field(s, l.f, record));
    case Fmt::WideByte:
      return put_int(p, static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(read_field(s, l.f, record)))));
    case Fmt::Scaled:  // sign, 20 digits, point, at most 127 decimals
      return put_scaled(p, read_field(s, l.f, record), l.scale, l.decimals);
    case Fmt::Literal:
      return put_text(p, l.forms[0]);
    case Fmt::Choice:
      if (l.test == Test::Profile) {
        const int64_t v = read_field(s, l.f, record);
        return v == 0 ? put_text(p, l.forms[0]) : put_int(p, v);
      }
      return put_text(p, l.forms[static_cast<size_t>(form)]);
    case Fmt::Enable:
      return put_text(p, (read_field(s, l.f, record) & 0x80) ? "Enabled" : "Disabled");
    case Fmt::Inputs:
      return put_list(p, ListKind::Inputs, static_cast<uint16_t>(read_field(s, l.f, record)));
    case Fmt::Outputs:
      return put_list(p, ListKind::Outputs, static_cast<uint16_t>(read_field(s, l.f, record)));
    case Fmt::ExtInputs:
      return put_list(p, ListKind::ExtInputs, static_cast<uint16_t>(read_field(s, l.f, record)));
    case Fmt::ExtOutputs:
      return put_list(p, ListKind::ExtOutputs, static_cast<uint16_t>(read_field(s, l.f, record)));
    case Fmt::Initiate:
      return put_list(p, ListKind::Initiate, static_cast<uint16_t>(read_field(s, l.f, record)));
    case Fmt::InputCond:
      return put_list(p, ListKind::InputCond, static_cast<uint16_t>(read_field(s, l.f, record)));
    case Fmt::Curve:
      return put_text(p, curve_name(static_cast<int>(read_field(s, l.f, record))));
    case Fmt::Text:
    case Fmt::Raw:
    case Fmt::InitFunc:
      break;  // not short values
  }
  return p;
}

// Appends the value of row l and returns the index of the form taken (0 for
// the row's own name and number), or -1 when the row writes no line.
int append_value(std::string& out, const Source& s, const Line& l, int record, int k) {
  switch (l.fmt) {
    case Fmt::Text: {
      const char* p = reinterpret_cast<const char*>(s.header + l.f.off);
      append_text_mode(out, std::string_view(p, strnlen(p, l.width)));
      return 0;
    }
    case Fmt::Raw:
      append_text_mode(out, std::string_view(reinterpret_cast<const char*>(s.header + l.f.off), kCommentSize));
      return 0;
    case Fmt::InitFunc: {
      const size_t before = out.size();
      append_init_func(out, (*s.records)[static_cast<size_t>(record)], l.f.off);
      return out.compare(before, std::string::npos, "None") == 0 ? 0 : 1;
    }
    default: {
      const int form = short_form(s, l, record, k);
      if (form < 0) return -1;
      char buf[kShortValueRoom];
      append_chars(out, buf, put_short_value(buf, s, l, record, form));
      return form;
    }
  }
}

const Text& range_text(const Source& s, const Line& l, int record) {
  if (l.by_curve) {
    const int64_t c = read_field(s, l.f2, record);
    return l.ranges[c <= 4 ? 0 : c <= 8 ? 1 : 2];
  }
  if (!s.ct5 && !l.ranges[1].empty()) return l.ranges[1];
  return l.ranges[0];
}

std::string_view range_of(const Source& s, const Line& l, int record) { return range_text(s, l, record); }

// The setting number (in tenths) of row l for element k, in its own form or
// (other) another.
int32_t setting_number(const Group& g, const Line& l, int k, bool other) {
  int32_t num = g.base10 + g.step10 * k + (other && l.alt_num10 >= 0 ? l.alt_num10 : l.num10);
  if (l.num_plus_elem) num += 10 * (k + 1);
  return num;
}

// One written line: its row, element, setting number and value; the rest of
// the line comes from the row.
struct Emitted {
  const Group& g;
  const Line& l;
  int k;
  size_t row;
  int32_t num10;
  bool other;  // the value took a form other than the row's own
  std::string_view range;
  std::string_view value;
};

// Walks the lines of one group in output order and hands each to `sink`.
template <typename Sink>
void walk_group(const Source& s, const Group& g, std::string& value, Sink&& sink) {
  for (int k = 0; k < g.count; ++k) {
    const int record = g.first_record + k;
    for (size_t row = 0; row < g.lines.size(); ++row) {
      const Line& l = g.lines[row];
      if (!written(s, l, record, k)) continue;
      value.clear();
      const int form = append_value(value, s, l, record, k);
      if (form < 0) continue;
      const bool other = form != 0;
      sink(Emitted{g, l, k, row, setting_number(g, l, k, other), other, range_of(s, l, record), value});
    }
  }
}

std::string_view name_of(const Emitted& e) { return e.other && !e.l.alt_name.empty() ? e.l.alt_name : e.l.name; }

void append_name(std::string& out, const Emitted& e) {
  out += name_of(e);
  if (e.g.numbered && e.l.suffix) {
    out += ' ';
    append_int(out, e.g.first_number + e.k);
  }
}

template <size_t N>
char* put(char* p, const char (&s)[N]) {
  std::memcpy(p, s, N - 1);
  return p + N - 1;
}

// Three characters stored as four (one store); the fourth, a zero, is
// overwritten by what follows or lies in the room beyond the line.
char* put3(char* p, const char (&s)[4]) {
  std::memcpy(p, s, 4);
  return p + 3;
}

// The catalogue's character arrays, looked up once for a text.
class Pools {
 public:
  Pools() {
    for (size_t i = 0; i < kCount; ++i) base_[i] = *kPoolText[i];
  }
  char* put(char* p, const Text& t) const {
    return put_bytes(p, base_[static_cast<size_t>(t.pool)] + t.off, t.len);
  }

 private:
  static constexpr size_t kCount = static_cast<size_t>(PoolId::Count);
  const char* base_[kCount];
};

// The text being written. Lines are put together with plain stores in a
// buffer of a few pages that is appended to the text whenever the next line
// might not fit; the text's memory is reserved once and touched only as far
// as the text goes.
class TextOut {
 public:
  explicit TextOut(std::string& text) : text_(text) { text_.reserve(text_.size() + kReserved); }
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;

  // Room for a line of at most n characters.
  char* room(size_t n) {
    if (n > sizeof buf_ - used_) {
      flush();
      if (n > sizeof buf_) {
        long_line_.resize(n);
        in_long_line_ = true;
        return long_line_.data();
      }
    }
    return buf_ + used_;
  }
  // The line from the room last made to `end` is written.
  void wrote(char* end) {
    if (in_long_line_) {
      append_chars(text_, long_line_.data(), end);
      in_long_line_ = false;
      return;
    }
    used_ = static_cast<size_t>(end - buf_);
  }
  // Everything written is in the text.
  void flush() {
    text_.append(buf_, used_);
    used_ = 0;
  }

 private:
  // Room for a form E text with long header texts and long lists.
  static constexpr size_t kReserved = 64 * 1024;
  std::string& text_;
  // Small enough to be appended with vector copies.
  char buf_[4096];
  size_t used_ = 0;
  std::string long_line_;  // for a line longer than buf_
  bool in_long_line_ = false;
};

// Writes every line of group g.
void write_group(TextOut& out, const Pools& pools, const Source& s, const Group& g, std::string& long_value) {
  constexpr size_t kPunctuation = 18 + 1;  // ,' '=' (blank) ',' ',' ',' ' CR LF, and a fourth byte for put3
  for (int k = 0; k < g.count; ++k) {
    const int record = g.first_record + k;
    const int32_t element_number = g.base10 + g.step10 * k;  // setting_number() for this element
    const int32_t element_plus = 10 * (k + 1);
    for (const Line& l : g.lines) {
      if (l.cond != Cond::Always && !written(s, l, record, k)) continue;
      const bool short_format = short_value(l.fmt);
      int form = 0;
      size_t value_room = kShortValueRoom;
      if (short_format) {
        form = short_form(s, l, record, k);
        if (form < 0) continue;
      } else {
        long_value.clear();
        form = append_value(long_value, s, l, record, k);
        if (form < 0) continue;
        value_room = long_value.size();
      }
      const bool other = form != 0;
      const Text& name = other && !l.alt_name.empty() ? l.alt_name : l.name;
      const Text& range = range_text(s, l, record);
      char* p = out.room(kMaxSettingNumberChars + kMaxIntChars + kPunctuation + g.key.size() + name.size() +
                         range.size() + value_room + l.unit.size());
      const int32_t number = element_number + (other && l.alt_num10 >= 0 ? l.alt_num10 : l.num10) +
                             (l.num_plus_elem ? element_plus : 0);
      p = put_setting_number(p, number, l.num3);
      p = put(p, ",'");
      p = pools.put(p, g.key);
      p = put3(p, "'='");
      p = pools.put(p, name);
      if (g.numbered && l.suffix) {
        *p++ = ' ';
        p = put_int(p, g.first_number + k);
      }
      p = put3(p, "','");
      p = pools.put(p, range);
      p = put3(p, "','");
      p = short_format ? put_short_value(p, s, l, record, form) : put_bytes(p, long_value.data(), long_value.size());
      p = put3(p, "','");
      p = pools.put(p, l.unit);
      p = put3(p, "'\r\n");
      out.wrote(p);
    }
  }
}

// The checks of a settings file and the view the catalogue reads it through.
struct Prepared {
  std::string error;
  RecordImage records{};
  Source source{};
  std::string_view date;
  std::string_view ext;
  char form_byte = 0;
};

// Fills p from the file, or sets p.error.
void prepare(std::string_view file, Prepared& p) {
  if (file.size() <= kFormByteOffset) {
    p.error = "not a settings file: " + std::to_string(file.size()) + " bytes, shorter than its " +
              std::to_string(kHeaderSize) + "-byte header";
    return;
  }
  const char form_byte = file[kFormByteOffset];
  if (form_byte != 'E' && form_byte != 'A') {
    p.error = "unknown record form: byte 13 holds ";
    const auto b = static_cast<unsigned char>(form_byte);
    if (b >= 0x20 && b < 0x7F) {
      p.error += '\'';
      p.error += form_byte;
      p.error += "'";
    } else {
      p.error += "the code " + std::to_string(b);
    }
    p.error += ", not 'E' or 'A'";
    return;
  }
  const Form form = form_byte == 'E' ? Form::E : Form::A;
  if (file.size() < min_export_size(form)) {
    p.error = "incomplete settings file: " + std::to_string(file.size()) + " bytes, a file of form " + form_byte +
              " records needs at least " + std::to_string(min_export_size(form)) + " (header and 71 records)";
    return;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  const size_t rs = record_size(form);
  for (size_t r = 0; r < kRecordCount; ++r) std::memcpy(p.records[r].data(), bytes + kHeaderSize + r * rs, rs);
  // A header text as the file stores it: up to its first zero byte.
  auto stored_text = [&](HeaderText t) {
    const TextField& f = kTextFields[static_cast<size_t>(t)];
    const char* at = file.data() + f.offset;
    return std::string_view(at, strnlen(at, f.width));
  };
  p.ext = stored_text(HeaderText::ExtIoFlag);
  p.date = stored_text(HeaderText::Date);
  p.form_byte = form_byte;
  p.source = Source{bytes, &p.records, form == Form::E, p.ext.size() >= 4 && p.ext[3] == '1',
                    bytes[kCtRatingOffset] != 0, static_cast<int8_t>(bytes[kVtConfigOffset])};
}

}  // namespace

ExportResult export_settings(std::string_view file) {
  ExportResult res;
  Prepared p;
  prepare(file, p);
  if (!p.error.empty()) {
    res.error = std::move(p.error);
    return res;
  }
  TextOut out(res.text);
  append_opening_block(res.text, p.date, p.ext, p.form_byte);  // before anything is put in `out`
  const Pools pools;
  std::string long_value;
  for (const Group& g : cat::export_groups()) write_group(out, pools, p.source, g, long_value);
  out.flush();
  res.ok = true;
  return res;
}

struct ReadBack::File {
  Prepared p;
};

ReadBack::ReadBack(std::string_view settings_file) : file_(std::make_unique<File>()) {
  prepare(settings_file, file_->p);
}
ReadBack::~ReadBack() = default;

bool ReadBack::ok() const { return file_->p.error.empty(); }

namespace {

// Whether row l writes for element k the text that is exactly `exact` (see
// ReadBack::match), compared with the stored value without writing it out.
// False is no answer: the text is then written and compared.
bool writes_exactly(const Source& s, const Line& l, int record, int k, int64_t exact) {
  switch (l.fmt) {
    case Fmt::Num:
    case Fmt::Scaled:
    case Fmt::Curve:
      return read_field(s, l.f, record) == exact;
    case Fmt::WideByte:
      return static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(read_field(s, l.f, record)))) == exact;
    case Fmt::Choice:
      return l.test != Test::Profile && short_form(s, l, record, k) == exact;
    case Fmt::Enable:
      return ((read_field(s, l.f, record) & 0x80) ? 0 : 1) == exact;
    case Fmt::Inputs:
    case Fmt::Outputs:
    case Fmt::ExtInputs:
    case Fmt::ExtOutputs:
    case Fmt::Initiate:
    case Fmt::InputCond: {
      // The word's other bits must be ones the list writes no item for.
      const auto w = static_cast<uint16_t>(read_field(s, l.f, record));
      const auto bits = static_cast<uint16_t>(exact);
      if ((w & bits) != bits) return false;
      if (w == bits) return true;
      char buf[kListRoom];
      const ListKind kind = l.fmt == Fmt::Inputs      ? ListKind::Inputs
                            : l.fmt == Fmt::Outputs   ? ListKind::Outputs
                            : l.fmt == Fmt::ExtInputs ? ListKind::ExtInputs
                            : l.fmt == Fmt::ExtOutputs ? ListKind::ExtOutputs
                            : l.fmt == Fmt::Initiate  ? ListKind::Initiate
                                                      : ListKind::InputCond;
      return put_list(buf, kind, static_cast<uint16_t>(w & ~bits)) == buf + 4 && buf[0] == 'N';  // "None"
    }
    default:
      return false;
  }
}

}  // namespace

ReadBack::Match ReadBack::match(const Group& g, size_t row, int k, std::string_view value, std::string& out,
                                std::optional<int64_t> exact) const {
  const Line& l = g.lines[row];
  const int record = g.first_record + k;
  const Source& s = file_->p.source;
  if (l.cond != Cond::Always && !written(s, l, record, k)) return Match::NoLine;
  if (exact && writes_exactly(s, l, record, k, *exact)) return Match::Same;
  if (short_value(l.fmt)) {
    const int form = short_form(s, l, record, k);
    if (form < 0) return Match::NoLine;
    char buf[kShortValueRoom];
    const char* end = put_short_value(buf, s, l, record, form);
    const size_t n = static_cast<size_t>(end - buf);
    if (n == value.size() && std::memcmp(buf, value.data(), n) == 0) return Match::Same;
    out.assign(buf, n);
    return Match::Other;
  }
  if (append_value(out, s, l, record, k) < 0) return Match::NoLine;
  return out == value ? Match::Same : Match::Other;
}

SettingsListing list_settings(std::string_view file) {
  SettingsListing res;
  Prepared p;
  prepare(file, p);
  if (!p.error.empty()) {
    res.error = std::move(p.error);
    return res;
  }
  res.form = p.form_byte;
  res.extioflag = std::string(p.ext);
  res.rows.reserve(900);
  std::string value;
  for (const Group& g : cat::export_groups()) {
    walk_group(p.source, g, value, [&](const Emitted& e) {
      SettingRow r;
      append_setting_number(r.number, e.num10, e.l.num3);
      r.key = std::string(e.g.key);
      append_name(r.name, e);
      r.range = std::string(e.range);
      r.value = std::string(e.value);
      r.unit = std::string(e.l.unit);
      r.place.header = e.l.f.header;
      r.place.record = e.l.f.header ? -1 : (e.l.f.record >= 0 ? e.l.f.record : e.g.first_record + e.k);
      r.place.offset = e.l.f.off;
      r.place.width = e.l.fmt == Fmt::Literal ? 0  // nothing stored
                      : e.l.fmt == Fmt::Raw ? static_cast<int>(kCommentSize)
                      : e.l.fmt == Fmt::Text ? e.l.width
                      : e.l.fmt == Fmt::InitFunc ? 10
                                                 : e.l.f.width;
      // A form A record ends at byte 52: a line read beyond it shows zero
      // and no byte of the file carries its value.
      if (!r.place.header && p.form_byte == 'A' && r.place.offset + r.place.width > static_cast<int>(kRecordSizeA))
        r.place.width = 0;
      r.bookkeeping = e.l.bookkeeping;
      res.rows.push_back(std::move(r));
    });
  }
  res.ok = true;
  return res;
}

namespace {

// Whether the bytes a row's value is made from are the same in both files.
bool same_source(const Source& a, const Source& b, const Line& l, int record) {
  auto bytes_of = [&](const Source& s, const Field& f) -> const uint8_t* {
    if (f.header) return s.header + f.off;
    return (*s.records)[static_cast<size_t>(f.record >= 0 ? f.record : record)].data() + f.off;
  };
  auto same = [&](const Field& f, size_t width) { return std::memcmp(bytes_of(a, f), bytes_of(b, f), width) == 0; };
  switch (l.fmt) {
    case Fmt::Literal:
      return true;
    case Fmt::Text:
      return same(l.f, l.width);
    case Fmt::Raw:
      return same(l.f, kCommentSize);
    case Fmt::InitFunc:
      return same(l.f, 10);
    default:
      return same(l.f, l.f.width) && (l.test != Test::EitherNonZero || l.fmt != Fmt::Choice || same(l.f2, l.f2.width));
  }
}

// Values compare as a person reads them: the COMMENT up to its first zero byte.
std::string_view compared(std::string_view v) { return v.substr(0, v.find('\0')); }

SettingLine line_of(const Emitted& e, size_t group, size_t row, std::string& number, std::string& name) {
  number.clear();
  append_setting_number(number, e.num10, e.l.num3);
  name.clear();
  append_name(name, e);
  return SettingLine{group, e.k, row, number, e.g.key, name, e.range, e.value, e.l.unit};
}

}  // namespace

SettingsComparison compare_setting_lines(std::string_view a, std::string_view b,
                                         const std::function<void(const SettingLine*, const SettingLine*)>& differs) {
  SettingsComparison res;
  Prepared pa;
  Prepared pb;
  prepare(a, pa);
  if (!pa.error.empty()) {
    res.error = std::move(pa.error);
    res.error_side = 1;
    return res;
  }
  prepare(b, pb);
  if (!pb.error.empty()) {
    res.error = std::move(pb.error);
    res.error_side = 2;
    return res;
  }
  const Source& sa = pa.source;
  const Source& sb = pb.source;
  std::string va;
  std::string vb;
  std::string num_a;
  std::string num_b;
  std::string name_a;
  std::string name_b;
  const auto groups = cat::export_groups();
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    const Group& g = groups[gi];
    for (int k = 0; k < g.count; ++k) {
      const int record = g.first_record + k;
      for (size_t row = 0; row < g.lines.size(); ++row) {
        // A setting is one row, or the two 25S phase rows of which each
        // file writes one.
        size_t last = row;
        if (g.lines[row].alternative > 0) last = row + 1;
        const size_t first = row;
        row = last;
        const Line& l0 = g.lines[first];
        if (l0.bookkeeping) continue;  // not settings
        auto written_row = [&](const Source& s) -> const Line* {
          for (size_t r = first; r <= last; ++r) {
            if (written(s, g.lines[r], record, k)) return &g.lines[r];
          }
          return nullptr;
        };
        const Line* la = written_row(sa);
        const Line* lb = written_row(sb);
        if (la == nullptr && lb == nullptr) continue;
        // Same row from the same bytes: the same value, without writing it
        // (rows that may write no line at all still need a look at one side).
        if (la == lb && same_source(sa, sb, *la, record)) {
          va.clear();
          if (append_value(va, sa, *la, record, k) >= 0) ++res.settings;
          continue;
        }
        va.clear();
        vb.clear();
        const int fa = la ? append_value(va, sa, *la, record, k) : -1;
        const int fb = lb ? append_value(vb, sb, *lb, record, k) : -1;
        if (fa < 0 && fb < 0) continue;
        ++res.settings;
        if (fa >= 0 && fb >= 0 && compared(va) == compared(vb)) continue;
        auto emitted = [&](const Source& s, const Line* l, int form, const std::string& v) {
          return Emitted{g, *l, k, first, setting_number(g, *l, k, form != 0), form != 0, range_of(s, *l, record), v};
        };
        SettingLine line_a{};
        SettingLine line_b{};
        if (fa >= 0) line_a = line_of(emitted(sa, la, fa, va), gi, first, num_a, name_a);
        if (fb >= 0) line_b = line_of(emitted(sb, lb, fb, vb), gi, first, num_b, name_b);
        differs(fa >= 0 ? &line_a : nullptr, fb >= 0 ? &line_b : nullptr);
      }
    }
  }
  res.ok = true;
  return res;
}

}  // namespace setxfer
