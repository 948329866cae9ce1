#!/usr/bin/env bash
# Formats the project's C++ sources with clang-format and the repository's .clang-format.
# With --check it changes nothing and fails, naming the files, when any source is not formatted.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t sources < <(git ls-files -- '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
    unformatted=()
    for f in "${sources[@]}"; do
        clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
    done
    if [ ${#unformatted[@]} -ne 0 ]; then
        echo "not formatted (run tools/format.sh):" >&2
        printf '  %s\n' "${unformatted[@]}" >&2
        exit 1
    fi
    echo "format check: ${#sources[@]} files formatted"
else
    clang-format -i "${sources[@]}"
fi
