// The choice of importer by the text's layout; see import.h.
#include "import/import.h"

namespace setxfer {

bool is_trelay_layout(std::string_view text) {
  std::string_view line;
  size_t from = 0;
  for (int n = 1; n <= 7; ++n) {
    // A final line feed starts no further line: six lines ending in one leave from == size at n =
    // 7, giving false.
    if (from > text.size() || (from == text.size() && n > 1)) return false;
    const size_t lf = text.find('\n', from);
    line = text.substr(from, lf == std::string_view::npos ? std::string_view::npos : lf - from);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (n == 6 && line != "[TRELAY]") return false;
    // One past the end makes any next round return false, yet the seventh line may lack a line
    // feed.
    from = lf == std::string_view::npos ? text.size() + 1 : lf + 1;
  }
  return line.find("NLOCKED") != std::string_view::npos;
}

// Empty or too short texts also go to the own-layout importer, which reports the missing line.
ImportResult import_text(std::string_view text) {
  return is_trelay_layout(text) ? import_trelay(text) : import_own_layout(text);
}

}  // namespace setxfer
