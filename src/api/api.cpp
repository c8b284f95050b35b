// The public API's own pieces, built on the conversions: the version, the
// check of a text, and finding one setting in a listing.
#include <setxfer/setxfer.h>

#include "catalogue/identity.h"
#include "formats/text_layout.h"
#include "import/import.h"

namespace setxfer {

std::string_view version() noexcept { return SETXFER_VERSION; }

std::vector<std::string> check_text(std::string_view text) {
  ImportResult r = import_text(text);
  if (r.error_kind == ErrorKind::NotAspen) return {std::move(r.error)};
  std::vector<std::string> problems;
  problems.reserve(r.findings.size() + 1);
  for (const Finding& f : r.findings) problems.push_back(f.message());
  if (r.error_kind == ErrorKind::OutOfStep) problems.push_back(std::move(r.error));
  return problems;
}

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
