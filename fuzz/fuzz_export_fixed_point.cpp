// Settings file to text and back, again and again: from the first import on
// a file converts back to itself, and its texts import without a word, also
// in the TRELAY layout.
#include <cstddef>
#include <cstdint>

#include "properties.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view dat(reinterpret_cast<const char*>(data), size);
  const setxfer::ExportResult r = setxfer::export_settings(dat);
  if (!r.ok) return 0;
  setxfer::fuzz::check_fixed_point(setxfer::fuzz::check_text_imports(r.text).settings_file, true);
  return 0;
}
