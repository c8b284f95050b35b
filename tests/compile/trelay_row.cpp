// A TRELAY exception as the exceptions table writes one, compiled on its own
// by tests/compile/run.sh: ROW_CASE 0 is a sound exception, 1 names a
// catalogue row that does not exist, 2 gives a number row a choice table,
// 3 leaves a choice row without its texts. Only case 0 compiles.
#include "catalogue/definitions.h"
#include "import/trelay_exceptions.h"

namespace setxfer::trelay {

constexpr const cat::LineDef& row(cat::Id id) { return cat::kLineDefs[static_cast<size_t>(id)]; }

#if ROW_CASE == 0
constexpr Exception kRow = flag(cat::Id::PhsDistLoadEncrBlinder);
static_assert(handling_of(row(kRow.row), &kRow) == Handling::Choice);
static_assert(handling_of(row(cat::Id::PhsDistCircleDiameter), nullptr) == Handling::Number);
#elif ROW_CASE == 1
constexpr Exception kRow = flag(cat::Id::PhsDistLoadEncrBlinderOfNoTable);
static_assert(handling_of(row(kRow.row), &kRow) == Handling::Choice);
#elif ROW_CASE == 2
constexpr Exception kRow = flag(cat::Id::PhsDistCircleDiameter);
static_assert(handling_of(row(kRow.row), &kRow) == Handling::Choice);
#elif ROW_CASE == 3
static_assert(handling_of(row(cat::Id::PhsDistLoadEncrBlinder), nullptr) == Handling::Choice);
#endif

}  // namespace setxfer::trelay
