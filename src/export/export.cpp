// Export engine; see export.h.
//
// Walks the catalogue over the file (walk/walk.h) and puts each line
// together with plain stores in one output buffer.
#include "export/export.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "catalogue/catalogue.h"
#include "catalogue/identity.h"
#include "codecs/numfmt.h"
#include "walk/walk.h"
#include "formats/settings_file.h"
#include "formats/text_layout.h"

namespace setxfer {
namespace {

using walk::WrittenLine;

// The constant pieces of every catalogue row's line, put together when the
// program is compiled, so that a line is written as its setting number, three
// pieces, its element number and its value:
//
//   NUMBER  ,'KEY'='NAME  [ K]  ','RANGE','  VALUE  ','UNIT'CR LF
//
// The pieces are made from the catalogue's own tables (the .def files),
// row by row in export order, as the compiled rows are; a row is found by its
// identity.
struct Piece {
  uint16_t off = 0;
  uint16_t len = 0;
};
struct alignas(32) RowPieces {
  std::array<Piece, 2> head;  // with the row's own name, with the other forms' name
  std::array<Piece, 3> mid;   // range_of's choices: see mid_of()
  Piece tail;
  uint16_t room;  // room for the line but its value: the longest pieces, numbers and slack
};

// Every piece is copied with 32-byte moves up to 32 characters; the array
// holds that much after its last piece.
constexpr size_t kPieceSlack = 32;

// The rows' texts as the tables give them, in export order (cat::Id order).
struct RowTexts {
  std::string_view key;
  cat::LineDef line;
};

namespace tables {
using namespace cat;  // the .def files are written inside the catalogue's namespace
constexpr std::array<RowTexts, kRowCount> kRows = [] {
  std::array<RowTexts, kRowCount> rows{};
  size_t row = 0;
  std::string_view key;
#define GROUP(k, ...) key = k;
#define LINE(id, ...) rows[row++] = RowTexts{key, (__VA_ARGS__)};
#define END_GROUP
#include "catalogue/tables.inc"
#undef GROUP
#undef LINE
#undef END_GROUP
  return rows;
}();
}  // namespace tables

// Calls piece(i, j, parts) for piece j (0, 1: heads, 2-4: mids, 5: tail) of
// row i with its parts, or with none where the piece is another's.
template <class F>
constexpr void each_piece(F&& piece) {
  for (size_t i = 0; i < cat::kRowCount; ++i) {
    const RowTexts& r = tables::kRows[i];
    const cat::LineDef& l = r.line;
    piece(i, 0, std::array<std::string_view, 4>{",'", r.key, "'='", l.name()});
    if (!l.alt_name().empty()) piece(i, 1, std::array<std::string_view, 4>{",'", r.key, "'='", l.alt_name()});
    for (size_t m = 0; m < 3; ++m) {
      // by_curve rows: one range per band; the others: [0] with a 5 A CT, [1] with a 1 A CT.
      const bool own = l.by_curve || m == 0 || (m == 1 && !l.ranges()[1].empty());
      if (own) piece(i, 2 + m, std::array<std::string_view, 4>{"','", l.ranges()[m], "','", ""});
    }
    piece(i, 5, std::array<std::string_view, 4>{"','", l.unit(), "'\r\n", ""});
  }
}

constexpr size_t pieces_size() {
  size_t n = 0;
  each_piece([&n](size_t, size_t, const std::array<std::string_view, 4>& parts) {
    for (std::string_view t : parts) n += t.size();
  });
  return n;
}

struct LinePieces {
  std::array<char, pieces_size() + kPieceSlack> chars{};
  std::array<RowPieces, cat::kRowCount> rows{};
};

constexpr LinePieces kLinePieces = [] {
  static_assert(pieces_size() <= 65535, "line pieces: offsets are 16 bits");
  LinePieces lp;
  size_t used = 0;
  each_piece([&](size_t i, size_t j, const std::array<std::string_view, 4>& parts) {
    Piece pc{static_cast<uint16_t>(used), 0};
    for (std::string_view t : parts) {
      for (char c : t) lp.chars[used++] = c;
    }
    pc.len = static_cast<uint16_t>(used - pc.off);
    RowPieces& r = lp.rows[i];
    if (j < 2) {
      r.head[j] = pc;
      if (j == 0) r.head[1] = pc;  // until the row's other name, if any
    } else if (j < 5) {
      r.mid[j - 2] = pc;
      if (j == 2) r.mid[1] = r.mid[2] = pc;  // until the row's other ranges, if any
    } else {
      r.tail = pc;
    }
  });
  for (RowPieces& r : lp.rows) {
    const auto longest = [](const auto& pieces) {
      uint16_t n = 0;
      for (const Piece& pc : pieces) n = pc.len > n ? pc.len : n;
      return n;
    };
    r.room = static_cast<uint16_t>(kMaxSettingNumberChars + longest(r.head) + 1 + kMaxIntChars + longest(r.mid) +
                                   r.tail.len + kPieceSlack);
  }
  return lp;
}();

// Piece pc at p; returns its end.
[[gnu::always_inline]] inline char* put_piece(char* p, Piece pc) {
  const char* s = kLinePieces.chars.data() + pc.off;
  std::memcpy(p, s, 16);
  std::memcpy(p + 16, s + 16, 16);
  if (pc.len > kPieceSlack) std::memcpy(p + kPieceSlack, s + kPieceSlack, pc.len - kPieceSlack);
  return p + pc.len;
}

// The piece of a written line's range, chosen as range_of() chooses; `by_ct`
// is the file's choice for the rows whose range follows the CT rating.
[[gnu::always_inline]] inline Piece mid_of(const walk::Source& s, const WrittenLine& w, const RowPieces& r,
                                           size_t by_ct) {
  const cat::Line& l = w.l;
  if (l.by_curve) {
    const int64_t c = walk::read_field(s, l.f2, w.record);
    return r.mid[c <= 4 ? 0 : c <= 8 ? 1 : 2];
  }
  return r.mid[by_ct];
}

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
[[gnu::always_inline]] inline void write_line(TextOut& out, const walk::Source& s, size_t by_ct,
                                              const WrittenLine& w) {
  const cat::Line& l = w.l;
  const RowPieces& r = kLinePieces.rows[static_cast<size_t>(l.id)];
  const Piece head = r.head[w.other() ? 1 : 0];
  const Piece mid = mid_of(s, w, r, by_ct);
  char* p = out.room(r.room + w.value_room);
  p = put_setting_number(p, w.number10(), l.num3);
  p = put_piece(p, head);
  p = walk::put_element_number(p, w);
  p = put_piece(p, mid);
  p = walk::put_value(p, s, w);
  p = put_piece(p, r.tail);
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

}  // namespace

ExportResult export_settings(std::string_view file) {
  ExportResult res;
  walk::SettingsView v;
  if (!opened(file, v, res)) return res;
  TextOut out(res.text);
  append_opening_block(res.text, v.date, v.ext, v.form_byte);  // before anything is put in `out`
  std::string long_value;
  const size_t by_ct = v.source.ct5 ? 0 : 1;
  walk::each_line(v.source, long_value, [&](const WrittenLine& w) { write_line(out, v.source, by_ct, w); });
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
    SettingRow& r = res.rows.emplace_back();
    r.id = cat::settings()[cat::setting_index(w.group, w.k, w.row)].id;
    walk::append_number(r.number, w);
    r.key = std::string(w.g.key);
    walk::append_name(r.name, w);
    r.range = std::string(walk::range_of(v.source, w));
    walk::append_value(r.value, v.source, w);
    r.unit = std::string(l.unit());
    r.place = place_of(v, w);
    r.bookkeeping = l.bookkeeping;
  });
  res.ok = true;
  return res;
}

std::vector<bool> carried_bytes(std::string_view file) {
  walk::SettingsView v;
  walk::open(file, v);
  if (!v.error.empty()) return {};
  const std::vector<uint8_t> mask = carried_mask(v, file.size());
  return std::vector<bool>(mask.begin(), mask.end());
}

std::vector<uint8_t> carried_mask(const walk::SettingsView& v, size_t size) {
  std::vector<uint8_t> carried(size, 0);
  mark_carried(v, carried.data(), size);
  return carried;
}

void mark_carried(const walk::SettingsView& v, uint8_t* marks, size_t size) {
  const LineMarks m(v, marks, size);
  std::string long_value;
  walk::each_line(v.source, long_value, [&](const WrittenLine& w) { m.mark(w); }, false);  // places only
}

}  // namespace setxfer
