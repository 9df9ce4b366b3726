#!/usr/bin/env bash
# Takes the README's screenshot: runs the standalone application under its
# own Xvfb on JACK's dummy driver (no sound card needed) and writes the
# window to docs/standalone.png.
#   tools/screenshot_standalone.sh [standalone binary] [output png]
set -euo pipefail
cd "$(dirname "$0")/.."

app="${1:-build/VanticEQ_artefacts/RelWithDebInfo/Standalone/Tolvik Brellin EQ}"
out="${2:-docs/standalone.png}"
[ -x "$app" ] || { echo "no standalone binary at $app (run tools/build.sh)"; exit 1; }
for tool in Xvfb jackd jack_lsp xdotool import; do
    command -v "$tool" >/dev/null || { echo "needs $tool (tools/install-deps.sh)"; exit 1; }
done

work=$(mktemp -d)
export HOME="$work/home"
export JACK_DEFAULT_SERVER="vantic_screenshot"
mkdir -p "$HOME/.config" "$(dirname "$out")"

pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    sleep 0.5
    for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own (Xvfb picks a free number), so nothing else on screen
# gets in the picture.
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
for _ in $(seq 1 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

jackd --no-realtime -d dummy -r 48000 -p 512 -C 2 -P 2 >"$work/jackd.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 50); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done

cat >"$HOME/.config/Tolvik Brellin EQ.settings" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"
                 audioDeviceRate="48000.0" audioDeviceBufferSize="512"/>
  </VALUE>
  <VALUE name="shouldMuteInput" val="0"/>
</PROPERTIES>
XML

"$app" >"$work/app.log" 2>&1 &
pids+=($!)
window=""
for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --name "Tolvik Brellin EQ" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "no window appeared"; tail -20 "$work/app.log"; exit 1; }

# Let the editor come up fully, with the pointer out of the way.
xdotool mousemove 1 899
sleep 3
import -window "$window" "$out"
echo "wrote $out"
