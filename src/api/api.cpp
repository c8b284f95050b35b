// The public API's own pieces, built on the conversions: the version, the
// check of a text, finding one setting in a listing, and the report, which
// names the version that wrote it.
#include <setxfer/setxfer.h>

#include "compare/report.h"
#include "formats/text_layout.h"
#include "import/import.h"

namespace setxfer {

std::string_view version() noexcept { return SETXFER_VERSION; }

Report settings_report(const ReportFile& file, const ReportOptions& options) {
  return make_report(file, nullptr, options, "setxfer " SETXFER_VERSION);
}

Report settings_report(const ReportFile& file, const ReportFile& other, const ReportOptions& options) {
  return make_report(file, &other, options, "setxfer " SETXFER_VERSION);
}

std::vector<std::string> check_text(std::string_view text) {
  // A text that does not open with the ASPEN heading is not read, as the
  // command line does.
  const size_t lf = text.find('\n');
  std::string_view first = text.substr(0, lf);
  if (lf != std::string_view::npos && !first.empty() && first.back() == '\r') first.remove_suffix(1);
  if (first != kAspenFirstLine) return {"The .txt file is not in ASPEN format."};

  ImportResult r = import_text(text);
  std::vector<std::string> problems;
  problems.reserve(r.findings.size() + 1);
  for (const Finding& f : r.findings) problems.push_back(f.message());
  if (!r.error.empty()) problems.push_back(std::move(r.error));
  return problems;
}

const SettingRow* SettingsListing::find(std::string_view key, std::string_view name) const {
  for (const SettingRow& r : rows)
    if (r.key == key && r.name == name) return &r;
  return nullptr;
}

}  // namespace setxfer
