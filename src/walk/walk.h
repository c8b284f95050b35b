// The catalogue walked over a settings file: which setting lines the file
// writes, for which element, in which form, with which setting number,
// range, name and value.
//
// The exporter's writer, the listing of settings, the read-back of the
// import checks and the comparison all read a file through this one walk, so
// that a line is written, listed, checked and compared by the same rules.
// Everything a line needs is inline: the writer puts each line together
// straight from it, and the walk costs it nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "codecs/lists.h"
#include "codecs/numfmt.h"
#include "codecs/values.h"
#include "formats/settings_file.h"
#include "formats/text_layout.h"

namespace setxfer::walk {

// A settings file as the catalogue reads it. Records are copied into a
// zero-filled image of the form E layout, so that a form A file reads 0
// beyond its 52 bytes.
struct Source {
  const uint8_t* header;
  const RecordImage* records;
  bool form_e;
  bool ext_sys;
  bool ct5;
  int vt;
};

// A settings file checked for export, and the view the catalogue reads it
// through.
struct SettingsView {
  std::string error;  // what is wrong with a file that is not exported
  RecordImage records{};
  Source source{};
  std::string_view date;
  std::string_view ext;
  char form_byte = 0;
};

// Fills v from a settings file (which must outlive it), or sets v.error:
// only complete files of form 'E' or 'A' are walked.
void open(std::string_view file, SettingsView& v);

// The record a row reads for element k of its group (-1 for the header).
[[gnu::always_inline]] inline int record_of(const cat::Group& g, const cat::Field& f, int k) {
  if (f.header) return -1;
  return f.record >= 0 ? f.record : g.first_record + k;
}

// The bytes of field f for the element whose record is `record`.
[[gnu::always_inline]] inline const uint8_t* bytes_of(const Source& s, const cat::Field& f, int record) {
  if (f.header) return s.header + f.off;
  const int r = f.record >= 0 ? f.record : record;
  return (*s.records)[static_cast<size_t>(r)].data() + f.off;
}

[[gnu::always_inline]] inline int64_t read_field(const Source& s, const cat::Field& f, int record) {
  return load_field(bytes_of(s, f, record), f.width, f.sgn);
}

// How many bytes from the row's field its value is made of: 0 for a fixed
// text.
constexpr int stored_width(const cat::Line& l) {
  switch (l.fmt) {
    case cat::Fmt::Literal:
      return 0;
    case cat::Fmt::Raw:
      return static_cast<int>(kCommentSize);
    case cat::Fmt::Text:
      return l.width;
    case cat::Fmt::InitFunc:
      return 10;  // five mask words
    default:
      return l.f.width;
  }
}

// Whether row l is written for element k (of the group whose record is
// `record`), before its value is looked at.
inline bool written(const Source& s, const cat::Line& l, int record, int k) {
  if (l.cond == cat::Cond::CurveOk) {
    const int64_t c = read_field(s, l.f2, record);
    return c >= 1 && c <= 11;
  }
  return cat::condition_holds(l.cond, cat::FileConditions{s.form_e, s.ext_sys, s.vt}, k);
}

// The formats whose value is short: at most kShortValueRoom characters (a
// number, a form or curve text of at most 255, a list), put together in
// place. The others (header texts, COMMENT, initiating-function lists) are
// appended to a string first.
constexpr size_t kShortValueRoom = 256;
constexpr uint32_t kLongFormats = 1U << static_cast<unsigned>(cat::Fmt::Text) |
                                  1U << static_cast<unsigned>(cat::Fmt::Raw) |
                                  1U << static_cast<unsigned>(cat::Fmt::InitFunc);
constexpr bool short_value(cat::Fmt f) { return ((kLongFormats >> static_cast<unsigned>(f)) & 1U) == 0; }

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

inline char* put_text(char* p, std::string_view t) { return put_bytes(p, t.data(), t.size()); }

// The form the value of row l, of a short format, takes: the index of its
// text (0 for the row's own name and number), or -1 when the row writes no
// line.
[[gnu::always_inline]] inline int short_form(const Source& s, const cat::Line& l, int record, int k) {
  using cat::Test;
  switch (l.fmt) {
    case cat::Fmt::Choice: {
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
    case cat::Fmt::Curve:
      return curve_name(static_cast<int>(read_field(s, l.f, record))).empty() ? -1 : 0;
    default:
      return 0;
  }
}

// The list text of row l, of list format F, at p.
template <cat::Fmt F>
[[gnu::always_inline]] inline char* put_list_value(char* p, const Source& s, const cat::Line& l, int record) {
  constexpr ListKind kKind = *cat::list_kind_of(F);
  return put_list(p, kKind, static_cast<uint16_t>(read_field(s, l.f, record)));
}

// Writes the value of row l, of a short format, in the form short_form()
// gave, at p (room for kShortValueRoom) and returns its end.
[[gnu::always_inline]] inline char* put_short_value(char* p, const Source& s, const cat::Line& l, int record,
                                                    int form) {
  using cat::Fmt;
  switch (l.fmt) {
    case Fmt::Num:
      return put_int(p, read_field(s, l.f, record));
    case Fmt::WideByte:
      return put_int(p, static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(read_field(s, l.f, record)))));
    case Fmt::Scaled:  // sign, 20 digits, point, at most 127 decimals
      return put_scaled(p, read_field(s, l.f, record), l.scale, l.decimals);
    case Fmt::Literal:
      return put_text(p, l.forms()[0]);
    case Fmt::Choice:
      if (l.test == cat::Test::Profile) {
        const int64_t v = read_field(s, l.f, record);
        return v == 0 ? put_text(p, l.forms()[0]) : put_int(p, v);
      }
      return put_text(p, l.forms()[static_cast<size_t>(form)]);
    case Fmt::Enable:
      return put_text(p, (read_field(s, l.f, record) & 0x80) ? "Enabled" : "Disabled");
    case Fmt::Inputs: return put_list_value<Fmt::Inputs>(p, s, l, record);
    case Fmt::Outputs: return put_list_value<Fmt::Outputs>(p, s, l, record);
    case Fmt::ExtInputs: return put_list_value<Fmt::ExtInputs>(p, s, l, record);
    case Fmt::ExtOutputs: return put_list_value<Fmt::ExtOutputs>(p, s, l, record);
    case Fmt::Initiate: return put_list_value<Fmt::Initiate>(p, s, l, record);
    case Fmt::InputCond: return put_list_value<Fmt::InputCond>(p, s, l, record);
    case Fmt::Curve:
      return put_text(p, curve_name(static_cast<int>(read_field(s, l.f, record))));
    case Fmt::Text:
    case Fmt::Raw:
    case Fmt::InitFunc:
      break;  // not short values
  }
  return p;
}

// Appends the value of row l, of a long format, and returns the index of the
// form taken (0 for the row's own name and number).
int append_long_value(std::string& out, const Source& s, const cat::Line& l, int record);
// The index of that form alone, without the value.
int long_form(const Source& s, const cat::Line& l, int record);

// Whether the value of row l, of a long format, is exactly `value`: what
// append_long_value would append, compared without writing it out.
bool long_value_is(const Source& s, const cat::Line& l, int record, std::string_view value);

// One line that a settings file writes: its group (in export order), element
// and row, and the form its value takes: the index of its value's text (0 for
// the row's own name and number).
struct WrittenLine {
  size_t group;
  const cat::Group& g;
  int k;
  size_t row;
  const cat::Line& l;
  int record;         // the element's record (-1 in the header group)
  int32_t element10;  // the element's setting number base, in tenths
  bool short_format;  // short_value(l.fmt)
  int form;
  const std::string& long_value;  // the value of a long format
  size_t value_room;              // at most this many characters of value

  bool other() const { return form != 0; }
  // The name piece: the other forms' own, where the row has one.
  const Text& name() const { return other() && !l.alt_name().empty() ? l.alt_name() : l.name(); }
  // Whether the element number follows the name.
  bool numbered() const { return cat::takes_element_number(g, l); }
  int element_number() const { return cat::element_number(g, k); }
  // The setting number in tenths.
  int32_t number10() const {
    return element10 + (other() && l.alt_num10 >= 0 ? l.alt_num10 : l.num10) + (l.num_plus_elem ? 10 * (k + 1) : 0);
  }
};

// What follows a line's name piece: a blank and the element number, where
// the line is numbered. p needs room for 1 + kMaxIntChars characters.
[[gnu::always_inline]] inline char* put_element_number(char* p, const WrittenLine& w) {
  if (!w.numbered()) return p;
  *p++ = ' ';
  return put_int(p, w.element_number());
}

// The line of row l (row `row` of group g, the group-th in export order) for
// element k, handed to `sink`; false when there is none (the row is not
// written for this file or element, or its value has no text). `record` and
// `element10` are the element's (see WrittenLine). A long value is written to
// `long_value` first (the string is replaced); a short one is put together
// by the sink, with put_value().
// `values` false: a long value is not written (the line's place and form
// are all the sink looks at; its long_value is empty).
template <typename Sink>
[[gnu::always_inline]] inline bool line_of(const Source& s, size_t group, const cat::Group& g, size_t row,
                                           const cat::Line& l, int k, int record, int32_t element10,
                                           std::string& long_value, Sink&& sink, bool values = true) {
  if (l.cond != cat::Cond::Always && !written(s, l, record, k)) return false;
  const bool short_format = short_value(l.fmt);
  size_t value_room = kShortValueRoom;
  int form;
  if (short_format) {
    form = short_form(s, l, record, k);
  } else if (!values) {
    long_value.clear();
    form = long_form(s, l, record);
    value_room = 0;
  } else {
    long_value.clear();
    form = append_long_value(long_value, s, l, record);
    value_room = long_value.size();
  }
  if (form < 0) return false;
  sink(WrittenLine{group, g, k, row, l, record, element10, short_format, form, long_value, value_room});
  return true;
}

// The line row `row` of group g (the group-th in export order) writes for
// element k, handed to `sink`; false when there is none.
template <typename Sink>
[[gnu::always_inline]] inline bool row_line(const Source& s, size_t group, const cat::Group& g, size_t row, int k,
                                            std::string& long_value, Sink&& sink) {
  return line_of(s, group, g, row, g.lines[row], k, g.first_record + k, g.base10 + g.step10 * k, long_value, sink);
}

// Every line a settings file writes, in the text's order, each handed to
// `sink` (long values are kept in `long_value` meanwhile; with `values`
// false they are not written, see line_of).
template <typename Sink>
[[gnu::always_inline]] inline void each_line(const Source& s, std::string& long_value, Sink&& sink, bool values = true) {
  const std::span<const cat::Group> groups = cat::export_groups();
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    const cat::Group& g = groups[gi];
    // The group's rows and numbers as locals: the sink's stores may alias them.
    const cat::Line* const begin = g.lines.data();
    const cat::Line* const end = begin + g.lines.size();
    for (int k = 0; k < g.count; ++k) {
      const int record = g.first_record + k;
      const int32_t element10 = g.base10 + g.step10 * k;
      for (const cat::Line* l = begin; l != end; ++l) {
        line_of(s, gi, g, static_cast<size_t>(l - begin), *l, k, record, element10, long_value, sink, values);
      }
    }
  }
}

// Which of its three range texts row l writes for the element whose record
// is `record`.
[[gnu::always_inline]] inline size_t range_index(const Source& s, const cat::Line& l, int record) {
  if (l.by_curve) {
    const int64_t c = read_field(s, l.f2, record);
    return c <= 4 ? 0 : c <= 8 ? 1 : 2;
  }
  return !s.ct5 && !l.ranges()[1].empty() ? 1 : 0;
}

// The range text row l writes for the element whose record is `record`.
[[gnu::always_inline]] inline const Text& range_at(const Source& s, const cat::Line& l, int record) {
  return l.ranges()[range_index(s, l, record)];
}

// The range text of a written line.
[[gnu::always_inline]] inline const Text& range_of(const Source& s, const WrittenLine& w) {
  return range_at(s, w.l, w.record);
}

// Writes the value of a written line at p (room for w.value_room()) and
// returns its end.
[[gnu::always_inline]] inline char* put_value(char* p, const Source& s, const WrittenLine& w) {
  if (w.short_format) return put_short_value(p, s, w.l, w.record, w.form);
  return put_bytes(p, w.long_value.data(), w.long_value.size());
}

// Appends the value, the setting number and the full name of a written line.
void append_value(std::string& out, const Source& s, const WrittenLine& w);
void append_number(std::string& out, const WrittenLine& w);
void append_name(std::string& out, const WrittenLine& w);

// Whether row l, when written for element k, writes the text that is
// exactly `exact` (see ReadBack::match), compared with the stored value
// without writing it out. False is no answer: the text is then written and
// compared.
[[gnu::always_inline]] inline bool writes_exactly(const Source& s, const cat::Line& l, int record, int k,
                                                  int64_t exact) {
  using cat::Fmt;
  switch (l.fmt) {
    case Fmt::Num:
    case Fmt::Scaled:
    case Fmt::Curve:
      return read_field(s, l.f, record) == exact;
    case Fmt::WideByte:
      return static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(read_field(s, l.f, record)))) == exact;
    case Fmt::Choice:
      return l.test != cat::Test::Profile && short_form(s, l, record, k) == exact;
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
      return put_list(buf, *cat::list_kind_of(l.fmt), static_cast<uint16_t>(w & ~bits)) == buf + 4 &&
             buf[0] == 'N';  // "None"
    }
    default:
      return false;
  }
}

// Whether row l is written for element k (whose record is `record`) and
// writes exactly `exact` there (see writes_exactly).
[[gnu::always_inline]] inline bool holds_exactly(const Source& s, const cat::Line& l, int record, int k,
                                                 int64_t exact) {
  return (l.cond == cat::Cond::Always || written(s, l, record, k)) && writes_exactly(s, l, record, k, exact);
}

}  // namespace setxfer::walk
