// Settings by one identity.
//
// A setting is a row of the catalogue written for one element (the two rows
// of which a file writes one, the 25S phase lines, are one setting). Its
// identity is "KEY:NAME": the function key and the row's own name as the
// catalogue writes it for the element, element number included, blanks at
// either end left out. The identity does not follow the value (the XPRL
// "Initiate VIA COMM PORT" line, whose name changes with its value, has the
// one identity of its own name) and stays as long as the row's name does.
// The few names that stand more than once in a key (59N "NEUOvV 20 HZ
// INJECTION MODE", BM "BrkMn TIMING METHOD SELECT") take "#2", "#3" after
// the later ones.
//
// Names given by people are matched as the importers match a line's name:
// letter case and blanks at either end do not count, and either form of a
// name that changes with its value will do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/text_pool.h"

namespace setxfer::cat {

// The texts are places in a character array worked out when the program is
// compiled (catalogue/text_pool.h), read like string views.
struct Setting {
  uint8_t group = 0;    // in export_groups()
  uint8_t element = 0;  // k, from 0
  uint8_t row = 0;      // the setting's (first) row
  Text id;              // "KEY:NAME", "#n" after a repeated name
  Text name;            // the row's own name for the element, blanks at either end left out
  Text alt;             // the other forms' name for the element, or empty
};

// Every setting, in export order: a table of the program, made when it is
// compiled.
std::span<const Setting> settings();

// The index in settings() of the setting that row `row` of group `group`
// writes for element k.
size_t setting_index(size_t group, int k, size_t row);

// The index in settings() of the setting of this identity, or npos.
size_t setting_with_id(std::string_view id);

// The settings that a key and a name given by a person stand for, in
// export order: none for an unknown name, more than one for a name that
// stands more than once in the key. The name may also be the name part of
// an identity ("NEUOvV 20 HZ INJECTION MODE#2").
std::vector<size_t> settings_named(std::string_view key, std::string_view name);

}  // namespace setxfer::cat
