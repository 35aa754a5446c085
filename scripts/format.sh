#!/usr/bin/env bash
# Formats every C++ source of the tree with .clang-format, or with --check lists those that
# differ from it and fails. The tree is formatted by Debian 12's clang-format 14; another
# version may lay out a few constructs differently.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=(-i)
[[ "${1:-}" == "--check" ]] && mode=(--dry-run --Werror)
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path ./build -prune -o -path './build-*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
clang-format "${mode[@]}" "${files[@]}"
