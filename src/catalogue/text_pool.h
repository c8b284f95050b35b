// Texts of the constant tables as places in a character array.
//
// A table row that held its texts as pointers would be patched by the loader
// at every start of the position-independent executable, and each page of
// such rows copied for the process. A row holds a Text instead: which array,
// where in it and how long. The tables are written with plain string views
// and turned into Text rows when they are compiled (TextPool below), so the
// rows carry no pointers and stay shared, read-only pages of the program.
//
// Each compiled set of tables has its own array (the catalogue's, in
// catalogue.cpp); kPoolText (text_pool.cpp) finds it by PoolId.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

namespace setxfer {

// The compiled sets of tables, each with its character array.
enum class PoolId : uint8_t {
  Catalogue,
  Identity,  // the settings' identities and names (catalogue/identity.cpp)
  Count,
};

// Each set's array, defined where the set is compiled.
extern const char* const kPoolCharsCatalogue;
extern const char* const kPoolCharsIdentity;

// The arrays by PoolId (text_pool.cpp).
extern const char* const* const kPoolText[static_cast<size_t>(PoolId::Count)];

// A text of a compiled table: read like a std::string_view.
struct Text {
  uint16_t off = 0;
  uint8_t len = 0;
  PoolId pool = PoolId::Catalogue;

  std::string_view view() const {
    if (len == 0) return "";  // not null: empty texts are copied and compared like any other
    return {*kPoolText[static_cast<size_t>(pool)] + off, len};
  }
  operator std::string_view() const { return view(); }  // NOLINT: reads as the text it stands for
  bool empty() const { return len == 0; }
  size_t size() const { return len; }
  const char* data() const { return view().data(); }
  size_t find(char c) const { return view().find(c); }
  char front() const { return view().front(); }
  char back() const { return view().back(); }
  std::string_view substr(size_t from, size_t n = std::string_view::npos) const { return view().substr(from, n); }
  friend bool operator==(Text a, std::string_view b) { return a.view() == b; }
  friend bool operator==(Text a, Text b) { return a.view() == b.view(); }
  // Written to a stream as the text itself.
  template <class Os>
  friend auto operator<<(Os& os, Text t) -> decltype(os << std::string_view()) {
    return os << t.view();
  }
};

// The character array of one set of tables, filled while they are compiled.
template <size_t N>
struct TextPool {
  PoolId id;
  std::array<char, N> chars{};
  size_t used = 0;

  constexpr explicit TextPool(PoolId pool) : id(pool) {}

  // The text s, appended. A text that does not fit is a compile-time error.
  constexpr Text add(std::string_view s) {
    Text t;
    t.pool = id;
    if (s.empty()) return t;
    if (s.size() > 255 || used + s.size() > N || used + s.size() > 65535) throw "text pool: a text does not fit";
    t.off = static_cast<uint16_t>(used);
    t.len = static_cast<uint8_t>(s.size());
    for (char c : s) chars[used++] = c;
    return t;
  }
};

// Compiling a set of tables: groups, each with a span of rows. Written as
// GroupDef / RowDef values (texts as string views), they become one array of
// rows and one array of groups whose rows are parts of it, with every text in
// the set's character array:
//
//   constexpr GroupDef kDefs[] = {...};
//   constexpr auto kTables = compile_tables<Group, table_size(kDefs)>(PoolId::..., kDefs);
//   constexpr auto kGroups = link_tables(kTables);
//
// A definition provides each_text(f) (f called with each text),
// with_texts(f) (a copy with each text replaced by f(text)) and, for groups,
// items() (its rows); a compiled group provides set_items(span).
struct TableSize {
  size_t groups = 0;
  size_t rows = 0;
  size_t chars = 0;
};

template <class Defs>
constexpr TableSize table_size(const Defs& defs) {
  TableSize n;
  const auto count = [&n](std::string_view s) { n.chars += s.size(); };
  for (const auto& g : defs) {
    ++n.groups;
    g.each_text(count);
    for (const auto& r : g.items()) {
      ++n.rows;
      r.each_text(count);
    }
  }
  return n;
}

template <class Group, class Row, TableSize N>
struct CompiledTables {
  TextPool<N.chars> pool;
  std::array<Row, N.rows> rows;
  std::array<Group, N.groups> groups;  // without their rows
  std::array<size_t, N.groups> first;  // each group's first row

  constexpr explicit CompiledTables(PoolId id) : pool(id), rows(), groups(), first() {}
};

template <class Group, TableSize N, class Defs>
constexpr auto compile_tables(PoolId id, const Defs& defs) {
  using Row = typename decltype(std::declval<Group>().items())::value_type;
  CompiledTables<Group, Row, N> t(id);
  const auto text = [&t](std::string_view s) { return t.pool.add(s); };
  size_t at = 0;
  for (size_t i = 0; i < N.groups; ++i) {
    t.groups[i] = defs[i].with_texts(text);
    t.first[i] = at;
    for (const auto& r : defs[i].items()) t.rows[at++] = r.with_texts(text);
  }
  return t;
}

// The compiled groups, each with its rows.
template <class Group, class Row, TableSize N>
constexpr std::array<Group, N.groups> link_tables(const CompiledTables<Group, Row, N>& t) {
  std::array<Group, N.groups> out = t.groups;
  for (size_t i = 0; i < N.groups; ++i) {
    const size_t end = i + 1 < N.groups ? t.first[i + 1] : N.rows;
    out[i].set_items(std::span<const Row>(t.rows).subspan(t.first[i], end - t.first[i]));
  }
  return out;
}

}  // namespace setxfer
