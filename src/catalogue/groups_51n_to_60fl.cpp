// Inverse-time overcurrent 51N and 51V, phase overvoltage 59, third-harmonic
// voltage differential 59D, neutral overvoltage 59N, overvoltage 59X and VT
// fuse loss 60FL.
// The rows are in groups_51n_to_60fl.def; this unit compiles them.
#define CATALOGUE_UNIT groups_51n_to_60fl
#define CATALOGUE_POOL Groups51nTo60fl
#include "catalogue/unit_tables.inc"
