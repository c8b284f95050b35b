// TRELAY-layout text to settings file: never a crash; the one-pass reading
// of lines gives what the general reading gives; a text that imports gives
// a settings file that exports and imports again unchanged.
#include <cstddef>
#include <cstdint>

#include "properties.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const setxfer::ImportResult r = setxfer::fuzz::check_same_as_general_reading(text, setxfer::import_trelay);
  if (!r.ok) return 0;
  const setxfer::ExportResult e = setxfer::export_settings(r.settings_file);
  if (!e.ok) setxfer::fuzz::fail("imported file does not export:", e.error);
  setxfer::fuzz::check_round_trip(r.settings_file, e.text);
  return 0;
}
