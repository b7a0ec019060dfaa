#!/bin/sh
# Makes every README screenshot under a private virtual X server, each run from a fresh data
# folder. Run from the repository's root after building: docs/screenshots/take.sh
set -eu
game=build/app/qxgame
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
scripts/virtual-display.sh "$game" --window --data-dir "$data/game" \
    --script docs/screenshots/take.txt
scripts/virtual-display.sh "$game" --window --login --data-dir "$data/login" \
    --script docs/screenshots/take-login.txt
