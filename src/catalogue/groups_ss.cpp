// System setup lines (key SS): the header block's identification texts,
// bookkeeping bytes and system settings, setting numbers 0.1 to 44.
// The rows are in groups_ss.def; this unit compiles them.
#define CATALOGUE_UNIT "catalogue/groups_ss.def"
#define CATALOGUE_POOL PoolId::SystemSetup
#include "catalogue/unit_tables.inc"

namespace setxfer::cat {

std::span<const Group> groups_ss() { return kGroups; }

}  // namespace setxfer::cat

// Defined outside the namespace with a qualified name, so setxfer must already declare it. The
// pointer stays valid for the whole run because kTables has static storage, but it carries no
// length.
const char* const setxfer::kPoolCharsSystemSetup = cat::kTables.pool.chars.data();
