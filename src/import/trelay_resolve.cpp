// The search that finds each TRELAY row element's catalogue line.
//
// It runs when the program is built (tools/trelay_refs_main.cpp writes its
// result for the importer) and in the tests. A row's element is the
// catalogue line of the row's key whose name is the row's piece, or the
// piece, a blank and a number; letter case and blanks at either end do not
// count, and the header group's names carry the element number themselves.
#include <array>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "import/trelay_refs.h"
#include "import/trelay_sequences.h"

namespace setxfer::trelay {
namespace {

using names::key_hash;
using names::trimmed;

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
  if (same_letters(trimmed(name), piece_trimmed)) {
    t.same = true;
    return t;
  }
  std::string_view c = name;
  while (!c.empty() && c.back() == ' ') c.remove_suffix(1);
  if (!piece.empty() && piece.front() != ' ') c = trimmed(c);
  if (c.size() <= piece.size() + 1 || c[piece.size()] != ' ') return t;
  if (!piece.empty() && !same_letters(trimmed(c.substr(0, piece.size())), piece_trimmed)) return t;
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

bool applies(const cat::Line& l, int k) {
  if (l.cond == cat::Cond::First) return k == 0;
  if (l.cond == cat::Cond::Later) return k != 0;
  return true;
}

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
        if (known.hash == kh && known.key == g.key) k = &known;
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
      if (k.hash == kh && k.key == key) return k.first_record;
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
      if (e.key_hash == kh && e.summary == summary && e.group->key == key) return i;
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
    if (!key_known_ || row.key != key_) take_key(row.key);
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
        if (g.key != row.key) continue;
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
    header_ = key == "SS";
    loose_.clear();
    for (int32_t i : index_.loose()) {
      if (index_.entry(i).group->key == key) loose_.push_back(i);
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

std::vector<RefPlace> resolve_places() {
  const std::span<const cat::Group> groups = cat::export_groups();
  std::vector<RefPlace> places;
  Resolver r(line_index());
  for (const Group& g : trelay_groups()) {
    for (const Row& row : g.rows) {
      r.begin_row(row);
      for (size_t e = 0; e < row.elements.count; ++e) {
        Ref found;
        r.find(row.elements.n[e], found);
        RefPlace p;
        if (found.group != nullptr) {
          p.group = static_cast<int16_t>(found.group - groups.data());
          p.line = static_cast<int16_t>(found.line - found.group->lines.data());
          p.record = static_cast<int16_t>(found.record);
          p.slow_check = found.slow_check;
        }
        places.push_back(p);
      }
    }
  }
  return places;
}

}  // namespace setxfer::trelay
