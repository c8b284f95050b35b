// Import of the TRELAY layout.
//
// After a heading of thirteen lines the text holds the catalogue's lines
// grouped by key and sorted by name; the importer reads them in the fixed
// sequence of trelay_sequences.cpp, line by line. Before a line is used, its
// setting name is checked against the one expected at that place (letter
// case and blanks at either end do not count), so that a missing, extra or
// swapped line is refused rather than read into the wrong setting. Lines
// that a text carries only in some cases are recognised by what it holds:
// - the record form is E when the line after the three PHS DIST CIRCLE
//   DIAMETER lines contains "EXTENDED"; every form E line is then expected,
//   otherwise none;
// - the seventeen extended system lines are expected when the line after
//   IMVAL is LATCH RELAY EXTENDED;
// - curve and mode lines, which the exporter leaves out for codes it has no
//   text for, are read when the next line is that line.
// Lines after the last TCM line are not read.
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "codecs/numfmt.h"
#include "codecs/values.h"
#include "formats/settings_file.h"
#include "formats/text_layout.h"
#include "import/import.h"
#include "import/trelay_sequences.h"

namespace setxfer {
namespace trelay {
namespace {

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string full_name(const cat::Group& g, const cat::Line& l, int k) {
  std::string name(l.name);
  if (g.numbered && l.suffix) {
    name += ' ';
    append_int(name, g.first_number + k);
  }
  return name;
}

// Whether the catalogue name `name` is the row's piece for element number n:
// the piece itself, or the piece, a blank and a number (the number n itself
// in the header group, where one table holds the lines of every number).
// Letter case and blanks at either end do not count, except that a piece
// that starts with a blank (" TIME DELAY", the 59 selection lines " 1" ...)
// keeps it.
bool names_piece(std::string_view name, std::string_view piece, int n, bool header) {
  if (same_name(name, piece)) return true;
  std::string_view c = name;
  while (!c.empty() && c.back() == ' ') c.remove_suffix(1);
  if (!piece.empty() && piece.front() != ' ') c = trim_blanks(c);
  if (c.size() <= piece.size() + 1 || c[piece.size()] != ' ') return false;
  if (!piece.empty() && !same_name(c.substr(0, piece.size()), piece)) return false;
  const std::string_view rest = c.substr(piece.size() + 1);
  if (!all_digits(rest)) return false;
  return !header || rest == std::to_string(n);
}

bool applies(const cat::Line& l, int k) {
  if (l.cond == cat::Cond::First) return k == 0;
  if (l.cond == cat::Cond::Later) return k != 0;
  return true;
}

// First record of a key in the catalogue, or -1.
int first_record_of(std::string_view key) {
  int first = -1;
  for (const cat::Group& g : cat::export_groups()) {
    if (g.key == key && g.first_record >= 0 && (first < 0 || g.first_record < first)) first = g.first_record;
  }
  return first;
}

}  // namespace

bool value_dependent(const cat::Line& l) {
  if (l.cond == cat::Cond::CurveOk) return true;
  if (l.fmt == cat::Fmt::Curve) return true;
  return l.fmt == cat::Fmt::Choice && (l.test == cat::Test::Code123 || l.test == cat::Test::Code210);
}

LineRef resolve(const Row& row, int n) {
  LineRef ref;
  const bool header = row.key == "SS";
  int record = -1;
  if (!header) {
    const int first = first_record_of(row.key);
    if (first < 0) return ref;
    record = first + n - 1;
  }
  int seen = 0;
  for (const cat::Group& g : cat::export_groups()) {
    if (g.key != row.key) continue;
    if (!header && (record < g.first_record || record >= g.first_record + g.count)) continue;
    const int k = header ? 0 : record - g.first_record;
    for (const cat::Line& l : g.lines) {
      if (!applies(l, k)) continue;
      const std::string name = full_name(g, l, k);
      if (!names_piece(name, row.piece, n, header)) continue;
      if (seen++ != row.nth) continue;
      ref.group = &g;
      ref.line = &l;
      ref.record = record;
      ref.name = name;
      return ref;
    }
  }
  return ref;
}

namespace {

constexpr size_t kMaxJoinedLines = 256;  // a header text split by the line feeds it holds
// More lines than any text of this layout holds, header texts split by their
// line feeds included; lines after them are never read.
constexpr size_t kMaxLines = 1 << 14;

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

struct Kept {
  int record;
  std::string_view line;
};

class Reader {
 public:
  explicit Reader(std::string_view text)
      : lines_(split_lines(text, kMaxLines)), unterminated_(!text.empty() && text.back() != '\n') {}

  bool run();
  const std::string& error() const { return error_; }
  std::string result() const { return write_settings_file(header_, records_, form_e_ ? Form::E : Form::A); }

 private:
  bool read_group(const Group& g);
  bool read_row(const Group& g, size_t index);
  bool take(const std::string& name, std::string_view& line);
  bool next_is(std::string_view name) const {
    return pos_ < lines_.size() && same_name(line_name(lines_[pos_]), name);
  }
  void fail_at(std::string_view expected) {
    if (pos_ >= lines_.size()) {
      error_ = "line " + std::to_string(lines_.size() + 1) + ": expected " + quoted(expected) +
               ", found the end of the text";
    } else {
      error_ = "line " + std::to_string(pos_ + 1) + ": expected " + quoted(expected) + ", found " +
               quoted_found_name(line_name(lines_[pos_]));
    }
  }
  std::string joined_text(std::string_view first, std::string_view next_name);
  void apply(const Row& row, const LineRef& ref, std::string_view line, int n);
  void store(const LineRef& ref, int off, uint32_t v);
  uint8_t* at(int record, int off) { return records_[static_cast<size_t>(record)].data() + off; }
  void begin(const Group& g);
  void finish(const Group& g);

  std::vector<std::string_view> lines_;
  bool unterminated_;  // the text ends without a line end
  size_t pos_ = 0;
  bool form_e_ = false;
  bool ext_known_ = false;
  bool ext_sys_ = false;
  HeaderImage header_;
  RecordImage records_ = blank_records();
  std::vector<Kept> kept_;
  size_t zone_checks_ = 0;
  std::array<std::string_view, 2> vc_enable_{};
  std::string error_;
};

bool Reader::run() {
  pos_ = kHeadingLines;
  for (const Group& g : trelay_groups()) {
    if (!read_group(g)) return false;
  }
  return true;
}

void Reader::begin(const Group& g) {
  kept_.clear();
  zone_checks_ = 0;
  switch (g.extra) {
    case Extra::BlockEnables:
      put16(at(15, 32), 0);
      put16(at(16, 32), 0);
      break;
    case Extra::LossOfField:
      put16(at(20, 6), 0);
      put16(at(21, 6), 0);
      vc_enable_ = {};
      break;
    case Extra::VoltageSelection:
      put16(at(35, 14), 0);
      break;
    case Extra::TimerModes:
      put16(at(0, 54), 0);
      break;
    case Extra::None:
      break;
  }
}

void Reader::finish(const Group& g) {
  switch (g.extra) {
    case Extra::BlockEnables:
      put16(at(16, 32), get16(at(15, 32)));
      break;
    case Extra::LossOfField:
      // The VC inputs word: the VC INPUTS list (third and fourth kept line)
      // with the enable noted from VC1 / VC2 in bit 7.
      for (int e = 0; e < 2; ++e) {
        const size_t slot = 2 + static_cast<size_t>(e);
        const std::string_view inputs = slot < kept_.size() ? kept_[slot].line : std::string_view{};
        put16(at(20 + e, 22), value_inputs_enable(inputs, vc_enable_[static_cast<size_t>(e)]));
      }
      // The element keeps its LOSF outputs at 28 and its inputs at 26; the
      // VC outputs also go to 8.
      for (int r = 20; r <= 21; ++r) {
        put16(at(r, 28), get16(at(r, 8)));
        put16(at(r, 8), get16(at(r, 24)));
        put16(at(r, 26), get16(at(r, 6)));
      }
      break;
    case Extra::VoltageSelection:
      put16(at(36, 14), get16(at(35, 14)));
      put16(at(37, 14), get16(at(35, 14)));
      break;
    case Extra::TimerModes:
      for (int r = 1; r <= 5; ++r) put16(at(r, 54), get16(at(0, 54)));
      break;
    case Extra::None:
      break;
  }
}

bool Reader::read_group(const Group& g) {
  begin(g);
  for (size_t i = 0; i < g.rows.size(); ++i) {
    if (!read_row(g, i)) return false;
    if (static_cast<int>(i) == g.form_test_after) {
      // The form test: a form E text has its EXTENDED lines here.
      form_e_ = pos_ < lines_.size() && lines_[pos_].find("EXTENDED") != std::string_view::npos;
    }
  }
  finish(g);
  return true;
}

// The line for `name`, checked; false (with the error set) otherwise.
bool Reader::take(const std::string& name, std::string_view& line) {
  if (!next_is(name)) {
    fail_at(name);
    return false;
  }
  if (unterminated_ && pos_ + 1 == lines_.size() && !whole_setting_line(lines_[pos_])) {
    error_ = "line " + std::to_string(pos_ + 1) + ": the text ends inside the line of " + quoted(name);
    return false;
  }
  line = lines_[pos_++];
  return true;
}

std::string Reader::joined_text(std::string_view first, std::string_view next_name) {
  std::string joined(first);
  size_t extra = 0;
  while (pos_ < lines_.size() && extra < kMaxJoinedLines && !next_name.empty() && !next_is(next_name) &&
         !starts_setting_line(lines_[pos_])) {
    joined += '\n';
    joined += lines_[pos_++];
    ++extra;
  }
  return joined;
}

// The catalogue lines of every row of every group, in reading order,
// resolved once: resolved_rows()[group][row][i] for the run's i-th element.
using ResolvedRows = std::vector<std::vector<std::vector<LineRef>>>;
const ResolvedRows& resolved_rows() {
  static const ResolvedRows table = [] {
    ResolvedRows t;
    for (const Group& g : trelay_groups()) {
      auto& rows = t.emplace_back();
      for (const Row& row : g.rows) {
        auto& refs = rows.emplace_back();
        for (size_t i = 0; i < row.elements.count; ++i) refs.push_back(resolve(row, row.elements.n[i]));
      }
    }
    return t;
  }();
  return table;
}

bool Reader::read_row(const Group& g, size_t index) {
  const Row& row = g.rows[index];
  const auto& group_refs = resolved_rows()[static_cast<size_t>(&g - trelay_groups().data())];
  // The names of the run, in reading order.
  const std::vector<LineRef>& refs = group_refs[index];
  if (row.form_e && !form_e_) return true;
  if (row.ext_sys) {
    if (!ext_known_) {
      ext_known_ = true;
      ext_sys_ = !refs.empty() && refs[0].group != nullptr && next_is(refs[0].name);
    }
    if (!ext_sys_) return true;
  }
  for (size_t i = 0; i < refs.size(); ++i) {
    if (refs[i].group == nullptr) {
      error_ = "no catalogue line for \"" + std::string(row.piece) + "\" " + std::to_string(row.elements.n[i]) +
               " of " + std::string(row.key);
      return false;
    }
  }

  std::vector<bool> done(refs.size(), false);
  for (size_t i = 0; i < refs.size(); ++i) {
    size_t which = i;
    if (row.any_order) {
      which = refs.size();
      for (size_t j = 0; j < refs.size(); ++j) {
        if (!done[j] && next_is(refs[j].name)) {
          which = j;
          break;
        }
      }
      if (which == refs.size()) {
        for (size_t j = 0; j < refs.size(); ++j) {
          if (!done[j]) {
            fail_at(refs[j].name);
            return false;
          }
        }
      }
      done[which] = true;
    }
    const LineRef& ref = refs[which];
    if (value_dependent(*ref.line) && !next_is(ref.name)) continue;  // left out for its stored value
    std::string_view line;
    if (!take(ref.name, line)) return false;
    std::string joined;
    if (row.kind == Kind::Text || row.kind == Kind::Comment) {
      // A header text that holds line feeds runs on up to the next setting line.
      std::string_view next_name;
      if (index + 1 < g.rows.size() && !group_refs[index + 1].empty()) next_name = group_refs[index + 1][0].name;
      joined = joined_text(line, next_name);
      line = joined;
    }
    apply(row, ref, line, row.elements.n[which]);
  }
  return true;
}

void Reader::store(const LineRef& ref, int off, uint32_t v) {
  const int width = ref.line->f.width;
  uint8_t* p = ref.record < 0 ? header_.bytes.data() + off : at(ref.record, off);
  if (width == 1) {
    p[0] = static_cast<uint8_t>(v);
  } else if (width == 4) {
    put32(p, v);
  } else {
    put16(p, static_cast<uint16_t>(v));
  }
}

uint8_t choose(const ChoiceTable& t, std::string_view field) {
  uint8_t code = t.other;
  for (const ChoiceText& c : t.texts) {
    if (c.text.empty()) continue;
    switch (t.match) {
      case Match::Exact:
        if (field == c.text) return c.code;
        break;
      case Match::FirstContained:
        if (field.find(c.text) != std::string_view::npos) return c.code;
        break;
      case Match::EachContained:
        if (field.find(c.text) != std::string_view::npos) code = c.code;
        break;
    }
  }
  return code;
}

// A whole number of the field's width: 32-bit fields take -2147483648 to
// 4294967295 and keep the low 32 bits, narrower fields the low bits of a
// 32-bit number.
uint32_t whole_number(std::string_view line, int width) {
  const size_t p = value_start(line);
  const std::string_view num = p == std::string_view::npos ? std::string_view{} : line.substr(p);
  if (width == 4) {
    const auto v = read_wide(num);
    if (!v || *v < -2147483648LL || *v > 4294967295LL) return 0;
    return static_cast<uint32_t>(*v);
  }
  return static_cast<uint32_t>(read_int(num).value_or(0));
}

void Reader::apply(const Row& row, const LineRef& ref, std::string_view line, int n) {
  const int off = row.off + row.step * n;
  const bool sgn = ref.line->f.sgn;
  switch (row.kind) {
    case Kind::Skip:
      return;
    case Kind::Short:
      store(ref, off, value_short(line));
      return;
    case Kind::Int:
      store(ref, off, static_cast<uint32_t>(value_int(line)));
      return;
    case Kind::Whole:
      store(ref, off, whole_number(line, ref.line->f.width));
      return;
    case Kind::Tenths:
      store(ref, off, sgn ? value_tenths_signed(line) : value_tenths(line));
      return;
    case Kind::Hundredths:
      store(ref, off, sgn ? value_hundredths_signed(line) : value_hundredths(line));
      return;
    case Kind::Thousandths:
      store(ref, off, sgn ? value_thousandths_signed(line) : value_thousandths(line));
      return;
    case Kind::TenthsSigned:
      store(ref, off, value_tenths_signed(line));
      return;
    case Kind::HundredthsSigned:
      store(ref, off, value_hundredths_signed(line));
      return;
    case Kind::ThousandthsSigned:
      store(ref, off, value_thousandths_signed(line));
      return;
    case Kind::Outputs:
      store(ref, off, value_outputs(line));
      return;
    case Kind::ExtInputs:
      store(ref, off, value_ext_inputs(line));
      return;
    case Kind::ExtOutputs:
      store(ref, off, value_ext_outputs(line));
      return;
    case Kind::Initiate:
      store(ref, off, value_initiate_inputs(line));
      return;
    case Kind::InputCond:
      store(ref, off, value_input_condition(line));
      return;
    case Kind::InputsPlain:
      store(ref, off, value_inputs_enable(line, "  "));
      return;
    case Kind::Curve:
      store(ref, off, curve_code(line));
      return;
    case Kind::Profile:
      store(ref, off, profile_number(line));
      return;
    case Kind::Kept:
      kept_.push_back({ref.record, line});
      return;
    case Kind::ZoneCheck: {
      std::string_view inputs;
      if (row.by_element) {
        for (const Kept& k : kept_) {
          if (k.record == ref.record) {
            inputs = k.line;
            break;
          }
        }
      } else if (zone_checks_ < kept_.size()) {
        inputs = kept_[zone_checks_].line;
      }
      ++zone_checks_;
      put16(at(ref.record, off), value_inputs_enable(inputs, line));
      return;
    }
    case Kind::Choice:
      store(ref, off, choose(*row.choice, value_field(line)));
      return;
    case Kind::MaskBit:
      if (choose(*row.choice, value_field(line)) == 1) {
        uint8_t* w = at(row.mask_record, row.mask_off);
        put16(w, static_cast<uint16_t>(get16(w) | (1U << (row.mask_bit + row.mask_bit_step * (n - 1)))));
      }
      return;
    case Kind::ElementMask: {
      uint8_t* mask = at(ref.record, off);
      std::memset(mask, 0, 10);
      for (size_t b = 0; b < cat::kElementList.size(); ++b) {
        const std::string_view name = cat::kElementList[b];
        if (name.empty() || line.find(name) == std::string_view::npos) continue;
        uint8_t* w = mask + 2 * (b / 16);
        put16(w, static_cast<uint16_t>(get16(w) | (1U << (b % 16))));
      }
      return;
    }
    case Kind::VcEnable: {
      const uint8_t set = choose(*row.choice, value_field(line));
      put16(at(ref.record, off), set);
      vc_enable_[static_cast<size_t>(ref.record - 20) & 1] = set == 1 ? "Enabled" : "Disabled";
      return;
    }
    case Kind::Text:
      header_.texts[static_cast<size_t>(header_text_at(static_cast<size_t>(off)))] = std::string(text_value(line));
      return;
    case Kind::Comment:
      header_.comment = std::string(text_value(line).substr(0, kCommentKept));
      return;
    case Kind::RelayType:
      header_.relay_type = value_short(line) & 0xFF;
      return;
  }
}

}  // namespace

std::vector<std::string> expected_names(Form form, bool ext_sys) {
  std::vector<std::string> names;
  for (const Group& g : trelay_groups()) {
    for (const Row& row : g.rows) {
      if (row.form_e && form != Form::E) continue;
      if (row.ext_sys && !ext_sys) continue;
      for (size_t i = 0; i < row.elements.count; ++i) names.push_back(resolve(row, row.elements.n[i]).name);
    }
  }
  return names;
}

}  // namespace trelay

ImportResult import_trelay(std::string_view text) {
  ImportResult res;
  trelay::Reader reader(text);
  if (!reader.run()) {
    res.error = reader.error();
    return res;
  }
  res.settings_file = reader.result();
  res.ok = true;
  return res;
}

}  // namespace setxfer
