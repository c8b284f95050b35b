// Phase distance 21, volts-per-hertz 24DT and 24IT, sync check 25S, dead
// check 25D, undervoltage 27 and third-harmonic undervoltage 27TN.
// The rows are in groups_21_to_27tn.def; this unit compiles them.
#define CATALOGUE_UNIT groups_21_to_27tn
#define CATALOGUE_POOL Groups21To27tn
#include "catalogue/unit_tables.inc"
