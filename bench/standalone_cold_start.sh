#!/usr/bin/env bash
# The standalone's start-up as a user sees it, against a bare JUCE window
# program (bench/MinimalWindow.cpp) started the same way in the same run:
#   mapped  - launch to the window mapped on screen;
#   content - launch to the console looking as it finally does (every control
#             revealed and drawn: the first screenshot of the console area
#             that matches the settled one);
#   graph   - launch to the chart's warm face showing in the graph area.
# The bare window's own "content" is its fill colour on screen; each figure is
# given as a ratio to the bare window's time to the same stage (the graph to
# the bare window's content). Rounds alternate the two programs; medians.
# Under Xvfb (its own, unless DISPLAY is set) on JACK's dummy driver, with no
# saved state. The regions are read straight from the X server as fast as it
# answers (bench/window_frames.py; the spacing is printed), which bounds the
# content and graph figures' resolution.
#
#   bench/standalone_cold_start.sh <standalone binary> <minimal_window binary> [rounds]
set -euo pipefail

app="$1"
minimal="$2"
rounds="${3:-5}"
[ -x "$app" ] && [ -x "$minimal" ] || { echo "usage: $0 <standalone> <minimal_window> [rounds]"; exit 2; }
for tool in Xvfb xdpyinfo jackd jack_lsp xdotool python3; do
    command -v "$tool" >/dev/null || { echo "needs $tool"; exit 1; }
done

# shellcheck source=../tests/standalone/standalone_common.sh
. "$(dirname "$0")/../tests/standalone/standalone_common.sh"

if [ -z "${DISPLAY:-}" ]; then
    display=":$(( 500 + RANDOM % 400 ))"
    Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY="$display"
    for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi

start_jackd

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Launches $1 and waits for a visible window named $2; sets t0 (the launch
# time in ms), pid and win.
launch() {   # binary window-name
    t0=$(now_ms)
    "$1" >"$work/launch.log" 2>&1 3>&- &
    pid=$!
    win=""
    for _ in $(seq 1 2000); do
        win=$(xdotool search --onlyvisible --name "$2" 2>/dev/null | head -1 || true)
        [ -n "$win" ] && break
        sleep 0.005
    done
    [ -n "$win" ] || { echo "no window from $1"; exit 1; }
}

finish() {   # pid
    kill "$1" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

frames="$(dirname "$0")/window_frames.py"
# Starts the frame reader before the program it watches, so Python's own
# start stays out of the figures; it waits on fd 3 for "t0 window x y".
watch() {   # mode, ms of frames after the launch
    rm -f "$work/pipe" "$work/ready"; mkfifo "$work/pipe"
    python3 "$frames" "$1" "$2" "$work/ready" <"$work/pipe" >"$work/watch.txt" 2>&1 &
    watcher=$!
    exec 3>"$work/pipe"
    for _ in $(seq 1 500); do [ -e "$work/ready" ] && break; sleep 0.01; done
}
results="$work/results.txt"
: >"$results"
for round in $(seq 1 "$rounds"); do
    # The bare window: mapped, then its fill on screen.
    watch fill 3000
    launch "$minimal" "Minimal JUCE Window"
    t_map=$(now_ms)
    echo "$t0 $win 100 100" >&3
    exec 3>&-
    wait "$watcher" || { echo "round $round: $(cat "$work/watch.txt")"; exit 1; }
    m_fill=$(cat "$work/watch.txt")
    finish "$pid"
    m_map=$((t_map - t0))

    # The standalone, no saved state: 5 s of frames, the last one settled.
    write_settings
    watch console 5000
    launch "$app" "Tolvik Brellin EQ"
    t_map=$(now_ms)
    eval "$(xdotool getwindowgeometry --shell "$win")"
    echo "$t0 $win $(((WIDTH - 780) / 2)) $((HEIGHT - 562 - (WIDTH - 780) / 2))" >&3
    exec 3>&-
    wait "$watcher" || { echo "round $round: $(cat "$work/watch.txt")"; exit 1; }
    read -r s_content s_graph count spacing <"$work/watch.txt"
    finish "$pid"
    s_map=$((t_map - t0))
    echo "$m_map $m_fill $s_map $s_content $s_graph" >>"$results"
    echo "round $round: bare window mapped ${m_map} ms, filled ${m_fill} ms;" \
         "standalone mapped ${s_map} ms, content ${s_content} ms, graph ${s_graph} ms" \
         "($count frames ${spacing} ms apart)"
done

python3 - "$results" <<'PY'
import statistics, sys
rows = [list(map(int, line.split())) for line in open(sys.argv[1]) if line.strip()]
m_map, m_fill, s_map, s_content, s_graph = (statistics.median(c) for c in zip(*rows))
print(f"medians of {len(rows)} rounds (ms): bare window mapped {m_map:.0f}, filled {m_fill:.0f}")
print(f"standalone mapped   {s_map:6.0f} ms  ratio {s_map / m_map:5.2f} (to the bare window mapped)")
print(f"standalone content  {s_content:6.0f} ms  ratio {s_content / m_fill:5.2f} (to the bare window filled)")
print(f"standalone graph    {s_graph:6.0f} ms  ratio {s_graph / m_fill:5.2f} (to the bare window filled)")
PY
