// The catalogue walk's out-of-line pieces; see walk.h.
#include "walk/walk.h"

#include <bit>
#include <cstring>

namespace setxfer::walk {

using cat::Fmt;
using cat::Line;

void open(std::string_view file, SettingsView& v) {
  if (file.size() <= kFormByteOffset) {
    v.error = "not a settings file: " + std::to_string(file.size()) + (file.size() == 1 ? " byte" : " bytes") +
              ", shorter than its " +
              std::to_string(kHeaderSize) + "-byte header";
    return;
  }
  const char form_byte = file[kFormByteOffset];
  if (form_byte != 'E' && form_byte != 'A') {
    v.error = "unknown record form: byte 13 holds ";
    const auto b = static_cast<unsigned char>(form_byte);
    if (b >= 0x20 && b < 0x7F) {
      v.error += '\'';
      v.error += form_byte;
      v.error += "'";
    } else {
      v.error += "the code " + std::to_string(b);
    }
    v.error += ", not 'E' or 'A'";
    return;
  }
  const Form form = form_byte == 'E' ? Form::E : Form::A;
  if (file.size() < min_export_size(form)) {
    v.error = "incomplete settings file: " + std::to_string(file.size()) + " bytes, a file of form " + form_byte +
              " records needs at least " + std::to_string(min_export_size(form)) + " (header and 71 records)";
    return;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  const size_t rs = record_size(form);
  static_assert(sizeof(RecordImage) == kRecordCount * kRecordSizeE, "records of the image follow each other");
  if (rs == kRecordSizeE) {
    std::memcpy(v.records.data(), bytes + kHeaderSize, kRecordCount * rs);  // the image's layout
  } else {
    for (size_t r = 0; r < kRecordCount; ++r) std::memcpy(v.records[r].data(), bytes + kHeaderSize + r * rs, rs);
  }
  // A header text as the file stores it: up to its first zero byte.
  auto stored_text = [&](HeaderText t) {
    const TextField& f = kTextFields[static_cast<size_t>(t)];
    const char* at = file.data() + f.offset;
    return std::string_view(at, strnlen(at, f.width));
  };
  v.ext = stored_text(HeaderText::ExtIoFlag);
  v.date = stored_text(HeaderText::Date);
  v.form_byte = form_byte;
  v.source = Source{bytes, &v.records, form == Form::E, cat::ext_sys_of(v.ext),
                    bytes[kCtRatingOffset] != 0, static_cast<int8_t>(bytes[kVtConfigOffset])};
}

namespace {

// The initiating-function list of the five mask words from `off`.
void append_init_func(std::string& out, const Record& r, int off) {
  std::array<uint16_t, 5> words;
  uint16_t any = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    words[i] = get16(r.data() + off + 2 * i);
    any = static_cast<uint16_t>(any | words[i]);
  }
  // A gate that no function initiates (most of them) is None without the
  // list's walk over every name.
  if (any == 0) {
    out += "None";
    return;
  }
  cat::append_element_list(out, words);
}

}  // namespace

int append_long_value(std::string& out, const Source& s, const Line& l, int record) {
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
    default:
      return 0;  // short values are put together in place
  }
}

int long_form(const Source& s, const Line& l, int record) {
  if (l.fmt != Fmt::InitFunc) return 0;
  // 1 where the list names an element (as append_init_func writes one), 0 for None.
  const Record& r = (*s.records)[static_cast<size_t>(record)];
  for (size_t b = 0; b < cat::kElementList.size(); ++b) {
    if (((get16(r.data() + l.f.off + 2 * (b / 16)) >> (b % 16)) & 1U) && !cat::kElementList[b].empty()) return 1;
  }
  return 0;
}

namespace {

// Whether `v` is `text` as append_text_mode writes it (each line feed as CR LF).
bool text_mode_is(std::string_view text, std::string_view v) {
  for (;;) {
    const size_t lf = text.find('\n');
    if (lf == std::string_view::npos) return v == text;
    if (v.size() < lf + 2 || v.compare(0, lf, text.substr(0, lf)) != 0 || v[lf] != '\r' || v[lf + 1] != '\n') {
      return false;
    }
    text.remove_prefix(lf + 1);
    v.remove_prefix(lf + 2);
  }
}

// Whether `v` is the initiating-function list of the five mask words from
// `off` as append_init_func writes it: "None", or a double quote, " NAME"
// for each element of the list whose bit is set, separated by commas, and a
// closing double quote.
bool init_func_is(const Record& r, int off, std::string_view v) {
  size_t at = 0;  // the place in v after the last name compared
  for (size_t i = 0; i < 5; ++i) {
    for (unsigned bits = get16(r.data() + off + 2 * i); bits != 0; bits &= bits - 1) {
      const size_t b = 16 * i + static_cast<size_t>(std::countr_zero(bits));
      if (b >= cat::kElementList.size() || cat::kElementList[b].empty()) continue;
      const std::string_view name = cat::kElementList[b];
      // '"' before the first name, ',' before every other; then a blank.
      if (v.size() < at + 2 + name.size() || v[at] != (at == 0 ? '"' : ',') || v[at + 1] != ' ' ||
          v.compare(at + 2, name.size(), name) != 0) {
        return false;
      }
      at += 2 + name.size();
    }
  }
  if (at == 0) return v == "None";
  return v.size() == at + 1 && v[at] == '"';
}

}  // namespace

bool long_value_is(const Source& s, const Line& l, int record, std::string_view value) {
  switch (l.fmt) {
    case Fmt::Text: {
      const char* p = reinterpret_cast<const char*>(s.header + l.f.off);
      return text_mode_is(std::string_view(p, strnlen(p, l.width)), value);
    }
    case Fmt::Raw:
      return text_mode_is(std::string_view(reinterpret_cast<const char*>(s.header + l.f.off), kCommentSize), value);
    case Fmt::InitFunc:
      return init_func_is((*s.records)[static_cast<size_t>(record)], l.f.off, value);
    default:
      return false;
  }
}

void append_value(std::string& out, const Source& s, const WrittenLine& w) {
  if (!w.short_format) {
    out += w.long_value;
    return;
  }
  char buf[kShortValueRoom];
  append_chars(out, buf, put_short_value(buf, s, w.l, w.record, w.form));
}

void append_number(std::string& out, const WrittenLine& w) { append_setting_number(out, w.number10(), w.l.num3); }

void append_name(std::string& out, const WrittenLine& w) {
  out += w.name();
  char number[1 + kMaxIntChars];
  append_chars(out, number, put_element_number(number, w));
}

}  // namespace setxfer::walk
