// The settings' identities made the plain way, at run time, from the
// catalogue's compiled rows: the reference the program's own table (made
// when it is compiled) is held to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace setxfer::test {

struct ReferenceSetting {
  uint8_t group = 0;
  uint8_t element = 0;
  uint8_t row = 0;
  std::string id;
  std::string name;
  std::string alt;
};

struct ReferenceIdentities {
  std::vector<ReferenceSetting> all;  // in export order
  std::vector<size_t> group_start;    // flat row index of each group's first element
  std::vector<size_t> of_flat;        // flat (group, element, row) -> setting; 0 for a row no element has
};

ReferenceIdentities reference_identities();

}  // namespace setxfer::test
