// How the commands read their files: an input read to its end within the
// limit of every input, and a file read as a settings file (a settings file
// as it is, a text imported with every check of the import), with the error
// and warning lines that name it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <setxfer/setxfer.h>

#include "driver/console.h"
#include "driver/files.h"

namespace setxfer {

// The input of a conversion, read to its end: the bytes the conversion needs
// (a settings file's header and records, a whole text), and whether it holds
// "64RC" (a settings file after its header, a text anywhere).
InputRead read_conversion_input(const std::string& name, bool is_txt);

// The error line of an input over the limit of every input.
std::string too_large(const std::string& name);

// The error line of an input that was not read: over the limit, or why it
// cannot be read.
std::string unread(const std::string& name, const InputRead& in);

// A settings file whose checksum does not add up is read on, with a warning.
// A file too short to be read is refused with its own error line instead.
void warn_checksum(const std::string& name, std::string_view file, Console& con);

// What an import found, one line each on standard error: a text not in
// ASPEN format, or the refused values and the values that do not read back,
// then the line out of step, if any. False when the text was not converted.
bool report_import(const std::string& name, const ImportResult& res, Console& con);

// A text imported, what the import found reported; nothing when it was not
// converted.
std::optional<std::string> imported(const std::string& name, std::string_view text, Console& con);

// A settings file exported, its checksum warned of; nothing (the error line
// written) when it is refused.
std::optional<std::string> exported(const std::string& name, std::string_view file, Console& con);

// One file read as a settings file: its bytes as read, whether they are a
// text, and the settings file (a text imported, with every check of the
// import).
struct Loaded {
  std::string bytes;
  bool text = false;
  std::string settings;

  // The text as it is read (without a byte-order mark), or the settings file.
  std::string_view source() const;
};

// One file as a settings file. Error lines name the file.
std::optional<Loaded> load(const std::string& name, Console& con);

// The settings file of load() alone.
std::optional<std::string> settings_of(const std::string& name, Console& con);

// The settings of one file as its text writes them, or an error line.
std::optional<SettingsListing> listing_of(const std::string& name, std::string_view file, Console& con);

// The settings of one file, read as a settings file, or an error line.
std::optional<SettingsListing> listing_of(const std::string& name, Console& con);

}  // namespace setxfer
