// Catalogue groups (placeholder until their tables are filled in).
#include "catalogue/catalogue.h"

namespace setxfer::cat {

std::span<const Group> groups_87_to_xprl() { return {}; }

}  // namespace setxfer::cat
