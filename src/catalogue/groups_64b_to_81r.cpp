// Field ground 64B, brush lift-off 64F, low-frequency injection 64S,
// residual directional overcurrent 67NDT and 67NIT, out of step 78,
// frequency 81, frequency accumulators 81A and rate of change of frequency
// 81R. Every scaled line of these groups is written with three decimals.
// The rows are in groups_64b_to_81r.def; this unit compiles them.
#define CATALOGUE_UNIT "catalogue/groups_64b_to_81r.def"
#define CATALOGUE_POOL PoolId::Groups64bTo81r
#include "catalogue/unit_tables.inc"

namespace setxfer::cat {

std::span<const Group> groups_64b_to_81r() { return kGroups; }

}  // namespace setxfer::cat

const char* const setxfer::kPoolCharsGroups64bTo81r = cat::kTables.pool.chars.data();
