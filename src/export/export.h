// Export: a settings file in, the relay-database text out, both as bytes.
//
// The text is the opening block and then every catalogue group in its fixed
// order. Only complete settings files are exported: form byte 'E' or 'A' and
// at least the header block plus 71 whole records; anything else is refused
// with a message that says what is wrong.
//
// export_settings() and list_settings() with their results are declared in
// the public header; both walk the catalogue over the file (walk/walk.h).
#pragma once

#include <setxfer/setxfer.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace setxfer {

// For each byte of an exportable settings file, whether a setting line
// carries it: the places of list_settings' rows, and every copy the
// importers and the writer make of a value there (the catalogue's `also`
// offsets, the element's own record of a line read from another record, the
// writer's header copies such as DEPARTMENT at 602). Empty when the file
// does not export.
std::vector<bool> carried_bytes(std::string_view file);

namespace walk {
struct SettingsView;
struct WrittenLine;
}
// The same for a file already opened for the walk (`size` bytes long), one
// byte each: 1 where a line carries the file's byte, 0 elsewhere.
std::vector<uint8_t> carried_mask(const walk::SettingsView& v, size_t size);
// The same into `marks` (`size` bytes): 1 where a line carries the byte; the
// other bytes are left as they are.
void mark_carried(const walk::SettingsView& v, uint8_t* marks, size_t size);
// The same for one line the file writes.
void mark_line(const walk::SettingsView& v, const walk::WrittenLine& w, uint8_t* marks, size_t size);

}  // namespace setxfer
