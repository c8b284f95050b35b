// Export: a settings file in, the relay-database text out, both as bytes.
//
// The text is the opening block and then every catalogue group in its fixed
// order. Only complete settings files are exported: form byte 'E' or 'A' and
// at least the header block plus 71 whole records; anything else is refused
// with a message that says what is wrong.
//
// export_settings() and list_settings() with their results are declared in
// the public header; both walk the catalogue over the file (export/walk.h).
#pragma once

#include <setxfer/setxfer.h>
