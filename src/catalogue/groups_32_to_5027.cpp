// Catalogue groups (placeholder until their tables are filled in).
#include "catalogue/catalogue.h"

namespace setxfer::cat {

std::span<const Group> groups_32_to_5027() { return {}; }

}  // namespace setxfer::cat
