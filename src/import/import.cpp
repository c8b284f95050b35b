// The choice of importer by the text's layout; see import.h.
#include "import/import.h"

namespace setxfer {

bool is_trelay_layout(std::string_view text) {
  size_t from = 0;
  for (int n = 1; n < 6; ++n) {
    const size_t lf = text.find('\n', from);
    if (lf == std::string_view::npos) return false;
    from = lf + 1;
  }
  const size_t lf = text.find('\n', from);
  std::string_view line = text.substr(from, lf == std::string_view::npos ? std::string_view::npos : lf - from);
  if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line == "[TRELAY]";
}

ImportResult import_text(std::string_view text) {
  return is_trelay_layout(text) ? import_trelay(text) : import_own_layout(text);
}

}  // namespace setxfer
