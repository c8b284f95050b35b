// A user of the library, as its README shows it: checks a settings file,
// exports it, imports the text back, reads one setting by function key and
// name, changes one (FREQUENCY) in the file, whose text then imports to
// the changed file, and makes the file's fingerprint and settings report.
//   consumer FILE.dat KEY NAME
// prints "setxfer VERSION: N lines, back byte for byte, KEY NAME = VALUE UNIT".
#include <setxfer/setxfer.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: consumer FILE.dat KEY NAME\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string dat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  const setxfer::CheckReport check = setxfer::check_settings(dat);
  for (const setxfer::CheckFinding& f : check.findings) std::cerr << argv[1] << ": " << f.message << "\n";
  if (check.status != 0) return 1;
  const setxfer::ExportResult text = setxfer::export_settings(dat);
  if (!text.ok) {
    std::cerr << argv[1] << ": " << text.error << "\n";
    return 1;
  }
  const setxfer::ImportResult back = setxfer::import_text(text.text);
  // The example's values need not lie within their ranges: warnings of
  // that kind aside, the text imports without a finding.
  size_t findings = 0;
  for (const setxfer::Finding& f : back.findings) {
    if (f.kind == setxfer::Finding::Kind::OutsideRange) continue;
    std::cerr << f.message() << "\n";
    ++findings;
  }
  if (!back.ok || back.settings_file != dat || findings != 0) {
    std::cerr << argv[1] << ": the text does not import back byte for byte " << back.error << "\n";
    return 1;
  }
  for (const std::string& m : setxfer::check_text(text.text)) {
    if (m.find("\" is outside the range \"") != std::string::npos) continue;
    std::cerr << argv[1] << ": the check finds fault with the exported text: " << m << "\n";
    return 1;
  }

  const setxfer::SettingsListing settings = setxfer::list_settings(dat);
  const setxfer::SettingRow* row = settings.find(argv[2], argv[3]);
  if (!settings.ok || !row) {
    std::cerr << argv[1] << ": no setting " << argv[2] << " " << argv[3] << "\n";
    return 1;
  }
  const setxfer::SettingRow* frequency = settings.find("SS", "frequency");
  const std::string other = frequency && frequency->value == "60" ? "50" : "60";
  const setxfer::SetResult set = setxfer::set_settings(dat, {{"SS", "FREQUENCY", other}});
  if (!set.ok || set.changed.size() != 1 || set.changed[0].new_value != other || set.changed[0].id != "SS:FREQUENCY") {
    std::cerr << argv[1] << ": FREQUENCY not set: " << set.error << "\n";
    return 1;
  }
  for (std::size_t i = 0; i < dat.size(); ++i) {
    if (dat[i] != set.settings_file[i] && i != 256 && i != 515) {
      std::cerr << argv[1] << ": setting FREQUENCY changed byte " << i << "\n";
      return 1;
    }
  }
  const setxfer::ImportResult changed = setxfer::import_text(setxfer::export_settings(set.settings_file).text);
  const setxfer::SettingsListing now = setxfer::list_settings(changed.settings_file);
  if (!changed.ok || changed.settings_file != set.settings_file || !now.find("SS:FREQUENCY") ||
      now.find("SS:FREQUENCY")->value != other) {
    std::cerr << argv[1] << ": the changed file does not convert back " << changed.error << "\n";
    return 1;
  }

  // Its fingerprint, and its settings sheet as a page.
  const setxfer::Fingerprint fp = setxfer::settings_fingerprint(dat);
  const setxfer::Report report = setxfer::settings_report({argv[1], dat, false});
  if (!fp.ok || fp.sha256.size() != 64 || !report.ok || report.html.rfind("<!DOCTYPE html>", 0) != 0 ||
      report.html.find(fp.sha256) == std::string::npos) {
    std::cerr << argv[1] << ": no fingerprint or report " << fp.error << report.error << "\n";
    return 1;
  }
  std::size_t lines = 0;
  for (char c : text.text) lines += c == '\n';
  std::cout << "setxfer " << setxfer::version() << ": " << lines << " lines, back byte for byte, " << row->key
            << " " << row->name << " = " << row->value << " " << row->unit << "\n";
  return 0;
}
