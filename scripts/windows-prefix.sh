#!/usr/bin/env bash
# Builds the prefix of Windows libraries (Qt 6.4 base, SQLite, libzip, pugixml, GoogleTest, zlib and
# the GCC runtime) from Debian 12's source packages, for when the ready archive cannot be used:
#
#   bash scripts/windows-prefix.sh [PREFIX]        (as root; PREFIX defaults to /opt/ppr-win)
#
# Qt's CMake files embed the prefix, so everything is installed straight into PREFIX. Sources and
# build folders stay in PPR_WIN_WORK (default /var/cache/ppr-win-build): a rerun skips every step
# already done and continues where a failed run stopped. Sources come through apt's own client with a
# sources list of ours; the system's apt configuration is never changed. PPR_WIN_JOBS sets the
# parallel jobs (default 2).
set -euo pipefail

PREFIX=${1:-/opt/ppr-win}
case "$PREFIX" in /*) ;; *) PREFIX="$PWD/$PREFIX" ;; esac
PREFIX=${PREFIX%/}
WORK=${PPR_WIN_WORK:-/var/cache/ppr-win-build}
JOBS=${PPR_WIN_JOBS:-2}
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The project's toolchain file goes into the prefix and the libraries are built with that copy: Qt
# records the file it was configured with (qt.toolchain.cmake), and the checkout may move.
PROJECT_TOOLCHAIN="$ROOT/cmake/mingw-w64-x86_64.cmake"
TOOLCHAIN="$PREFIX/share/ppr-win/mingw-w64-x86_64.cmake"
TRIPLE=x86_64-w64-mingw32
SOURCE_PACKAGES=(qt6-base sqlite3 libzip pugixml googletest)

# Build folders belong to one prefix (Qt records it everywhere); sources are shared.
SRC="$WORK/src"
BUILD="$WORK/build$(printf '%s' "$PREFIX" | tr '/' '_')"
STAMPS="$BUILD/stamps"
APTDIR="$WORK/apt"

export CC=/usr/bin/$TRIPLE-gcc-posix CXX=/usr/bin/$TRIPLE-g++-posix
export PPR_WIN_PREFIX="$PREFIX"
export LC_ALL=C

note() { printf 'windows-prefix: [%s] %s\n' "$(date -u +%H:%M:%S)" "$*"; }
die() {
  note "error: $*" >&2
  exit 1
}
CURRENT_STEP=start
on_exit() {
  local rc=$?
  ((rc == 0)) || note "error: step $CURRENT_STEP failed (exit $rc); a rerun continues from it" >&2
}
trap on_exit EXIT

# Runs a step once: a stamp marks it done, so that a rerun continues after the last finished step. A
# step whose product (second argument, "-" for none) has gone since is run again.
step() {
  local name=$1 product=$2
  shift 2
  CURRENT_STEP=$name
  if [[ -e "$STAMPS/$name" && ($product == - || -e $product) ]]; then
    note "$name: already done (took $(cat "$STAMPS/$name"))"
    return 0
  fi
  rm -f "$STAMPS/$name"
  local start=$SECONDS
  note "$name: started"
  "$@"
  local took=$((SECONDS - start))
  printf '%d s\n' "$took" >"$STAMPS/$name"
  note "$name: done in $((took / 60)) min $((took % 60)) s"
}

# Runs a command with its output in a log; on failure shows the first failed edges of a ninja build,
# else the log's end.
logged() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    grep -B 2 -A 20 -m 3 'FAILED:' "$log" >&2 || tail -n 40 "$log" >&2
    note "the whole output: $log" >&2
    return 1
  fi
}

[[ $(id -u) -eq 0 ]] || die "run as root (apt-get, writing $PREFIX)"
[[ -r /etc/debian_version ]] || die "Debian 12 is needed"
[[ -f "$PROJECT_TOOLCHAIN" ]] || die "$PROJECT_TOOLCHAIN is missing"
mkdir -p "$SRC" "$STAMPS" "$APTDIR" "$PREFIX"

# --- Debian packages -----------------------------------------------------------------------------
HOST_PACKAGES=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
  libz-mingw-w64-dev libz-mingw-w64 qt6-base-dev qt6-base-dev-tools cmake ninja-build pkg-config
  dpkg-dev perl python3 tcl gcc make xz-utils debian-archive-keyring)

install_packages() {
  local missing=() p
  for p in "${HOST_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed' || missing+=("$p")
  done
  if ((${#missing[@]} == 0)); then
    note "every package is installed already"
    return 0
  fi
  note "installing ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# --- sources through apt, with a sources list and state folders of our own ------------------------
APT_OPTS=(-o "Dir::Etc::SourceList=$APTDIR/ppr-win.sources" -o Dir::Etc::SourceParts=/nonexistent
  -o "Dir::State::Lists=$APTDIR/lists" -o "Dir::Cache=$APTDIR/cache" -o "Dir::State::status=/var/lib/dpkg/status"
  -o APT::Get::AllowUnauthenticated=false)

apt_own() { apt-get "${APT_OPTS[@]}" "$@"; }

fetch_sources() {
  cat >"$APTDIR/ppr-win.sources" <<'LIST'
Types: deb deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
LIST
  mkdir -p "$APTDIR/lists/partial" "$APTDIR/cache/archives/partial" "$SRC/download"
  # apt downloads as its unprivileged user where it may write.
  if id _apt >/dev/null 2>&1; then chown -R _apt:root "$APTDIR/lists" "$APTDIR/cache" "$SRC/download"; fi
  apt_own -qq update
  (cd "$SRC/download" && apt_own -qq source --download-only "${SOURCE_PACKAGES[@]}")
  # Wine's LGPL wintab.h and pktdef.h: Debian's +dfsg Qt lacks the tablet headers its windows
  # plugin includes. Downloaded and unpacked only, never installed.
  (cd "$SRC/download" && apt_own -qq download libwine-dev)
}

# The newest downloaded version of a source package.
dsc_of() { ls "$SRC/download/$1"_*.dsc | sort -V | tail -n 1; }
version_of() { sed -n 's/^Version: //p' "$(dsc_of "$1")" | head -n 1; }
srcdir_of() { echo "$SRC/$1-$(version_of "$1")"; }
wine_deb() { ls "$SRC/download"/libwine-dev_*.deb | sort -V | tail -n 1; }

unpack_sources() {
  local p dir
  for p in "${SOURCE_PACKAGES[@]}"; do
    dir=$(srcdir_of "$p")
    if [[ ! -d "$dir" ]]; then
      note "unpacking $p $(version_of "$p")"
      # dpkg-source applies Debian's patches; apt has already checked the files against the archive.
      # (Its warnings about Qt's ODBC driver patch concern a part that is not built here.)
      logged "$SRC/$p.unpack.log" dpkg-source --no-check -x "$(dsc_of "$p")" "$dir"
    fi
  done
  local deb
  deb=$(wine_deb)
  [[ -d "$SRC/wine-dev" ]] || dpkg-deb -x "$deb" "$SRC/wine-dev"
}

# --- zlib and the GCC runtime from Debian's MinGW packages ----------------------------------------
MINGW_LIB=/usr/$TRIPLE/lib

install_toolchain() {
  mkdir -p "$PREFIX/share/ppr-win"
  install -m 644 "$PROJECT_TOOLCHAIN" "$TOOLCHAIN"
}

install_zlib() {
  mkdir -p "$PREFIX/bin" "$PREFIX/lib/pkgconfig" "$PREFIX/include"
  install -m 644 /usr/$TRIPLE/include/zlib.h /usr/$TRIPLE/include/zconf.h "$PREFIX/include/"
  install -m 644 "$MINGW_LIB/libz.dll.a" "$MINGW_LIB/libz.a" "$PREFIX/lib/"
  install -m 755 "$MINGW_LIB/zlib1.dll" "$PREFIX/bin/"
  local v
  v=$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)
  cat >"$PREFIX/lib/pkgconfig/zlib.pc" <<PC
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: zlib
Description: zlib compression library (Debian libz-mingw-w64 $v)
Version: ${v%%+*}
Libs: -L\${libdir} -lz
Cflags: -I\${includedir}
PC
}

install_runtime() {
  local dll found dir gcc_lib
  gcc_lib=$(dirname "$($CXX -print-libgcc-file-name)")
  mkdir -p "$PREFIX/bin"
  for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    found=
    for dir in "$gcc_lib" "$MINGW_LIB"; do
      if [[ -f "$dir/$dll" ]]; then
        found="$dir/$dll"
        break
      fi
    done
    [[ -n "$found" ]] || die "$dll is in neither $gcc_lib nor $MINGW_LIB"
    install -m 755 "$found" "$PREFIX/bin/"
  done
  # Windows ODBC is part of the MinGW runtime (odbc32); the project finds it through pkg-config.
  cat >"$PREFIX/lib/pkgconfig/odbc.pc" <<PC
prefix=$PREFIX
Name: odbc
Description: Windows ODBC (odbc32 from the MinGW-w64 runtime)
Version: 3.80
Libs: -lodbc32
Cflags:
PC
}

# --- SQLite ---------------------------------------------------------------------------------------
# Debian's source is SQLite's full tree; the amalgamation is generated on the host (lemon, tclsh) and
# compiled once for Windows into both the DLL and the static library, with Debian's own options.
SQLITE_DEFINES=(-DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_ENABLE_FTS3
  -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_FTS4 -DSQLITE_ENABLE_FTS5 -DSQLITE_ENABLE_RTREE=1
  -DSQLITE_SOUNDEX=1 -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_OMIT_LOOKASIDE=1
  -DSQLITE_ENABLE_DBSTAT_VTAB -DSQLITE_ALLOW_ROWID_IN_VIEW -DSQLITE_ENABLE_UPDATE_DELETE_LIMIT=1
  -DSQLITE_ENABLE_LOAD_EXTENSION -DSQLITE_ENABLE_JSON1 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS
  -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_FTS3_TOKENIZER=1 -DSQLITE_USE_URI=1
  -DSQLITE_MAX_SCHEMA_RETRY=25 -DSQLITE_ENABLE_PREUPDATE_HOOK -DSQLITE_ENABLE_SESSION
  -DSQLITE_ENABLE_STMTVTAB -DSQLITE_MAX_VARIABLE_NUMBER=250000)

build_sqlite3() {
  local src b v
  src=$(srcdir_of sqlite3)
  v=$(cat "$src/VERSION")
  b="$BUILD/sqlite3"
  rm -rf "$b"
  mkdir -p "$b/host"
  (cd "$b/host" &&
    logged "$b/configure.log" env -u CC -u CXX "$src/configure" --disable-tcl --disable-readline \
      --enable-fts4 --enable-fts5 &&
    logged "$b/make.log" env -u CC -u CXX make -j"$JOBS" sqlite3.c sqlite3.h sqlite3ext.h)
  nice -n 19 $CC -O2 -fno-strict-aliasing "${SQLITE_DEFINES[@]}" -I"$b/host" -c "$b/host/sqlite3.c" -o "$b/sqlite3.o"
  $CC -shared -o "$b/libsqlite3-0.dll" "$b/sqlite3.o" -Wl,--out-implib,"$b/libsqlite3.dll.a"
  $TRIPLE-ar rcs "$b/libsqlite3.a" "$b/sqlite3.o"
  mkdir -p "$PREFIX/bin" "$PREFIX/lib/pkgconfig" "$PREFIX/include"
  install -m 755 "$b/libsqlite3-0.dll" "$PREFIX/bin/"
  install -m 644 "$b/libsqlite3.dll.a" "$b/libsqlite3.a" "$PREFIX/lib/"
  install -m 644 "$b/host/sqlite3.h" "$src/src/sqlite3ext.h" "$PREFIX/include/"
  cat >"$PREFIX/lib/pkgconfig/sqlite3.pc" <<PC
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SQLite
Description: SQL database engine (Debian sqlite3 $(version_of sqlite3) source, cross-built)
Version: $v
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
PC
}

# --- CMake projects: pugixml, libzip, GoogleTest ---------------------------------------------------
cmake_build() {
  local name=$1 src=$2
  shift 2
  local b="$BUILD/$name"
  logged "$BUILD/$name.configure.log" cmake -S "$src" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DPPR_WIN_PREFIX="$PREFIX" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DBUILD_SHARED_LIBS=ON "$@"
  logged "$BUILD/$name.build.log" nice -n 19 cmake --build "$b" -j "$JOBS"
  logged "$BUILD/$name.install.log" cmake --install "$b"
}

build_pugixml() {
  cmake_build pugixml "$(srcdir_of pugixml)" -DPUGIXML_BUILD_TESTS=OFF
}

build_libzip() {
  # Windows' own cryptography (bcrypt) for encrypted archives; against the MinGW zlib installed above.
  cmake_build libzip "$(srcdir_of libzip)" -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF \
    -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=ON -DENABLE_BZIP2=OFF \
    -DENABLE_LZMA=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
}

build_googletest() {
  # Windows threads instead of winpthreads inside the test framework, as the ready prefix has it.
  cmake_build googletest "$(srcdir_of googletest)" -Dgtest_disable_pthreads=ON -DINSTALL_GTEST=ON
}

# --- Qt base ----------------------------------------------------------------------------------------
# Two faults of Debian's +dfsg Qt 6.4.2 source for Windows, mended in the unpacked tree:
# - the tarball drops src/3rdparty/wintab (a non-free header) that the windows plugin includes while
#   tablet events are on: Wine's LGPL wintab.h and pktdef.h take its place, with a shim for the
#   Winelib macros they use and the API macro Qt's code expects;
# - with -no-direct2d the windows plugin still creates the DirectWrite font database, which is built
#   only with Direct2D: the two #if lines that use it also ask for direct2d.
patch_qt() {
  local src wine wintab cpp
  src=$(srcdir_of qt6-base)
  wine="$SRC/wine-dev/usr/include/wine/wine/windows"
  wintab="$src/src/3rdparty/wintab"
  mkdir -p "$wintab"
  install -m 644 "$wine/wintab.h" "$wintab/wine_wintab.h"
  install -m 644 "$wine/pktdef.h" "$wintab/pktdef.h"
  cat >"$wintab/wintab.h" <<'H'
/* Wine's wintab.h (LGPL) for MinGW: the Winelib macros it uses, and API as the original header has. */
#ifndef PPR_WINTAB_SHIM_H
#define PPR_WINTAB_SHIM_H
#include <windows.h>
#ifndef WINELIB_NAME_AW
#ifdef UNICODE
#define WINELIB_NAME_AW(name) name##W
#else
#define WINELIB_NAME_AW(name) name##A
#endif
#endif
#ifndef DECL_WINELIB_TYPE_AW
#define DECL_WINELIB_TYPE_AW(type) typedef WINELIB_NAME_AW(type) type;
#endif
#ifndef API
#define API WINAPI
#endif
#include "wine_wintab.h"
#endif
H
  cpp="$src/src/plugins/platforms/windows/qwindowsintegration.cpp"
  perl -pi -e 's/^#if QT_CONFIG\(directwrite3\)\s*$/#if QT_CONFIG(directwrite3) && QT_CONFIG(direct2d)\n/' "$cpp"
  [[ $(grep -c '^#if QT_CONFIG(directwrite3) && QT_CONFIG(direct2d)$' "$cpp") -eq 2 ]] ||
    die "the direct2d fix did not apply to $cpp"
}

configure_qt() {
  local src b="$BUILD/qt6-base" args
  src=$(srcdir_of qt6-base)
  # The offscreen platform on Windows is built only with FreeType (-qt-freetype).
  args=(-prefix "$PREFIX" -xplatform win32-g++ -qt-host-path /usr -release -shared -nomake examples
    -nomake tests -no-opengl -no-dbus -no-icu -no-glib -no-openssl -no-direct2d -system-zlib -qt-pcre
    -qt-libpng -no-libjpeg -qt-freetype -qt-harfbuzz -no-feature-sql -no-feature-network
    -no-feature-printsupport -no-feature-concurrent -no-feature-xml -no-feature-vulkan
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DPPR_WIN_PREFIX="$PREFIX"
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
  # A build folder configured the same way is kept: its objects are most of the half hour.
  if [[ -f "$b/build.ninja" && -f "$b/ppr-configure-args" ]] &&
    [[ "$(cat "$b/ppr-configure-args")" == "$src ${args[*]}" ]]; then
    note "qt6-base: keeping the configured build folder $b"
    return 0
  fi
  rm -rf "$b"
  rm -f "$STAMPS/qt-build" "$STAMPS/qt-install"
  mkdir -p "$b"
  (cd "$b" && logged "$BUILD/qt6-base.configure.log" nice -n 19 "$src/configure" "${args[@]}")
  printf '%s' "$src ${args[*]}" >"$b/ppr-configure-args"
}

build_qt() {
  # Ninja continues an interrupted build where it stopped.
  logged "$BUILD/qt6-base.build.log" nice -n 19 cmake --build "$BUILD/qt6-base" -j "$JOBS"
}

install_qt() {
  logged "$BUILD/qt6-base.install.log" cmake --install "$BUILD/qt6-base"
}

# --- checks and the stamp -------------------------------------------------------------------------
check_prefix() {
  local f lacking=0
  for f in bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll bin/Qt6Test.dll \
    plugins/platforms/qwindows.dll plugins/platforms/qoffscreen.dll bin/libsqlite3-0.dll \
    bin/libzip.dll bin/libpugixml.dll bin/libgtest.dll bin/libgmock.dll bin/zlib1.dll \
    bin/libstdc++-6.dll bin/libgcc_s_seh-1.dll bin/libwinpthread-1.dll \
    lib/pkgconfig/sqlite3.pc lib/pkgconfig/libzip.pc lib/pkgconfig/pugixml.pc lib/pkgconfig/zlib.pc \
    lib/pkgconfig/odbc.pc lib/cmake/Qt6/Qt6Config.cmake lib/cmake/GTest/GTestConfig.cmake; do
    if [[ ! -e "$PREFIX/$f" ]]; then
      note "missing: $PREFIX/$f" >&2
      lacking=1
    fi
  done
  return "$lacking"
}

write_stamp() {
  local p stamp="$PREFIX/share/ppr-win/built-from-sources"
  {
    echo "# Built by scripts/windows-prefix.sh from Debian source packages, $(date -u +%Y-%m-%dT%H:%M:%SZ)"
    echo "prefix $PREFIX"
    for p in "${SOURCE_PACKAGES[@]}"; do echo "source $p $(version_of "$p")"; done
    for p in libz-mingw-w64-dev libz-mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
      mingw-w64-x86-64-dev qt6-base-dev-tools; do
      echo "binary $p $(dpkg-query -W -f='${Version}' "$p")"
    done
    echo "binary libwine-dev $(basename "$(wine_deb)" | cut -d_ -f2) (wintab.h, pktdef.h)"
  } >"$stamp"
  note "stamp: $stamp"
}

TOTAL_START=$SECONDS
note "prefix $PREFIX, work folder $WORK, $JOBS jobs"
rm -f "$STAMPS/packages" # a quick look each time: packages may have gone since
step packages - install_packages
step sources "$APTDIR/ppr-win.sources" fetch_sources
step unpack "$(srcdir_of qt6-base)" unpack_sources
# Always: a changed toolchain file of the project reaches the prefix (cmp keeps its time otherwise).
CURRENT_STEP=toolchain
cmp -s "$PROJECT_TOOLCHAIN" "$TOOLCHAIN" || install_toolchain
step zlib "$PREFIX/bin/zlib1.dll" install_zlib
step runtime "$PREFIX/bin/libstdc++-6.dll" install_runtime
step sqlite3 "$PREFIX/bin/libsqlite3-0.dll" build_sqlite3
step pugixml "$PREFIX/bin/libpugixml.dll" build_pugixml
step libzip "$PREFIX/bin/libzip.dll" build_libzip
step googletest "$PREFIX/bin/libgtest.dll" build_googletest
step qt-patch "$(srcdir_of qt6-base)/src/3rdparty/wintab/wintab.h" patch_qt
rm -f "$STAMPS/qt-configure" # it compares its arguments with the folder's own
step qt-configure "$BUILD/qt6-base/build.ninja" configure_qt
step qt-build "$BUILD/qt6-base/bin/Qt6Widgets.dll" build_qt
step qt-install "$PREFIX/lib/cmake/Qt6/Qt6Config.cmake" install_qt
CURRENT_STEP=check
check_prefix || die "the prefix lacks the files above"
write_stamp
took=$((SECONDS - TOTAL_START))
note "done in $((took / 60)) min $((took % 60)) s: $PREFIX"
