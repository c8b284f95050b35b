// setxfer --each FILE...: every file converted by its own name's rules to
// its default output name, nothing asked; one line per file and a count
// line on standard output.
#include "driver/commands.h"
#include "driver/inputs.h"
#include "driver/names.h"
#include "driver/output.h"

namespace setxfer {
namespace {

// What became of one file of --each.
enum class Outcome { Converted, Kept, Failed };

// The default output name of a file of --each, by its own name's rules;
// empty for a name that holds neither extension.
std::string each_output(const std::string& input) {
  switch (kind_by_name(input)) {
    case FileKind::Text: return output_name(input, ".txt", ".dat");
    case FileKind::Settings: return output_name(input, ".dat", ".txt");
    case FileKind::Neither: break;
  }
  return {};
}

// "INPUT -> OUTPUT", or the input alone where there is no output name.
std::string each_names(const std::string& input) {
  const std::string output = each_output(input);
  return output.empty() ? input : input + " -> " + output;
}

// One file of --each, by its own name's rules to its default output name.
// Nothing is asked: an existing output is kept unless `answer` is Yes.
Outcome convert_one(const std::string& input, Overwrite answer, Console& con) {
  const FileKind kind = kind_by_name(input);
  if (kind == FileKind::Neither) {
    say_err(con, input + ": " + kNeitherKind);
    return Outcome::Failed;
  }
  const bool is_txt = kind == FileKind::Text;
  const std::string output = each_output(input);
  const std::string names = input + " -> " + output;
  const InputRead in = read_conversion_input(input, is_txt);
  if (in.state != InputRead::State::Read) {
    say_err(con, unread(input, in));
    return Outcome::Failed;
  }
  if (in.holds) {
    say_out(con, names + ": not converted: file conversion is not supported for this file");
    return Outcome::Kept;
  }
  const std::optional<std::string> converted =
      is_txt ? imported(input, in.bytes, con) : exported(input, in.bytes, con);
  if (!converted) return Outcome::Failed;
  const Found found = probe(output);
  if (found == Found::Unknown) {
    say_err(con, input + ": " + cannot_look(output));
    return Outcome::Failed;
  }
  if (found != Found::Missing) {
    if (same_file(input, output)) {
      say_err(con, input + ": " + output + ": the output file is the input file");
      return Outcome::Failed;
    }
    if (answer != Overwrite::Yes) {
      say_out(con, names + ": kept, the output exists");
      return Outcome::Kept;
    }
  }
  if (found == Found::RegularFile && write_denied(output)) {
    say_err(con, input + ": " + denied(output));
    return Outcome::Failed;
  }
  if (con.out_failed()) return Outcome::Failed;
  const std::string problem = write_replacing(output, *converted);
  if (!problem.empty()) {
    say_err(con, input + ": " + problem);
    return Outcome::Failed;
  }
  say_out(con, names);
  return Outcome::Converted;
}

}  // namespace

// 0 when every file was converted, 1 when some were kept, -1 when any failed.
int run_each(const Options& o, Console& con) {
  const std::vector<std::string>& files = o.files;
  size_t converted = 0;
  size_t kept = 0;
  size_t failed = 0;
  for (const std::string& f : files) {
    // A run whose messages can no longer be shown converts nothing more.
    if (con.out_failed()) return -1;
    switch (convert_one(f, o.answer, con)) {
      case Outcome::Converted: ++converted; break;
      case Outcome::Kept: ++kept; break;
      case Outcome::Failed:
        // One line per file on standard output, a failed one too; why it
        // failed is on standard error.
        say_out(con, each_names(f) + ": failed");
        ++failed;
        break;
    }
  }
  say_out(con, std::to_string(files.size()) + (files.size() == 1 ? " file: " : " files: ") +
                   std::to_string(converted) + " converted, " + std::to_string(kept) + " skipped, " +
                   std::to_string(failed) + " failed");
  return failed ? -1 : kept ? 1 : 0;
}

}  // namespace setxfer
