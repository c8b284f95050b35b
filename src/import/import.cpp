// The choice of importer by the text's layout; see import.h.
#include "import/import.h"

#include "formats/text_layout.h"

namespace setxfer {

bool is_trelay_layout(std::string_view text) {
  std::string_view line;
  size_t from = 0;
  for (int n = 1; n <= 7; ++n) {
    if (from > text.size() || (from == text.size() && n > 1)) return false;
    const size_t lf = text.find('\n', from);
    line = text.substr(from, lf == std::string_view::npos ? std::string_view::npos : lf - from);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (n == 6 && line != "[TRELAY]") return false;
    from = lf == std::string_view::npos ? text.size() + 1 : lf + 1;
  }
  return line.find("NLOCKED") != std::string_view::npos;
}

std::optional<std::string_view> opened_text(std::string_view text) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  const size_t lf = text.find('\n');
  std::string_view first = text.substr(0, lf);
  if (lf != std::string_view::npos && !first.empty() && first.back() == '\r') first.remove_suffix(1);
  if (first != kAspenFirstLine) return std::nullopt;
  return text;
}

ImportResult import_text(std::string_view bytes) {
  const std::optional<std::string_view> text = opened_text(bytes);
  if (!text) {
    ImportResult r;
    r.error = "The .txt file is not in ASPEN format.";
    r.error_kind = ErrorKind::NotAspen;
    return r;
  }
  ImportResult r = is_trelay_layout(*text) ? import_trelay(*text) : import_own_layout(*text);
  if (r.ok) return r;
  if (!r.error.empty()) {
    r.error_kind = ErrorKind::OutOfStep;
    return r;
  }
  r.error_kind = ErrorKind::RefusedValues;
  size_t refused = 0;
  const Finding* first = nullptr;
  for (const Finding& f : r.findings) {
    if (f.kind != Finding::Kind::Refused) continue;
    if (!first) first = &f;
    ++refused;
  }
  r.error = first ? first->message() : "values refused";
  if (refused > 1) r.error += " (and " + std::to_string(refused - 1) + " more refused values)";
  return r;
}

}  // namespace setxfer
