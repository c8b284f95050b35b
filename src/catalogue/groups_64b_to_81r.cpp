// Catalogue groups (placeholder until their tables are filled in).
#include "catalogue/catalogue.h"

namespace setxfer::cat {

std::span<const Group> groups_64b_to_81r() { return {}; }

}  // namespace setxfer::cat
