#!/usr/bin/env bash
# Checks the C++ lines a change adds or edits: formatted as .clang-format says, and every if,
# for, while and else body in braces. The change runs from the base (QX_FORMAT_BASE; else where
# the branch left main; on main itself, the last commit) to the working tree; lines nobody
# touched are left as they are. Exits 1 and shows what to change when a line does not follow.
set -euo pipefail
cd "$(dirname "$0")/.."

base="${QX_FORMAT_BASE:-}"
if [ -z "$base" ]; then
  base=$(git merge-base HEAD main 2>/dev/null || true)
  if [ -z "$base" ] || [ "$base" = "$(git rev-parse HEAD)" ]; then
    base=$(git rev-parse --verify -q HEAD~1 || true)
  fi
fi
if [ -z "$base" ]; then
  echo "check_format: no earlier commit to compare with; nothing to check"
  exit 0
fi

status=0
formatting=$(git clang-format --binary "${CLANG_FORMAT:-clang-format}" --diff --extensions cpp,h \
  "$base" -- 2>&1 || true)
if [[ "$formatting" == diff* ]]; then
  echo "check_format: changed lines are not formatted as .clang-format says (git clang-format $base):"
  echo "$formatting"
  status=1
fi

unbraced=$(git diff -U0 "$base" -- '*.cpp' '*.h' | awk '
  /^\+\+\+ / { file = substr($2, 3); next }
  /^@@/ { split($3, at, ","); line = substr(at[1], 2) - 1; next }
  /^\+/ { line++; text = substr($0, 2)
          if (text ~ /^[ \t]*(if|for|while|else if) \(.*\)[ \t]*$/ || text ~ /^[ \t]*else[ \t]*$/)
            print file ":" line ": " text
          next }')
if [ -n "$unbraced" ]; then
  echo "check_format: a body without braces:"
  echo "$unbraced"
  status=1
fi
exit $status
