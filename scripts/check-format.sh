#!/usr/bin/env bash
# Fails when a tracked C or C++ file differs from the house style (.clang-format); prints the places.
# Fix with: git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format -i
# Debian 12 ships clang-format 14; a later version may break lines differently, so 14 is preferred.
set -euo pipefail
cd "$(dirname "$0")/.."

format=$(command -v clang-format-14 || command -v clang-format || true)
if [[ -z "$format" ]]; then
  echo "check-format: clang-format not found (Debian: apt install clang-format)" >&2
  exit 2
fi

mapfile -d '' files < <(git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.cxx' '*.h' '*.hh' '*.hpp' '*.hxx')
if "$format" --dry-run --Werror "${files[@]}"; then
  echo "check-format: ${#files[@]} files follow .clang-format ($("$format" --version))"
else
  echo "check-format: the files above differ from .clang-format; run clang-format -i on them" >&2
  exit 1
fi
