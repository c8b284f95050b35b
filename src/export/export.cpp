// Export engine; see export.h.
//
// Walks the catalogue over the file (export/walk.h) and puts each line
// together with plain stores in one output buffer.
#include "export/export.h"

#include <cstring>

#include "catalogue/catalogue.h"
#include "catalogue/identity.h"
#include "codecs/numfmt.h"
#include "export/walk.h"
#include "formats/settings_file.h"
#include "formats/text_layout.h"

namespace setxfer {
namespace {

using walk::put_bytes;
using walk::WrittenLine;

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

// Writes one line.
[[gnu::always_inline]] inline void write_line(TextOut& out, const Pools& pools, const walk::Source& s,
                                              const WrittenLine& w) {
  constexpr size_t kPunctuation = 18 + 1;  // ,' '=' (blank) ',' ',' ',' ' CR LF, and a fourth byte for put3
  const cat::Group& g = w.g;
  const cat::Line& l = w.l;
  const Text& name = w.name();
  const Text& range = walk::range_of(s, w);
  char* p = out.room(kMaxSettingNumberChars + kMaxIntChars + kPunctuation + g.key.size() + name.size() +
                     range.size() + w.value_room + l.unit().size());
  p = put_setting_number(p, w.number10(), l.num3);
  p = put(p, ",'");
  p = pools.put(p, g.key);
  p = put3(p, "'='");
  p = pools.put(p, name);
  if (w.numbered()) {
    *p++ = ' ';
    p = put_int(p, w.element_number());
  }
  p = put3(p, "','");
  p = pools.put(p, range);
  p = put3(p, "','");
  p = walk::put_value(p, s, w);
  p = put3(p, "','");
  p = pools.put(p, l.unit());
  p = put3(p, "'\r\n");
  out.wrote(p);
}

// Opens a settings file for the walk, or gives `res` the reason it is not
// exported.
template <class Result>
bool opened(std::string_view file, walk::SettingsView& v, Result& res) {
  walk::open(file, v);
  if (v.error.empty()) return true;
  res.error = std::move(v.error);
  res.error_kind = ErrorKind::NotSettingsFile;
  return false;
}

// Where a written line's value is stored.
SettingPlace place_of(const walk::SettingsView& v, const WrittenLine& w) {
  const cat::Line& l = w.l;
  SettingPlace p;
  p.header = l.f.header;
  p.record = walk::record_of(w.g, l.f, w.k);
  p.offset = l.f.off;
  p.width = walk::stored_width(l);
  // A form A record ends at byte 52: a line read beyond it shows zero and no
  // byte of the file carries its value.
  if (!p.header && v.form_byte == 'A' && p.offset + p.width > static_cast<int>(kRecordSizeA)) p.width = 0;
  return p;
}

}  // namespace

ExportResult export_settings(std::string_view file) {
  ExportResult res;
  walk::SettingsView v;
  if (!opened(file, v, res)) return res;
  TextOut out(res.text);
  append_opening_block(res.text, v.date, v.ext, v.form_byte);  // before anything is put in `out`
  const Pools pools;
  std::string long_value;
  walk::each_line(v.source, long_value, [&](const WrittenLine& w) { write_line(out, pools, v.source, w); });
  out.flush();
  res.ok = true;
  return res;
}

SettingsListing list_settings(std::string_view file) {
  SettingsListing res;
  walk::SettingsView v;
  if (!opened(file, v, res)) return res;
  res.form = v.form_byte;
  res.extioflag = std::string(v.ext);
  res.rows.reserve(900);
  std::string long_value;
  walk::each_line(v.source, long_value, [&](const WrittenLine& w) {
    const cat::Line& l = w.l;
    SettingRow r;
    r.id = cat::settings()[cat::setting_index(w.group, w.k, w.row)].id;
    walk::append_number(r.number, w);
    r.key = std::string(w.g.key);
    walk::append_name(r.name, w);
    r.range = std::string(walk::range_of(v.source, w));
    walk::append_value(r.value, v.source, w);
    r.unit = std::string(l.unit());
    r.place = place_of(v, w);
    r.bookkeeping = l.bookkeeping;
    res.rows.push_back(std::move(r));
  });
  res.ok = true;
  return res;
}

std::vector<bool> carried_bytes(std::string_view file) {
  walk::SettingsView v;
  walk::open(file, v);
  if (!v.error.empty()) return {};
  const size_t rs = record_size(v.form_byte == 'E' ? Form::E : Form::A);
  std::vector<bool> carried(file.size(), false);
  std::string long_value;
  walk::each_line(v.source, long_value, [&](const WrittenLine& w) {
    const SettingPlace p = place_of(v, w);
    const size_t from = p.header ? static_cast<size_t>(p.offset)
                                 : kHeaderSize + static_cast<size_t>(p.record) * rs + static_cast<size_t>(p.offset);
    for (size_t i = from; i < from + static_cast<size_t>(p.width) && i < carried.size(); ++i) carried[i] = true;
  });
  return carried;
}

}  // namespace setxfer
