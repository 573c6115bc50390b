#!/usr/bin/env bash
# clang-tidy (.clang-tidy at the root) over the program's own sources, app/ platform/ report/ tree/, and
# the project headers they include, with the flags of a configured build's compile_commands.json; a
# finding fails the run (WarningsAsErrors). Tests, benchmarks and fuzz targets are left out; so is what
# the build generates (moc, the header check), which lies under the build folder.
#   bash scripts/check-tidy.sh [BUILD_DIR]     (default build; two files at a time, PPR_TIDY_JOBS to change)
# Debian 12 ships clang-tidy 14; another version knows other checks and may find other things.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build}

tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
if [[ -z "$tidy" ]]; then
  echo "check-tidy: clang-tidy not found (Debian: apt install clang-tidy)" >&2
  exit 2
fi
if [[ ! -f "$build/compile_commands.json" ]]; then
  echo "check-tidy: $build/compile_commands.json is missing: configure the build first" >&2
  exit 2
fi

folders='app|platform|report|tree'
# Only the files the build compiles (a platform's other sources are not in it), each once.
mapfile -d '' files < <(python3 - "$build/compile_commands.json" "$root" "$folders" <<'PY'
import json, re, sys
db, root, folders = sys.argv[1:4]
wanted = re.compile("^" + re.escape(root) + "/(" + folders + r")/.*\.(c|cc|cpp)$")
names = sorted({e["file"] for e in json.load(open(db)) if wanted.match(e["file"])})
sys.stdout.write("".join(n + "\0" for n in names))
PY
)
if ((${#files[@]} == 0)); then
  echo "check-tidy: no sources of $folders in $build/compile_commands.json" >&2
  exit 2
fi

start=$SECONDS
# One file per clang-tidy, its output printed whole (--quiet: nothing when it found nothing).
export PPR_TIDY="$tidy" PPR_TIDY_BUILD="$build" PPR_TIDY_HEADERS="^$root/($folders)/"
if printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "${PPR_TIDY_JOBS:-2}" sh -c '
    status=0
    out=$("$PPR_TIDY" -p "$PPR_TIDY_BUILD" --quiet --header-filter="$PPR_TIDY_HEADERS" "$1" 2>&1) || status=1
    # clang counts the warnings it hid (those of Qt and the system headers) even when quiet.
    out=$(printf "%s\n" "$out" | grep -v "^[0-9]* warnings\{0,1\} generated\.$" || true)
    [ -z "$out" ] || printf "%s\n" "$out"
    exit $status' check-tidy; then
  echo "check-tidy: ${#files[@]} sources clean ($((SECONDS - start)) s, $("$tidy" --version | grep -o 'version [0-9.]*'))"
else
  echo "check-tidy: clang-tidy found the problems above (.clang-tidy lists the checks)" >&2
  exit 1
fi
