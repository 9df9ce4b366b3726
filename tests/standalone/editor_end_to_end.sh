#!/usr/bin/env bash
# End to end through the editor: the standalone application under X on JACK's
# dummy driver, driven with real X events (xdotool) and watched through
# screenshots (ImageMagick): it opens at its default size and shows the chart,
# grows by its corner, a knob drag is undone and redone with Ctrl+Z and
# Ctrl+Shift+Z while Ctrl+Y and Alt+Ctrl+Z change nothing, the close button
# saves the size and the drag, and a second start shows them again and quits
# cleanly on SIGINT. Screenshots of each stage go to the folder given as $2.
set -euo pipefail

app="$1"
shots="${2:-$PWD/editor-e2e}"
[ -x "$app" ] || { echo "no standalone binary at $app"; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "needs DISPLAY (run under Xvfb)"; exit 1; }
for tool in jackd jack_lsp xdotool import compare convert python3; do
    command -v "$tool" >/dev/null || { echo "needs $tool"; exit 1; }
done
mkdir -p "$shots"

# shellcheck source=standalone_common.sh
. "$(dirname "$0")/standalone_common.sh"

top=0    # JUCE's own title bar and top border above the editor
side=0   # JUCE's border left, right and below the editor

# The editor's size: the window minus the title bar and the borders.
editor_size() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    echo "$((WIDTH - 2 * side))x$((HEIGHT - top - side))"
}
# Waits up to $2 quarter seconds for the editor to reach the size $1.
await_editor_size() {   # WxH quarters
    for _ in $(seq 1 "$2"); do [ "$(editor_size)" = "$1" ] && return 0; sleep 0.25; done
    [ "$(editor_size)" = "$1" ]
}

# A region of the editor (x y w h in window pixels below the title bar) to a
# PNG, with the pointer parked on blank panel until any tooltip has gone.
shot() {   # name x y w h
    xdotool mousemove --window "$window" $((side + 6)) $((top + 6))
    sleep 1.2
    import -window "$window" -crop "${4}x${5}+$((side + $2))+$((top + $3))" +repage "$shots/$1.png"
}
differs() {   # a b: number of pixels that differ by more than 4 %
    compare -metric AE -fuzz 4% "$shots/$1.png" "$shots/$2.png" null: 2>&1 | awk '{ print int($1) }'
}
same() { [ "$(differs "$1" "$2")" -eq 0 ]; }
# Shoots a region again until it equals (same) or no longer equals (changed)
# an earlier shot, five tries over about 7 s: a sanitizer build can still be
# working through a key, a click or a drag when the first shot is taken. A
# shot that later shots are held against is taken with changed-still: it
# counts once a second shot matches it (nothing on it still moving). The
# chart, with music playing, never stands still: it takes changed.
shot_until() {   # same|changed|changed-still earlier name x y w h
    local want=$1 earlier=$2 still
    shift 2
    for _ in 1 2 3 4 5; do
        shot "$@"
        if [ "$want" = same ]; then
            same "$earlier" "$1" && return 0
        elif ! same "$earlier" "$1"; then
            [ "$want" = changed ] && return 0
            shot "$1-still" "${@:2}"
            same "$1" "$1-still" && still=yes || still=""
            rm -f "$shots/$1-still.png"
            [ -n "$still" ] && return 0
        fi
    done
    return 1
}

start_jackd
write_settings

# 1. No saved state: 780 x 562, and the chart shows within 10 s.
start_app
eval "$(xdotool getwindowgeometry --shell "$window")"
side=$(((WIDTH - 780) / 2))
[ "$side" -ge 0 ] && [ "$side" -le 8 ] || fail "the window is $WIDTH wide: no 780-wide editor in it"
top=$((HEIGHT - 562 - side))
[ "$top" -ge 0 ] && [ "$top" -le 60 ] || fail "the window is ${WIDTH}x${HEIGHT}: no 780 x 562 editor in it"
chart=""
for _ in $(seq 1 20); do
    import -window "$window" -crop "300x200+$((side + 40))+$((top + 60))" +repage "$work/chart.png"
    # The chart face is a warm paper colour; the panel and the empty bezel are not.
    warm=$(convert "$work/chart.png" -format "%[fx:mean.r-mean.b]" info:)
    awk -v w="$warm" 'BEGIN { exit !(w > 0.08) }' && { chart=yes; break; }
    sleep 0.5
done
[ -n "$chart" ] || fail "no chart within 10 s"
shot 1-opened 0 0 780 562

# 2. The corner resizer: +220, +158 makes the editor 1000 x 720.
xdotool mousemove --window "$window" $((side + 775)) $((top + 557)) mousedown 1 sleep 0.1 \
    mousemove --window "$window" $((side + 885)) $((top + 636)) sleep 0.1 \
    mousemove --window "$window" $((side + 995)) $((top + 715)) sleep 0.2 mouseup 1
# Each step of the drag relays out the whole editor; a sanitizer build on a
# busy machine can still be working through the last step after the button is
# up, so the final size gets up to 10 s to arrive.
await_editor_size 1000x720 40 || fail "after the corner drag the editor is $(editor_size)"
shot 2-resized 0 0 1000 720
shot 2-plain-corner 30 290 20 20   # the tall chart's bezel: only the plain arrangement has it here

# 3. Band 3's gain knob dragged up 60 px; the undo keys.
shot 3-before 560 0 440 720
xdotool mousemove --window "$window" $((side + 782)) $((top + 427)) mousedown 1 sleep 0.05
for dy in 10 20 30 40 50 60; do xdotool mousemove --window "$window" $((side + 782)) $((top + 427 - dy)) sleep 0.03; done
# The pointer leaves the knob at once, so no tooltip opens over the console
# while the value pop-up goes.
xdotool mouseup 1 mousemove --window "$window" $((side + 6)) $((top + 6))
sleep 2.2   # the value pop-up goes
shot_until changed-still 3-before 3-dragged 560 0 440 720 || fail "the knob drag changed nothing on the console"
xdotool windowfocus "$window" 2>/dev/null || true
xdotool key ctrl+z
shot_until same 3-before 3-undone 560 0 440 720 || fail "Ctrl+Z did not give back the console as it was ($(differs 3-before 3-undone) pixels differ)"
xdotool key ctrl+shift+z
shot_until same 3-dragged 3-redone 560 0 440 720 || fail "Ctrl+Shift+Z did not give back the drag ($(differs 3-dragged 3-redone) pixels differ)"
xdotool key ctrl+y
xdotool key alt+ctrl+z
shot 3-other-keys 560 0 440 720
same 3-redone 3-other-keys || fail "Ctrl+Y or Alt+Ctrl+Z changed the console"
shot 3-console 560 0 440 720

# 4. Music with a 700 Hz resonance (noise through a +12 dB, Q 8 bell) into
#    the application's inputs; LISTEN shows the note, and USE lights up once
#    the listen has found something.
sox -n -r 48000 -c 2 "$work/noise.wav" synth 60 pinknoise equalizer 700 8q 12 gain -n -6
shot 4-note-before 20 246 524 198
shot 4-use-off 286 468 125 38
sndfile-jackplay -l 0 "$work/noise.wav" >"$work/jackplay.log" 2>&1 &
pids+=($!)
player=()
for _ in $(seq 1 50); do
    mapfile -t player < <(jack_lsp 2>/dev/null | grep -i 'jackplay' || true)
    [ ${#player[@]} -ge 2 ] && break
    sleep 0.1
done
[ ${#player[@]} -ge 2 ] || fail "sndfile-jackplay made no ports: $(cat "$work/jackplay.log")"
ports=$(jack_try jack_lsp -p 2>/dev/null) || true
mapfile -t inputs < <(awk '
    /^[^ \t]/ { port = $0 }
    /properties:/ { if (index($0, "input") && port !~ /^system:/ && port !~ /jackplay/) print port }' <<<"$ports")
[ ${#inputs[@]} -ge 2 ] || fail "the application has no two input ports"
jack_try jack_connect "${player[0]}" "${inputs[0]}" || fail "could not connect the player to the application"
jack_try jack_connect "${player[1]}" "${inputs[1]}" || fail "could not connect the player to the application"

xdotool mousemove --window "$window" $((side + 82)) $((top + 487)) click 1
sleep 1
shot 4-note 20 246 524 198
! same 4-note-before 4-note || fail "LISTEN brought no note"
enabled=""
for _ in $(seq 1 20); do
    shot 4-use 286 468 125 38
    same 4-use-off 4-use || { enabled=yes; break; }
    sleep 0.8
done
[ -n "$enabled" ] || fail "USE was not enabled within 40 s of LISTEN"
sleep 1
shot 4-listened 0 0 1000 720

# 5. USE: the console and the chart change; Ctrl+Z gives the console back
#    and Ctrl+Shift+Z applies the move again.
shot 5-console-before 560 0 440 720
shot 5-chart-before 20 20 524 214
xdotool mousemove --window "$window" $((side + 348)) $((top + 487)) click 1
sleep 1
shot_until changed-still 5-console-before 5-console-used 560 0 440 720 || fail "USE changed nothing on the console"
shot_until changed 5-chart-before 5-chart-used 20 20 524 214 || fail "USE changed nothing on the chart"
xdotool key ctrl+z
shot_until same 5-console-before 5-console-undone 560 0 440 720 || fail "Ctrl+Z did not give back the console after USE ($(differs 5-console-before 5-console-undone) pixels differ)"
xdotool key ctrl+shift+z
shot_until same 5-console-used 5-console-redone 560 0 440 720 || fail "Ctrl+Shift+Z did not apply USE again ($(differs 5-console-used 5-console-redone) pixels differ)"
shot 3-console 560 0 440 720

# 6. Quit on the close button: the saved state holds the size and the drag.
quit_app "on its close button"
state=$(grep -o 'name="filterState" val="[^"]*"' "$settings" | sed 's/.*val="//; s/"$//')
[ -n "$state" ] || fail "no processor state in the settings file"
python3 - "$state" <<'PY' || fail "the saved state does not hold the window and the drag"
import sys, xml.etree.ElementTree as ET
TABLE = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
count, _, chars = sys.argv[1].partition(".")
n = 0
for i, c in enumerate(chars):
    n |= TABLE.index(c) << (6 * i)
count = int(count)
record = (n & ((1 << (8 * count)) - 1)).to_bytes(count, "little")
root = ET.fromstring(record[8:8 + int.from_bytes(record[4:8], "little")])
params = {p.get("id"): float(p.get("value")) for p in root.iter("PARAM")}
width = root.get("uiWidth37")
moved = [b for b in (1, 2, 4, 5, 6) if abs(params.get("b%d_gain" % b, 0.0)) > 0.05]
print("saved: uiWidth37", width, "b3_gain", params.get("b3_gain"), "insights", root.get("insights"), "moved bands", moved)
sys.exit(0 if width == "1000" and params.get("b3_gain", 0.0) > 1.0 and moved
         and str(root.get("insights")).lower() in ("1", "true") else 1)
PY

# 7. A second start: the same size and console, and the note (Insights stay
#    on); SIGINT quits with status 0.
start_app
eval "$(xdotool getwindowgeometry --shell "$window")"
top=$((HEIGHT - 720 - side))
await_editor_size 1000x720 20 || fail "the second start is $(editor_size)"
sleep 2
shot_until same 3-console 7-restarted 560 0 440 720 || fail "the console differs after a restart ($(differs 3-console 7-restarted) pixels)"
shot 7-corner 30 290 20 20
! same 2-plain-corner 7-corner || fail "the second start shows no note (the plain arrangement)"
shot 7-window 0 0 1000 720
kill -INT "$app_pid"
status=0
wait "$app_pid" || status=$?
[ "$status" -eq 0 ] || fail "SIGINT ended the application with status $status"

echo "editor end to end: passed (screenshots in $shots)"
