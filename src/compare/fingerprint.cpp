// The settings fingerprint; see fingerprint.h.
#include "compare/fingerprint.h"

#include "codecs/sha256.h"
#include "walk/walk.h"

namespace setxfer {

namespace {

// Hands the stable form to `sink` in pieces of a few KiB, in order; false
// with `error` set for a file that is not exported.
template <class Sink>
bool stable_form(std::string_view settings_file, std::string& error, Sink&& sink) {
  walk::SettingsView v;
  walk::open(settings_file, v);
  if (!v.error.empty()) {
    error = std::move(v.error);
    return false;
  }
  // A form A file's records are read into zero-filled form E images: walked
  // as form E, it writes the form E lines from those zeros.
  walk::Source s = v.source;
  s.form_e = true;
  constexpr size_t kPiece = 4096;
  std::string text;
  text.reserve(2 * kPiece);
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
    if (text.size() >= kPiece) {
      sink(std::string_view(text));
      text.clear();
    }
  });
  sink(std::string_view(text));
  return true;
}

}  // namespace

Fingerprint settings_fingerprint(std::string_view settings_file) {
  Fingerprint f;
  // Hashed as it is made: the stable form is never held whole.
  Sha256 h;
  if (!stable_form(settings_file, f.error, [&](std::string_view piece) { h.add(piece); })) return f;
  f.sha256 = h.hex();
  f.ok = true;
  return f;
}

}  // namespace setxfer
