// A TRELAY sequence row as the sequence tables write one, compiled on its
// own by tests/compile/run.sh: ROW_CASE 0 is a sound row, 1 names a
// catalogue row that does not exist, 2 reads an element that its catalogue
// row's table does not hold. Only case 0 compiles.
#include "import/trelay_sequences.h"

namespace setxfer::trelay {

#if ROW_CASE == 0
constexpr RowDef kRow = R(cat::Id::PhsDistCircleDiameter, run(1, 3), Kind::Tenths).plus(cat::Id::PhsDistCircleDiameter3);
static_assert(element_place(kRow, 3).record == 8);
#elif ROW_CASE == 1
constexpr RowDef kRow = R(cat::Id::PhsDistCircleDiameterOfNoTable, run(1, 3), Kind::Tenths);
static_assert(element_place(kRow, 1).record == 6);
#elif ROW_CASE == 2
constexpr RowDef kRow = R(cat::Id::PhsDistCircleDiameter, run(1, 3), Kind::Tenths);
static_assert(element_place(kRow, 3).record == 8);
#endif

}  // namespace setxfer::trelay
