# Shared by the install tests, sourced with the test's arguments
#   BUILD_DIR SOURCE_DIR VERSION "CXX_FLAGS"
# which it sets as build, src, version and flags, with here (this folder)
# and work (a temporary folder, removed at the end). Then: building and
# running the consumer (consumer/) the ways a user builds it, and checking
# the shared library. The caller sets
#   example  the shipped settings file the consumer exports
#   text     that file's text as the program under test exported it
# Each consumer prints "setxfer VERSION: N lines, back byte for byte,
# KEY NAME = VALUE UNIT" for the setting below, which must be what the
# program's text says.
build=$1
src=$(cd "$2" && pwd)
version=$3
flags=${4:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A tool the test needs and the Debian package that has it.
need_tool() {  # TOOL PACKAGE
  command -v "$1" >/dev/null || { echo "this test needs $1 (the Debian package $2)"; exit 1; }
}
need_tool cmake cmake
need_tool readelf binutils
need_tool c++filt binutils
need_tool pkg-config pkgconf

key=25S
name="SYN CHK DELTA FREQUENCY"

expected_line() {
  local lines field
  lines=$(wc -l <"$text")
  field=$(grep -a "^[0-9.]*,'$key'='$name'," "$text" | tr -d '\r' | awk -F"'" '{print $8 " " $10}')
  test -n "$field"
  echo "setxfer $version: $lines lines, back byte for byte, $key $name = $field"
}

run_consumer() {  # BINARY
  local out
  out=$("$1" "$example" "$key" "$name")
  if [ "$out" != "$(expected_line)" ]; then
    echo "$1 printed: $out"
    echo "expected:    $(expected_line)"
    return 1
  fi
}

# Whether BINARY needs the shared library (yes or no).
needs_shared() {  # BINARY yes|no
  if readelf -d "$1" | grep -q 'NEEDED.*\[libsetxfer\.so'; then
    test "$2" = yes || { echo "$1 needs libsetxfer.so"; return 1; }
  else
    test "$2" = no || { echo "$1 does not need libsetxfer.so"; return 1; }
  fi
}

# find_package(setxfer) in PREFIX, with the CMake arguments given, which
# choose the static library (NEEDS_SHARED no) or the shared one (yes).
consumer_find_package() {  # PREFIX BUILD_DIR NEEDS_SHARED CMAKE_ARGS...
  local prefix=$1 dir=$2 shared=$3
  shift 3
  cmake -S "$here/consumer" -B "$dir" -DCMAKE_PREFIX_PATH="$prefix" "$@" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
  cmake --build "$dir" >/dev/null
  needs_shared "$dir/consumer" "$shared"
  run_consumer "$dir/consumer"
  echo "find_package $*: $(expected_line)"
}

# Plain compiler calls with the flags pkg-config gives for PC_DIR's
# setxfer.pc (the static library, as find_package gives by default: the
# program runs as it is) and setxfer-shared.pc (the shared one, with the run
# path the README shows).
consumer_pkg_config() {  # PC_DIR OUT_DIR
  local cflags libs libdir
  cflags=$(PKG_CONFIG_LIBDIR="$1" pkg-config --cflags setxfer)
  libs=$(PKG_CONFIG_LIBDIR="$1" pkg-config --libs setxfer)
  mkdir -p "$2"
  # shellcheck disable=SC2086  # the flags are words
  ${CXX:-c++} $flags $cflags "$here/consumer/main.cpp" -o "$2/consumer" $libs
  needs_shared "$2/consumer" no
  run_consumer "$2/consumer"
  echo "pkg-config setxfer: $(expected_line)"
  cflags=$(PKG_CONFIG_LIBDIR="$1" pkg-config --cflags setxfer-shared)
  libs=$(PKG_CONFIG_LIBDIR="$1" pkg-config --libs setxfer-shared)
  libdir=$(PKG_CONFIG_LIBDIR="$1" pkg-config --variable=libdir setxfer-shared)
  # shellcheck disable=SC2086  # the flags are words
  ${CXX:-c++} $flags $cflags "$here/consumer/main.cpp" -o "$2/consumer-shared" $libs -Wl,-rpath,"$libdir"
  needs_shared "$2/consumer-shared" yes
  run_consumer "$2/consumer-shared"
  echo "pkg-config setxfer-shared: $(expected_line)"
}

# The shared library in LIB_DIR: named by its major version, and exporting
# exactly the setxfer API.
api="setxfer::Finding::message
setxfer::SettingsListing::find
setxfer::check_relay_text
setxfer::check_settings
setxfer::check_settings_file
setxfer::check_text
setxfer::compare_settings
setxfer::export_settings
setxfer::import_text
setxfer::list_settings
setxfer::set_settings
setxfer::settings_fingerprint
setxfer::settings_report
setxfer::version"
check_shared_library() {  # LIB_DIR
  local so=$1/libsetxfer.so.$version major=${version%%.*} exported
  test -f "$so"
  test "$(readlink "$1/libsetxfer.so")" = "libsetxfer.so.$major"
  test "$(readlink "$1/libsetxfer.so.$major")" = "libsetxfer.so.$version"
  readelf -d "$so" | grep -q "SONAME.*\[libsetxfer\.so\.$major\]"
  # Defined dynamic symbols, demangled, without their parameters.
  exported=$(readelf --dyn-syms -W "$so" | awk '$7 != "UND" && $8 != "" && $1 ~ /^[0-9]+:$/ {print $8}' |
    c++filt | sed -e 's/(.*//' -e 's/\[abi:[^]]*\]//g' | LC_ALL=C sort -u)
  if [ "$exported" != "$(LC_ALL=C sort <<<"$api")" ]; then
    echo "libsetxfer.so exports:"
    echo "$exported"
    return 1
  fi
  echo "libsetxfer.so.$version exports the API alone: $(wc -l <<<"$exported") symbols"
}
