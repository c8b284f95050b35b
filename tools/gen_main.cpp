// setxfer-gen: writes a generated settings file, for examples and tests.
//   setxfer-gen OUT.dat [--seed N] [--form E|A] [--extioflag TEXT] [--values random|edge|realistic|in-range]
//               [--canonical 0|1]
#include <cstdio>
#include <iostream>
#include <string>

#include "driver/files.h"
#include "driver/platform.h"
#include "gen/generator.h"

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
  using namespace setxfer;
  const std::vector<std::string> args = program_arguments(argc, argv);
  if (args.size() < 2 || args[1].empty() || args[1][0] == '-') {
    std::cerr << "usage: setxfer-gen OUT.dat [--seed N] [--form E|A] [--extioflag TEXT] "
                 "[--values random|edge|realistic|in-range] [--canonical 0|1]\n";
    return 2;
  }
  gen::Options opt;
  if (args.size() % 2 != 0) {
    std::cerr << "setxfer-gen: " << args.back() << " without its value\n";
    return 2;
  }
  for (size_t i = 2; i + 1 < args.size(); i += 2) {
    const std::string& key = args[i];
    const std::string& val = args[i + 1];
    if (key == "--seed") {
      opt.seed = std::stoull(val);
    } else if (key == "--form") {
      if (val != "A" && val != "E") {
        std::cerr << "setxfer-gen: --form " << val << ": the record form is E or A\n";
        return 2;
      }
      opt.form = val == "A" ? Form::A : Form::E;
    } else if (key == "--extioflag") {
      opt.extioflag = val;
    } else if (key == "--canonical") {
      opt.canonical = val != "0";
    } else if (key == "--values") {
      if (val != "random" && val != "edge" && val != "realistic" && val != "in-range") {
        std::cerr << "setxfer-gen: --values " << val << ": the values are random, edge, realistic or in-range\n";
        return 2;
      }
      opt.values = val == "random"     ? gen::Values::Random
                   : val == "edge"     ? gen::Values::Edge
                   : val == "in-range" ? gen::Values::InRange
                                       : gen::Values::Realistic;
    } else {
      std::cerr << "setxfer-gen: unknown option " << key << "\n";
      return 2;
    }
  }
  const std::string problem = write_replacing(args[1], gen::make_settings_file(opt));
  if (!problem.empty()) {
    std::cerr << "setxfer-gen: " << problem << "\n";
    return 1;
  }
  return 0;
}
