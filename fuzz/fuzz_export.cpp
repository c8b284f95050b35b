// Settings file to text: never a crash; an exported text imports and round-trips.
#include <cstddef>
#include <cstdint>

#include "properties.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view dat(reinterpret_cast<const char*>(data), size);
  const setxfer::ExportResult r = setxfer::export_settings(dat);
  if (r.ok) setxfer::fuzz::check_round_trip(dat, r.text);
  return 0;
}
