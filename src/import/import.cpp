// The choice of importer by the text's layout; see import.h.
#include "import/import.h"

#include "formats/text_layout.h"

namespace setxfer {

bool is_trelay_layout(std::string_view text) {
  std::string_view line;
  size_t from = 0;
  for (int n = 1; n <= 7; ++n) {
    if (from >= text.size()) return false;
    const TextLine l = text_line_at(text, from);
    line = l.line;
    if (n == 6 && line != "[TRELAY]") return false;
    from = l.next;
  }
  return line.find("NLOCKED") != std::string_view::npos;
}

ImportResult import_text(std::string_view text) {
  return is_trelay_layout(text) ? import_trelay(text) : import_own_layout(text);
}

}  // namespace setxfer
