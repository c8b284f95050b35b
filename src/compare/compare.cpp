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

// Counts the bytes of two exportable settings files that no setting line of
// either carries and that differ, at the same place in the header, in each
// record (as far as both record forms reach) and in the trailer. The
// writer's copies of a setting (DEPARTMENT at 602) count as carried by it.
void count_unlisted(std::string_view a, std::string_view b, Comparison& c) {
  walk::SettingsView va;
  walk::SettingsView vb;
  walk::open(a, va);
  walk::open(b, vb);
  if (!va.error.empty() || !vb.error.empty()) return;
  const std::vector<uint8_t> ca = carried_mask(va, a.size());
  const std::vector<uint8_t> cb = carried_mask(vb, b.size());
  auto look = [&](size_t at_a, size_t at_b) {
    if (ca[at_a] || cb[at_b]) return;
    ++c.unlisted_bytes;
    if (a[at_a] != b[at_b]) ++c.unlisted_differ;
  };
  for (size_t i = 0; i < kHeaderSize; ++i) look(i, i);
  const size_t rs_a = record_size(a[kFormByteOffset] == 'E' ? Form::E : Form::A);
  const size_t rs_b = record_size(b[kFormByteOffset] == 'E' ? Form::E : Form::A);
  for (size_t r = 0; r < kRecordCount; ++r) {
    for (size_t o = 0; o < std::min(rs_a, rs_b); ++o) look(kHeaderSize + r * rs_a + o, kHeaderSize + r * rs_b + o);
  }
  const size_t end_a = kHeaderSize + kRecordCount * rs_a;
  const size_t end_b = kHeaderSize + kRecordCount * rs_b;
  for (size_t i = 0; i < kTrailerSize && end_a + i < a.size() && end_b + i < b.size(); ++i) look(end_a + i, end_b + i);
}

// Whether the bytes a row's value is made from are the same in both files.
bool same_source(const walk::Source& a, const walk::Source& b, const cat::Line& l, int record) {
  auto same = [&](const cat::Field& f, size_t width) {
    return std::memcmp(walk::bytes_of(a, f, record), walk::bytes_of(b, f, record), width) == 0;
  };
  const int width = walk::stored_width(l);
  if (width == 0) return true;  // a fixed text
  if (!same(l.f, static_cast<size_t>(width))) return false;
  return l.fmt != cat::Fmt::Choice || l.test != cat::Test::EitherNonZero || same(l.f2, l.f2.width);
}

// Values compare as a person reads them: the COMMENT up to its first zero byte.
std::string_view compared(std::string_view v) { return v.substr(0, v.find('\0')); }

// One file's side of the comparison: its view, and the line it writes for
// the setting at hand.
struct Side {
  walk::SettingsView v;
  std::string long_value;
  std::optional<walk::WrittenLine> line;
  std::string value;
  std::string number;
  std::string name;

  // The row of rows first..last that the file writes for element k, or -1.
  int written_row(const cat::Group& g, size_t first, size_t last, int k) const {
    for (size_t r = first; r <= last; ++r) {
      if (walk::written(v.source, g.lines[r], g.first_record + k, k)) return static_cast<int>(r);
    }
    return -1;
  }
  // Whether row `row` writes a line for element k.
  bool writes(size_t group, const cat::Group& g, size_t row, int k) {
    return walk::row_line(v.source, group, g, row, k, long_value, [](const walk::WrittenLine&) {});
  }
  // Whether row `row` (-1: none) writes a line for element k; `line` and
  // `value` then hold it.
  bool take(size_t group, const cat::Group& g, int row, int k) {
    line.reset();
    if (row < 0) return false;
    const auto keep = [&](const walk::WrittenLine& w) {
      line.emplace(w);
      value.clear();
      walk::append_value(value, v.source, w);
    };
    return walk::row_line(v.source, group, g, static_cast<size_t>(row), k, long_value, keep);
  }
  // The line taken, as the setting of row `first`; its number and name
  // written out only when `named`.
  SettingLine setting_line(size_t first, bool named) {
    const walk::WrittenLine& w = *line;
    number.clear();
    name.clear();
    if (named) {
      walk::append_number(number, w);
      walk::append_name(name, w);
    }
    return SettingLine{w.group, w.k, first, number, w.g.key, name, walk::range_of(v.source, w), value, w.l.unit()};
  }
};

}  // namespace

SettingsComparison compare_setting_lines(std::string_view a, std::string_view b,
                                         const std::function<void(const SettingLine*, const SettingLine*)>& differs,
                                         bool ignore_texts) {
  SettingsComparison res;
  Side sa;
  Side sb;
  walk::open(a, sa.v);
  if (!sa.v.error.empty()) {
    res.error = std::move(sa.v.error);
    res.error_side = 1;
    return res;
  }
  walk::open(b, sb.v);
  if (!sb.v.error.empty()) {
    res.error = std::move(sb.v.error);
    res.error_side = 2;
    return res;
  }
  const auto groups = cat::export_groups();
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    const cat::Group& g = groups[gi];
    for (int k = 0; k < g.count; ++k) {
      for (size_t row = 0; row < g.lines.size(); ++row) {
        // A setting is one row, or the two 25S phase rows of which each
        // file writes one.
        const size_t first = row;
        if (g.lines[row].alternative > 0) ++row;
        const size_t last = row;
        if (g.lines[first].bookkeeping) continue;  // not settings
        if (ignore_texts && g.lines[first].identification) continue;
        const int ra = sa.written_row(g, first, last, k);
        const int rb = sb.written_row(g, first, last, k);
        if (ra < 0 && rb < 0) continue;
        // Same row from the same bytes: the same value, without writing it
        // (rows that may write no line at all still need a look at one side).
        if (ra == rb) {
          const auto r = static_cast<size_t>(ra);
          if (same_source(sa.v.source, sb.v.source, g.lines[r], g.first_record + k)) {
            if (sa.writes(gi, g, r, k)) ++res.settings;
            continue;
          }
        }
        const bool in_a = sa.take(gi, g, ra, k);
        const bool in_b = sb.take(gi, g, rb, k);
        if (!in_a && !in_b) continue;
        ++res.settings;
        if (in_a && in_b && compared(sa.value) == compared(sb.value)) continue;
        SettingLine line_a{};
        SettingLine line_b{};
        if (in_a) line_a = sa.setting_line(first, true);
        if (in_b) line_b = sb.setting_line(first, !in_a);
        differs(in_a ? &line_a : nullptr, in_b ? &line_b : nullptr);
      }
    }
  }
  res.ok = true;
  return res;
}

Comparison compare_settings(std::string_view a, std::string_view b) { return compare_settings(a, b, {}); }

Comparison compare_settings(std::string_view a, std::string_view b, const CompareOptions& options) {
  Comparison c;
  // Room for every setting at once: no difference is moved as the list
  // grows, and a list this large is given pages only as far as it is
  // filled.
  size_t most = 0;
  for (const cat::Group& g : cat::export_groups()) most += static_cast<size_t>(g.count) * g.lines.size();
  c.diffs.reserve(most);
  const SettingsComparison walk = compare_setting_lines(a, b, [&](const SettingLine* la, const SettingLine* lb) {
    const SettingLine& l = la ? *la : *lb;
    SettingDiff& d = c.diffs.emplace_back();
    d.id = std::string(cat::settings()[cat::setting_index(l.group, l.element, l.row)].id.view());
    d.number = std::string(l.number);
    d.key = std::string(l.key);
    d.name = std::string(trim_blanks(l.name));
    d.unit = std::string(l.unit);
    if (la) {
      d.text_a = std::string(la->value);
      d.value_a = shown_value(la->value);
    }
    if (lb) {
      d.text_b = std::string(lb->value);
      d.value_b = shown_value(lb->value);
    }
    d.only_a = lb == nullptr;
    d.only_b = la == nullptr;
  }, options.ignore_texts);
  c.ok = walk.ok;
  c.error = walk.error;
  c.error_side = walk.error_side;
  if (!c.ok) c.error_kind = ErrorKind::NotSettingsFile;
  c.settings = walk.settings;
  if (c.ok) count_unlisted(a, b, c);
  return c;
}

std::string format_comparison(const Comparison& c, std::string_view name_a, std::string_view name_b) {
  // The table's cells, the heading's first, each row's found once.
  using Cells = std::array<std::string_view, 6>;
  const size_t rows = c.diffs.size() + 1;
  std::vector<Cells> cells;
  cells.reserve(rows);
  cells.push_back(Cells{"number", "key", "setting", name_a, name_b, "unit"});
  constexpr std::string_view kNotCarried = "(not carried)";
  for (const SettingDiff& d : c.diffs) {
    cells.push_back(Cells{d.number, d.key, d.name, d.only_b ? kNotCarried : std::string_view(d.value_a),
                          d.only_a ? kNotCarried : std::string_view(d.value_b), d.unit});
  }
  std::array<size_t, 6> width{};
  for (const Cells& row : cells) {
    for (size_t i = 0; i < width.size(); ++i) width[i] = std::max(width[i], row[i].size());
  }
  size_t line_room = 1;  // the line feed
  for (size_t w : width) line_room += w + 2;
  std::string out;
  if (!c.diffs.empty()) {
    // Each row written in place over blanks, padded to its columns, without
    // the blanks at its end.
    out.assign(rows * line_room, ' ');
    char* const begin = out.data();
    char* p = begin;
    for (const Cells& row : cells) {
      char* const line = p;
      for (size_t i = 0; i < row.size(); ++i) {
        if (!row[i].empty()) std::memcpy(p, row[i].data(), row[i].size());
        p += row[i].size();
        if (i + 1 < row.size()) p += width[i] - row[i].size() + 2;
      }
      while (p > line && p[-1] == ' ') --p;
      *p++ = '\n';
    }
    out.resize(static_cast<size_t>(p - begin));
  }
  out += std::to_string(c.diffs.size()) + " of " + std::to_string(c.settings) + " settings differ.\n";
  out += std::to_string(c.unlisted_differ) + " of " + std::to_string(c.unlisted_bytes) +
         " bytes that no setting carries differ.\n";
  return out;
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
    size_t stray = 0;
    for (size_t i = 0; i < end; ++i) {
      if (file[i] != '\0' && back[i] == '\0') ++stray;
    }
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
