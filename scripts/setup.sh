#!/usr/bin/env bash
# Installs every Debian package the project needs (build, run, test, benchmark). Idempotent: a machine
# that has them all is left alone and nothing is fetched. Run as root on Debian 12.
#   bash scripts/setup.sh             the Linux build's
#   bash scripts/setup.sh --windows   and the Windows cross-build's (scripts/windows.sh)
set -euo pipefail

packages=(
  # toolchain
  cmake ninja-build g++ pkg-config
  # Qt 6: Core, Widgets, Test; fonts so the offscreen window renders text
  qt6-base-dev fonts-dejavu-core fonts-liberation2
  # data access: SQLite, unixODBC with FreeTDS (SQL Server) and the SQLite ODBC driver (tests)
  libsqlite3-dev sqlite3 unixodbc unixodbc-dev tdsodbc libsqliteodbc
  # workbook engine
  libzip-dev libpugixml-dev zip unzip
  # tests and benchmarks: GoogleTest, an independent workbook reader, libxlsxwriter for comparison
  libgtest-dev libgmock-dev python3 python3-openpyxl libxlsxwriter-dev
  # tests: LibreOffice without a GUI opens, prints and resaves our workbooks (and converts binary
  # templates); poppler's pdftotext reads the printed pages back
  libreoffice-calc-nogui poppler-utils
  # opening the finished workbook on a desktop
  xdg-utils
  # the Debian package (scripts/check-package.sh): cpack's dpkg-shlibdeps and file, lintian
  dpkg-dev file lintian
  # fuzzing (scripts/fuzz.sh): clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-14-dev
  # the style checks (scripts/check-format.sh, scripts/check-tidy.sh): clang-format and clang-tidy 14
  clang-format clang-tidy
  # tests: locales whose decimal separator is a comma (see below)
  locales
)
if [[ ${1:-} == --windows ]]; then
  packages+=(
    # MinGW-w64 with posix threads (std::thread), its tools (windres, objdump) and zlib
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
    # Wine runs the tests and the installer; it gets no fonts and no ODBC unless they are named
    wine64 wine fonts-wine fonts-liberation libodbc2
    # the installer, an independent reader of the version resource, the ready prefix's compression
    nsis python3-pefile zstd
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "setup: all packages present"
fi

# The tests run under locales that write 1,5 for 1.5 (Turkish also has its own case rules for I), so
# that a number read or written through the C library's locale shows. Debian ships their sources only.
available=$(locale -a 2>/dev/null || true)
for name in ru_RU tr_TR; do
  if ! grep -qix "$name.utf-\?8" <<<"$available"; then
    echo "setup: generating the locale $name.UTF-8"
    localedef -i "$name" -f UTF-8 "$name.UTF-8"
  fi
done
