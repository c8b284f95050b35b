// The choice of importer by the text's layout; see import.h.
#include "import/import.h"

#include "formats/text_layout.h"

namespace setxfer {

bool is_trelay_layout(std::string_view text) {
  size_t from = 0;
  for (int n = 1; n < 6; ++n) {
    if (from >= text.size()) return false;
    from = text_line_at(text, from).next;
  }
  return from < text.size() && text_line_at(text, from).line == "[TRELAY]";
}

ImportResult import_text(std::string_view text) {
  return is_trelay_layout(text) ? import_trelay(text) : import_own_layout(text);
}

}  // namespace setxfer
