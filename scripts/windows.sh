#!/usr/bin/env bash
# The Windows program, built and proved on Debian 12 (as root): installs MinGW-w64, Wine and NSIS;
# takes the prefix of Windows libraries (Qt, SQLite, libzip, pugixml, GoogleTest) from the ready archive
# when its checksum matches, else builds it from Debian's source packages (scripts/windows-prefix.sh);
# cross-builds the program and its tests; runs the tests under Wine; makes the installer; installs it
# silently into a fresh Wine prefix, runs the installed program from another folder, reads its workbooks
# back with openpyxl and compares them with the Linux build's pinned schedules; uninstalls it.
#
#   bash scripts/windows.sh              everything
#   bash scripts/windows.sh --no-tests   no ctest under Wine (the installer and its proof still run)
#
# PPR_WIN_PREFIX (default /opt/ppr-win) is kept between runs; PPR_WIN_ARCHIVE names the ready archive.
# The build goes to build-win/; the installer to build-win/ppr-schedule-VERSION-setup.exe.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

run_tests=1
for arg in "$@"; do
  case "$arg" in
    --no-tests) run_tests=0 ;;
    *) echo "windows.sh: unknown argument $arg" >&2; exit 2 ;;
  esac
done

prefix=${PPR_WIN_PREFIX:-/opt/ppr-win}
# The ready archive: where PPR_WIN_ARCHIVE says, else beside the project's folder, else in the workplace.
archive=${PPR_WIN_ARCHIVE:-}
if [[ -z $archive ]]; then
  for candidate in "$root/../shared/toolchains" /work/shared/toolchains; do
    archive=$candidate/ppr-win-x86_64-mingw.tar.zst
    [[ -f $archive ]] && break
  done
fi
archive_sha256=2789be22ac5b15f635a5c3bb9fbb463d7038890048b370c1d9c2807d07139b3a
build=$root/build-win
triple=x86_64-w64-mingw32
wine=/usr/lib/wine/wine64
jobs=$(nproc)

step_start=$SECONDS
step() {
  echo "windows.sh: $1 ($((SECONDS - step_start)) s since the previous step)"
  step_start=$SECONDS
}

# ---------------------------------------------------------------------------------------------------
# Packages: the host's (the Linux build's tools, Qt's moc and rcc, openpyxl) and the cross-build's.
bash scripts/setup.sh --windows
step "packages"

# ---------------------------------------------------------------------------------------------------
# The prefix: kept between runs; the archive only fits /opt/ppr-win (Qt's CMake files name that path).
if [[ -f $prefix/share/ppr-win/ready ]]; then
  echo "windows.sh: the prefix $prefix is ready ($(cat "$prefix/share/ppr-win/ready"))"
elif [[ $prefix == /opt/ppr-win && -f $archive ]] &&
  [[ $(sha256sum "$archive" | cut -d' ' -f1) == "$archive_sha256" ]]; then
  echo "windows.sh: unpacking $archive"
  rm -rf "$prefix"
  tar --zstd -xf "$archive" -C /opt
  echo "from the archive, sha256 $archive_sha256" >"$prefix/share/ppr-win/ready"
else
  [[ -f $archive ]] && echo "windows.sh: $archive does not match its checksum; building from sources"
  bash scripts/windows-prefix.sh "$prefix"
  echo "built from Debian's source packages" >"$prefix/share/ppr-win/ready"
fi
step "prefix"

# ---------------------------------------------------------------------------------------------------
# The program and its tests.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DPPR_WIN_PREFIX="$prefix" -DPPR_WERROR=ON -DPPR_BUILD_BENCH=OFF -DPPR_CHECK_HEADERS=OFF \
  -DPPR_BUILD_TESTS=$((run_tests ? 1 : 0))
cmake --build "$build" -j "$jobs"
step "build"

# Wine: a prefix of the build's own, made once; no Mono or Gecko offered, no debug channels.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if ((run_tests)); then
  export WINEPREFIX=$build/wine
  [[ -d $WINEPREFIX ]] || "$wine" wineboot --init >/dev/null 2>&1
  step "Wine prefix for the tests"
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j "$jobs"
  wineserver -k 2>/dev/null || true
  step "tests under Wine"
fi

# ---------------------------------------------------------------------------------------------------
# The installer's folder: the two programs, the form, the demo database and every DLL they load (the
# closure of their imports found in the prefix), with Qt's windows platform and style plugins.
version=$(sed -n 's/^project(ppr-schedule VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
stage=$build/stage
rm -rf "$stage"
mkdir -p "$stage/platforms" "$stage/styles"
cp "$build/bin/ppr-schedule.exe" "$build/bin/ppr-schedule.com" "$build/bin/PPR.xltx" "$build/bin/demo.db" "$stage/"
cp "$prefix/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$prefix/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
cp README.md "$stage/README.md"
cp packaging/copyright "$stage/copyright.txt"
declare -A seen=()
imports() { "$triple-objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p'; }
queue=("$stage/ppr-schedule.exe" "$stage/ppr-schedule.com" "$stage/platforms/qwindows.dll" "$stage/styles/qwindowsvistastyle.dll")
while ((${#queue[@]})); do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  while read -r dll; do
    key=${dll,,}
    [[ -n ${seen[$key]:-} ]] && continue
    seen[$key]=1
    found=$(find "$prefix/bin" -maxdepth 1 -iname "$dll" -print -quit)
    [[ -z $found ]] && continue  # the system's own (KERNEL32.dll, ODBC32.dll, ...)
    cp "$found" "$stage/"
    queue+=("$stage/$(basename "$found")")
  done < <(imports "$file")
done
find "$stage" -iname '*.exe' -o -iname '*.com' -o -iname '*.dll' | while read -r f; do "$triple-strip" --strip-unneeded "$f"; done
# The lists the installer script includes: what to install, and exactly that to remove.
(cd "$stage" && find . -type f | sort) >"$build/stage.list"
{
  while read -r f; do
    f=${f#./}
    dir=$(dirname "$f")
    [[ $dir == . ]] && echo "SetOutPath \"\$INSTDIR\"" || echo "SetOutPath \"\$INSTDIR\\${dir//\//\\}\""
    echo "File \"$stage/$f\""
  done <"$build/stage.list"
  echo "SetOutPath \"\$INSTDIR\""
} >"$build/install-files.nsh"
sed 's|^\./||; s|/|\\|g; s|^\(.*\)$|Delete "$INSTDIR\\\1"|' "$build/stage.list" >"$build/remove-files.nsh"
size_kb=$(du -sk "$stage" | cut -f1)
step "staged $(wc -l <"$build/stage.list") files, $size_kb KiB"

installer=$build/ppr-schedule-$version-setup.exe
makensis -V2 -DVERSION="$version" -DFILES="$build/install-files.nsh" -DREMOVE="$build/remove-files.nsh" \
  -DSIZE_KB="$size_kb" -DOUTFILE="$installer" packaging/windows/ppr-schedule.nsi
chmod +x "$installer"
step "installer $(basename "$installer"), $(du -k "$installer" | cut -f1) KiB"

# ---------------------------------------------------------------------------------------------------
# The proof: a fresh Wine prefix, a silent install, the installed program alone (no WINEPATH: its own
# DLLs), started from another folder, then a silent uninstall that leaves nothing in Program Files.
bash scripts/windows-proof.sh "$installer"
step "installed, ran and uninstalled"
echo "windows.sh: done: $installer"
