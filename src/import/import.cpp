// The choice of importer by the text's layout; see import.h.
#include "import/import.h"

#include "formats/text_layout.h"

namespace setxfer {

std::string_view finding_kind_name(Finding::Kind k) {
  switch (k) {
    case Finding::Kind::Refused:
      return "refused";
    case Finding::Kind::ReadsBack:
      return "reads_back";
    case Finding::Kind::OutsideRange:
      return "outside_range";
    case Finding::Kind::Empty:
      return "empty";
    case Finding::Kind::OtherUnit:
      return "other_unit";
  }
  // Reached only by a value that is none of the enumerators, since each case above returns.
  return "warning";
}

bool is_trelay_layout(std::string_view text) {
  size_t from = 0;
  // Five steps take `from` from the start of line one to the start of line six; a text that ends
  // sooner is not this layout.
  for (int n = 1; n < 6; ++n) {
    if (from >= text.size()) return false;
    from = text_line_at(text, from).next;
  }
  return from < text.size() && text_line_at(text, from).line == "[TRELAY]";
}

std::optional<std::string_view> opened_text(std::string_view text) {
  // The mark has to go before the heading is looked for. The view returned still points into the
  // caller's bytes, which must outlive it.
  text = without_bom(text);
  if (!aspen_heading(text)) return std::nullopt;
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
  // An importer that set its own error keeps that message; an empty one means values were refused,
  // and the message is built from the findings below.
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
  // With three refused values, the first one's message is followed by " (and 2 more refused
  // values)".
  if (refused > 1) r.error += " (and " + std::to_string(refused - 1) + " more refused values)";
  return r;
}

}  // namespace setxfer
