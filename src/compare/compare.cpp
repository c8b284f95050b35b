// Setting comparison; see compare.h.
#include "compare/compare.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "catalogue/catalogue.h"
#include "catalogue/identity.h"
#include "export/export.h"
#include "walk/walk.h"
#include "formats/settings_file.h"
#include "formats/text_layout.h"

namespace setxfer {

std::string shown_value(std::string_view v) {
  const size_t nul = v.find('\0');
  if (nul != std::string_view::npos) v = v.substr(0, nul);
  if (std::none_of(v.begin(), v.end(), [](char c) { return control_byte(static_cast<unsigned char>(c)); })) {
    return std::string(v);
  }
  std::string out;
  for (char c : v) {
    const auto u = static_cast<unsigned char>(c);
    if (control_byte(u)) {
      append_byte_escape(out, u);
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

// A record key for a message: in double quotes, every byte that is not
// printable ASCII as \\xNN.
std::string shown_key(std::string_view key) {
  std::string out = "\"";
  for (char c : key) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) {
      out += c;
    } else {
      append_byte_escape(out, u);
    }
  }
  return out + "\"";
}

// Bytes of a file that a carried-bytes count looks at: as far as its form's
// trailer reaches.
size_t looked_at(std::string_view file, const walk::SettingsView& v) {
  return std::min(file.size(), file_size(v.form_byte == 'E' ? Form::E : Form::A));
}

// Eight bytes at a time, as the bytes of a 64-bit word: 1 in each byte of
// w that is not zero (0 in the others), and the sum of a word's bytes.
constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t nonzero_bytes(uint64_t w) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  return ((((w & kLow7) + kLow7) | w) >> 7) & kOnes;  // bit 7 of each byte: any bit of it
}
constexpr size_t sum_of_bytes(uint64_t w) {
  constexpr uint64_t kPairs = 0x00FF00FF00FF00FFULL;
  const uint64_t pairs = (w & kPairs) + ((w >> 8) & kPairs);  // four sums of at most 510
  return static_cast<size_t>((pairs * 0x0001000100010001ULL) >> 48);
}
// Words of bytes of 0 or 1 are added up byte by byte as they come, at most
// this many before the bytes' sums are taken.
constexpr size_t kWordsPerSum = 255;
inline uint64_t word_at(const void* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// Of n bytes of two files (a, b) and their carried marks (ca, cb: 1 where
// a line carries the byte, else 0), counts those that neither carries, and
// of them those that differ.
void count_span(const uint8_t* ca, const uint8_t* cb, const char* a, const char* b, size_t n, size_t& unlisted,
                size_t& differ) {
  size_t i = 0;
  while (n - i >= 8) {
    uint64_t free_sums = 0;
    uint64_t differ_sums = 0;
    for (size_t words = std::min((n - i) / 8, kWordsPerSum); words > 0; --words, i += 8) {
      const uint64_t free = ~(word_at(ca + i) | word_at(cb + i)) & kOnes;
      free_sums += free;
      differ_sums += free & nonzero_bytes(word_at(a + i) ^ word_at(b + i));
    }
    unlisted += sum_of_bytes(free_sums);
    differ += sum_of_bytes(differ_sums);
  }
  for (; i < n; ++i) {
    const bool free = (ca[i] | cb[i]) == 0;
    unlisted += free;
    differ += free & (a[i] != b[i]);
  }
}

// How many of n bytes are not zero in a and zero in b.
size_t count_stray(const char* a, const char* b, size_t n) {
  size_t stray = 0;
  size_t i = 0;
  while (n - i >= 8) {
    uint64_t sums = 0;
    for (size_t words = std::min((n - i) / 8, kWordsPerSum); words > 0; --words, i += 8) {
      sums += nonzero_bytes(word_at(a + i)) & ~nonzero_bytes(word_at(b + i));
    }
    stray += sum_of_bytes(sums);
  }
  for (; i < n; ++i) stray += a[i] != '\0' && b[i] == '\0';
  return stray;
}

// Counts the bytes of two exportable settings files that no setting line of
// either carries (ca, cb: 1 where a line carries the byte) and that differ,
// at the same place in the header, in each record (as far as both record
// forms reach) and in the trailer. The writer's copies of a setting
// (DEPARTMENT at 602) count as carried by it.
void count_unlisted(std::string_view a, std::string_view b, const std::vector<uint8_t>& ca,
                    const std::vector<uint8_t>& cb, DiffList& d) {
  size_t unlisted = 0;
  size_t differ = 0;
  const auto span = [&](size_t at_a, size_t at_b, size_t n) {
    count_span(ca.data() + at_a, cb.data() + at_b, a.data() + at_a, b.data() + at_b, n, unlisted, differ);
  };
  span(0, 0, kHeaderSize);
  const size_t rs_a = record_size(a[kFormByteOffset] == 'E' ? Form::E : Form::A);
  const size_t rs_b = record_size(b[kFormByteOffset] == 'E' ? Form::E : Form::A);
  for (size_t r = 0; r < kRecordCount; ++r) span(kHeaderSize + r * rs_a, kHeaderSize + r * rs_b, std::min(rs_a, rs_b));
  const size_t end_a = kHeaderSize + kRecordCount * rs_a;
  const size_t end_b = kHeaderSize + kRecordCount * rs_b;
  span(end_a, end_b, std::min({kTrailerSize, a.size() - end_a, b.size() - end_b}));
  d.unlisted_bytes = unlisted;
  d.unlisted_differ = differ;
}

// Whether the bytes a row's value is made from are the same in both files.
bool same_source(const walk::Source& a, const walk::Source& b, const cat::Line& l, int record) {
  auto same = [&](const cat::Field& f, size_t width) {
    const uint8_t* x = walk::bytes_of(a, f, record);
    const uint8_t* y = walk::bytes_of(b, f, record);
    switch (width) {  // the common widths without a call
      case 1:
        return x[0] == y[0];
      case 2:
        return std::memcmp(x, y, 2) == 0;
      case 4:
        return std::memcmp(x, y, 4) == 0;
      default:
        return std::memcmp(x, y, width) == 0;
    }
  };
  const int width = walk::stored_width(l);
  if (width == 0) return true;  // a fixed text
  if (!same(l.f, static_cast<size_t>(width))) return false;
  return l.fmt != cat::Fmt::Choice || l.test != cat::Test::EitherNonZero || same(l.f2, l.f2.width);
}

// Values compare as a person reads them: the COMMENT up to its first zero byte.
std::string_view compared(std::string_view v) { return v.substr(0, v.find('\0')); }

// One file's side of the comparison: its view, the line it writes for the
// setting at hand, and which of its bytes the lines written so far carry.
struct Side {
  walk::SettingsView v;
  std::string long_value;
  std::optional<walk::WrittenLine> line;
  std::vector<uint8_t> carried;
  std::optional<LineMarks> marks;  // into `carried`

  void start_marks(std::string_view file) {
    carried.assign(looked_at(file, v), 0);
    marks.emplace(v, carried.data(), carried.size());
  }
  [[gnu::always_inline]] void mark(const walk::WrittenLine& w) { marks->mark(w); }

  // The row of rows first..last that the file writes for element k, or -1.
  int written_row(const cat::Group& g, size_t first, size_t last, int k) const {
    for (size_t r = first; r <= last; ++r) {
      if (walk::written(v.source, g.lines[r], g.first_record + k, k)) return static_cast<int>(r);
    }
    return -1;
  }
  // Whether row `row` (-1: none) writes a line for element k; its bytes are
  // marked, and in `same` too (a file whose bytes for the row are these).
  bool writes(size_t group, const cat::Group& g, int row, int k, Side* same = nullptr) {
    if (row < 0) return false;
    return walk::row_line(v.source, group, g, static_cast<size_t>(row), k, long_value, [&](const walk::WrittenLine& w) {
      mark(w);
      if (same) same->mark(w);
    });
  }
  // Whether row `row` (-1: none) writes a line for element k; `line` then
  // holds it.
  bool take(size_t group, const cat::Group& g, int row, int k) {
    line.reset();
    if (row < 0) return false;
    return walk::row_line(v.source, group, g, static_cast<size_t>(row), k, long_value, [&](const walk::WrittenLine& w) {
      line.emplace(w);
      mark(w);
    });
  }
};

// Whether a text holds a control byte (see shown_value).
bool holds_control(std::string_view v) {
  return std::any_of(v.begin(), v.end(), [](char c) { return control_byte(static_cast<unsigned char>(c)); });
}

// Writes a line's value at the end of `text`; true when it may hold a
// control byte (a header text or the COMMENT).
[[gnu::always_inline]] inline bool put_value(TextBuffer& text, const walk::Source& s, const walk::WrittenLine& w) {
  if (w.short_format) {
    text.end_at(walk::put_short_value(text.room(walk::kShortValueRoom), s, w.l, w.record, w.form));
    return false;
  }
  text.end_at(walk::put_text(text.room(w.long_value.size()), w.long_value));
  return w.l.fmt != cat::Fmt::InitFunc;
}

}  // namespace

std::string_view DiffList::id(const DiffRow& r) const {
  return cat::settings()[cat::setting_index(r.group, r.element, r.row)].id.view();
}

void TextBuffer::grow(size_t least) {
  const size_t capacity = std::max(least, 2 * capacity_);
  std::unique_ptr<char[]> data(new char[capacity]);
  if (size_ != 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

DiffList diff_settings(std::string_view a, std::string_view b, bool ignore_texts) {
  DiffList d;
  Side sa;
  Side sb;
  walk::open(a, sa.v);
  if (!sa.v.error.empty()) {
    d.error = std::move(sa.v.error);
    d.error_side = 1;
    return d;
  }
  walk::open(b, sb.v);
  if (!sb.v.error.empty()) {
    d.error = std::move(sb.v.error);
    d.error_side = 2;
    return d;
  }
  sa.start_marks(a);
  sb.start_marks(b);
  const auto groups = cat::export_groups();
  size_t most = 0;
  for (const cat::Group& g : groups) most += static_cast<size_t>(g.count) * g.lines.size();
  d.rows.reserve(most);
  d.text.room(48 * 1024);
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    const cat::Group& g = groups[gi];
    for (int k = 0; k < g.count; ++k) {
      for (size_t row = 0; row < g.lines.size(); ++row) {
        // A setting is one row, or the two 25S phase rows of which each
        // file writes one.
        const size_t first = row;
        if (g.lines[row].alternative > 0) ++row;
        const size_t last = row;
        const int ra = sa.written_row(g, first, last, k);
        const int rb = sb.written_row(g, first, last, k);
        if (ra < 0 && rb < 0) continue;
        if (g.lines[first].bookkeeping || (ignore_texts && g.lines[first].identification)) {
          // Not compared, but their bytes are carried.
          sa.writes(gi, g, ra, k);
          sb.writes(gi, g, rb, k);
          continue;
        }
        // Same row from the same bytes: the same value, without writing it
        // (rows that may write no line at all still need a look at one side).
        if (ra == rb && same_source(sa.v.source, sb.v.source, g.lines[static_cast<size_t>(ra)], g.first_record + k)) {
          if (sa.writes(gi, g, ra, k, &sb)) ++d.settings;
          continue;
        }
        const bool in_a = sa.take(gi, g, ra, k);
        const bool in_b = sb.take(gi, g, rb, k);
        if (!in_a && !in_b) continue;
        ++d.settings;
        const size_t at_a = d.text.size();
        const bool long_a = in_a && put_value(d.text, sa.v.source, *sa.line);
        const size_t at_b = d.text.size();
        const bool long_b = in_b && put_value(d.text, sb.v.source, *sb.line);
        const size_t end = d.text.size();
        const std::string_view value_a = d.text.view(at_a, at_b - at_a);
        const std::string_view value_b = d.text.view(at_b, end - at_b);
        // Only a long value may hold a zero byte.
        if (in_a && in_b && (long_a || long_b ? compared(value_a) == compared(value_b) : value_a == value_b)) {
          d.text.cut(at_a);
          continue;
        }
        DiffRow& r = d.rows.emplace_back();
        const walk::WrittenLine& w = in_a ? *sa.line : *sb.line;
        r.group = static_cast<uint16_t>(gi);
        r.element = static_cast<uint16_t>(k);
        r.row = static_cast<uint16_t>(first);
        r.key = g.key;
        r.unit = w.l.unit();
        r.at = static_cast<uint32_t>(at_a);
        r.size[DiffRow::ValueA] = static_cast<uint16_t>(value_a.size());
        r.size[DiffRow::ValueB] = static_cast<uint16_t>(value_b.size());
        r.control = (long_a && holds_control(value_a)) || (long_b && holds_control(value_b));
        d.text.end_at(put_setting_number(d.text.room(kMaxSettingNumberChars), w.number10(), w.l.num3));
        r.size[DiffRow::Number] = static_cast<uint16_t>(d.text.size() - end);
        // The name, blanks at its ends left out.
        const std::string_view piece = trim_blanks(w.name().view());
        const size_t at_name = d.text.size();
        char* p = walk::put_text(d.text.room(piece.size() + 1 + kMaxIntChars), piece);
        if (!w.numbered() || (!piece.empty() && piece.size() == w.name().size())) {
          d.text.end_at(walk::put_element_number(p, w));
          r.size[DiffRow::Name] = static_cast<uint16_t>(d.text.size() - at_name);
        } else {
          // A numbered name piece with blanks at its end keeps them before
          // its number: the whole name is trimmed.
          d.text.cut(at_name);
          p = walk::put_text(d.text.room(w.name().size() + 1 + kMaxIntChars), w.name().view());
          d.text.end_at(walk::put_element_number(p, w));
          const std::string_view whole = d.text.view(at_name, d.text.size() - at_name);
          const std::string_view name = trim_blanks(whole);
          r.name_skip = static_cast<uint16_t>(name.data() - whole.data());
          r.size[DiffRow::Name] = static_cast<uint16_t>(name.size());
        }
        r.only_a = !in_b;
        r.only_b = !in_a;
      }
    }
  }
  d.ok = true;
  count_unlisted(a, b, sa.carried, sb.carried, d);
  return d;
}

Comparison compare_settings(std::string_view a, std::string_view b) { return compare_settings(a, b, {}); }

Comparison compare_settings(std::string_view a, std::string_view b, const CompareOptions& options) {
  DiffList d = diff_settings(a, b, options.ignore_texts);
  Comparison c;
  c.ok = d.ok;
  c.error = std::move(d.error);
  c.error_side = d.error_side;
  if (!c.ok) c.error_kind = ErrorKind::NotSettingsFile;
  c.settings = d.settings;
  c.unlisted_bytes = d.unlisted_bytes;
  c.unlisted_differ = d.unlisted_differ;
  c.diffs.reserve(d.rows.size());
  for (const DiffRow& r : d.rows) {
    SettingDiff& s = c.diffs.emplace_back();
    s.id = std::string(d.id(r));
    s.number = std::string(d.piece(r, DiffRow::Number));
    s.key = std::string(r.key.view());
    s.name = std::string(d.piece(r, DiffRow::Name));
    s.unit = std::string(r.unit.view());
    if (!r.only_b) {
      s.text_a = std::string(d.piece(r, DiffRow::ValueA));
      s.value_a = shown_value(s.text_a);
    }
    if (!r.only_a) {
      s.text_b = std::string(d.piece(r, DiffRow::ValueB));
      s.value_b = shown_value(s.text_b);
    }
    s.only_a = r.only_a;
    s.only_b = r.only_b;
  }
  return c;
}

namespace {

// The report's table cells: number, key, setting, the two values, unit.
using Cells = std::array<std::string_view, 6>;
constexpr std::string_view kNotCarried = "(not carried)";

// The widths of the report's columns: the widest cell of each.
using Widths = std::array<size_t, 6>;
void widen(Widths& width, const Cells& row) {
  for (size_t i = 0; i < width.size(); ++i) width[i] = std::max(width[i], row[i].size());
}

// The report of `rows` rows, each row's cells given by cells_of(i) (row 0
// the heading), in columns of the widths given, with its count lines:
// written in place, and handed to `out` a piece of whole lines at a time.
template <typename CellsOf, typename Out>
void report_of(size_t rows, const Widths& width, CellsOf&& cells_of, size_t settings, size_t unlisted_bytes,
               size_t unlisted_differ, Out&& out) {
  const size_t diffs = rows - 1;
  size_t line_room = 1;  // the line feed
  for (size_t w : width) line_room += w + 2;
  const std::string counts = std::to_string(diffs) + " of " + std::to_string(settings) + " settings differ.\n" +
                             std::to_string(unlisted_differ) + " of " + std::to_string(unlisted_bytes) +
                             " bytes that no setting carries differ.\n";
  // Room for a piece of some 16 KiB, and for at least one line.
  constexpr size_t kPiece = 16 * 1024;
  const size_t room = std::min(std::max(kPiece, line_room), diffs != 0 ? rows * line_room : 0) + counts.size();
  const std::unique_ptr<char[]> buffer(new char[room]);
  char* const begin = buffer.get();
  char* p = begin;
  if (diffs != 0) {
    // Each line blank first, every cell written at its column, the line
    // ending after its last cell that is not empty, without the blanks at
    // its end.
    std::array<size_t, 6> column{};
    for (size_t i = 1; i < column.size(); ++i) column[i] = column[i - 1] + width[i - 1] + 2;
    for (size_t r = 0; r < rows; ++r) {
      if (static_cast<size_t>(begin + room - p) < line_room + counts.size()) {
        out(std::string_view(begin, static_cast<size_t>(p - begin)));
        p = begin;
      }
      const Cells row = cells_of(r);
      char* const line = p;
      std::memset(line, ' ', line_room);
      size_t last = row.size() - 1;
      while (last > 0 && row[last].empty()) --last;
      for (size_t i = 0; i <= last; ++i) p = walk::put_text(line + column[i], row[i]);
      while (p > line && p[-1] == ' ') --p;
      *p++ = '\n';
    }
  }
  p = walk::put_text(p, counts);
  out(std::string_view(begin, static_cast<size_t>(p - begin)));
}

}  // namespace

void format_comparison(const DiffList& d, std::string_view name_a, std::string_view name_b,
                       const std::function<void(std::string_view)>& out) {
  // The few values shown otherwise than written (those of rows with a
  // control byte), in the rows' order.
  std::vector<std::string> shown;
  std::vector<uint32_t> shown_at;  // for each row with a control byte, where its two stand in `shown`
  for (const DiffRow& r : d.rows) {
    if (!r.control) continue;
    shown_at.push_back(static_cast<uint32_t>(shown.size()));
    shown.push_back(shown_value(d.piece(r, DiffRow::ValueA)));
    shown.push_back(shown_value(d.piece(r, DiffRow::ValueB)));
  }
  size_t next_shown = 0;  // of the rows with a control byte, the next one's place in shown_at
  const auto cells_of = [&](size_t i) {
    if (i == 0) {
      next_shown = 0;
      return Cells{"number", "key", "setting", name_a, name_b, "unit"};
    }
    const DiffRow& r = d.rows[i - 1];
    size_t at = r.at;
    const auto take = [&](DiffRow::Piece p) {
      const std::string_view v = d.text.view(at, r.size[p]);
      at += r.size[p];
      return v;
    };
    std::string_view a = take(DiffRow::ValueA);
    std::string_view b = take(DiffRow::ValueB);
    const std::string_view number = take(DiffRow::Number);
    at += r.name_skip;
    const std::string_view name = take(DiffRow::Name);
    if (r.control) {
      const size_t k = shown_at[next_shown++];
      a = shown[k];
      b = shown[k + 1];
    }
    return Cells{number, r.key.view(), name, r.only_b ? kNotCarried : a, r.only_a ? kNotCarried : b, r.unit.view()};
  };
  // The widths from the pieces' sizes.
  Widths width{};
  widen(width, cells_of(0));
  size_t k = 0;  // the next of `shown`
  for (const DiffRow& r : d.rows) {
    size_t a = r.size[DiffRow::ValueA];
    size_t b = r.size[DiffRow::ValueB];
    if (r.control) {
      a = shown[k++].size();
      b = shown[k++].size();
    }
    width[0] = std::max<size_t>(width[0], r.size[DiffRow::Number]);
    width[1] = std::max<size_t>(width[1], r.key.size());
    width[2] = std::max<size_t>(width[2], r.size[DiffRow::Name]);
    width[3] = std::max(width[3], r.only_b ? kNotCarried.size() : a);
    width[4] = std::max(width[4], r.only_a ? kNotCarried.size() : b);
    width[5] = std::max<size_t>(width[5], r.unit.size());
  }
  report_of(d.rows.size() + 1, width, cells_of, d.settings, d.unlisted_bytes, d.unlisted_differ, out);
}

std::string format_comparison(const Comparison& c, std::string_view name_a, std::string_view name_b) {
  const auto cells_of = [&](size_t i) {
    if (i == 0) return Cells{"number", "key", "setting", name_a, name_b, "unit"};
    const SettingDiff& d = c.diffs[i - 1];
    return Cells{d.number, d.key, d.name, d.only_b ? kNotCarried : std::string_view(d.value_a),
                 d.only_a ? kNotCarried : std::string_view(d.value_b), d.unit};
  };
  Widths width{};
  for (size_t i = 0; i <= c.diffs.size(); ++i) widen(width, cells_of(i));
  std::string report;
  report_of(c.diffs.size() + 1, width, cells_of, c.settings, c.unlisted_bytes, c.unlisted_differ,
            [&](std::string_view piece) { report += piece; });
  return report;
}

void add_finding(CheckReport& report, std::string kind, std::string message, bool refusal) {
  CheckFinding f;
  f.kind = std::move(kind);
  f.refusal = refusal;
  f.message = std::move(message);
  if (refusal) report.status = 2;
  if (report.status == 0) report.status = 1;
  report.findings.push_back(std::move(f));
}

std::string declined_message() {
  return "holds \"" + std::string(kDeclinedMark) + "\": file conversion is not supported for this file";
}

std::vector<std::string> messages_of(CheckReport report) {
  std::vector<std::string> out;
  out.reserve(report.findings.size());
  for (CheckFinding& f : report.findings) out.push_back(std::move(f.message));
  return out;
}

CheckReport check_settings(std::string_view file) {
  CheckReport report;
  // The conversion declines such a file, whatever else it holds.
  const bool declined = file.size() > kHeaderSize && file.find(kDeclinedMark, kHeaderSize) != std::string_view::npos;
  walk::SettingsView v;
  walk::open(file, v);
  if (!v.error.empty()) {
    add_finding(report, "refused_file", std::move(v.error), true);
    if (declined) add_finding(report, "declined", declined_message(), true);
    return report;
  }
  const Form form = v.form_byte == 'E' ? Form::E : Form::A;
  const size_t rs = record_size(form);
  const auto byte = [&](size_t at) { return static_cast<uint8_t>(file[at]); };
  for (size_t r = 0; r < kRecordCount; ++r) {
    const size_t at = kHeaderSize + r * rs;
    const RecordId& id = kRecordIds[r];
    std::string key;
    for (size_t i = 0; i < 4 && byte(at + i) != 0; ++i) key += file[at + i];
    bool same_key = key == id.key;
    for (size_t i = key.size(); i < 4; ++i) same_key = same_key && byte(at + i) == 0;
    const unsigned instance = byte(at + 4) | (byte(at + 5) << 8);
    if (!same_key || instance != id.instance) {
      add_finding(report, "record",
                  "record " + std::to_string(r) + " holds key " + shown_key(key) + " and instance " +
                      std::to_string(instance) + ", the record table says \"" + std::string(id.key) + "\" and " +
                      std::to_string(id.instance),
                  false);
    }
  }
  if (!checksum_matches(file)) add_finding(report, "checksum", "checksum does not match: the file may be damaged", false);

  // Bytes no setting line carries, against the file the conversion writes
  // from this one: where that file holds zero, this one should too. There,
  // that file holds only what the writer puts of its own (the line ends of
  // the header texts, the header tail that EXTIOFLAG chooses, the record
  // keys, the trailer), so it is written from an image that holds no
  // setting but the EXTIOFLAG text.
  {
    HeaderImage bare;
    bare.texts[static_cast<size_t>(HeaderText::ExtIoFlag)] = std::string(v.ext);
    std::string back = write_settings_file(bare, kBlankRecords, form);
    // Where a line carries the byte, the file may hold anything: marked
    // non-zero in `back` too, so that only the bytes the writer leaves zero
    // and no line carries are counted.
    const size_t end = std::min(file.size(), back.size());
    mark_carried(v, reinterpret_cast<uint8_t*>(back.data()), end);
    const size_t stray = count_stray(file.data(), back.data(), end);
    if (stray != 0) {
      add_finding(report, "uncarried_bytes",
                  std::to_string(stray) + (stray == 1 ? " byte that no setting line carries is not zero"
                                                      : " bytes that no setting line carries are not zero"),
                  false);
    }
  }
  // A file written twice end to end, or with bytes added: the conversion
  // reads no further than the form's size.
  if (file.size() > file_size(form)) {
    const size_t extra = file.size() - file_size(form);
    add_finding(report, "extra_bytes",
                std::to_string(extra) + (extra == 1 ? " byte" : " bytes") + " after the " +
                    std::to_string(file_size(form)) + " bytes of a settings file of form " + v.form_byte +
                    " records",
                false);
  }
  if (declined) add_finding(report, "declined", declined_message(), true);
  return report;
}

std::vector<std::string> check_settings_file(std::string_view file) { return messages_of(check_settings(file)); }

}  // namespace setxfer
