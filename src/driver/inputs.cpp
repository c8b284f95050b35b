// How the commands read their files; see inputs.h.
#include "driver/inputs.h"

#include "driver/names.h"
#include "driver/output.h"
#include "driver/reasons.h"
#include "formats/settings_file.h"
#include "import/import.h"

namespace setxfer {

InputRead read_conversion_input(const std::string& name, bool is_txt) {
  return read_input(name, is_txt ? kInputLimit : file_size(Form::E), is_txt ? 0 : kHeaderSize, kDeclinedMark);
}

std::string too_large(const std::string& name) { return name + ": larger than 64 MiB"; }

std::string unread(const std::string& name, const InputRead& in) {
  return in.state == InputRead::State::TooLarge ? too_large(name) : cannot_read(name);
}

void warn_checksum(const std::string& name, std::string_view file, Console& con) {
  if (file.size() <= kFormByteOffset) return;
  const char form = file[kFormByteOffset];
  if (form != 'E' && form != 'A') return;
  if (file.size() < min_export_size(form == 'E' ? Form::E : Form::A)) return;
  if (!checksum_matches(file)) say_err(con, name + ": checksum does not match: the file may be damaged");
}

bool report_import(const std::string& name, const ImportResult& res, Console& con) {
  // The lines go out together, a few kilobytes a write: a text of many
  // findings costs the system a call or two, not one for each, and holds
  // no second copy of them all.
  constexpr size_t kBatch = 8192;
  std::string lines;
  const auto line = [&](std::string_view text) {
    lines += name;
    lines += ": ";
    lines += text;
    lines += '\n';
    if (lines.size() >= kBatch) {
      con.err(lines);
      lines.clear();
    }
  };
  for (const Finding& f : res.findings) line(f.message());
  // Refused values are the findings; their summary in `error` is for the library's callers.
  if (!res.ok && res.error_kind != ErrorKind::RefusedValues) line(res.error);
  if (!lines.empty()) con.err(lines);
  return res.ok;
}

std::optional<std::string> imported(const std::string& name, std::string_view text, Console& con) {
  ImportResult res = import_text(text);
  if (!report_import(name, res, con)) return std::nullopt;
  return std::move(res.settings_file);
}

std::optional<std::string> exported(const std::string& name, std::string_view file, Console& con) {
  ExportResult res = export_settings(file);
  if (!res.ok) {
    say_err(con, name + ": " + res.error);
    return std::nullopt;
  }
  warn_checksum(name, file, con);
  return std::move(res.text);
}

std::string_view Loaded::source() const {
  if (!text) return bytes;
  // A text is loaded only once it imported, so it opens.
  return opened_text(bytes).value_or(std::string_view(bytes));
}

std::optional<Loaded> load(const std::string& name, Console& con) {
  Loaded l;
  const FileKind kind = kind_by_name(name);
  if (kind == FileKind::Neither) {
    say_err(con, name + ": " + kNeitherKind);
    return std::nullopt;
  }
  l.text = kind == FileKind::Text;
  // The settings file's header and records, a whole text.
  InputRead in = read_input(name, l.text ? kInputLimit : file_size(Form::E));
  if (in.state != InputRead::State::Read) {
    say_err(con, unread(name, in));
    return std::nullopt;
  }
  l.bytes = std::move(in.bytes);
  if (!l.text) {
    warn_checksum(name, l.bytes, con);
    l.settings = l.bytes;
    return l;
  }
  auto settings = imported(name, l.source(), con);
  if (!settings) return std::nullopt;
  l.settings = std::move(*settings);
  return l;
}

std::optional<std::string> settings_of(const std::string& name, Console& con) {
  auto l = load(name, con);
  if (!l) return std::nullopt;
  return std::move(l->settings);
}

std::optional<SettingsListing> listing_of(const std::string& name, std::string_view file, Console& con) {
  SettingsListing l = list_settings(file);
  if (!l.ok) {
    say_err(con, name + ": " + l.error);
    return std::nullopt;
  }
  return l;
}

std::optional<SettingsListing> listing_of(const std::string& name, Console& con) {
  const auto file = settings_of(name, con);
  if (!file) return std::nullopt;
  return listing_of(name, *file, con);
}

}  // namespace setxfer
