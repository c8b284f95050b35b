// Phase differential 87, ground differential 87GD, breaker monitor BM, trip
// circuit monitor TCM and the six programmable logic gates XPRL, which close
// the text.
// The rows are in groups_87_to_xprl.def; this unit compiles them.
#define CATALOGUE_UNIT groups_87_to_xprl
#define CATALOGUE_POOL Groups87ToXprl
#include "catalogue/unit_tables.inc"
