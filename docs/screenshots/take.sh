#!/bin/sh
# Makes every README screenshot under a private virtual X server. Run from the repository's
# root after building: docs/screenshots/take.sh
#  - the game's screens: docs/screenshots/take.txt played from a fresh data folder;
#  - the login window and the server panel: the login road's window test, against its servers
#    on 127.0.0.1, writing its pictures where QX_SCREENSHOT_DIR says.
set -eu
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
scripts/virtual-display.sh build/app/qxgame --window --data-dir "$data/game" \
    --script docs/screenshots/take.txt
QX_SCREENSHOT_DIR=docs/screenshots scripts/virtual-display.sh \
    build/tests/display/display_login_tests --gtest_filter='LoginLookTest.*'
