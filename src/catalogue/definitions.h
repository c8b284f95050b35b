// The catalogue's rows and groups as the tables write them (texts as string
// views): for the tables worked out from them when the program is compiled
// (the compiled catalogue, the TRELAY reading order). The program reads the
// compiled rows (export_groups()).
#pragma once

#include <array>
#include <span>

#include "catalogue/catalogue.h"

namespace setxfer::cat {

// Every row in export order, each with its identity.
inline constexpr LineDef kLineDefs[] = {
#define LINE(id, ...) (__VA_ARGS__).is(Id::id),
#include "catalogue/tables.inc"
};

// The groups, each with its part of kLineDefs.
inline constexpr std::array<GroupDef, kGroupCount> kGroupDefs = [] {
  std::array<GroupDef, kGroupCount> d{};
  size_t g = 0;
  size_t first = 0;
  size_t n = 0;
#define GROUP(key, ...) d[g] = group(key, GroupColumns{__VA_ARGS__});
#define LINE(...) ++n;
#define END_GROUP                                                          \
  d[g++].lines = std::span<const LineDef>(kLineDefs).subspan(first, n); \
  first += n;                                                            \
  n = 0;
#include "catalogue/tables.inc"
  return d;
}();

}  // namespace setxfer::cat
