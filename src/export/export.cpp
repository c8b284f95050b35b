// Export engine; see export.h.
//
// Walks the catalogue groups once per element and writes each row's line
// into one output buffer. Records are copied into a zero-filled image of the
// form E layout, so that a form A file reads 0 beyond its 52 bytes.
#include "export/export.h"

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

int64_t read_field(const Source& s, const Field& f, int record) {
  const uint8_t* p;
  if (f.header) {
    p = s.header + f.off;
  } else {
    const int r = f.record >= 0 ? f.record : record;
    p = (*s.records)[static_cast<size_t>(r)].data() + f.off;
  }
  switch (f.width) {
    case 1:
      return f.sgn ? static_cast<int8_t>(p[0]) : p[0];
    case 4:
      return f.sgn ? static_cast<int32_t>(get32(p)) : static_cast<int64_t>(get32(p));
    default:
      return f.sgn ? static_cast<int16_t>(get16(p)) : get16(p);
  }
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
  const size_t mark = out.size();
  out += '"';
  bool any = false;
  for (size_t b = 0; b < cat::kElementList.size(); ++b) {
    const uint16_t w = get16(r.data() + off + 2 * (b / 16));
    if (((w >> (b % 16)) & 1U) && !cat::kElementList[b].empty()) {
      out += ' ';
      out += cat::kElementList[b];
      out += ',';
      any = true;
    }
  }
  if (!any) {
    out.resize(mark);
    out += "None";
    return;
  }
  out.back() = '"';
}

// Appends the value of row l and returns the index of the form taken (0 for
// the row's own name and number), or -1 when the row writes no line.
int append_value(std::string& out, const Source& s, const Line& l, int record, int k) {
  switch (l.fmt) {
    case Fmt::Num:
      append_int(out, read_field(s, l.f, record));
      return 0;
    case Fmt::WideByte:
      append_int(out, static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(read_field(s, l.f, record)))));
      return 0;
    case Fmt::Scaled:
      append_scaled(out, read_field(s, l.f, record), l.scale, l.decimals);
      return 0;
    case Fmt::Text: {
      const char* p = reinterpret_cast<const char*>(s.header + l.f.off);
      append_text_mode(out, std::string_view(p, strnlen(p, l.width)));
      return 0;
    }
    case Fmt::Raw:
      append_text_mode(out, std::string_view(reinterpret_cast<const char*>(s.header + l.f.off), kCommentSize));
      return 0;
    case Fmt::Literal:
      out += l.forms[0];
      return 0;
    case Fmt::Choice: {
      const int64_t v = read_field(s, l.f, record);
      int form = 0;
      switch (l.test) {
        case Test::NonZero:
          form = v != 0 ? 0 : 1;
          break;
        case Test::Bit:
          form = ((v >> (l.bit + (l.bit_per_elem ? k : 0))) & 1) ? 0 : 1;
          break;
        case Test::Code21:
          form = v == 2 ? 0 : v == 1 ? 1 : 2;
          break;
        case Test::Eq1:
          form = v == 1 ? 0 : 1;
          break;
        case Test::Code123:
          if (v < 1 || v > 3) return -1;
          form = static_cast<int>(v - 1);
          break;
        case Test::Code210:
          if (v < 0 || v > 2) return -1;
          form = static_cast<int>(2 - v);
          break;
        case Test::Profile:
          if (v == 0) {
            out += l.forms[0];
          } else {
            append_int(out, v);
          }
          return 0;
        case Test::EitherNonZero:
          form = (v != 0 || read_field(s, l.f2, record) != 0) ? 0 : 1;
          break;
      }
      out += l.forms[static_cast<size_t>(form)];
      return form;
    }
    case Fmt::Enable:
      out += (read_field(s, l.f, record) & 0x80) ? "Enabled" : "Disabled";
      return 0;
    case Fmt::Inputs:
      append_inputs(out, static_cast<uint16_t>(read_field(s, l.f, record)));
      return 0;
    case Fmt::Outputs:
      append_outputs(out, static_cast<uint16_t>(read_field(s, l.f, record)));
      return 0;
    case Fmt::ExtInputs:
      append_ext_inputs(out, static_cast<uint16_t>(read_field(s, l.f, record)));
      return 0;
    case Fmt::ExtOutputs:
      append_ext_outputs(out, static_cast<uint16_t>(read_field(s, l.f, record)));
      return 0;
    case Fmt::Initiate:
      append_initiate_inputs(out, static_cast<uint16_t>(read_field(s, l.f, record)));
      return 0;
    case Fmt::InputCond:
      append_input_condition(out, static_cast<uint16_t>(read_field(s, l.f, record)));
      return 0;
    case Fmt::Curve: {
      const std::string_view name = curve_name(static_cast<int>(read_field(s, l.f, record)));
      if (name.empty()) return -1;
      out += name;
      return 0;
    }
    case Fmt::InitFunc: {
      const size_t before = out.size();
      append_init_func(out, (*s.records)[static_cast<size_t>(record)], l.f.off);
      return out.compare(before, std::string::npos, "None") == 0 ? 0 : 1;
    }
  }
  return 0;
}

std::string_view range_of(const Source& s, const Line& l, int record) {
  if (l.by_curve) {
    const int64_t c = read_field(s, l.f2, record);
    return l.ranges[c <= 4 ? 0 : c <= 8 ? 1 : 2];
  }
  if (!s.ct5 && !l.ranges[1].empty()) return l.ranges[1];
  return l.ranges[0];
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
      int32_t num = g.base10 + g.step10 * k + (other && l.alt_num10 >= 0 ? l.alt_num10 : l.num10);
      if (l.num_plus_elem) num += 10 * (k + 1);
      sink(Emitted{g, l, k, row, num, other, range_of(s, l, record), value});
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

// The text being written. A line is put together with plain stores in a
// scratch buffer and appended whole; the text's memory is reserved once and
// touched only as far as the text goes.
class TextOut {
 public:
  explicit TextOut(std::string& text) : text_(text) { text_.reserve(text_.size() + kReserved); }
  // Room for a line of at most n characters.
  char* room(size_t n) {
    if (n <= sizeof line_) return line_;
    long_line_.resize(n);
    return long_line_.data();
  }
  // The line from `begin` (the room last made) to `end` is written.
  void wrote(const char* begin, const char* end) { text_.append(begin, static_cast<size_t>(end - begin)); }

 private:
  // Room for a form E text with long header texts and long lists.
  static constexpr size_t kReserved = 64 * 1024;
  std::string& text_;
  char line_[1024];
  std::string long_line_;  // for a line longer than line_
};

char* put(char* p, std::string_view s) {
  std::memcpy(p, s.data(), s.size());
  return p + s.size();
}

template <size_t N>
char* put(char* p, const char (&s)[N]) {
  std::memcpy(p, s, N - 1);
  return p + N - 1;
}

void write_line(TextOut& out, const Emitted& e) {
  const std::string_view name = name_of(e);
  constexpr size_t kPunctuation = 18;  // ,' '=' (blank) ',' ',' ',' ' CR LF
  char* const begin = out.room(kMaxSettingNumberChars + kMaxIntChars + kPunctuation + e.g.key.size() +
                               name.size() + e.range.size() + e.value.size() + e.l.unit.size());
  char* p = put_setting_number(begin, e.num10, e.l.num3);
  p = put(p, ",'");
  p = put(p, e.g.key);
  p = put(p, "'='");
  p = put(p, name);
  if (e.g.numbered && e.l.suffix) {
    *p++ = ' ';
    p = put_int(p, e.g.first_number + e.k);
  }
  p = put(p, "','");
  p = put(p, e.range);
  p = put(p, "','");
  p = put(p, e.value);
  p = put(p, "','");
  p = put(p, e.l.unit);
  p = put(p, "'\r\n");
  out.wrote(begin, p);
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
  const char* ext_p = file.data() + 195;
  p.ext = std::string_view(ext_p, strnlen(ext_p, 4));
  const char* date_p = file.data() + 16;
  p.date = std::string_view(date_p, strnlen(date_p, 19));
  p.form_byte = form_byte;
  p.source = Source{bytes, &p.records, form == Form::E, p.ext.size() >= 4 && p.ext[3] == '1', bytes[516] != 0,
                    static_cast<int8_t>(bytes[518])};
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
  append_opening_block(res.text, p.date, p.ext, p.form_byte);
  TextOut out(res.text);
  std::string value;
  for (const Group& g : cat::export_groups()) {
    walk_group(p.source, g, value, [&](const Emitted& e) { write_line(out, e); });
  }
  res.ok = true;
  return res;
}

bool for_each_setting_line(std::string_view file, const std::function<void(const SettingLine&)>& sink,
                           std::string* error) {
  Prepared p;
  prepare(file, p);
  if (!p.error.empty()) {
    if (error) *error = std::move(p.error);
    return false;
  }
  std::string value;
  std::string number;
  std::string name;
  const auto groups = cat::export_groups();
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    walk_group(p.source, groups[gi], value, [&](const Emitted& e) {
      number.clear();
      append_setting_number(number, e.num10, e.l.num3);
      name.clear();
      append_name(name, e);
      // The two 25S phase lines are one setting written in one of two forms.
      size_t row = e.row;
      if (e.l.cond == Cond::VtNonPos && row > 0 && e.g.lines[row - 1].cond == Cond::VtPos) --row;
      sink(SettingLine{gi, e.k, row, e.l.f.header && e.l.imp == cat::Imp::Skip, number, e.g.key, name, e.range,
                       e.value, e.l.unit});
    });
  }
  return true;
}

}  // namespace setxfer
