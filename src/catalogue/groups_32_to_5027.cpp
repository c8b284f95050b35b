// Directional power 32, loss of field 40, negative sequence 46DT and 46IT,
// stator overload 49, and the overcurrent elements 50, 50BF, 50DT, 50N and
// 50/27. Every scaled number of these groups has three decimals.
// The rows are in groups_32_to_5027.def; this unit compiles them.
#define CATALOGUE_UNIT "catalogue/groups_32_to_5027.def"
#define CATALOGUE_POOL PoolId::Groups32To5027
#include "catalogue/unit_tables.inc"

namespace setxfer::cat {

// The only way for other files to reach these groups, since kGroups itself has internal linkage.
// Each call gives the same elements at the same addresses, so a caller may hold on to a pointer to
// a Group for as long as the program runs.
std::span<const Group> groups_32_to_5027() { return kGroups; }

}  // namespace setxfer::cat

// Stands outside the namespace block but defines a member of setxfer, so the name has to match its
// earlier declaration exactly. It takes the address from kTables, the same object that kGroups is
// linked from, and so needs no second copy of the characters. As that address is a constant, the
// pointer is set before any code runs and can be used by other static initialisers.
const char* const setxfer::kPoolCharsGroups32To5027 = cat::kTables.pool.chars.data();
