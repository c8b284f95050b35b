// Catalogue groups (placeholder until their tables are filled in).
#include "catalogue/catalogue.h"

namespace setxfer::cat {

std::span<const Group> groups_51n_to_60fl() { return {}; }

}  // namespace setxfer::cat
