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
#include <array>
#include <atomic>
#include <charconv>
#include <cstring>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "codecs/values.h"
#include "formats/settings_file.h"
#include "formats/text_layout.h"
#include "import/import.h"
#include "import/trelay_sequences.h"

namespace setxfer {
namespace trelay {
namespace {

using names::blank;
using names::lower;
using names::trimmed;

// line_name() in one pass over the number and key fields: the text between
// the apostrophes after the '=' of the field before the second comma.
std::string_view setting_name(std::string_view line) {
  const char* p = line.data();
  const char* end = p + line.size();
  while (p < end && *p != ',') ++p;
  if (p == end) return {};
  ++p;
  while (p < end && *p != '=' && *p != ',') ++p;
  if (p == end || *p == ',') return {};
  const char* from = p + 1;
  const void* comma = std::memchr(from, ',', static_cast<size_t>(end - from));
  const char* to = comma == nullptr ? end : static_cast<const char*>(comma);
  if (from < to && *from == '\'') ++from;
  if (from < to && to[-1] == '\'') --to;
  return std::string_view(from, static_cast<size_t>(to - from));
}

// Names already trimmed of blanks at either end, compared without regard to
// letter case.
bool same_trimmed(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0) return true;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// How a catalogue name `name` stands to a row's piece: the piece itself, or
// the piece, a blank and a number (`rest`). Letter case and blanks at either
// end do not count, except that a piece that starts with a blank
// (" TIME DELAY", the 59 selection lines " 1" ...) keeps it.
// `piece_trimmed` is the piece without blanks at either end.
struct PieceTest {
  bool same = false;      // the piece itself
  bool numbered = false;  // the piece, a blank and the number `rest`
  std::string_view rest;
};

PieceTest piece_test(std::string_view name, std::string_view piece, std::string_view piece_trimmed) {
  PieceTest t;
  if (same_trimmed(trimmed(name), piece_trimmed)) {
    t.same = true;
    return t;
  }
  std::string_view c = name;
  while (!c.empty() && c.back() == ' ') c.remove_suffix(1);
  if (!piece.empty() && piece.front() != ' ') c = trimmed(c);
  if (c.size() <= piece.size() + 1 || c[piece.size()] != ' ') return t;
  if (!piece.empty() && !same_trimmed(trimmed(c.substr(0, piece.size())), piece_trimmed)) return t;
  t.rest = c.substr(piece.size() + 1);
  t.numbered = all_digits(t.rest);
  return t;
}

// Whether the catalogue name is the row's piece for element number n: the
// piece itself, or the piece, a blank and a number (the number n itself in
// the header group, where one table holds the lines of every number).
bool names_piece(const PieceTest& t, std::string_view n_digits, bool header) {
  if (t.same) return true;
  if (!t.numbered) return false;
  return !header || t.rest == n_digits;
}

uint32_t name_summary(std::string_view s) { return names::summary(s); }

// The decimal digits of v, as std::to_chars writes them; out holds 12.
size_t put_number(char* out, int v) {
  if (v >= 0 && v < 10) {
    out[0] = static_cast<char>('0' + v);
    return 1;
  }
  if (v >= 10 && v < 100) {
    out[0] = static_cast<char>('0' + v / 10);
    out[1] = static_cast<char>('0' + v % 10);
    return 2;
  }
  return static_cast<size_t>(std::to_chars(out, out + 12, v).ptr - out);
}

bool applies(const cat::Line& l, int k) {
  if (l.cond == cat::Cond::First) return k == 0;
  if (l.cond == cat::Cond::Later) return k != 0;
  return true;
}

bool same_key(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a.data() == b.data()) return true;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// A resolved line: the catalogue line of one element, its record, and its
// name as the exporter writes it, held as the catalogue's name and the
// element number after it (if the name takes one). `base`, a blank when
// `blank` and `number` are that name without blanks at either end: the form
// the name checks compare with.
struct Ref {
  const cat::Group* group = nullptr;
  const cat::Line* line = nullptr;
  int record = -1;
  bool numbered = false;  // the element number follows the catalogue's name
  bool blank = false;
  bool slow_check = false;  // the name holds a comma, or the key a comma or '=': no quick name check

  uint8_t digits = 0;
  std::array<char, 12> number{};
  std::string_view base;

  std::string_view element_number() const { return {number.data(), digits}; }
  // The name as the exporter writes it; empty for a row element without a
  // catalogue line.
  std::string name() const {
    if (line == nullptr) return {};
    std::string n(line->name);
    if (numbered) {
      n += ' ';
      n += element_number();
    }
    return n;
  }
  bool name_empty() const { return line == nullptr || (line->name.empty() && !numbered); }
  // Whether a name without blanks at either end is this one, letter case aside.
  bool named(std::string_view t) const {
    const size_t b = base.size();
    if (t.size() != b + (blank ? 1 : 0) + digits) return false;
    if (!same_trimmed(t.substr(0, b), base)) return false;
    if (blank && t[b] != ' ') return false;
    const char* d = t.data() + b + (blank ? 1 : 0);
    for (size_t i = 0; i < digits; ++i) {
      if (d[i] != number[i]) return false;
    }
    return true;
  }
};

void set_line(Ref& ref, const cat::Group& g, const cat::Line& l, int k, int record, bool slow_check) {
  ref.group = &g;
  ref.line = &l;
  ref.record = record;
  ref.numbered = g.numbered && l.suffix;
  ref.slow_check = slow_check;
  if (!ref.numbered) {
    ref.base = trimmed(l.name);
    return;
  }
  ref.digits = static_cast<uint8_t>(put_number(ref.number.data(), g.first_number + k));
  // Blanks before the number stay in the name; blanks before the name do not.
  ref.base = trimmed(l.name);
  if (!ref.base.empty()) {
    ref.base = std::string_view(ref.base.data(), static_cast<size_t>(l.name.data() + l.name.size() - ref.base.data()));
    ref.blank = true;
  }
}

using names::key_hash;

// The catalogue's lines by key and name summary: for a key and a summary,
// the lines of that key with that summary, in catalogue order. The lines
// are chained in buckets; a bucket's chain is in catalogue order and may
// hold lines of other keys and summaries.
class LineIndex {
 public:
  struct Entry {
    const cat::Group* group;
    const cat::Line* line;
    uint32_t key_hash;
    uint32_t summary;
    int32_t next;  // the next line of the same bucket, or -1
  };

  LineIndex() {
    size_t count = 0;
    for (const cat::Group& g : cat::export_groups()) count += g.lines.size();
    size_t buckets = 16;
    while (buckets < count) buckets *= 2;
    // Bucket heads and tails as line number + 1; 0: none.
    head_.assign(buckets, 0);
    std::vector<int32_t> tail(buckets, 0);
    entries_.resize(count);
    int32_t at = 0;
    for (const cat::Group& g : cat::export_groups()) {
      const uint32_t kh = key_hash(g.key);
      KeyInfo* k = nullptr;
      for (KeyInfo& known : keys_) {
        if (known.hash == kh && same_key(known.key, g.key)) k = &known;
      }
      if (k == nullptr) k = &keys_.emplace_back(KeyInfo{g.key, kh, -1});
      if (g.first_record >= 0 && (k->first_record < 0 || g.first_record < k->first_record)) k->first_record = g.first_record;
      for (const cat::Line& l : g.lines) {
        Entry& e = entries_[static_cast<size_t>(at)];
        e = {&g, &l, kh, 0, -1};
        // A name that takes the element number keeps the name's summary
        // when that number is written without a sign; a name without
        // letters does not.
        if (trimmed(l.name).empty() || (g.numbered && l.suffix && g.first_number < 0)) {
          loose_.push_back(at++);
          continue;
        }
        e.summary = name_summary(l.name);
        const size_t h = bucket(kh, e.summary);
        if (tail[h] == 0) {
          head_[h] = at + 1;
        } else {
          entries_[static_cast<size_t>(tail[h] - 1)].next = at;
        }
        tail[h] = ++at;
      }
    }
  }

  // First record of a key in the catalogue, or -1.
  int first_record(std::string_view key, uint32_t kh) const {
    for (const KeyInfo& k : keys_) {
      if (k.hash == kh && same_key(k.key, key)) return k.first_record;
    }
    return -1;
  }

  // The lines without a summary that holds for every element, in catalogue
  // order: they are tried with every row of their key.
  const std::vector<int32_t>& loose() const { return loose_; }

  // The first line of the key with the summary, or -1; next() gives the
  // following ones.
  int32_t first(std::string_view key, uint32_t kh, uint32_t summary) const {
    return skip(head_[bucket(kh, summary)] - 1, key, kh, summary);
  }
  int32_t next(int32_t i, std::string_view key) const {
    const Entry& e = entry(i);
    return skip(e.next, key, e.key_hash, e.summary);
  }
  const Entry& entry(int32_t i) const { return entries_[static_cast<size_t>(i)]; }

 private:
  struct KeyInfo {
    std::string_view key;
    uint32_t hash;
    int first_record;
  };

  size_t bucket(uint32_t kh, uint32_t summary) const {
    return ((kh * 0x9E3779B1U) ^ (summary * 0x85EBCA6BU)) & (head_.size() - 1);
  }
  // The first line from i on in its bucket with the key and summary, or -1.
  int32_t skip(int32_t i, std::string_view key, uint32_t kh, uint32_t summary) const {
    while (i >= 0) {
      const Entry& e = entry(i);
      if (e.key_hash == kh && e.summary == summary && same_key(e.group->key, key)) return i;
      i = e.next;
    }
    return -1;
  }

  std::vector<int32_t> head_;   // each bucket's first line + 1, or 0
  std::vector<Entry> entries_;  // in catalogue order
  std::vector<int32_t> loose_;
  std::vector<KeyInfo> keys_;
};

const LineIndex& line_index() {
  static const LineIndex index;
  return index;
}

// Finds the catalogue lines of rows.
class Resolver {
 public:
  explicit Resolver(const LineIndex& index) : index_(index) {}

  // Prepares for the elements of `row`.
  void begin_row(const Row& row) {
    if (!key_known_ || !same_key(row.key, key_)) take_key(row.key);
    row_ = &row;
    piece_trimmed_ = row.piece.substr(row.names.piece_from, row.names.piece_size);
    const bool any_line = row.names.any_line;
    same_for_all_ = row.names.same_for_all;
    exact_piece_ = row.names.exact;
    count_ = 0;
    more_.clear();
    const uint32_t summary = row.names.summary;
    if (any_line) {
      for (const cat::Group& g : cat::export_groups()) {
        if (!same_key(g.key, row.key)) continue;
        for (const cat::Line& l : g.lines) add_candidate(g, l);
      }
      return;
    }
    int32_t i = index_.first(row.key, row.names.key_hash, summary);
    if (loose_.empty()) {
      for (; i >= 0; i = index_.next(i, row.key)) add_candidate(*index_.entry(i).group, *index_.entry(i).line);
      return;
    }
    // The key's lines of the row's summary and its lines without one,
    // merged in catalogue order.
    size_t j = 0;
    for (;;) {
      int32_t next;
      if (i >= 0 && (j == loose_.size() || i < loose_[j])) {
        next = i;
        i = index_.next(i, row.key);
      } else if (j < loose_.size()) {
        next = loose_[j++];
      } else {
        break;
      }
      add_candidate(*index_.entry(next).group, *index_.entry(next).line);
    }
  }

  // Sets `ref` to the catalogue line of element n of the row given to
  // begin_row(); ref.group stays nullptr when the catalogue has none.
  void find(int n, Ref& ref) {
    int record = -1;
    if (!header_) {
      if (first_record_ < 0) return;
      record = first_record_ + n - 1;
    }
    // The element number as the header group's names carry it.
    char digits[12];
    const std::string_view n_digits(digits, header_ ? put_number(digits, n) : 0);
    int seen = 0;
    Candidate* const candidates = this->candidates();
    for (size_t i = 0; i < count_; ++i) {
      Candidate& c = candidates[i];
      const cat::Group& g = *c.group;
      if (!header_ && (record < g.first_record || record >= g.first_record + g.count)) continue;
      const int k = header_ ? 0 : record - g.first_record;
      const cat::Line& l = *c.line;
      if (!applies(l, k)) continue;
      if (!matches(c, g, l, k, n_digits) || seen++ != row_->nth) continue;
      set_line(ref, g, l, k, record, c.comma || key_comma_);
      return;
    }
  }

 private:
  struct Candidate {
    const cat::Group* group = nullptr;
    const cat::Line* line = nullptr;
    // The line's test, kept where it holds for every element of the row.
    bool tried = false;
    bool comma = false;  // the name holds a comma
    bool same = false;
    bool numbered = false;
    // The number after the piece; one longer than any number's digits is
    // kept as sizeof rest characters, which no element number matches.
    uint8_t rest_size = 0;
    std::array<char, 12> rest{};
  };

  bool matches(Candidate& c, const cat::Group& g, const cat::Line& l, int k, std::string_view n_digits) {
    if (!c.tried) {
      c.comma = l.name.find(',') != std::string_view::npos;
      const bool numbered = g.numbered && l.suffix;
      // The header group's names do not change with the element, nor do
      // the names without an element number; a numbered name's test holds
      // for every element when the piece cannot take the number for its own.
      const bool lasting = header_ || !numbered || (same_for_all_ && g.first_number >= 0);
      PieceTest t;
      char local[128];  // the full name, where it fits; t.rest points into it
      if (!header_ && exact_piece_ && lasting && l.name == row_->piece) {
        // The name is the piece, or the piece, a blank and the number.
        t.same = true;
      } else {
        // The full name, as the exporter writes it.
        char digits[12];
        const size_t nd = numbered ? put_number(digits, g.first_number + k) : 0;
        const size_t size = l.name.size() + (numbered ? 1 + nd : 0);
        if (size > sizeof local) name_.resize(size);
        char* name = size > sizeof local ? name_.data() : local;
        if (!l.name.empty()) std::memcpy(name, l.name.data(), l.name.size());
        if (numbered) {
          name[l.name.size()] = ' ';
          std::memcpy(name + l.name.size() + 1, digits, nd);
        }
        t = piece_test(std::string_view(name, size), row_->piece, piece_trimmed_);
        if (!lasting) return names_piece(t, n_digits, header_);
      }
      c.tried = true;
      c.same = t.same;
      c.numbered = t.numbered;
      c.rest_size = static_cast<uint8_t>(t.rest.size() < c.rest.size() ? t.rest.size() : c.rest.size());
      if (!t.rest.empty() && t.rest.size() < c.rest.size()) std::memcpy(c.rest.data(), t.rest.data(), t.rest.size());
    }
    if (c.same) return true;
    if (!c.numbered) return false;
    return !header_ || std::string_view(c.rest.data(), c.rest_size) == n_digits;
  }

  void take_key(std::string_view key) {
    key_ = key;
    key_known_ = true;
    key_hash_ = key_hash(key);
    first_record_ = index_.first_record(key, key_hash_);
    header_ = same_key(key, "SS");
    loose_.clear();
    for (int32_t i : index_.loose()) {
      if (same_key(index_.entry(i).group->key, key)) loose_.push_back(i);
    }
    key_comma_ = key.find(',') != std::string_view::npos || key.find('=') != std::string_view::npos;
  }

  void add_candidate(const cat::Group& g, const cat::Line& l) {
    if (count_ < local_.size()) {
      local_[count_++] = {&g, &l};
      return;
    }
    if (more_.empty()) more_.assign(local_.begin(), local_.end());
    more_.push_back({&g, &l});
    ++count_;
  }
  Candidate* candidates() { return count_ <= local_.size() ? local_.data() : more_.data(); }

  const LineIndex& index_;
  bool key_known_ = false;
  std::string_view key_;
  uint32_t key_hash_ = 0;
  int first_record_ = -1;
  bool key_comma_ = false;  // the key holds a comma or '='
  std::vector<int32_t> loose_;  // the key's lines without a summary for every element
  // The key's lines that may be the row's, in catalogue order: the first
  // ones in local_, all of them in more_ when they do not fit.
  std::array<Candidate, 16> local_{};
  std::vector<Candidate> more_;
  size_t count_ = 0;
  const Row* row_ = nullptr;
  bool header_ = false;
  bool same_for_all_ = false;
  bool exact_piece_ = false;
  std::string_view piece_trimmed_;
  std::string name_;
};

// Which texts read a row: every text the plain rows, form E texts the form E
// rows, texts with the extended system lines those.
int row_class(const Row& row) { return row.form_e ? 1 : row.ext_sys ? 2 : 0; }

// The catalogue lines of every row of every group, in reading order: the
// refs of a row follow those of the row before it, one per element of its
// run. A row is resolved when a text first reads it, with the rows of its
// class that follow it in its group (a process that reads one form A text
// resolves no form E row).
class ResolvedRows {
 public:
  ResolvedRows() : resolver_(line_index()) {
    size_t rows = 0;
    size_t count = 0;
    for (const Group& g : trelay_groups()) {
      rows += g.rows.size();
      for (const Row& row : g.rows) count += row.elements.count;
    }
    refs_.resize(count);
    ready_ = std::vector<std::atomic<bool>>(rows);
  }

  // Where a row stands: its group, its index in the group, its index over
  // every group and its first ref.
  struct Place {
    size_t group;
    size_t index;
    size_t row;
    size_t first_ref;
  };

  // The refs of the row at `at`, resolved.
  const Ref* refs(const Place& at) {
    if (!ready_[at.row].load(std::memory_order_acquire)) resolve_from(at);
    return refs_.data() + at.first_ref;
  }

  // Every ref, resolved.
  const std::vector<Ref>& all() {
    Place at{0, 0, 0, 0};
    for (const Group& g : trelay_groups()) {
      for (at.index = 0; at.index < g.rows.size(); ++at.index, ++at.row) {
        refs(at);
        at.first_ref += g.rows[at.index].elements.count;
      }
      ++at.group;
    }
    return refs_;
  }

 private:
  void resolve_from(const Place& at) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const std::span<const Row> rows = trelay_groups()[at.group].rows;
    const int c = row_class(rows[at.index]);
    size_t first = at.first_ref;
    for (size_t i = at.index, r = at.row; i < rows.size() && row_class(rows[i]) == c; ++i, ++r) {
      const Row& x = rows[i];
      if (!ready_[r].load(std::memory_order_relaxed)) {
        resolver_.begin_row(x);
        for (size_t e = 0; e < x.elements.count; ++e) resolver_.find(x.elements.n[e], refs_[first + e]);
        ready_[r].store(true, std::memory_order_release);
      }
      first += x.elements.count;
    }
  }

  std::vector<Ref> refs_;
  std::vector<std::atomic<bool>> ready_;  // each row's refs are resolved
  std::mutex mutex_;                      // held while rows are resolved
  Resolver resolver_;
};

ResolvedRows& resolved_rows() {
  static ResolvedRows table;
  return table;
}

}  // namespace

LineRef resolve(const Row& row, int n) {
  Resolver r(line_index());
  Row named = row;
  named.names = row_names(row.key, row.piece);
  r.begin_row(named);
  Ref found;
  r.find(n, found);
  LineRef ref;
  if (found.group != nullptr) {
    ref.group = found.group;
    ref.line = found.line;
    ref.record = found.record;
    ref.name = found.name();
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

// Reads the text line by line with a cursor: the current line and its
// setting name, found once. The text counts at most kMaxLines lines; a line
// feed ends a line, with a carriage return just before it left out, and a
// last line without a line feed counts as a line.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text), unterminated_(!text.empty() && text.back() != '\n') {
    load();
  }

  bool run();
  const std::string& error() const { return error_; }
  std::string result() const { return write_settings_file(header_, records_, form_e_ ? Form::E : Form::A); }

 private:
  void load();
  void advance() {
    if (end_) return;
    ++index_;
    load();
  }
  // The current line's setting name, blanks at either end dropped.
  std::string_view name() {
    if (!named_) {
      found_name_ = setting_name(line_);
      trimmed_name_ = trimmed(found_name_);
      named_ = true;
    }
    return trimmed_name_;
  }
  bool next_is(const Ref& ref) { return !end_ && (quoted_as(ref) || ref.named(name())); }
  bool quoted_as(const Ref& ref) const;

  bool read_group(const Group& g);
  bool read_row(const Group& g, size_t index);
  bool take(const Ref& ref, std::string_view& line);
  void fail_at(std::string_view expected) {
    if (end_) {
      error_ = "line " + std::to_string(index_ + 1) + ": expected " + quoted(expected) + ", found the end of the text";
    } else {
      name();
      error_ = "line " + std::to_string(index_ + 1) + ": expected " + quoted(expected) + ", found " +
               quoted_found_name(found_name_);
    }
  }
  std::string_view joined_text(std::string_view first, const Ref* next);
  void apply(const Row& row, const Ref& ref, std::string_view line, int n);
  void store(const Ref& ref, int off, uint32_t v);
  uint8_t* at(int record, int off) { return records_[static_cast<size_t>(record)].data() + off; }
  void begin(const Group& g);
  void finish(const Group& g);

  std::string_view text_;
  bool unterminated_;      // the text ends without a line end
  size_t next_ = 0;        // where the line after the current one starts
  size_t index_ = 0;       // the current line's index; the number of lines at the end
  bool end_ = false;       // no line is left
  bool last_ = false;      // the current line is the last one
  std::string_view line_;  // the current line
  bool named_ = false;     // found_name_ and trimmed_name_ are the current line's
  std::string_view found_name_;
  std::string_view trimmed_name_;
  std::string joined_;
  ResolvedRows& table_ = resolved_rows();
  ResolvedRows::Place at_{0, 0, 0, 0};  // the row being read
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

// Whether the current line names `ref` in the usual way: its name exactly as
// the check compares it, in apostrophes, with a comma or the line end after
// it. Such a line passes the name check; any other goes through it.
bool Reader::quoted_as(const Ref& ref) const {
  const char* p = line_.data();
  const char* end = p + line_.size();
  while (p < end && *p != ',') ++p;
  // The key field: the key in apostrophes, '=' and the name's apostrophe.
  const std::string_view key = ref.group->key;
  const size_t b = ref.base.size();
  const size_t size = b + (ref.blank ? 1 : 0) + ref.digits;
  if (size == 0 || ref.slow_check || key.empty() || static_cast<size_t>(end - p) < key.size() + size + 6) return false;
  if (p[1] != '\'' || p[2] != key[0]) return false;
  p += 3;
  for (size_t i = 1; i < key.size(); ++i) {
    if (*p++ != key[i]) return false;
  }
  if (p[0] != '\'' || p[1] != '=' || p[2] != '\'') return false;
  const char* q = p + 3;
  if (b > 0 && std::memcmp(q, ref.base.data(), b) != 0) return false;
  q += b;
  if (ref.blank && *q++ != ' ') return false;
  for (size_t i = 0; i < ref.digits; ++i) {
    if (q[i] != ref.number[i]) return false;
  }
  q += ref.digits;
  return *q == '\'' && (q + 1 == end || q[1] == ',');
}

void Reader::load() {
  named_ = false;
  if (index_ >= kMaxLines || next_ >= text_.size()) {
    end_ = true;
    line_ = {};
    return;
  }
  const char* from = text_.data() + next_;
  const size_t left = text_.size() - next_;
  const void* lf = std::memchr(from, '\n', left);
  if (lf == nullptr) {
    line_ = std::string_view(from, left);
    next_ = text_.size();
    last_ = true;
    return;
  }
  size_t len = static_cast<size_t>(static_cast<const char*>(lf) - from);
  next_ += len + 1;
  if (len > 0 && from[len - 1] == '\r') --len;
  line_ = std::string_view(from, len);
  last_ = next_ >= text_.size() || index_ + 1 >= kMaxLines;
}

bool Reader::run() {
  for (size_t i = 0; i < kHeadingLines; ++i) advance();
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
  at_.group = static_cast<size_t>(&g - trelay_groups().data());
  begin(g);
  for (size_t i = 0; i < g.rows.size(); ++i) {
    at_.index = i;
    if (!read_row(g, i)) return false;
    ++at_.row;
    at_.first_ref += g.rows[i].elements.count;
    if (static_cast<int>(i) == g.form_test_after) {
      // The form test: a form E text has its EXTENDED lines here.
      form_e_ = !end_ && line_.find("EXTENDED") != std::string_view::npos;
    }
  }
  finish(g);
  return true;
}

// The line for `ref`, checked; false (with the error set) otherwise.
bool Reader::take(const Ref& ref, std::string_view& line) {
  if (!next_is(ref)) {
    fail_at(ref.name());
    return false;
  }
  if (unterminated_ && last_ && !whole_setting_line(line_)) {
    error_ = "line " + std::to_string(index_ + 1) + ": the text ends inside the line of " + quoted(ref.name());
    return false;
  }
  line = line_;
  advance();
  return true;
}

// A header text that holds line feeds: the first line and the lines after it
// up to the next setting line, joined by line feeds.
std::string_view Reader::joined_text(std::string_view first, const Ref* next) {
  size_t extra = 0;
  while (!end_ && extra < kMaxJoinedLines && next != nullptr && !next->name_empty() && !next_is(*next) &&
         !starts_setting_line(line_)) {
    if (extra == 0) joined_.assign(first);
    joined_ += '\n';
    joined_ += line_;
    advance();
    ++extra;
  }
  return extra == 0 ? first : std::string_view(joined_);
}

bool Reader::read_row(const Group& g, size_t index) {
  const Row& row = g.rows[index];
  if (row.form_e && !form_e_) return true;
  // The lines of the run, in reading order.
  const Ref* refs = table_.refs(at_);
  const size_t count = row.elements.count;
  if (row.ext_sys) {
    if (!ext_known_) {
      ext_known_ = true;
      ext_sys_ = count > 0 && refs[0].group != nullptr && next_is(refs[0]);
    }
    if (!ext_sys_) return true;
  }
  for (size_t i = 0; i < count; ++i) {
    if (refs[i].group == nullptr) {
      error_ = "no catalogue line for \"" + std::string(row.piece) + "\" " + std::to_string(row.elements.n[i]) +
               " of " + std::string(row.key);
      return false;
    }
  }

  uint32_t done = 0;  // bit j: the run's line j has been read
  for (size_t i = 0; i < count; ++i) {
    size_t which = i;
    if (row.any_order) {
      which = count;
      for (size_t j = 0; j < count; ++j) {
        if (!(done & (1U << j)) && next_is(refs[j])) {
          which = j;
          break;
        }
      }
      if (which == count) {
        for (size_t j = 0; j < count; ++j) {
          if (!(done & (1U << j))) {
            fail_at(refs[j].name());
            return false;
          }
        }
      }
      done |= 1U << which;
    }
    const Ref& ref = refs[which];
    if (cat::written_for_some_values(*ref.line) && !next_is(ref)) continue;  // left out for its stored value
    std::string_view line;
    if (!take(ref, line)) return false;
    if (row.kind == Kind::Text || row.kind == Kind::Comment) {
      // A header text that holds line feeds runs on up to the next setting line.
      const Ref* next = nullptr;
      if (index + 1 < g.rows.size() && g.rows[index + 1].elements.count > 0) {
        next = table_.refs({at_.group, index + 1, at_.row + 1, at_.first_ref + count});
      }
      line = joined_text(line, next);
    }
    apply(row, ref, line, row.elements.n[which]);
  }
  return true;
}

void Reader::store(const Ref& ref, int off, uint32_t v) {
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
  for (const auto& c : t.texts) {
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

// A whole number of the field's width (read_whole_of_width).
uint32_t whole_number(std::string_view line, int width) {
  const size_t p = value_start(line);
  return read_whole_of_width(p == std::string_view::npos ? std::string_view{} : line.substr(p), width);
}

// The element-list names by their first two characters: the names of bits
// order[start[h]] to order[start[h + 1] - 1] start with two characters of
// bucket h. Every name has at least two characters.
struct ElementNames {
  static constexpr size_t kBuckets = 256;
  static size_t bucket(char a, char b) {
    return (static_cast<uint8_t>(a) * 31U + static_cast<uint8_t>(b)) & (kBuckets - 1);
  }
  std::array<uint8_t, kBuckets + 1> start{};
  std::array<uint8_t, cat::kElementList.size()> order{};
  bool short_names = false;  // some name has fewer than two characters
};

const ElementNames& element_names() {
  static const ElementNames names = [] {
    ElementNames e;
    for (std::string_view name : cat::kElementList) {
      if (name.size() == 1) e.short_names = true;
      if (name.size() >= 2) ++e.start[ElementNames::bucket(name[0], name[1]) + 1];
    }
    for (size_t h = 1; h < e.start.size(); ++h) e.start[h] = static_cast<uint8_t>(e.start[h] + e.start[h - 1]);
    std::array<uint8_t, ElementNames::kBuckets + 1> next = e.start;
    for (size_t b = 0; b < cat::kElementList.size(); ++b) {
      const std::string_view name = cat::kElementList[b];
      if (name.size() >= 2) e.order[next[ElementNames::bucket(name[0], name[1])]++] = static_cast<uint8_t>(b);
    }
    return e;
  }();
  return names;
}

// The initiating-function mask of a line: the bit of every element-list
// name found anywhere in the line.
void element_mask(std::string_view line, uint8_t* mask) {
  std::memset(mask, 0, 10);
  const auto set = [&](size_t b) {
    uint8_t* w = mask + 2 * (b / 16);
    put16(w, static_cast<uint16_t>(get16(w) | (1U << (b % 16))));
  };
  const ElementNames& names = element_names();
  if (names.short_names) {
    for (size_t b = 0; b < cat::kElementList.size(); ++b) {
      const std::string_view name = cat::kElementList[b];
      if (name.size() == 1 && line.find(name) != std::string_view::npos) set(b);
    }
  }
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const size_t h = ElementNames::bucket(line[i], line[i + 1]);
    for (size_t j = names.start[h]; j < names.start[h + 1]; ++j) {
      const size_t b = names.order[j];
      const std::string_view name = cat::kElementList[b];
      if (line.size() - i < name.size()) continue;
      size_t k = 0;
      while (k < name.size() && line[i + k] == name[k]) ++k;
      if (k == name.size()) set(b);
    }
  }
}

void Reader::apply(const Row& row, const Ref& ref, std::string_view line, int n) {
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
      store(ref, off, choose(row.choice, value_field(line)));
      return;
    case Kind::MaskBit:
      if (choose(row.choice, value_field(line)) == 1) {
        uint8_t* w = at(row.mask_record, row.mask_off);
        put16(w, static_cast<uint16_t>(get16(w) | (1U << (row.mask_bit + row.mask_bit_step * (n - 1)))));
      }
      return;
    case Kind::ElementMask:
      element_mask(line, at(ref.record, off));
      return;
    case Kind::VcEnable: {
      const uint8_t set = choose(row.choice, value_field(line));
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
  const std::vector<Ref>& table = resolved_rows().all();
  size_t at = 0;
  for (const Group& g : trelay_groups()) {
    for (const Row& row : g.rows) {
      const bool read = !(row.form_e && form != Form::E) && !(row.ext_sys && !ext_sys);
      for (size_t i = 0; i < row.elements.count; ++i, ++at) {
        if (read) names.push_back(table[at].name());
      }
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
