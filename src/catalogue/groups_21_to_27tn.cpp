// Phase distance 21, volts-per-hertz 24DT and 24IT, sync check 25S, dead
// check 25D, undervoltage 27 and third-harmonic undervoltage 27TN.
// The rows are in groups_21_to_27tn.def; this unit compiles them.
#define CATALOGUE_UNIT "catalogue/groups_21_to_27tn.def"
#define CATALOGUE_POOL PoolId::Groups21To27tn
#include "catalogue/unit_tables.inc"

namespace setxfer::cat {

// Returns a view of kGroups, a pointer and a length, and copies no group. The storage lasts as
// long as the program, so a caller may keep the span, and its elements are const, so several
// readers can use it at once without a lock. Because kGroups is complete at compile time, the call
// also works from the initialiser of another static object, with no start-up order to arrange.
std::span<const Group> groups_21_to_27tn() { return kGroups; }

}  // namespace setxfer::cat

// Publishes the start of this file's character pool under a name other files can link to. The
// qualified name only compiles if namespace setxfer has already declared the variable, and since a
// const at namespace scope is otherwise internal to its file, that declaration has to be extern.
// The definition must stay in this file and after kTables, which sits in an unnamed namespace and
// can't be named from elsewhere. Within the initialiser cat is looked up from setxfer, so
// cat::kTables needs no longer prefix. The pointer carries no length, and neither it nor the
// characters can be changed through it.
const char* const setxfer::kPoolCharsGroups21To27tn = cat::kTables.pool.chars.data();
