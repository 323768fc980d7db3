#!/usr/bin/env bash
# Screenshots of docs/effects-bindings.md: the settings panel with its links, and two frames of
# the pre-match screen for the idle effects. Needs a release build and xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
game=build/release/src/app/slapduel
save=$(mktemp -d)
trap 'rm -rf "$save"' EXIT
"$game" prefs set acc 1 --save-dir "$save" >/dev/null 2>&1
shot() {  # frames, output, [script]
  local args=(--save-dir "$save" --scene Main --fixed-step 0.0166667 --frames "$1" --screenshot "$2")
  if [ $# -gt 2 ]; then args+=(--script "$3"); fi
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1080x1920x24" "$game" "${args[@]}" >/dev/null 2>&1
}
settings=$(mktemp)
echo "1.0 click BtnSetting" >"$settings"
shot 90 docs/settings-panel.png "$settings"
rm -f "$settings"
shot 97 docs/idle-effects-1.png
shot 193 docs/idle-effects-2.png
