#!/usr/bin/env bash
# House.Formatted: every tracked .h and .cpp is as clang-format leaves it (.clang-format at the
# root). Fix a failure with `clang-format -i FILE...` on the files it names.
#   tests/house/formatted.sh SOURCE_ROOT
# Exits 77 (CTest: skipped) when clang-format is not installed; scripts/setup.sh installs it.
set -euo pipefail
root="${1:?usage: $0 SOURCE_ROOT}"
cd "$root"

clang_format="${CLANG_FORMAT:-$(command -v clang-format || true)}"
if [ -z "$clang_format" ]; then
  echo "House.Formatted skipped: clang-format is not installed (scripts/setup.sh installs it)"
  exit 77
fi
"$clang_format" --version

files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Tracked and still there (a file deleted but not yet committed has nothing to check).
  while IFS= read -r -d '' f; do if [ -f "$f" ]; then files+=("$f"); fi; done < <(git ls-files -z -- '*.h' '*.cpp')
else
  # A source tree without git (an unpacked archive): the same folders, found by name.
  while IFS= read -r -d '' f; do files+=("$f"); done < <(find src tests bench tools \( -name '*.h' -o -name '*.cpp' \) -print0)
fi
if ((${#files[@]} == 0)); then
  echo "House.Formatted: no .h or .cpp files found under $root" >&2
  exit 1
fi

if ! "$clang_format" --dry-run --Werror "${files[@]}"; then
  echo "House.Formatted: the files above are not formatted; run clang-format -i on them" >&2
  exit 1
fi
echo "House.Formatted: ${#files[@]} files formatted"
