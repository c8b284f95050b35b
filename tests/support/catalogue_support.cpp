// Helpers of the catalogue tests.
#include "support/catalogue_support.h"

#include <gtest/gtest.h>

#include "formats/settings_file.h"
#include "formats/text_layout.h"

namespace setxfer::test {

// Options not set here keep the defaults of gen::Options.
gen::Image generated_image(Form form, const std::string& ext, uint64_t seed, gen::Values values) {
  gen::Options o;
  o.seed = seed;
  o.form = form;
  o.extioflag = ext;
  o.values = values;
  return gen::make_image(o);
}

std::string file_of(const gen::Image& img) { return write_settings_file(img.header, img.records, img.form); }

// Writes straight into the image's bytes, in the header when the record is kHeader and otherwise
// in the record of that index. Nothing is range-checked, so the record must exist and the offset
// plus width must stay inside it.
void poke(gen::Image& img, const Poke& p) {
  uint8_t* at = p.record == kHeader ? img.header.bytes.data() + p.off
                                    : img.records[static_cast<size_t>(p.record)].data() + p.off;
  if (p.width == 1) {
    at[0] = static_cast<uint8_t>(p.value);
  } else if (p.width == 4) {
    put32(at, p.value);
  } else {
    // Any width other than 1 or 4 writes two bytes, and only the low 16 bits of the value are
    // kept: 0x12345 is stored as 0x2345.
    put16(at, static_cast<uint16_t>(p.value));
  }
}

// Applied in order, so where two pokes overlap the later one wins.
void poke(gen::Image& img, const std::vector<Poke>& pokes) {
  for (const Poke& p : pokes) poke(img, p);
}

// The form comes from the file's own form byte, since it decides the record size; a file too short
// to hold that byte counts as form A. Offset 4 of record 2 is then read at kHeaderSize + 2 *
// record_size(form) + 4.
uint32_t field_at(std::string_view dat, int record, int off, int width) {
  const Form form = dat.size() > kFormByteOffset && dat[kFormByteOffset] == 'E' ? Form::E : Form::A;
  EXPECT_EQ(dat.size(), file_size(form)) << "a settings file whose size is not that of its form";
  const size_t at = record == kHeader ? static_cast<size_t>(off)
                                      : kHeaderSize + static_cast<size_t>(record) * record_size(form) +
                                            static_cast<size_t>(off);
  // The size check above does not stop the function, so this one keeps the read inside the data.
  if (at + static_cast<size_t>(width) > dat.size()) {
    ADD_FAILURE() << "record " << record << " offset " << off << " lies past the end of the file";
    return 0;
  }
  const auto* p = reinterpret_cast<const uint8_t*>(dat.data()) + at;
  return width == 4 ? get32(p) : width == 1 ? p[0] : get16(p);
}

// The line ending follows the last line too; no lines give an empty string.
std::string join_lines(const std::vector<std::string>& lines, std::string_view eol) {
  std::string s;
  for (const std::string& l : lines) {
    s += l;
    s += eol;
  }
  return s;
}

// Only the value is cut out, so what stands before and after it in the line is kept. A line
// without a value fails the test and comes back unchanged.
std::string with_value(std::string_view line, std::string_view value) {
  const size_t from = value_start(line);
  if (from == std::string_view::npos) {
    ADD_FAILURE() << "no value in " << line;
    return std::string(line);
  }
  const size_t len = text_value(line).size();
  return std::string(line.substr(0, from)) + std::string(value) + std::string(line.substr(from + len));
}

namespace {

// The text with the value of the one line `ours` picks replaced.
template <class Pick>
std::string with_value_of_one(std::string_view text, Pick ours, std::string_view value, std::string_view number,
                              std::string_view what) {
  // Every matching line is changed, and the count afterwards fails the test unless exactly one
  // matched.
  std::vector<std::string> lines = lines_of(text);
  int found = 0;
  for (std::string& l : lines) {
    if (!ours(l)) continue;
    ++found;
    l = with_value(l, value);
    // The new number replaces all that stands before the first comma: with number 13, "12,'K'=5"
    // becomes "13,'K'=5". The line must have a comma, or substr throws.
    if (!number.empty()) l = std::string(number) + l.substr(l.find(','));
  }
  EXPECT_EQ(found, 1) << "lines " << what;
  return join_lines(lines);
}

}  // namespace

std::string with_value_named(std::string_view text, std::string_view name, std::string_view value,
                             std::string_view number) {
  return with_value_of_one(
      text, [&](std::string_view l) { return line_name(l) == name; }, value, number,
      "named " + std::string(name));
}

std::string with_value_numbered(std::string_view text, std::string_view key, std::string_view number,
                                std::string_view value) {
  // With an empty key the number alone picks the line.
  return with_value_of_one(
      text,
      [&](std::string_view l) { return number_of(l) == number && (key.empty() || key_of(l) == key); }, value, {},
      "numbered " + std::string(key) + " " + std::string(number));
}

std::string with_value_containing(std::string_view text, std::string_view anchor, std::string_view value) {
  return with_value_of_one(
      text, [&](std::string_view l) { return l.find(anchor) != std::string_view::npos; }, value, {},
      "containing " + std::string(anchor));
}

// Drops every line bearing one of the names and does not count them, so a name that matches
// nothing goes unnoticed.
std::string without_named(std::string_view text, const std::vector<std::string_view>& names) {
  std::vector<std::string> kept;
  for (std::string& l : lines_of(text)) {
    bool drop = false;
    for (std::string_view n : names) drop = drop || line_name(l) == n;
    if (!drop) kept.push_back(std::move(l));
  }
  return join_lines(kept);
}

std::string without_containing(std::string_view text, std::string_view anchor) {
  std::vector<std::string> kept;
  int found = 0;
  for (std::string& l : lines_of(text)) {
    if (l.find(anchor) != std::string::npos) {
      ++found;
      continue;
    }
    kept.push_back(std::move(l));
  }
  // An anchor found in no line or in several fails the test, though all matching lines are dropped
  // either way.
  EXPECT_EQ(found, 1) << "lines containing " << anchor;
  return join_lines(kept);
}

}  // namespace setxfer::test
