// Changing settings of a settings file in place.
//
// The file's text is written, the changed lines' values replaced, and the
// text imported, so that each value is checked, stored and read back exactly
// as an import does it. The bytes the change moves are those in which that
// import differs from the import of the unchanged text; only their changed
// bits are copied into the original file, so every other byte of it (bytes
// no setting carries, values the writer would store another way) stays as
// it was. The result is read back: the changed settings must show the
// import's values and every other setting its old one.
#include <setxfer/setxfer.h>

#include <algorithm>
#include <map>
#include <optional>

#include "catalogue/catalogue.h"
#include "catalogue/identity.h"
#include "formats/settings_file.h"
#include "formats/text_layout.h"

namespace setxfer {
namespace {

// The setting line a listing row stands for, as the exporter writes it.
void append_line(std::string& out, const SettingRow& r, std::string_view value) {
  append_plain_line(out, r.number, r.key, r.name, r.range, value, r.unit);
  out += kCrLf;
}

// The end of the text's opening block: the six lines before the first
// setting line.
size_t opening_block_end(std::string_view text) {
  size_t at = 0;
  for (int i = 0; i < 6 && at < text.size(); ++i) at = text_line_at(text, at).next;
  return at;
}

SetResult failed(ErrorKind kind, std::string error) {
  SetResult r;
  r.error_kind = kind;
  r.error = std::move(error);
  return r;
}

// "KEY NAME" of a change as it was given, for an error.
std::string given(const SettingChange& c) { return c.key + ":" + c.name; }

// The identity's name part.
std::string_view id_name(std::string_view id) { return id.substr(id.find(':') + 1); }

// Values as a person compares them: the COMMENT up to its first zero byte.
std::string_view compared(std::string_view v) { return v.substr(0, v.find('\0')); }

// The file with the bits in which `changed` differs from `unchanged` taken
// from `changed`, and the bytes marked in `whole` taken whole; the checksum
// recomputed.
std::string patched(std::string_view original, std::string_view unchanged, std::string_view changed,
                    const std::vector<bool>& whole) {
  std::string out(original);
  const size_t end = std::min({out.size(), unchanged.size(), changed.size()});
  for (size_t i = 0; i < end; ++i) {
    if (i == kChecksumOffset) continue;
    const uint8_t mask = whole[i] ? 0xFF : static_cast<uint8_t>(unchanged[i] ^ changed[i]);
    if (mask == 0) continue;
    out[i] = static_cast<char>((static_cast<uint8_t>(out[i]) & ~mask) | (static_cast<uint8_t>(changed[i]) & mask));
  }
  out[kChecksumOffset] = static_cast<char>(checksum_of(out));
  return out;
}

// Whether the patched file gives the changed settings the import's values,
// and every other setting its old value, or the import's where the change
// moves that too (a VT configuration code rereads the 25S phase).
bool reads_as_meant(const SettingsListing& before, const SettingsListing& base, const SettingsListing& imported,
                    std::string_view file, const std::map<std::string, size_t>& changed_ids) {
  const SettingsListing after = list_settings(file);
  if (!after.ok) return false;
  const auto value = [](const SettingsListing& l, const std::string& id) -> std::optional<std::string_view> {
    const SettingRow* r = l.find(id);
    if (!r) return std::nullopt;
    return compared(r->value);
  };
  for (const SettingRow& r : after.rows) {
    if (r.bookkeeping) continue;
    const auto now = value(imported, r.id);
    const bool moved = changed_ids.count(r.id) != 0 || now != value(base, r.id);
    if (compared(r.value) != (moved ? now : value(before, r.id))) return false;
  }
  return true;
}

}  // namespace

SetResult set_settings(std::string_view file, const std::vector<SettingChange>& changes) {
  const SettingsListing before = list_settings(file);
  if (!before.ok) return failed(before.error_kind, before.error);
  const ExportResult text = export_settings(file);
  if (!text.ok) return failed(text.error_kind, text.error);

  // Each change's row in the listing.
  std::vector<size_t> row_of(changes.size());
  std::map<std::string, size_t> changed_ids;  // identity -> change
  for (size_t c = 0; c < changes.size(); ++c) {
    const SettingChange& ch = changes[c];
    const std::vector<size_t> named = cat::settings_named(ch.key, ch.name);
    std::vector<size_t> carried;
    for (size_t s : named) {
      const std::string_view id = cat::settings()[s].id;
      for (size_t i = 0; i < before.rows.size(); ++i) {
        if (before.rows[i].id == id) carried.push_back(i);
      }
    }
    if (named.empty()) return failed(ErrorKind::UnknownSetting, given(ch) + ": no such setting");
    if (carried.empty()) return failed(ErrorKind::UnknownSetting, given(ch) + ": the file does not carry this setting");
    if (carried.size() > 1) {
      std::string e = given(ch) + ": names " + std::to_string(carried.size()) + " settings:";
      for (size_t i : carried) e += (i == carried.front() ? " " : ", ") + before.rows[i].id;
      return failed(ErrorKind::AmbiguousSetting, e);
    }
    const SettingRow& r = before.rows[carried[0]];
    if (r.bookkeeping) {
      return failed(ErrorKind::UnknownSetting, given(ch) + ": not a setting: the writer fills it on its own");
    }
    if (!changed_ids.emplace(r.id, c).second) {
      return failed(ErrorKind::AmbiguousSetting, given(ch) + ": changed twice (" + r.id + ")");
    }
    row_of[c] = carried[0];
  }

  // The text again, with the new values; the lines each changed row spans.
  const size_t head = opening_block_end(text.text);
  std::string unchanged(text.text, 0, head);
  std::string edited = unchanged;
  std::vector<std::pair<size_t, size_t>> lines(changes.size());  // first and last line, from 1
  std::vector<size_t> change_at_row(before.rows.size(), changes.size());
  for (size_t c = 0; c < changes.size(); ++c) change_at_row[row_of[c]] = c;
  size_t line = 7;
  for (size_t i = 0; i < before.rows.size(); ++i) {
    const SettingRow& r = before.rows[i];
    append_line(unchanged, r, r.value);
    const size_t c = change_at_row[i];
    if (c == changes.size()) {
      append_line(edited, r, r.value);
      line += 1 + static_cast<size_t>(std::count(r.value.begin(), r.value.end(), '\n'));
      continue;
    }
    // A header text's line feeds are written as the exporter writes them;
    // no other value may hold a line end.
    std::string value;
    const cat::Setting& s = cat::settings()[cat::setting_with_id(r.id)];
    const cat::Line& l = cat::export_groups()[s.group].lines[s.row];
    if (l.fmt == cat::Fmt::Text || l.fmt == cat::Fmt::Raw) {
      std::string plain = changes[c].value;
      plain.erase(std::remove(plain.begin(), plain.end(), '\r'), plain.end());
      append_text_mode(value, plain);
    } else if (changes[c].value.find_first_of("\r\n") != std::string::npos) {
      SetResult res = failed(ErrorKind::RefusedValues, "");
      Finding f;
      f.line = c + 1;
      f.setting = r.name;
      f.value = changes[c].value;
      f.reason = "holds a line end";
      res.findings.push_back(f);
      res.error = r.key + " " + std::string(id_name(r.id)) + ": \"" + f.value + "\" " + f.reason;
      return res;
    } else {
      value = changes[c].value;
    }
    append_line(edited, r, value);
    const size_t spans = 1 + static_cast<size_t>(std::count(value.begin(), value.end(), '\n'));
    lines[c] = {line, line + spans - 1};
    line += spans;
  }
  if (unchanged != text.text) return failed(ErrorKind::NotSettingsFile, "the file's text could not be put together again");

  // The import of both texts: the new values checked and stored.
  const ImportResult base = import_text(unchanged);
  ImportResult next = import_text(edited);
  SetResult res;
  for (Finding& f : next.findings) {
    for (size_t c = 0; c < changes.size(); ++c) {
      if (f.line >= lines[c].first && f.line <= lines[c].second) {
        f.line = c + 1;
        res.findings.push_back(std::move(f));
        break;
      }
    }
  }
  if (!next.ok || !base.ok) {
    const bool refused = std::any_of(res.findings.begin(), res.findings.end(),
                                     [](const Finding& f) { return f.kind == Finding::Kind::Refused; });
    res.error_kind = refused || next.error.empty() ? ErrorKind::RefusedValues : ErrorKind::OutOfStep;
    if (res.error_kind == ErrorKind::RefusedValues && !res.findings.empty()) {
      const Finding& f = res.findings.front();
      const SettingRow& r = before.rows[row_of[f.line - 1]];
      res.error = r.key + " " + std::string(id_name(r.id)) + ": \"" + f.value + "\" " + f.reason;
      const size_t n = static_cast<size_t>(std::count_if(res.findings.begin(), res.findings.end(), [](const Finding& x) {
        return x.kind == Finding::Kind::Refused;
      }));
      if (n > 1) res.error += " (and " + std::to_string(n - 1) + " more refused values)";
    } else {
      res.error = next.error.empty() ? base.error : "a value breaks its line: " + next.error;
    }
    return res;
  }

  // The bits the change moves, copied into the original file.
  const SettingsListing imported = list_settings(next.settings_file);
  const SettingsListing base_listing = list_settings(base.settings_file);
  // First only the bits the import moves; where the old value's other bits
  // still count (a choice of a whole word), the whole bytes the import
  // moves and the changed settings' own bytes.
  std::vector<bool> whole(file.size(), false);
  std::string out = patched(file, base.settings_file, next.settings_file, whole);
  if (!reads_as_meant(before, base_listing, imported, out, changed_ids)) {
    const size_t rs = record_size(before.form == 'E' ? Form::E : Form::A);
    for (size_t i = 0; i < whole.size() && i < base.settings_file.size() && i < next.settings_file.size(); ++i) {
      whole[i] = base.settings_file[i] != next.settings_file[i];
    }
    for (size_t c = 0; c < changes.size(); ++c) {
      const SettingPlace& p = before.rows[row_of[c]].place;
      const size_t from = p.header ? static_cast<size_t>(p.offset)
                                   : kHeaderSize + static_cast<size_t>(p.record) * rs + static_cast<size_t>(p.offset);
      for (size_t i = from; i < from + static_cast<size_t>(p.width) && i < whole.size(); ++i) whole[i] = true;
    }
    out = patched(file, base.settings_file, next.settings_file, whole);
    if (!reads_as_meant(before, base_listing, imported, out, changed_ids)) {
      return failed(ErrorKind::RefusedValues, "the change cannot be stored without changing other settings");
    }
  }
  for (size_t c = 0; c < changes.size(); ++c) {
    const SettingRow& r = before.rows[row_of[c]];
    const SettingRow* now = imported.find(r.id);
    res.changed.push_back(
        ChangedSetting{r.id, r.key, std::string(id_name(r.id)), r.value, now ? now->value : std::string()});
  }
  res.settings_file = std::move(out);
  res.ok = true;
  return res;
}

}  // namespace setxfer
