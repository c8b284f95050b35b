// List codecs: the bit words of a setting record (inputs, outputs, initiate
// and input-condition words) and their text form in the relay database.
//
// A list text is the set items in ascending order, comma-separated with no
// blanks and enclosed in double quotes ("1,2,5"), or None when no item is
// set. The writers read only the bits that belong to the list; parsers search
// the item texts in whatever text they are given and never fail.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace setxfer {

// Text to word.
uint16_t parse_inputs_enable(std::string_view list, std::string_view enable);
uint16_t parse_inputs(std::string_view text);  // the list's items alone (bits 0-6)
uint16_t parse_outputs(std::string_view text);
uint16_t parse_ext_inputs(std::string_view text);
uint16_t parse_ext_outputs(std::string_view text);
uint16_t parse_initiate_inputs(std::string_view text);
uint16_t parse_input_condition(std::string_view text);

// The lists by kind: the bit of an item text ("27" is no item of any list,
// "FL" only of the inputs), and the list text of a word.
enum class ListKind : uint8_t {
  Inputs,      // bits 0-5: 1-6, bit 6: FL
  Outputs,     // bits 0-7: 1-8
  ExtInputs,   // bits 0-7: 7-14
  ExtOutputs,  // bits 0-14: 9-23
  Initiate,    // bits 8-13: 1-6
  InputCond,   // bits 0-5: 1-6, bits 8-15: 7-14
};
int list_item_bit(ListKind kind, std::string_view item);  // -1: not an item of the list
void append_list(std::string& out, ListKind kind, uint16_t w);

// The list text of a word written at p; returns its end. The longest list
// (items 9 to 23) takes 45 characters; p needs room for kListRoom.
inline constexpr size_t kListRoom = 48;
char* put_list(char* p, ListKind kind, uint16_t w);

}  // namespace setxfer
