// Inverse-time overcurrent 51N and 51V, phase overvoltage 59, third-harmonic
// voltage differential 59D, neutral overvoltage 59N, overvoltage 59X and VT
// fuse loss 60FL.
// The rows are in groups_51n_to_60fl.def; this unit compiles them.
#define CATALOGUE_UNIT "catalogue/groups_51n_to_60fl.def"
#define CATALOGUE_POOL PoolId::Groups51nTo60fl
#include "catalogue/unit_tables.inc"

namespace setxfer::cat {

std::span<const Group> groups_51n_to_60fl() { return kGroups; }

}  // namespace setxfer::cat

const char* const setxfer::kPoolCharsGroups51nTo60fl = cat::kTables.pool.chars.data();
