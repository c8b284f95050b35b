// The ranges a settings file's number lines are written with, and whether
// their values lie within them: the check behind the property that a file
// whose values lie within their ranges exports to a text that imports with
// no finding. Header-only, for the tests and the fuzz targets alike.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "walk/walk.h"

namespace setxfer::test {

// The number lines of an exportable settings file whose value lies outside
// the range written on the line by both readings (the number written, the
// integer stored), each as "NAME VALUE RANGE"; `looked_at` counts the number
// lines with a range. A file that does not export gives one entry, its error.
inline std::vector<std::string> outside_their_ranges(std::string_view dat, size_t& looked_at) {
  std::vector<std::string> outside;
  walk::SettingsView v;
  walk::open(dat, v);
  if (!v.error.empty()) return {v.error};
  std::string long_value;
  walk::each_line(v.source, long_value, [&](const walk::WrittenLine& w) {
    const cat::Line& l = w.l;
    if (l.bookkeeping || (l.fmt != cat::Fmt::Num && l.fmt != cat::Fmt::Scaled && l.fmt != cat::Fmt::WideByte)) return;
    const std::string_view range = walk::range_of(v.source, w).view();
    double lo = 0;
    double hi = 0;
    if (!cat::range_numbers(range, lo, hi)) return;
    ++looked_at;
    std::string value;
    walk::append_value(value, v.source, w);
    double written = 0;
    std::from_chars(value.data(), value.data() + value.size(), written);
    int64_t stored = walk::read_field(v.source, l.f, w.g.first_record + w.k);
    if (l.fmt == cat::Fmt::WideByte) stored = static_cast<int8_t>(stored);
    const auto within = [&](double x) { return x >= lo - 1e-9 && x <= hi + 1e-9; };
    if (!within(written) && !within(static_cast<double>(stored))) {
      std::string name;
      walk::append_name(name, w);
      outside.push_back(name + " " + value + " " + std::string(range));
    }
  });
  return outside;
}

}  // namespace setxfer::test
