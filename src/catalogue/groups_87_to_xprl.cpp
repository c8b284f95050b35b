// Phase differential 87, ground differential 87GD, breaker monitor BM, trip
// circuit monitor TCM and the six programmable logic gates XPRL, which close
// the text.
// The rows are in groups_87_to_xprl.def; this unit compiles them.
#define CATALOGUE_UNIT "catalogue/groups_87_to_xprl.def"
#define CATALOGUE_POOL PoolId::Groups87ToXprl
#include "catalogue/unit_tables.inc"

namespace setxfer::cat {

std::span<const Group> groups_87_to_xprl() { return kGroups; }

}  // namespace setxfer::cat

const char* const setxfer::kPoolCharsGroups87ToXprl = cat::kTables.pool.chars.data();
