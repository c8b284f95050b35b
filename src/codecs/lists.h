// List codecs: the bit words of a setting record (inputs, outputs, initiate
// and input-condition words) and their text form in the relay database.
//
// A list text is the set items in ascending order, comma-separated with no
// blanks and enclosed in double quotes ("1,2,5"), or None when no item is
// set. Formatters read only the bits that belong to them; parsers search the
// item texts in whatever text they are given and never fail.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace setxfer {

// Word to text.
std::string format_enable(uint16_t w);           // bit 7: "Enabled" / "Disabled"
std::string format_inputs(uint16_t w);           // bits 0-5: 1-6, bit 6: FL
std::string format_outputs(uint16_t w);          // bits 0-7: 1-8
std::string format_ext_inputs(uint16_t w);       // bits 0-7: 7-14
std::string format_ext_outputs(uint16_t w);      // bits 0-14: 9-23
std::string format_initiate_inputs(uint16_t w);  // bits 8-13: 1-6
std::string format_input_condition(uint16_t w);  // bits 0-5: 1-6, bits 8-15: 7-14

// Appending forms of the same formatters, for callers that build a line in
// one buffer.
void append_inputs(std::string& out, uint16_t w);
void append_outputs(std::string& out, uint16_t w);
void append_ext_inputs(std::string& out, uint16_t w);
void append_ext_outputs(std::string& out, uint16_t w);
void append_initiate_inputs(std::string& out, uint16_t w);
void append_input_condition(std::string& out, uint16_t w);

// Text to word.
uint16_t parse_inputs_enable(std::string_view list, std::string_view enable);
uint16_t parse_outputs(std::string_view text);
uint16_t parse_ext_inputs(std::string_view text);
uint16_t parse_ext_outputs(std::string_view text);
uint16_t parse_initiate_inputs(std::string_view text);
uint16_t parse_input_condition(std::string_view text);

// The lists by kind, for callers that handle every list the same way (the
// import checks): the bit of an item text ("27" is no item of any list,
// "FL" only of the inputs), and the list text of a word.
enum class ListKind : uint8_t { Inputs, Outputs, ExtInputs, ExtOutputs, Initiate, InputCond };
int list_item_bit(ListKind kind, std::string_view item);  // -1: not an item of the list
void append_list(std::string& out, ListKind kind, uint16_t w);

// The list text of a word written at p; returns its end. The longest list
// (items 9 to 23) takes 45 characters; p needs room for kListRoom.
inline constexpr size_t kListRoom = 48;
char* put_list(char* p, ListKind kind, uint16_t w);

}  // namespace setxfer
