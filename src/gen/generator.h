// Settings-file generator for tests, examples, fuzz seeds and benchmarks.
//
// From a seed it makes a complete settings file of either form and any
// EXTIOFLAG, written by the project's own writer, with values that are
// random (every byte the layout leaves free), edge (extremes of each word:
// 0, 1, -1, 0x7FFF, 0x8000 ...) or realistic (within the range text of the
// catalogue line that carries each field, valid codes and short lists) or
// in range (realistic, and every number line's value within the range the
// exporter writes on its line for the file: the 1 A range where the CT
// rating is 1 A, the range of the line's curve; read in the line's unit or,
// where the field cannot hold that range, in its stored steps).
#pragma once

#include <cstdint>
#include <string>

#include "formats/settings_file.h"

namespace setxfer::gen {

enum class Values : uint8_t { Random, Edge, Realistic, InRange };

struct Options {
  uint64_t seed = 1;
  Form form = Form::E;
  std::string extioflag = "0001";
  Values values = Values::Realistic;
  // Pass the file once through export and import, so that it holds exactly
  // what the importer writes (shared words whole, derived fields derived):
  // such a file converts back to itself byte for byte.
  bool canonical = false;
};

struct Image {
  HeaderImage header;
  RecordImage records;
  Form form;
};

Image make_image(const Options& opt);
std::string make_settings_file(const Options& opt);

}  // namespace setxfer::gen
