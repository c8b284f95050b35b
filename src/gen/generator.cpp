// Settings-file generator; see generator.h.
#include "gen/generator.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <string_view>

#include "catalogue/catalogue.h"
#include "export/export.h"
#include "walk/walk.h"
#include "import/import.h"

namespace setxfer::gen {
namespace {

using Rng = std::mt19937_64;

// Includes the values on either side of the sign change for a byte (0x7F, 0x80) and for a word
// (0x7FFF, 0x8000).
constexpr std::array<uint16_t, 12> kEdgeWords{0, 1, 2, 3, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};

// Gives 0 to n - 1; n must be at least 1, since 0 would wrap to the full 64-bit range. Each call
// advances the generator, so adding, removing or reordering calls changes what later fields get
// from the same seed. The standard fixes the engine's output but not the distribution's, so
// another standard library may give other values.
uint64_t pick(Rng& rng, uint64_t n) { return std::uniform_int_distribution<uint64_t>(0, n - 1)(rng); }

// The length runs from 0 to max_len inclusive. With any_byte the bytes are 1 to 255: zero is left
// out because a header text is read only up to its first zero byte, while line feeds, commas and
// apostrophes do occur.
std::string random_text(Rng& rng, size_t max_len, bool any_byte) {
  std::string s(pick(rng, max_len + 1), ' ');
  static constexpr std::string_view kPlain = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ,'./-&";
  for (char& c : s) {
    c = any_byte ? static_cast<char>(1 + pick(rng, 255)) : kPlain[pick(rng, kPlain.size())];
  }
  return s;
}

// Bounds of a range text, as whole numbers; false when it has none.
bool range_bounds(std::string_view r, int64_t& lo, int64_t& hi) {
  double l = 0;
  double h = 0;
  if (!cat::range_numbers(r, l, h)) return false;
  lo = static_cast<int64_t>(l);
  hi = static_cast<int64_t>(h);
  return true;
}

// A negative value is stored as its low bits: -1 in a two-byte field becomes 0xFFFF.
void put(uint8_t* p, int width, int64_t v) { store_field(p, width, static_cast<uint32_t>(v)); }

// A plausible stored value for one catalogue line.
int64_t realistic(Rng& rng, const cat::Line& l) {
  switch (l.fmt) {
    case cat::Fmt::Num:
    case cat::Fmt::Scaled: {
      int64_t lo = 0;
      int64_t hi = 100;
      range_bounds(l.ranges()[0], lo, hi);
      int64_t mult = 1;
      for (int i = 0; i < l.scale; ++i) mult *= 10;
      const int64_t maxv = l.f.width == 4 ? 4000000000LL : (l.f.sgn ? 32767 : 65535);
      // Most ranges are in the unit of the line; some give the stored number.
      if (hi * mult <= maxv) {
        lo *= mult;
        hi *= mult;
      }
      const int64_t minv = l.f.sgn ? (l.f.width == 1 ? -128 : -32768) : 0;
      lo = std::clamp(lo, minv, maxv);
      hi = std::clamp(hi, minv, maxv);
      return lo + static_cast<int64_t>(pick(rng, static_cast<uint64_t>(hi - lo + 1)));
    }
    case cat::Fmt::Choice:
      switch (l.test) {
        case cat::Test::Code21:
          return static_cast<int64_t>(pick(rng, 3));
        case cat::Test::Code123:
          return 1 + static_cast<int64_t>(pick(rng, 3));
        case cat::Test::Code210:
          return static_cast<int64_t>(pick(rng, 3));
        case cat::Test::Profile:
          return static_cast<int64_t>(pick(rng, 5));
        case cat::Test::Eq1:
          return -1;  // instance numbers stay as the record table has them
        default:
          return static_cast<int64_t>(pick(rng, 2));
      }
    case cat::Fmt::Curve:
      return 1 + static_cast<int64_t>(pick(rng, 11));
    default:
      return -1;
  }
}

// Sets the fields of every catalogue line to realistic values.
void fill_realistic(Rng& rng, Image& img) {
  for (const cat::Group& g : cat::export_groups()) {
    for (int k = 0; k < g.count; ++k) {
      for (const cat::Line& l : g.lines) {
        // p below is worked out from the group's own records, so lines for the header or with a
        // record number set are passed over. The instance number stays as blank_records() made it.
        if (l.f.header || l.f.record >= 0 || l.f.off == kInstanceOffset) continue;
        uint8_t* p = img.records[static_cast<size_t>(g.first_record + k)].data() + l.f.off;
        switch (l.fmt) {
          case cat::Fmt::Enable:
            // Enable replaces bit 7 and keeps bits 0 to 6, while Inputs does the reverse. Two such
            // lines can therefore share one word in either order.
            put16(p, static_cast<uint16_t>((get16(p) & 0x7F) | (pick(rng, 2) ? 0x80 : 0)));
            break;
          case cat::Fmt::Inputs:
            put16(p, static_cast<uint16_t>((get16(p) & 0x80) | (1U << pick(rng, 7))));
            break;
          case cat::Fmt::Outputs:
          case cat::Fmt::ExtInputs:
            // Three times in four one of bits 0 to 7 is set; otherwise the word is 0, an empty
            // list.
            put16(p, static_cast<uint16_t>(pick(rng, 4) ? (1U << pick(rng, 8)) : 0));
            break;
          case cat::Fmt::ExtOutputs:
            put16(p, static_cast<uint16_t>(pick(rng, 4) ? (1U << pick(rng, 15)) : 0));
            break;
          case cat::Fmt::Initiate:
            put16(p, static_cast<uint16_t>(pick(rng, 3) ? (1U << (8 + pick(rng, 6))) : 0));
            break;
          case cat::Fmt::InitFunc:
            for (int w = 0; w < 5; ++w) put16(p + 2 * w, 0);
            // Draws 0 to 3 elements; a repeated or nameless one adds nothing, so fewer bits may
            // end up set.
            for (int n = static_cast<int>(pick(rng, 4)); n > 0; --n) {
              const size_t b = pick(rng, cat::kElementList.size());
              // Reaches bit b % 16 of little-endian word b / 16 through its byte. Element 28 lands
              // in byte 2 * 1 + 12 / 8 = 3, bit 4, which is bit 12 of word 1, as the import check
              // numbers them.
              if (!cat::kElementList[b].empty()) p[2 * (b / 16) + (b % 16) / 8] |= static_cast<uint8_t>(1U << (b % 8));
            }
            break;
          case cat::Fmt::Choice:
            if (l.test == cat::Test::Bit) {
              // With bit_per_elem each element of the group has its own bit: l.bit 2 and k 3 give
              // bit 5, mask 0x20. Only that bit changes, as the others may belong to other lines.
              const int bit = l.bit + (l.bit_per_elem ? k : 0);
              const uint16_t mask = static_cast<uint16_t>(1U << bit);
              put16(p, static_cast<uint16_t>(pick(rng, 2) ? (get16(p) | mask) : (get16(p) & ~mask)));
              break;
            }
            [[fallthrough]];
          default: {
            const int64_t v = realistic(rng, l);
            if (v >= 0 || l.fmt == cat::Fmt::Num || l.fmt == cat::Fmt::Scaled) put(p, l.f.width, v);
          }
        }
      }
    }
  }
}

// The values a number line's field can hold, as stored. A byte widened to a
// word keeps to 0 to 127, where the byte and the word it is written as are
// one number.
void field_limits(const cat::Line& l, int64_t& minv, int64_t& maxv) {
  if (l.fmt == cat::Fmt::WideByte) {
    minv = 0;
    maxv = 127;
  } else if (l.f.width == 4) {
    minv = l.f.sgn ? INT32_MIN : 0;
    maxv = l.f.sgn ? INT32_MAX : UINT32_MAX;
  } else if (l.f.width == 1) {
    minv = l.f.sgn ? -128 : 0;
    maxv = l.f.sgn ? 127 : 255;
  } else {
    minv = l.f.sgn ? -32768 : 0;
    maxv = l.f.sgn ? 32767 : 65535;
  }
}

// Gives every number line a value within its range where its value lies
// outside both readings: the number written within LO to HI, or, where the
// field cannot hold that whole range, the integer stored. A field
// that two lines read is moved for the first and looked at again for the
// second, so the walk is repeated until nothing moves.
void keep_within_ranges(Rng& rng, Image& img) {
  for (int pass = 0; pass < 4; ++pass) {
    const std::string file = write_settings_file(img.header, img.records, img.form);
    walk::SettingsView v;
    walk::open(file, v);
    if (!v.error.empty()) return;
    bool moved = false;
    std::string long_value;
    walk::each_line(v.source, long_value, [&](const walk::WrittenLine& w) {
      const cat::Line& l = w.l;
      if (l.bookkeeping || (l.fmt != cat::Fmt::Num && l.fmt != cat::Fmt::Scaled && l.fmt != cat::Fmt::WideByte)) return;
      double lo = 0;
      double hi = 0;
      if (!cat::range_numbers(walk::range_of(v.source, w).view(), lo, hi)) return;
      const int record = w.g.first_record + w.k;
      int64_t stored = walk::read_field(v.source, l.f, record);
      if (l.fmt == cat::Fmt::WideByte) stored = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(stored)));
      double mult = 1;
      for (int i = 0; i < l.scale; ++i) mult *= 10;
      constexpr double kSlack = 1e-9;
      const auto within = [&](double x) { return x >= lo - kSlack && x <= hi + kSlack; };
      if (within(static_cast<double>(stored) / mult) || within(static_cast<double>(stored))) return;
      int64_t minv = 0;
      int64_t maxv = 0;
      field_limits(l, minv, maxv);
      // The range in the line's unit, as stored; where the field cannot hold
      // all of it, the range is in stored steps (a TIME DIAL "50-1100" is 0.50
      // to 11.00), and what the field holds of either reading is the last resort.
      const auto shown_lo = static_cast<int64_t>(std::ceil(lo * mult - kSlack));
      const auto shown_hi = static_cast<int64_t>(std::floor(hi * mult + kSlack));
      const auto steps_lo = std::max<int64_t>(minv, static_cast<int64_t>(std::ceil(lo - kSlack)));
      const auto steps_hi = std::min<int64_t>(maxv, static_cast<int64_t>(std::floor(hi + kSlack)));
      int64_t from = shown_lo;
      int64_t to = shown_hi;
      if (shown_lo < minv || shown_hi > maxv) {
        from = steps_lo;
        to = steps_hi;
        if (from > to) {
          from = std::max(minv, shown_lo);
          to = std::min(maxv, shown_hi);
        }
      }
      if (from > to) return;  // no value of the field lies within either reading
      const int64_t value = from + static_cast<int64_t>(pick(rng, static_cast<uint64_t>(to - from + 1)));
      uint8_t* p = l.f.header ? &img.header.bytes[l.f.off]
                              : img.records[static_cast<size_t>(l.f.record >= 0 ? l.f.record : record)].data() + l.f.off;
      put(p, l.f.width, value);
      moved = true;
    });
    if (!moved) return;
  }
}

}  // namespace

Image make_image(const Options& opt) {
  Rng rng(opt.seed * 0x9E3779B97F4A7C15ULL + static_cast<uint64_t>(opt.values) * 31 + (opt.form == Form::E ? 7 : 3));
  Image img{HeaderImage{}, blank_records(), opt.form};
  HeaderImage& h = img.header;
  const bool random = opt.values == Values::Random;
  const bool edge = opt.values == Values::Edge;

  // Identification texts.
  h.texts[0] = random ? random_text(rng, 6, true) : "V1.05";
  h.texts[1] = std::string("R7710") + (opt.form == Form::E ? 'E' : 'A');
  h.texts[2] = random ? random_text(rng, 19, true) : "2009/03/14 10:22:05";
  h.texts[3] = random ? random_text(rng, 50, true) : edge ? std::string(50, 'W') : "J. O'Brien";
  h.texts[4] = random ? random_text(rng, 50, true) : "Protection & Control, Unit 2";
  h.texts[5] = random ? random_text(rng, 50, true) : "Smith, Jones & Co.";
  h.texts[6] = opt.extioflag;
  h.texts[7] = random ? random_text(rng, 24, true) : "GEN 1 MAIN PROTECTION";
  h.texts[8] = random ? random_text(rng, 24, true) : "Studied 2009";
  if (random) {
    h.comment.resize(kCommentKept);
    for (char& c : h.comment) c = static_cast<char>(pick(rng, 256));
  } else {
    h.comment = edge ? std::string(kCommentKept, 'C') : "Settings as applied at commissioning.";
  }

  // Header numbers and flags, each set through the catalogue row that writes it.
  using cat::Id;
  const auto field = [&h](Id id) { return &h.bytes[cat::row_of(id).f.off]; };
  const auto set = [&h](Id id, uint32_t v) {
    const cat::Line& l = cat::row_of(id);
    store_field(&h.bytes[l.f.off], l.f.width, v);
  };
  const auto nth = [](Id first, size_t k) { return static_cast<Id>(static_cast<size_t>(first) + k); };
  static constexpr std::array<Id, 5> kFlags{Id::Frequency, Id::Ct2ndRating, Id::PhaseRotation,
                                            Id::K5927MagnitudeSelect, Id::K50dtSplitPhaseDifferential};
  if (random || edge) {
    for (size_t off = 520; off < 596; ++off) {
      h.bytes[off] = edge ? static_cast<uint8_t>(kEdgeWords[pick(rng, kEdgeWords.size())] >> (8 * (off & 1)))
                          : static_cast<uint8_t>(pick(rng, 256));
    }
    *field(Id::Imval) = static_cast<uint8_t>(pick(rng, 256));
    for (Id id : kFlags) *field(id) = static_cast<uint8_t>(pick(rng, 256));
    *field(Id::VtConfiguration) = static_cast<uint8_t>(pick(rng, 256));
    *field(Id::DeltaY) = static_cast<uint8_t>(pick(rng, 256));
  } else {
    set(Id::Imval, 1);
    for (Id id : kFlags) *field(id) = static_cast<uint8_t>(pick(rng, 2));
    *field(Id::VtConfiguration) = static_cast<uint8_t>(pick(rng, 3));
    *field(Id::DeltaY) = static_cast<uint8_t>(pick(rng, 3));
    set(Id::NominalVoltage, 1200);  // 120.0 V
    set(Id::NominalCurrent, 500);   // 5.00 A
    for (size_t k = 0; k < 8; ++k) set(nth(Id::SealInTime0, k), static_cast<uint32_t>(30 + 10 * k));
    set(Id::VtW2PhaseRatio, 2000);
    set(Id::VtW2GroundRatio, 1500);
    set(Id::CtW2PhaseRatio, 4000);
    set(Id::CtW2GroundRatio, 400);
    set(Id::ActivateInputCondition, 0x0103);
    set(Id::PulseRelay, 0x0011);
    set(Id::LatchRelay, 0x0002);
    set(Id::PulseRelayExtended, 0x0005);
    set(Id::LatchRelayExtended, 0x0000);
    set(Id::VtVxRatio, 1000);
    for (size_t k = 0; k < 15; ++k) set(nth(Id::SealInTimeExtended0, k), 30);
  }
  // Bytes between the system words that no line writes.
  h.bytes[544] = h.bytes[545] = h.bytes[556] = 0;

  // Records: free bytes random or edge, then (realistic) each line's field.
  const size_t rs = record_size(opt.form);
  for (size_t r = 0; r < kRecordCount; ++r) {
    for (size_t off = 6; off < rs; off += 2) {
      uint16_t w = 0;
      if (random) w = static_cast<uint16_t>(pick(rng, 65536));
      if (edge) w = kEdgeWords[pick(rng, kEdgeWords.size())];
      put16(&img.records[r][off], w);
    }
  }
  if (!random && !edge) fill_realistic(rng, img);
  if (opt.values == Values::InRange) keep_within_ranges(rng, img);
  return img;
}

// If the export or the import does not succeed, the file as first written is returned, even with
// canonical set.
std::string make_settings_file(const Options& opt) {
  const Image img = make_image(opt);
  std::string file = write_settings_file(img.header, img.records, img.form);
  if (opt.canonical) {
    const ExportResult text = export_settings(file);
    if (text.ok) {
      ImportResult back = import_own_layout(text.text);
      if (back.ok) file = std::move(back.settings_file);
    }
  }
  return file;
}

}  // namespace setxfer::gen
