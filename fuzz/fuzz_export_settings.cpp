// Settings file to text and back, in both layouts: every setting comes back
// but those whose catalogue row states a loss, and each import warns of
// exactly the settings that changed.
#include <cstddef>
#include <cstdint>

#include "properties.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view dat(reinterpret_cast<const char*>(data), size);
  const setxfer::ExportResult r = setxfer::export_settings(dat);
  if (!r.ok) return 0;
  setxfer::fuzz::check_settings_back(dat, setxfer::fuzz::check_text_imports(r.text));
  setxfer::fuzz::check_trelay_form(dat, r.text);
  return 0;
}
