// The read-back of a settings file; see read_back.h.
#include "import/read_back.h"

#include <cstring>

#include "walk/walk.h"

namespace setxfer {

struct ReadBack::File {
  walk::SettingsView v;
};

ReadBack::ReadBack(std::string_view settings_file) : file_(std::make_unique<File>()) {
  walk::open(settings_file, file_->v);
}
ReadBack::~ReadBack() = default;

bool ReadBack::ok() const { return file_->v.error.empty(); }

const walk::Source& ReadBack::source() const { return file_->v.source; }

bool ReadBack::holds_exactly(const cat::Group& g, size_t row, int k, int64_t exact) const {
  return walk::holds_exactly(file_->v.source, g.lines[row], g.first_record + k, k, exact);
}

ReadBack::Match ReadBack::match(const cat::Group& g, size_t row, int k, std::string_view value, std::string& out,
                                std::optional<int64_t> exact) const {
  // A value the file holds exactly is found without writing it out.
  if (exact && holds_exactly(g, row, k, *exact)) return Match::Same;
  const walk::Source& s = file_->v.source;
  // So is a long value the same as the one the file writes.
  const cat::Line& l = g.lines[row];
  const int record = g.first_record + k;
  if (!walk::short_value(l.fmt) && (l.cond == cat::Cond::Always || walk::written(s, l, record, k)) &&
      walk::long_value_is(s, l, record, value)) {
    return Match::Same;
  }
  Match m = Match::NoLine;
  // A long value is written to `out` on the way.
  walk::row_line(s, 0, g, row, k, out, [&](const walk::WrittenLine& w) {
    if (!w.short_format) {
      m = out == value ? Match::Same : Match::Other;
      return;
    }
    char buf[walk::kShortValueRoom];
    const char* end = walk::put_value(buf, s, w);
    const size_t n = static_cast<size_t>(end - buf);
    if (n == value.size() && std::memcmp(buf, value.data(), n) == 0) {
      m = Match::Same;
      return;
    }
    out.assign(buf, n);
    m = Match::Other;
  });
  return m;
}

}  // namespace setxfer
