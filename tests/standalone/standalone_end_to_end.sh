#!/usr/bin/env bash
# End to end: the standalone application starts under X with no sound card,
# runs audio through the processor on JACK's dummy driver, quits cleanly on a
# click on its close button and keeps its state in its settings file; a second
# start reads that state back.
set -euo pipefail

app="$1"
[ -x "$app" ] || { echo "no standalone binary at $app"; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "needs DISPLAY (run under Xvfb)"; exit 1; }

work=$(mktemp -d)
export HOME="$work/home"
export JACK_DEFAULT_SERVER="vantic_e2e_$$"
mkdir -p "$HOME/.config"
settings="$HOME/.config/Tolvik Brellin EQ.settings"

pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -20 "$work/app.log"; exit 1; }

jackd --no-realtime -d dummy -r 48000 -p 512 -C 2 -P 2 >"$work/jackd.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 50); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done
jack_lsp >/dev/null 2>&1 || fail "jackd did not start"

cat >"$settings" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"
                 audioDeviceRate="48000.0" audioDeviceBufferSize="512"/>
  </VALUE>
  <VALUE name="shouldMuteInput" val="0"/>
</PROPERTIES>
XML

start_app() {
    "$app" >"$work/app.log" 2>&1 &
    app_pid=$!
    pids+=($app_pid)
    window=""
    for _ in $(seq 1 100); do
        window=$(xdotool search --onlyvisible --name "Tolvik Brellin EQ" 2>/dev/null | head -1 || true)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "no window appeared"
}

find_app_port() {   # $1: "input" or "output"
    jack_lsp -p 2>/dev/null | awk -v want="$1" '
        /^[^ \t]/ { port = $0 }
        /properties:/ { if (index($0, want) && port !~ /^system:/ && port !~ /^jack_simple_client:/) print port }' | head -1
}

# 1. Start, find the processor's JACK ports.
start_app
in_port=""; out_port=""
for _ in $(seq 1 50); do
    in_port=$(find_app_port input); out_port=$(find_app_port output)
    [ -n "$in_port" ] && [ -n "$out_port" ] && break
    sleep 0.1
done
[ -n "$in_port" ] && [ -n "$out_port" ] || { jack_lsp -p; fail "the application has no JACK ports"; }

# 2. Feed a tone into its input and record its output: the processor passes
#    the signal through.
jack_rec_bin=$(command -v jack_rec)
jack_play_client() {
    # jack_simple_client plays a sine on its own ports
    jack_simple_client >/dev/null 2>&1 &
    pids+=($!)
}
jack_play_client
tone_port=""
for _ in $(seq 1 50); do
    tone_port=$(jack_lsp 2>/dev/null | grep -E '^jack_simple_client:output' | head -1 || true)
    [ -n "$tone_port" ] && break
    sleep 0.1
done
[ -n "$tone_port" ] || fail "no tone client"
jack_connect "$tone_port" "$in_port"

"$jack_rec_bin" -f "$work/out.wav" -d 2 "$out_port" >/dev/null 2>&1 || fail "jack_rec failed"
rms=$(sox "$work/out.wav" -n stat 2>&1 | awk '/RMS +amplitude/ { print $3 }')
echo "recorded output RMS: $rms"
awk -v r="$rms" 'BEGIN { exit !(r > 0.01) }' || fail "no signal came through the processor (RMS $rms)"

# 3. Quit with a click on the window's close button (JUCE draws it: no window
#    manager here) and check the state was saved.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH - 12)) 12 click 1
for _ in $(seq 1 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the application did not quit on its close button"
wait "$app_pid" || fail "the application exited with an error"
grep -q 'name="filterState"' "$settings" || fail "no processor state in the settings file"
state_before=$(grep -o 'name="filterState" val="[^"]*"' "$settings")

# 4. A second start reads the state and saves it back unchanged.
start_app
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH - 12)) 12 click 1
for _ in $(seq 1 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the application did not quit the second time"
state_after=$(grep -o 'name="filterState" val="[^"]*"' "$settings")
[ "$state_before" = "$state_after" ] || fail "the saved state changed across a restart"

echo "standalone end to end: passed"
