// The import checks; see checks.h.
#include "import/checks.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "codecs/lists.h"
#include "codecs/numfmt.h"
#include "codecs/values.h"
#include "catalogue/definitions.h"
#include "import/read_back.h"
#include "formats/text_layout.h"
#include "walk/walk.h"

namespace setxfer::check {
namespace {

using cat::Fmt;
using cat::Imp;
using cat::Line;
using cat::Test;

// A value as an error line shows it: on one line (line ends and other
// control bytes written as escapes), at most kShown characters, "..." after
// a value cut there.
constexpr size_t kShown = 80;
std::string shown(std::string_view v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (out.size() >= kShown) {
      out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(v[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (control_byte(c)) {
      append_byte_escape(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool is_none(std::string_view v) { return same_letters(v, "None"); }

// A value field with nothing in it, or "None".
bool empty_or_none(std::string_view v) {
  v = trim_blanks(v);
  return v.empty() || is_none(v);
}

Verdict refused(std::string reason) {
  Verdict v;
  v.ok = false;
  v.reason = std::move(reason);
  return v;
}

// Verdicts are returned as they are made (never from a named one among
// others), so that their strings are not moved on the way.
Verdict stores(int64_t n, std::optional<int64_t> exact = std::nullopt) {
  Verdict v;
  v.number = n;
  v.exact = exact;
  return v;
}

Verdict as(std::string_view canonical, std::string_view value) {
  Verdict v;
  if (canonical != value) {
    v.rewrite = true;
    v.canonical = std::string(canonical);
  }
  return v;
}

std::string does_not_fit(int64_t lo, int64_t hi, const Line& l) {
  std::string r = "does not fit: ";
  auto put = [&](int64_t v) {
    if (l.fmt == Fmt::Scaled) {
      append_scaled(r, v, l.scale, l.decimals);
    } else {
      append_int(r, v);
    }
  };
  put(lo);
  r += " to ";
  put(hi);
  return r;
}

// A whole number written plainly: an optional minus and at most 18 digits,
// nothing else. The common case, read without the full grammar.
[[gnu::always_inline]] inline std::optional<int64_t> plain_whole(std::string_view v) {
  const std::optional<PlainNumber> n = read_plain_number(v);
  if (!n || n->point) return std::nullopt;
  return n->digits;
}

// Whether a value is the text the exporter writes for the whole number n
// (no leading zeros, no "-0"): the writer's own text, compared.
bool writes_whole(std::string_view v, int64_t n) {
  char buf[kMaxIntChars];
  const char* const end = put_int(buf, n);
  return v == std::string_view(buf, static_cast<size_t>(end - buf));
}

Verdict whole_number(const Line& l, std::string_view v) {
  if (v.empty() || is_none(v)) return stores(0);
  std::optional<int64_t> n = plain_whole(v);
  const bool exact = n && writes_whole(v, *n);
  bool huge = false;
  if (!n) {
    std::optional<Decimal> d = parse_decimal(v);
    if (!d) return refused("is not a number");
    d = d->normal();  // "60.0" is 60
    if (!d->whole()) return refused("is not a whole number");
    n = d->integer();
    huge = !n;
  }
  if (l.fmt == Fmt::WideByte) {
    // A byte widened from its sign: 0 to 127, or 65408 to 65535 for -128 to -1.
    if (!huge && ((*n >= 0 && *n <= 127) || (*n >= 65408 && *n <= 65535))) {
      return stores(*n & 0xFF, exact ? n : std::nullopt);
    }
    return refused("does not fit: 0 to 127 or 65408 to 65535");
  }
  const Limits lim = field_limits(l.f);
  if (huge || *n < lim.lo || *n > lim.hi) return refused(does_not_fit(lim.lo, lim.hi, l));
  return stores(*n, exact ? n : std::nullopt);
}

// A scaled number exactly as the exporter writes it for the integer it
// stands for at the line's scale (the writer's own text, compared): that
// integer, or nothing.
std::optional<int64_t> exporter_scaled(std::string_view v, int scale, int decimals) {
  if (scale < 1 || scale > 3 || decimals < scale || decimals > 8) return std::nullopt;  // the scales the writer takes
  const std::optional<PlainNumber> p = read_plain_number(v);
  if (!p || p->decimals != decimals) return std::nullopt;
  int64_t n = p->digits;
  for (int i = scale; i < decimals; ++i) n /= 10;  // digits past the scale: zeros, or the text below differs
  char buf[kMaxIntChars + 10];
  const char* const end = put_scaled(buf, n, scale, decimals);
  if (v != std::string_view(buf, static_cast<size_t>(end - buf))) return std::nullopt;
  return n;
}

Verdict scaled_number(const Line& l, std::string_view v) {
  if (v.empty() || is_none(v)) return stores(0);
  const Limits lim = field_limits(l.f);
  if (l.f.width <= 2) {
    // Written as the exporter writes it: the single-precision reading gives
    // this integer back for every value of a field of up to 16 bits.
    if (const std::optional<int64_t> n = exporter_scaled(v, l.scale, l.decimals); n && *n >= lim.lo && *n <= lim.hi) {
      return stores(*n, n);
    }
  }
  std::optional<Decimal> d;
  if (!read_plain_number(v)) {
    d = parse_decimal(v);
    if (!d) return refused("is not a number");
  }
  std::optional<float> f = read_float(v);
  if (!f) {
    // Beyond single precision: a number below 1 in size reads as 0.
    if (!d) d = parse_decimal(v);
    if (d && static_cast<int64_t>(d->digits.size()) + d->exponent <= 0) f = d->negative ? -0.0f : 0.0f;
  }
  const double n = f && std::isfinite(*f) ? scaled_integer(*f, l.scale, l.f.sgn) : HUGE_VAL;
  if (!(n >= static_cast<double>(lim.lo) && n <= static_cast<double>(lim.hi))) {
    return refused(does_not_fit(lim.lo, lim.hi, l));
  }
  return stores(static_cast<int64_t>(n));
}

// The texts a choice line takes, in the order the refusal names them.
struct Texts {
  std::array<std::string_view, 16> t{};
  size_t n = 0;
  void add(std::string_view s) {
    if (s.empty() || n == t.size()) return;
    for (size_t i = 0; i < n; ++i) {
      if (same_letters(t[i], s)) return;
    }
    t[n++] = s;
  }
  std::string none_of() const {
    std::string r = "is none of: ";
    for (size_t i = 0; i < n; ++i) {
      if (i) r += ", ";
      r += t[i];
    }
    return r;
  }
};

Verdict one_of(const Texts& texts, std::string_view v) {
  for (size_t i = 0; i < texts.n; ++i) {
    if (texts.t[i] == v) return Verdict{};
  }
  for (size_t i = 0; i < texts.n; ++i) {
    if (same_letters(texts.t[i], v)) return as(texts.t[i], v);
  }
  return refused(texts.none_of());
}

void add_forms(Texts& texts, const Line& l) {
  for (const auto& f : l.forms()) texts.add(f);
}

// A value exactly as the exporter writes one of the texts: nothing to do
// but note which.
std::optional<int64_t> exactly_one_of(const Line& l, std::string_view v) {
  for (size_t i = 0; i < l.forms().size(); ++i) {
    if (!l.forms()[i].empty() && l.forms()[i].view() == v) return static_cast<int64_t>(i);
  }
  return std::nullopt;
}

Verdict exactly(int64_t index) {
  Verdict v;
  v.exact = index;
  return v;
}

Verdict choice(const Line& l, std::string_view v, const Reading& r) {
  if (l.test != Test::Profile) {
    if (const std::optional<int64_t> i = exactly_one_of(l, v)) return exactly(*i);
  }
  Texts texts;
  if (l.test == Test::Profile) {
    texts.add(l.forms()[0]);
    if (const std::optional<int64_t> n = plain_whole(v); n && *n >= field_limits(l.f).lo && *n <= field_limits(l.f).hi) {
      return stores(*n);
    }
    if (same_letters(v, l.forms()[0])) return as(l.forms()[0], v);
    // Profile numbers: any whole number, stored as it stands.
    if (const std::optional<Decimal> d = parse_decimal(v); d && d->normal().whole()) {
      const Limits lim = field_limits(l.f);
      const std::optional<int64_t> n = d->normal().integer();
      if (!n || *n < lim.lo || *n > lim.hi) return refused(does_not_fit(lim.lo, lim.hi, l));
      return stores(*n);
    }
    static constexpr std::string_view kNumbers[] = {"1", "2", "3", "4"};
    for (std::string_view s : kNumbers) texts.add(s);
    return refused(texts.none_of());
  }
  if (v.empty() && cat::written_for_some_values(l)) return stores(0);
  add_forms(texts, l);
  if (r.pair != nullptr) add_forms(texts, *r.pair);
  for (std::string_view s : r.texts) texts.add(s);
  return one_of(texts, v);
}

Verdict curve(const Line& l, std::string_view v, const Reading& r) {
  if (v.empty()) return stores(0);
  for (int c = 1; c <= 11; ++c) {
    if (curve_name(c) == v) return exactly(c);
  }
  Texts texts;
  for (int c = 1; c <= 11; ++c) texts.add(curve_name(c));
  for (std::string_view s : r.texts) texts.add(s);
  (void)l;
  return one_of(texts, v);
}

std::optional<ListKind> list_kind(Fmt f) {
  switch (f) {
    case Fmt::Inputs:
      return ListKind::Inputs;
    case Fmt::Outputs:
      return ListKind::Outputs;
    case Fmt::ExtInputs:
      return ListKind::ExtInputs;
    case Fmt::ExtOutputs:
      return ListKind::ExtOutputs;
    case Fmt::Initiate:
      return ListKind::Initiate;
    case Fmt::InputCond:
      return ListKind::InputCond;
    default:
      return std::nullopt;
  }
}

// An item without its blanks ("27 #2" and "27#2" are one item).
std::string_view squeezed(std::string_view item, std::string& buf) {
  if (item.find_first_of(" \t") == std::string_view::npos) return item;
  buf.clear();
  for (char c : item) {
    if (c != ' ' && c != '\t') buf += c;
  }
  return buf;
}

// The items of a list value: without its double quotes, split at commas,
// blanks around each item left out. Calls `item` for each one; false at the
// first it does not take. An empty item ("4,", "1,,4", ",", or an empty
// value) is an item too, which no list takes.
template <class F>
bool each_item(std::string_view v, F&& item) {
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  size_t from = 0;
  for (;;) {
    const size_t comma = v.find(',', from);
    const std::string_view it =
        trim_blanks(v.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
    if (!item(it)) return false;
    if (comma == std::string_view::npos) return true;
    from = comma + 1;
  }
}

std::string unknown_item(std::string_view item, cat::Fmt list) {
  return "has an unknown item \"" + shown(item) + "\": " + items_of(list);
}

// The bits of a list value; a refusal names the first unknown item.
std::optional<uint16_t> list_bits(ListKind kind, std::string_view v, std::string* unknown, cat::Fmt fmt = cat::Fmt::Outputs) {
  if (is_none(v)) return uint16_t{0};
  uint16_t bits = 0;
  std::string buf;
  const bool ok = each_item(v, [&](std::string_view it) {
    const int b = list_item_bit(kind, squeezed(it, buf));
    if (b < 0) {
      if (unknown) *unknown = unknown_item(it, fmt);
      return false;
    }
    bits = static_cast<uint16_t>(bits | (1U << b));
    return true;
  });
  if (!ok) return std::nullopt;
  return bits;
}

// A list exactly as the exporter writes it: items in double quotes, in the
// order of their bits, no blanks; its bits, or nothing.
std::optional<uint16_t> written_list(ListKind kind, std::string_view v) {
  if (v == "None") return uint16_t{0};
  if (v.size() < 3 || v.front() != '"' || v.back() != '"') return std::nullopt;
  v = v.substr(1, v.size() - 2);
  uint16_t bits = 0;
  int last = -1;
  for (size_t from = 0;;) {
    const size_t comma = v.find(',', from);
    const int b = list_item_bit(kind, v.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
    if (b <= last) return std::nullopt;
    bits = static_cast<uint16_t>(bits | (1U << b));
    last = b;
    if (comma == std::string_view::npos) return bits;
    from = comma + 1;
  }
}

Verdict list(ListKind kind, std::string_view v, cat::Fmt fmt) {
  if (const std::optional<uint16_t> bits = written_list(kind, v)) return stores(*bits, *bits);
  std::string unknown;
  const std::optional<uint16_t> bits = list_bits(kind, v, &unknown, fmt);
  if (!bits) return refused(unknown);
  return stores(*bits);  // stored as the bits of its items
}

// The element list's names without blanks, made once.
const std::array<std::string, cat::kElementList.size()>& squeezed_elements() {
  static const auto names = [] {
    std::array<std::string, cat::kElementList.size()> n;
    std::string buf;
    for (size_t b = 0; b < n.size(); ++b) n[b] = std::string(squeezed(cat::kElementList[b], buf));
    return n;
  }();
  return names;
}

// The element list by name without blanks.
int element_bit(std::string_view item) {
  std::string buf;
  const std::string_view want = squeezed(item, buf);
  const auto& names = squeezed_elements();
  for (size_t b = 0; b < names.size(); ++b) {
    if (!names[b].empty() && names[b] == want) return static_cast<int>(b);
  }
  return -1;
}

// An initiating-function list exactly as the exporter writes it: " NAME,"
// for each element in list order, the last comma a double quote.
bool written_elements(std::string_view v) {
  if (v == "None") return true;
  if (v.size() < 3 || v.front() != '"' || v[1] != ' ' || v.back() != '"') return false;
  v = v.substr(1, v.size() - 2);
  size_t b = 0;
  for (size_t from = 0;;) {
    const size_t comma = v.find(',', from);
    const std::string_view item = v.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
    if (item.size() < 2 || item[0] != ' ') return false;
    while (b < cat::kElementList.size() && cat::kElementList[b] != item.substr(1)) ++b;
    if (b == cat::kElementList.size()) return false;
    ++b;
    if (comma == std::string_view::npos) return true;
    from = comma + 1;
  }
}

// The initiating-function mask of a list value, as five words.
std::optional<std::array<uint16_t, 5>> element_mask(std::string_view v, std::string* unknown) {
  std::array<uint16_t, 5> mask{};
  if (is_none(v)) return mask;
  const bool ok = each_item(v, [&](std::string_view it) {
    const int b = element_bit(it);
    if (b < 0) {
      if (unknown) *unknown = unknown_item(it, cat::Fmt::InitFunc);
      return false;
    }
    mask[static_cast<size_t>(b / 16)] = static_cast<uint16_t>(mask[static_cast<size_t>(b / 16)] | (1U << (b % 16)));
    return true;
  });
  if (!ok) return std::nullopt;
  return mask;
}

Verdict init_func(std::string_view v) {
  if (written_elements(v)) return Verdict{};
  std::string unknown;
  const auto mask = element_mask(v, &unknown);
  if (!mask) return refused(unknown);
  std::string canonical;
  cat::append_element_list(canonical, *mask);
  return as(canonical, v);
}

}  // namespace

}  // namespace setxfer::check

namespace setxfer {

std::string Finding::message() const {
  std::string m = "line " + std::to_string(line) + ": \"" + check::shown(setting) + "\": \"" + check::shown(value) + "\" ";
  if (kind == Kind::ReadsBack) {
    m += "reads back as \"" + check::shown(read_back) + "\"";
  } else {
    m += reason;
  }
  return m;
}

}  // namespace setxfer

namespace setxfer::check {

namespace {

Verdict checked_value(const Line& l, std::string_view v, const Reading& r);

}  // namespace

namespace {

// The bit of a list item of at most two characters, as list_item_bit()
// gives it, by the item's text ("1" to "29", "FL"): each entry asked for
// once per process and kept (an import meets only a few of them).
int short_item_bit(ListKind kind, const char* p, size_t n) {
  // Each entry the bit plus 2 (-1: not an item), 0 until asked for.
  static constinit std::array<std::array<std::atomic<int8_t>, 31>, 6> kBits{};
  const unsigned a = static_cast<unsigned>(static_cast<unsigned char>(p[0])) - '0';
  int code = -1;
  if (n == 1) {
    if (a <= 9) code = static_cast<int>(a);
  } else if (n == 2) {
    const unsigned b = static_cast<unsigned>(static_cast<unsigned char>(p[1])) - '0';
    if ((a == 1 || a == 2) && b <= 9) code = static_cast<int>(10 * a + b);
    if (p[0] == 'F' && p[1] == 'L') code = 30;
  }
  if (code < 0) return -1;
  std::atomic<int8_t>& bit = kBits[static_cast<size_t>(kind)][static_cast<size_t>(code)];
  int8_t b = bit.load(std::memory_order_relaxed);
  if (b == 0) [[unlikely]] {
    const char text[2] = {code == 30 ? 'F' : static_cast<char>(code < 10 ? '0' + code : '0' + code / 10),
                          code == 30 ? 'L' : static_cast<char>('0' + code % 10)};
    b = static_cast<int8_t>(list_item_bit(kind, std::string_view(text, code < 10 ? 1 : 2)) + 2);
    bit.store(b, std::memory_order_relaxed);
  }
  return b - 2;
}

// A whole number exactly as the exporter writes it (put_int): an optional
// minus, 1 to 18 digits, no leading zero, no "-0".
bool written_whole(std::string_view v, int64_t& n) {
  return written_number(v.data(), v.data() + v.size(), 0, 0, n) == v.data() + v.size() && !v.empty();
}

// A scaled number exactly as the exporter writes the integer n at the
// line's scale (put_scaled).
bool written_scaled(std::string_view v, int scale, int decimals, int64_t& n) {
  if (scale < 1 || scale > 3 || decimals < scale || decimals > 8) return false;  // the scales the writer takes
  return written_number(v.data(), v.data() + v.size(), scale, decimals, n) == v.data() + v.size() && !v.empty();
}

// A list exactly as the exporter writes it: "None", or its items in double
// quotes, in the order of their bits, no blanks. Its bits, or false.
bool written_bits(ListKind kind, std::string_view v, int64_t& bits) {
  return !v.empty() && written_list_at(kind, v.data(), v.data() + v.size(), bits) == v.data() + v.size();
}

}  // namespace

const char* written_list_at(ListKind kind, const char* p, const char* e, int64_t& bits) {
  if (e - p >= 4 && load32(p) == load32("None")) {
    bits = 0;
    return p + 4;
  }
  if (p == e || *p != '"') return nullptr;
  ++p;
  int last = -1;
  uint32_t w = 0;
  for (;;) {
    const char* const item = p;
    while (p < e && p - item <= 2 && *p != ',' && *p != '"') ++p;
    if (p == e) return nullptr;  // the text ends inside the list
    const int b = p - item <= 2 ? short_item_bit(kind, item, static_cast<size_t>(p - item)) : -1;
    if (b <= last) return nullptr;
    w |= 1U << b;
    last = b;
    if (*p++ == '"') break;
  }
  bits = w;
  return p;
}

namespace {

// The choice texts and curve names of written_value().
Written written_form(const Line& l, std::string_view v) {
  Written w;
  if (l.imp == Imp::Phase || l.fmt == Fmt::Choice) {
    if (l.fmt == Fmt::Text || l.fmt == Fmt::Raw || l.fmt == Fmt::Literal || l.test == Test::Profile) return w;
    if (const std::optional<int64_t> i = exactly_one_of(l, v)) {
      w.taken = true;
      w.exact = *i;
    }
    return w;
  }
  if (l.fmt == Fmt::Curve) {
    for (int c = 1; c <= 11; ++c) {
      if (curve_name(c) == v) {
        w.taken = true;
        w.exact = c;
        return w;
      }
    }
  }
  return w;
}

}  // namespace

Written written_value(const Line& l, std::string_view v) {
  Written w;
  // Blanks and tabs lie below '!': values that start or end with any such
  // byte are read by check_value.
  if (v.empty() || static_cast<unsigned char>(v.front()) <= ' ' || static_cast<unsigned char>(v.back()) <= ' ') return w;
  int64_t n = 0;
  if (l.imp == Imp::Phase) return written_form(l, v);
  switch (l.fmt) {
    case Fmt::Num:
      if (!written_whole(v, n)) return w;
      if (const Limits lim = field_limits(l.f); n < lim.lo || n > lim.hi) return w;
      w.number = n;
      break;
    case Fmt::WideByte:
      if (!written_whole(v, n) || !((n >= 0 && n <= 127) || (n >= 65408 && n <= 65535))) return w;
      w.number = n & 0xFF;
      break;
    case Fmt::Scaled:
      if (l.f.width > 2 || !written_scaled(v, l.scale, l.decimals, n)) return w;
      if (const Limits lim = field_limits(l.f); n < lim.lo || n > lim.hi) return w;
      w.number = n;
      break;
    case Fmt::Enable:
      if (v.size() == 7 ? v != "Enabled" : v != "Disabled") return w;
      w.taken = true;
      w.exact = v.size() == 7 ? 0 : 1;
      return w;
    case Fmt::Choice:
    case Fmt::Curve:
      return written_form(l, v);
    case Fmt::InitFunc:
      // Read by its names where it is stored; the check notes no exact form.
      w.taken = written_elements(v);
      w.has_exact = false;
      return w;
    case Fmt::Inputs:
    case Fmt::Outputs:
    case Fmt::ExtInputs:
    case Fmt::ExtOutputs:
    case Fmt::Initiate:
    case Fmt::InputCond:
      if (!written_bits(*cat::list_kind_of(l.fmt), v, n)) return w;
      w.number = n;
      break;
    default:
      return w;
  }
  w.taken = true;
  w.has_number = true;
  w.exact = n;
  return w;
}

Verdict check_value(const Line& l, std::string_view value, const Reading& r) {
  if (l.fmt == Fmt::Text || l.fmt == Fmt::Raw || l.fmt == Fmt::Literal) return Verdict{};  // read as they stand
  // Blanks and tabs lie below '!': most values are tested by two compares.
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || c == '\t'); };
  const bool padded = !value.empty() && (blank(value.front()) || blank(value.back()));
  if (!padded) return checked_value(l, value, r);
  const std::string_view v = trim_blanks(value);
  Verdict verdict = checked_value(l, v, r);
  verdict.exact.reset();  // the blanks are not the exporter's
  if (verdict.ok && !verdict.number && !verdict.rewrite) {
    verdict.rewrite = true;  // read without the blanks around it
    verdict.canonical = std::string(v);
  }
  return verdict;
}

namespace {

Verdict checked_value(const Line& l, std::string_view v, const Reading& r) {
  if (l.imp == Imp::Phase) return choice(l, v, r);
  switch (l.fmt) {
    case Fmt::Num:
    case Fmt::WideByte:
      return whole_number(l, v);
    case Fmt::Scaled:
      return scaled_number(l, v);
    case Fmt::Choice:
      return choice(l, v, r);
    case Fmt::Enable: {
      if (v == "Enabled") return exactly(0);
      if (v == "Disabled") return exactly(1);
      Texts texts;
      texts.add("Enabled");
      texts.add("Disabled");
      for (std::string_view s : r.texts) texts.add(s);
      return one_of(texts, v);
    }
    case Fmt::Curve:
      return curve(l, v, r);
    case Fmt::InitFunc:
      return init_func(v);
    case Fmt::Text:
    case Fmt::Raw:
    case Fmt::Literal:
      return Verdict{};
    default:
      return list(*list_kind(l.fmt), v, l.fmt);
  }
}

}  // namespace

std::string with_value(std::string_view line, std::string_view value) {
  size_t c = 0;
  for (int i = 0; i < 3 && c != std::string_view::npos; ++i) c = line.find(',', c == 0 && i == 0 ? 0 : c + 1);
  std::string out(line.substr(0, c == std::string_view::npos ? line.size() : c));
  out += ",'";
  out += value;
  out += "',''";
  return out;
}

namespace {

// A header text as the exporter writes it, as an importer reads it back: a
// carriage return before a line feed is part of the line end, and the text
// ends at its first zero byte.
std::string readable(std::string_view v) {
  std::string out;
  out.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\0') break;
    if (v[i] == '\r' && i + 1 < v.size() && v[i + 1] == '\n') continue;
    out += v[i];
  }
  return out;
}

// Whether two plain numbers (read_plain_number) are the same number, worked
// out on their digits as whole numbers; nothing where one is not plain or
// has too many digits for that.
std::optional<bool> same_plain_number(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return std::nullopt;
  const std::optional<PlainNumber> pa = read_plain_number(a);
  if (!pa) return std::nullopt;
  const std::optional<PlainNumber> pb = read_plain_number(b);
  if (!pb) return std::nullopt;
  const int decimals = std::max(pa->decimals, pb->decimals);
  if (pa->count + decimals - pa->decimals > 18 || pb->count + decimals - pb->decimals > 18) return std::nullopt;
  int64_t x = pa->digits;
  int64_t y = pb->digits;
  for (int i = pa->decimals; i < decimals; ++i) x *= 10;
  for (int i = pb->decimals; i < decimals; ++i) y *= 10;
  return x == y;
}

std::optional<Decimal> number_of(std::string_view v) {
  if (v.empty() || is_none(v)) return Decimal{};
  const std::optional<Decimal> d = parse_decimal(v);
  if (!d) return std::nullopt;
  return d->normal();
}

}  // namespace

bool same_setting(const Line& l, std::string_view a, std::string_view b) {
  if (a == b) return true;
  if (l.fmt == Fmt::Text || l.fmt == Fmt::Raw) return a.substr(0, a.find('\0')) == readable(b);
  a = trim_blanks(a);
  b = trim_blanks(b);
  if (a == b) return true;
  const bool number = l.fmt == Fmt::Num || l.fmt == Fmt::WideByte || l.fmt == Fmt::Scaled ||
                      (l.fmt == Fmt::Choice && l.test == Test::Profile);
  if (number) {
    if (const std::optional<bool> same = same_plain_number(a, b)) return *same;
    const auto da = number_of(a);
    const auto db = number_of(b);
    if (da && db) return *da == *db;
  }
  if (const std::optional<ListKind> kind = list_kind(l.fmt)) {
    const auto ba = list_bits(*kind, a, nullptr);
    const auto bb = list_bits(*kind, b, nullptr);
    return ba && bb && *ba == *bb;
  }
  if (l.fmt == Fmt::InitFunc) {
    const auto ma = element_mask(a, nullptr);
    const auto mb = element_mask(b, nullptr);
    return ma && mb && *ma == *mb;
  }
  return same_letters(a, b);
}

void Findings::refuse(size_t line, std::string_view name, std::string_view value, std::string reason) {
  if (full()) return;
  ++refused_;
  Finding f;
  f.kind = Finding::Kind::Refused;
  f.line = line;
  f.setting = std::string(trim_blanks(name));
  f.value = std::string(value);
  f.reason = std::move(reason);
  found_.push_back(std::move(f));
}

std::string_view Findings::keep(std::string_view s) { return kept_.emplace_back(s); }

namespace {

// The sign of a - b.
int compare(const Decimal& a, const Decimal& b) {
  const bool za = a.digits.empty();
  const bool zb = b.digits.empty();
  if (za || zb || a.negative != b.negative) {
    const int sa = za ? 0 : a.negative ? -1 : 1;
    const int sb = zb ? 0 : b.negative ? -1 : 1;
    return (sa > sb) - (sa < sb);
  }
  // Same sign: by the place of the first digit, then digit by digit.
  const int64_t pa = static_cast<int64_t>(a.digits.size()) + a.exponent;
  const int64_t pb = static_cast<int64_t>(b.digits.size()) + b.exponent;
  int m = (pa > pb) - (pa < pb);
  for (size_t i = 0; m == 0 && i < std::max(a.digits.size(), b.digits.size()); ++i) {
    const char x = i < a.digits.size() ? a.digits[i] : '0';
    const char y = i < b.digits.size() ? b.digits[i] : '0';
    m = (x > y) - (x < y);
  }
  return a.negative ? -m : m;
}

// A range's two numbers as whole numbers of 10^-decimals (the ranges the
// catalogue writes: a sign, a few digits, a point), read without a copy;
// nothing for any other text.
struct FixedRange {
  int64_t lo;
  int64_t hi;
  int decimals;
};
constexpr bool fixed_number(std::string_view s, int64_t& mant, int& decimals) {
  const std::optional<PlainNumber> n = read_plain_number(s);
  if (!n || n->count > 15) return false;
  mant = n->digits;
  decimals = n->decimals;
  return true;
}
constexpr std::optional<FixedRange> fixed_range(std::string_view range) {
  const auto ends = cat::range_ends(range);
  if (!ends) return std::nullopt;
  FixedRange r{};
  int dl = 0;
  int dh = 0;
  if (!fixed_number(ends->first, r.lo, dl) || !fixed_number(ends->second, r.hi, dh)) {
    return std::nullopt;
  }
  r.decimals = std::max(dl, dh);
  for (; dl < r.decimals; ++dl) r.lo *= 10;
  for (; dh < r.decimals; ++dh) r.hi *= 10;
  return r;
}
constexpr int64_t kTens[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// The numbers of every row's three range texts, worked out when the program
// is compiled: each distinct FixedRange held once ([0]: a text of no two
// such numbers), and for each row (by its Id) the index of each of its
// ranges' numbers.
struct RowRanges {
  std::array<FixedRange, 256> distinct{};
  std::array<std::array<uint8_t, 3>, std::size(cat::kLineDefs)> of{};
};
constexpr RowRanges kRowRanges = [] {
  RowRanges t;
  size_t count = 1;
  for (size_t i = 0; i < std::size(cat::kLineDefs); ++i) {
    if (static_cast<size_t>(cat::kLineDefs[i].id) != i) throw "rows are not in the order of their Ids";
    for (size_t j = 0; j < 3; ++j) {
      const std::optional<FixedRange> r = fixed_range(cat::kLineDefs[i].ranges()[j]);
      if (!r) continue;
      size_t at = 1;
      while (at < count && !(t.distinct[at].lo == r->lo && t.distinct[at].hi == r->hi &&
                             t.distinct[at].decimals == r->decimals)) {
        ++at;
      }
      if (at == count) {
        if (count == t.distinct.size()) throw "too many distinct ranges";
        t.distinct[count++] = *r;
      }
      t.of[i][j] = static_cast<uint8_t>(at);
    }
  }
  return t;
}();

// The value of a number line that lies outside its range as neither the
// number written nor the integer stored. `at` is the index in
// kRowRanges.distinct of the numbers of the range text (never 0); `exact`:
// the value is written as the exporter writes the integer stored.
bool outside(int64_t stored, bool exact, std::string_view value, const Line& row, const Text& range, uint8_t at) {
  const FixedRange& r = kRowRanges.distinct[at];
  if (r.decimals >= 7) return false;
  const int64_t v = stored * kTens[r.decimals];
  if (v >= r.lo && v <= r.hi) return false;
  const int scale = row.fmt == Fmt::Scaled ? row.scale : 0;
  if (exact && scale >= 0 && scale < 7) {
    // Written as the exporter writes it: the stored integer in the line's steps.
    return !(v >= r.lo * kTens[scale] && v <= r.hi * kTens[scale]);
  }
  const auto lohi = numeric_range(range.view());
  const std::optional<Decimal> written = parse_decimal(trim_blanks(value));
  return !(lohi && written && within(written->normal(), *lohi));
}

}  // namespace

bool number_and_key_of(const LineFields& f, const cat::Group& g, const Line& l, int k) {
  if (!same_letters(f.key, g.key.view())) return false;
  const int32_t base = g.base10 + g.step10 * k + (l.num_plus_elem ? 10 * (k + 1) : 0);
  // The number as the exporter writes it, compared first.
  for (const int32_t own : {l.num10, l.alt_num10}) {
    if (own < 0 && own == l.alt_num10) continue;
    char buf[kMaxSettingNumberChars];
    const char* const end = put_setting_number(buf, base + own, l.num3);
    if (f.number == std::string_view(buf, static_cast<size_t>(end - buf))) return true;
  }
  const std::optional<Decimal> n = parse_decimal(f.number);
  if (!n) return false;
  for (const int32_t own : {l.num10, l.alt_num10}) {
    if (own < 0 && own == l.alt_num10) continue;
    std::string t;
    append_setting_number(t, base + own, l.num3);
    if (parse_decimal(t)->normal() == n->normal()) return true;
  }
  return false;
}

std::string items_of(cat::Fmt list) {
  std::string out = "the items are ";
  // Runs of whole numbers as "A to B"; other items as they stand.
  auto put_run = [&](std::string_view prefix, int from, int to, bool& first) {
    if (from < 0) return;
    if (!first) out += ", ";
    first = false;
    out += prefix;
    out += std::to_string(from);
    if (to > from) {
      out += " to ";
      if (!prefix.empty()) out += "#";
      out += std::to_string(to);
    }
  };
  bool first = true;
  if (list == Fmt::InitFunc) {
    // The element names, by function key in list order: "21 #1 to #3".
    std::vector<std::string_view> keys;
    for (std::string_view name : cat::kElementList) {
      const std::string_view key = name.substr(0, name.find(" #"));
      if (!name.empty() && std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
    for (std::string_view key : keys) {
      std::vector<int> numbers;
      for (std::string_view name : cat::kElementList) {
        if (name.size() > key.size() + 2 && name.substr(0, key.size()) == key && name.substr(key.size(), 2) == " #") {
          numbers.push_back(std::stoi(std::string(name.substr(key.size() + 2))));
        }
      }
      if (numbers.empty()) {
        if (!first) out += ", ";
        first = false;
        out += key;
        continue;
      }
      std::sort(numbers.begin(), numbers.end());
      const std::string prefix = std::string(key) + " #";
      int from = numbers[0];
      for (size_t i = 1; i <= numbers.size(); ++i) {
        if (i < numbers.size() && numbers[i] == numbers[i - 1] + 1) continue;
        put_run(prefix, from, numbers[i - 1], first);
        if (i < numbers.size()) from = numbers[i];
      }
    }
    return out;
  }
  const ListKind kind = *list_kind(list);
  int from = -1;
  int last = -1;
  std::string others;
  for (int b = 0; b < 16; ++b) {
    std::string item;
    append_list(item, kind, static_cast<uint16_t>(1U << b));
    if (item == "None") continue;
    item = item.substr(1, item.size() - 2);
    const std::optional<int64_t> n = plain_whole(item);
    if (!n) {
      others += ", " + item;
      continue;
    }
    if (from >= 0 && *n == last + 1) {
      last = static_cast<int>(*n);
      continue;
    }
    put_run("", from, last, first);
    from = last = static_cast<int>(*n);
  }
  put_run("", from, last, first);
  return out + others;
}

std::optional<std::pair<Decimal, Decimal>> numeric_range(std::string_view range) {
  const auto ends = cat::range_ends(range);
  if (!ends) return std::nullopt;
  const std::optional<Decimal> lo = parse_decimal(ends->first);
  const std::optional<Decimal> hi = parse_decimal(ends->second);
  if (!lo || !hi) return std::nullopt;
  return std::pair<Decimal, Decimal>{lo->normal(), hi->normal()};
}

bool within(const Decimal& v, const std::pair<Decimal, Decimal>& range) {
  return compare(range.first, v) <= 0 && compare(v, range.second) <= 0;
}

void Findings::warn(const Noted& l, Finding::Kind kind, std::string reason, std::string read_back) {
  // Room for a few at once: a text with findings often has many.
  if (found_.size() == found_.capacity()) found_.reserve(std::max<size_t>(16, 2 * found_.size()));
  Finding& f = found_.emplace_back();
  f.kind = kind;
  f.line = number_of(l);
  f.setting = trim_blanks(name_of(l));
  f.value = value_of(l);
  f.reason = std::move(reason);
  f.read_back = std::move(read_back);
}

void Findings::grow() {
  auto more = std::make_unique_for_overwrite<Noted[]>(2 * room_ + 1);
  std::copy(noted_.get(), noted_.get() + count_, more.get());
  noted_ = std::move(more);
  room_ = 2 * room_ + 1;
}

void Findings::note(const ReadLine& l, bool own_unit) {
  const auto flags = static_cast<uint8_t>((l.exact ? kExact : 0) | (l.stored ? kStored : 0) |
                                          (l.number_line ? kNumberLine : 0));
  const cat::Line& row = l.group->lines[l.row];
  add(l.number, l.name, l.value, static_cast<size_t>(&row - cat::kFirstRow), l.group->first_record + l.element,
      l.element, flags, l.exact.value_or(0), l.stored.value_or(0));
  if (!l.number_line || own_unit) return;
  const std::string_view given = trim_blanks(l.unit);
  const std::string_view own = row.unit().view();
  if (given != own && !same_letters(given, trim_blanks(own))) {
    noted_[count_ - 1].flags |= kOtherUnit;
    units_.emplace_back(count_ - 1, given);
  }
}

void Findings::read_back(std::string_view settings_file) {
  if (pending_) note(current_);
  pending_ = false;
  const ReadBack file(settings_file);
  if (!file.ok()) return;
  const walk::Source s = file.source();  // a copy of its own, which no store in the loop can change
  std::string out;
  size_t unit = 0;
  const cat::Line* const rows = cat::kFirstRow;
  const Noted* const end = noted_.get() + count_;
  for (const Noted* at = noted_.get(); at != end; ++at) {
    const Noted& l = *at;
    const cat::Line& row = rows[l.row_at];
    const bool exact = (l.flags & kExact) != 0;
    // A value written as the exporter writes what the file holds comes back
    // as it stands; any other is written out and compared.
    if (!(exact && walk::holds_exactly(s, row, l.record, l.element, l.num)) && !row.recomputed) {
      reads_back(file, l, out);
    }
    if (!(l.flags & kNumberLine)) continue;
    // A number written exactly as the exporter writes one is neither empty
    // nor "None".
    const std::string_view value = value_of(l);
    if (!exact && empty_or_none(value)) {
      warn(l, Finding::Kind::Empty, "is empty: stored as 0");
    } else if (!row.range_unchecked && (l.flags & kStored)) {
      const size_t j = walk::range_index(s, row, l.record);
      const uint8_t r = kRowRanges.of[static_cast<size_t>(row.id)][j];
      if (r != 0 && outside(stored_of(l), exact, value, row, row.ranges()[j], r)) {
        const std::string_view range = row.ranges()[j].view();
        std::string reason;
        reason.reserve(22 + range.size());
        reason += "is outside the range \"";
        reason += range;
        reason += '"';
        warn(l, Finding::Kind::OutsideRange, std::move(reason));
      }
    }
    if (l.flags & kOtherUnit) {
      const std::string_view given = units_[unit++].second;
      const std::string_view own = trim_blanks(row.unit().view());
      std::string reason = "is given in \"" + shown(given) + "\": ";
      reason += own.empty() ? "the line has no unit" : "the line's unit is \"" + std::string(own) + "\"";
      warn(l, Finding::Kind::OtherUnit, std::move(reason));
    }
  }
}

void Findings::reads_back(const ReadBack& file, const Noted& l, std::string& out) {
  out.clear();
  const std::optional<int64_t> exact = l.flags & kExact ? std::optional<int64_t>(l.num) : std::nullopt;
  const cat::RowPlace place = cat::place_of(cat::kFirstRow[l.row_at].id);
  const cat::Group& group = cat::export_groups()[place.group];
  const size_t row = place.line;
  const int element = l.element;
  const std::string_view value = value_of(l);
  ReadBack::Match m = file.match(group, row, element, value, out, exact);
  if (m == ReadBack::Match::Same) return;
  const cat::Line* shown_row = &group.lines[row];
  if (m == ReadBack::Match::NoLine) {
    // The other row of a setting written as one of two rows.
    const int pair = cat::alternative_row(group, row);
    if (pair >= 0) {
      out.clear();
      m = file.match(group, static_cast<size_t>(pair), element, value, out);
      if (m == ReadBack::Match::Same) return;
      shown_row = &group.lines[static_cast<size_t>(pair)];
    }
  }
  if (m == ReadBack::Match::NoLine && trim_blanks(value).empty()) return;  // left out, and read as nothing
  if (m == ReadBack::Match::Other && same_setting(*shown_row, value, out)) return;
  std::string back = readable(out);
  std::string reason;
  reason.reserve(16 + back.size());
  reason += "reads back as \"";
  reason += back;
  reason += '"';
  warn(l, Finding::Kind::ReadsBack, std::move(reason), std::move(back));
}

}  // namespace setxfer::check
