#!/usr/bin/env bash
# The game in a window under Xvfb with Mesa (llvmpipe): plays the match scene for two seconds
# with the home side in red (Spain) and the away side in blue (Italy), saves the frame and
# checks it for the pitch, both kits and the score bar; then opens the main menu of a fresh
# install and checks its buttons, focus, title and the stadium behind (check_screenshot.py); then
# the team selection screen and its stadium panel (check_selection.py).
#   screenshot_test.sh [PATH/TO/football]
# Without xvfb-run it says so and passes: CI machines get it from scripts/setup.sh.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game="${1:-$here/../../build/bin/football}"

if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "skip: xvfb-run not found, the window test needs it (apt-get install xvfb xauth libgl1-mesa-dri)"
  exit 0
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Two clearly different kits; every other setting keeps its default.
printf '{"Local": {"string": "Spain"}, "Visit": {"string": "Italy"}}\n' >"$work/prefs.json"
# Leaks inside the X, GL and SDL libraries are theirs, not the game's (sanitizer builds).
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# Mesa's driver modules are unloaded before the leak check runs, so what they keep cannot even be
# named, let alone suppressed: in sanitizer builds the window run checks memory errors only.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
xvfb-run -a -s "-screen 0 1280x720x24" "$game" --scene Football_Match --windowed 1280x720 \
  --prefs "$work/prefs.json" --screenshot 2 "$work/x.png"
python3 "$here/check_screenshot.py" "$work/x.png"

printf '{}\n' >"$work/fresh.json"
xvfb-run -a -s "-screen 0 1280x720x24" "$game" --scene MainMenu --windowed 1280x720 \
  --prefs "$work/fresh.json" --screenshot 1 "$work/menu.png"
python3 "$here/check_screenshot.py" --menu "$work/menu.png"
# The same layout in a 21:9 window: the centre column, the corners and the bottom row keep their places.
printf '{}\n' >"$work/fresh.json"
xvfb-run -a -s "-screen 0 1680x720x24" "$game" --scene MainMenu --windowed 1680x720 \
  --prefs "$work/fresh.json" --screenshot 1 "$work/menu_wide.png"
python3 "$here/check_screenshot.py" --menu "$work/menu_wide.png"

# Team selection, then its stadium panel after pressing Next: each picture is that screen.
printf '{"Total_Coins": {"int": 250}}\n' >"$work/select_prefs.json"
xvfb-run -a -s "-screen 0 1280x720x24" "$game" --scene SelectTeams --windowed 1280x720 \
  --prefs "$work/select_prefs.json" --screenshot 2.5 "$work/team.png" --click Canvas/TeamPanel/Next 2.6 \
  --screenshot 3 "$work/stadium.png"
python3 "$here/check_selection.py" team "$work/team.png"
python3 "$here/check_selection.py" stadium "$work/stadium.png"
