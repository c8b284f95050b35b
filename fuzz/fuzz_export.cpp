// Settings file to text: never a crash; the exported text imports, with no
// refused value. The other properties of an exported text are checked by
// fuzz_export_settings and fuzz_export_fixed_point, on the same corpus.
#include <cstddef>
#include <cstdint>

#include "properties.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view dat(reinterpret_cast<const char*>(data), size);
  const setxfer::ExportResult r = setxfer::export_settings(dat);
  if (r.ok) setxfer::fuzz::check_text_imports(r.text);
  return 0;
}
