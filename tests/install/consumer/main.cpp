// A user of the library, as its README shows it: checks a settings file,
// exports it, imports the text back, reads one setting by function key and
// name, and changes one (FREQUENCY) in the file, whose text then imports to
// the changed file.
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

  for (const std::string& problem : setxfer::check_settings_file(dat)) {
    std::cerr << argv[1] << ": " << problem << "\n";
    return 1;
  }
  const setxfer::ExportResult text = setxfer::export_settings(dat);
  if (!text.ok) {
    std::cerr << argv[1] << ": " << text.error << "\n";
    return 1;
  }
  const setxfer::ImportResult back = setxfer::import_text(text.text);
  for (const setxfer::Finding& f : back.findings) std::cerr << f.message() << "\n";
  if (!back.ok || back.settings_file != dat || !back.findings.empty()) {
    std::cerr << argv[1] << ": the text does not import back byte for byte " << back.error << "\n";
    return 1;
  }
  if (!setxfer::check_text(text.text).empty()) {
    std::cerr << argv[1] << ": the check finds fault with the exported text\n";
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

  std::size_t lines = 0;
  for (char c : text.text) lines += c == '\n';
  std::cout << "setxfer " << setxfer::version() << ": " << lines << " lines, back byte for byte, " << row->key
            << " " << row->name << " = " << row->value << " " << row->unit << "\n";
  return 0;
}
