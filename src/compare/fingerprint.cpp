// The settings fingerprint; see fingerprint.h.
#include "compare/fingerprint.h"

#include "codecs/sha256.h"
#include "walk/walk.h"

namespace setxfer {

std::string fingerprint_text(std::string_view settings_file, std::string& error) {
  walk::SettingsView v;
  walk::open(settings_file, v);
  if (!v.error.empty()) {
    error = std::move(v.error);
    return {};
  }
  // A form A file's records are read into zero-filled form E images: walked
  // as form E, it writes the form E lines from those zeros.
  walk::Source s = v.source;
  s.form_e = true;
  std::string text;
  text.reserve(64 * 1024);
  std::string long_value;
  walk::each_line(s, long_value, [&](const walk::WrittenLine& w) {
    if (w.l.bookkeeping || w.l.identification) return;
    walk::append_number(text, w);
    text += ",'";
    text += w.g.key;
    text += "'='";
    walk::append_name(text, w);
    text += "','";
    text += walk::range_of(s, w);
    text += "','";
    walk::append_value(text, s, w);
    text += "','";
    text += w.l.unit();
    text += "'\r\n";
  });
  return text;
}

Fingerprint settings_fingerprint(std::string_view settings_file) {
  Fingerprint f;
  const std::string text = fingerprint_text(settings_file, f.error);
  if (!f.error.empty()) return f;
  f.sha256 = sha256_hex(text);
  f.ok = true;
  return f;
}

}  // namespace setxfer
