// In-process conversions of the shipped examples: export, own-layout import
// and TRELAY import, for the form E and the form A example. Throughput is
// in bytes of text: written for the export, read for the imports.
//
// Each benchmark first checks that its conversion gives the expected result
// (the export succeeds, the own-layout import gives back the example byte
// for byte, the TRELAY import a complete file of the example's size), so
// a fast wrong conversion is an error, not a figure. Such errors start with
// "FAILED:". TRELAY texts are made from the exported texts by the tests'
// reordering helper.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "export/export.h"
#include "import/import.h"
#include "support/trelay_order.h"

namespace {

struct Example {
  std::string dat;     // the shipped settings file
  std::string text;    // its export, in the exporter's own layout
  std::string trelay;  // the same lines in the TRELAY layout
  std::string problem; // why the example cannot be benchmarked, if it cannot
};

std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Example load(const char* file) {
  Example e;
  e.dat = read_file(std::string(SETXFER_EXAMPLES) + "/" + file);
  if (e.dat.empty()) {
    e.problem = std::string("FAILED: cannot read examples/") + file;
    return e;
  }
  const setxfer::ExportResult r = setxfer::export_settings(e.dat);
  if (!r.ok) {
    e.problem = std::string("FAILED: examples/") + file + ": " + r.error;
    return e;
  }
  e.text = r.text;
  e.trelay = setxfer::test::trelay_text(e.text);
  return e;
}

const Example& example(char form) {
  static const Example e = load("generator-1-form-e.dat");
  static const Example a = load("generator-2-form-a.dat");
  return form == 'E' ? e : a;
}

void BM_Export(benchmark::State& state, char form) {
  const Example& ex = example(form);
  if (!ex.problem.empty()) {
    state.SkipWithError(ex.problem.c_str());
    return;
  }
  for (auto _ : state) {
    setxfer::ExportResult r = setxfer::export_settings(ex.dat);
    benchmark::DoNotOptimize(r.text.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(ex.text.size()));
}

// Bytes in which two files differ, a difference in length counting whole.
size_t differing_bytes(const std::string& a, const std::string& b) {
  size_t n = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

// exact: the import must give back the example byte for byte; otherwise a
// complete file of the example's size, and the bytes that differ are shown.
void run_import(benchmark::State& state, const Example& ex, const std::string& text,
                setxfer::ImportResult (*import)(std::string_view), bool exact) {
  const setxfer::ImportResult check = import(text);
  if (!check.ok) {
    state.SkipWithError(("FAILED: import fails: " + check.error).c_str());
    return;
  }
  const size_t differ = differing_bytes(check.settings_file, ex.dat);
  if (differ != 0 && (exact || check.settings_file.size() != ex.dat.size())) {
    state.SkipWithError("FAILED: import does not give back the example byte for byte");
    return;
  }
  if (differ != 0) state.SetLabel(std::to_string(differ) + " bytes differ from the example");
  for (auto _ : state) {
    setxfer::ImportResult r = import(text);
    benchmark::DoNotOptimize(r.settings_file.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_ImportOwnLayout(benchmark::State& state, char form) {
  const Example& ex = example(form);
  if (!ex.problem.empty()) {
    state.SkipWithError(ex.problem.c_str());
    return;
  }
  run_import(state, ex, ex.text, setxfer::import_own_layout, true);
}

void BM_ImportTrelay(benchmark::State& state, char form) {
  const Example& ex = example(form);
  if (!ex.problem.empty()) {
    state.SkipWithError(ex.problem.c_str());
    return;
  }
  run_import(state, ex, ex.trelay, setxfer::import_trelay, false);
}

BENCHMARK_CAPTURE(BM_Export, form_E, 'E');
BENCHMARK_CAPTURE(BM_Export, form_A, 'A');
BENCHMARK_CAPTURE(BM_ImportOwnLayout, form_E, 'E');
BENCHMARK_CAPTURE(BM_ImportOwnLayout, form_A, 'A');
BENCHMARK_CAPTURE(BM_ImportTrelay, form_E, 'E');
BENCHMARK_CAPTURE(BM_ImportTrelay, form_A, 'A');

}  // namespace

BENCHMARK_MAIN();
