// The public API's own pieces, built on the conversions: the version, the
// check of a text, finding one setting in a listing, and the report, which
// names the version that wrote it.
#include <setxfer/setxfer.h>

#include "catalogue/identity.h"
#include "compare/compare.h"
#include "compare/report.h"
#include "formats/settings_file.h"
#include "import/import.h"

namespace setxfer {
namespace {

// The line number an import's error names ("line N: ..."), or 0.
size_t line_of_error(std::string_view error) {
  constexpr std::string_view kLine = "line ";
  if (!error.starts_with(kLine)) return 0;
  size_t n = 0;
  for (size_t i = kLine.size(); i < error.size() && error[i] >= '0' && error[i] <= '9'; ++i) {
    n = n * 10 + static_cast<size_t>(error[i] - '0');
  }
  return n;
}

}  // namespace

std::string_view version() noexcept { return SETXFER_VERSION; }

Report settings_report(const ReportFile& file, const ReportOptions& options) {
  return make_report(file, nullptr, options, "setxfer " SETXFER_VERSION);
}

Report settings_report(const ReportFile& file, const ReportFile& other, const ReportOptions& options) {
  return make_report(file, &other, options, "setxfer " SETXFER_VERSION);
}

CheckReport check_relay_text(std::string_view text) {
  CheckReport report;
  const bool declined = text.find(kDeclinedMark) != std::string_view::npos;
  // A text is opened as the import and the command line open it.
  const std::optional<std::string_view> opened = opened_text(text);
  if (!opened) {
    add_finding(report, "not_aspen", "The .txt file is not in ASPEN format.", true);
    if (declined) add_finding(report, "declined", declined_message(), true);
    return report;
  }

  ImportResult r = import_text(*opened);
  report.findings.reserve(r.findings.size() + 2);
  for (Finding& f : r.findings) {
    add_finding(report, std::string(finding_kind_name(f.kind)), f.message(), f.kind == Finding::Kind::Refused);
    CheckFinding& c = report.findings.back();
    c.line = f.line;
    c.setting = std::move(f.setting);
    c.value = std::move(f.value);
  }
  if (r.error_kind == ErrorKind::OutOfStep) {
    const size_t line = line_of_error(r.error);
    add_finding(report, "out_of_step", std::move(r.error), true);
    report.findings.back().line = line;
  }
  if (!r.ok) report.status = 2;  // not converted, whatever said why
  if (declined) add_finding(report, "declined", declined_message(), true);
  return report;
}

std::vector<std::string> check_text(std::string_view text) { return messages_of(check_relay_text(text)); }

const SettingRow* SettingsListing::find(std::string_view key, std::string_view name) const {
  for (size_t s : cat::settings_named(key, name)) {
    if (const SettingRow* r = find(cat::settings()[s].id)) return r;
  }
  return nullptr;
}

const SettingRow* SettingsListing::find(std::string_view id) const {
  for (const SettingRow& r : rows)
    if (r.id == id) return &r;
  return nullptr;
}

}  // namespace setxfer
