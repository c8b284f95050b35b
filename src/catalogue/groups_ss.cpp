// System setup lines (key SS): the header block's identification texts,
// bookkeeping bytes and system settings, setting numbers 0.1 to 44.
// The rows are in groups_ss.def; this unit compiles them.
#define CATALOGUE_UNIT groups_ss
#define CATALOGUE_POOL SystemSetup
#include "catalogue/unit_tables.inc"
