// Directional power 32, loss of field 40, negative sequence 46DT and 46IT,
// stator overload 49, and the overcurrent elements 50, 50BF, 50DT, 50N and
// 50/27. Every scaled number of these groups has three decimals.
// The rows are in groups_32_to_5027.def; this unit compiles them.
#define CATALOGUE_UNIT groups_32_to_5027
#define CATALOGUE_POOL Groups32To5027
#include "catalogue/unit_tables.inc"
