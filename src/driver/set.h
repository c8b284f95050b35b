// setxfer --set "KEY:NAME=VALUE" [--set ...] FILE...: settings of settings
// files changed in place, through set_settings().
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <setxfer/setxfer.h>

#include "driver/console.h"

namespace setxfer {

// A change as the command line takes it, "KEY:NAME=VALUE": the key up to
// the first colon, the name up to the next equals sign, the value the rest.
// Nothing when the text is not of that form.
std::optional<SettingChange> parse_change(std::string_view arg);

// How one file's new bytes are written, as the command line writes any
// output: 0 written, 1 kept (the overwrite question answered no), -1 failed
// (the line saying why is written).
using ReplaceFile = std::function<int(const std::string& name, std::string_view bytes)>;

// Every file changed by the changes, one line per change on standard output
// ("NAME: KEY NAME: OLD -> NEW"); refused values, warnings and errors one
// line each on standard error. 0 when every file was changed, 1 when some
// were kept, -1 when any failed (a failed file is left as it was).
int run_set(const std::vector<std::string>& changes, const std::vector<std::string>& files,
            const ReplaceFile& replace, Console& con);

}  // namespace setxfer
