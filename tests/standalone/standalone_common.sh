# Helpers the standalone end-to-end scripts share: a private HOME with the
# application's settings file, JACK's dummy server under one fixed name, and
# starting and quitting the application as a user would. Source it after
# setting app (the standalone binary); it sets work, HOME, settings and the
# EXIT trap.

work=$(mktemp -d)
export HOME="$work/home"
# One fixed server name: JACK's shared registry holds a few servers at most
# and frees a dead server's entry only when a server of the same name starts,
# so a name per run would fill it with the leftovers of killed runs.
# VANTIC_E2E_JACK_SERVER names another, for a second whole run of the suite on
# the same machine at the same time.
export JACK_DEFAULT_SERVER="${VANTIC_E2E_JACK_SERVER:-vantic_e2e}"
mkdir -p "$HOME/.config"
settings="$HOME/.config/Tolvik Brellin EQ.settings"

pids=()
jackd_pid=""
app_pid=""
window=""

# Stops processes politely, then kills those still alive after 'grace' tenths
# of a second, so a test never hangs on its own clean-up.
stop() {   # grace pid...
    local grace=$1 alive p
    shift
    for p in "$@"; do kill "$p" 2>/dev/null || true; done
    for _ in $(seq 1 "$grace"); do
        alive=0
        for p in "$@"; do kill -0 "$p" 2>/dev/null && alive=1; done
        [ "$alive" -eq 0 ] && break
        sleep 0.1
    done
    for p in "$@"; do kill -KILL "$p" 2>/dev/null || true; done
}
# The application and the JACK clients go first; the JACK server last, given
# time to leave JACK's shared registry in order.
cleanup() {
    [ ${#pids[@]} -gt 0 ] && stop 10 "${pids[@]}"
    [ -n "$jackd_pid" ] && stop 50 "$jackd_pid"
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -20 "$work/app.log"; exit 1; }

# A JACK client that opens while another is still closing can be refused
# ("Cannot notify add client"): JACK queries and connections get five tries.
jack_try() {
    for _ in 1 2 3 4 5; do "$@" && return 0; sleep 0.2; done
    return 1
}

start_jackd() {
    jackd --no-realtime -d dummy -r 48000 -p 512 -C 2 -P 2 >"$work/jackd.log" 2>&1 &
    jackd_pid=$!
    for _ in $(seq 1 50); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done
    # A registry filled by servers that died without leaving it (killed runs)
    # refuses every new server. With no JACK server running at all, its
    # entries are all dead: the registry is removed and JACK makes a fresh one.
    if ! jack_lsp >/dev/null 2>&1 && grep -q "Too many servers" "$work/jackd.log" && ! pgrep -x jackd >/dev/null; then
        rm -f /dev/shm/jack-shm-registry
        jackd --no-realtime -d dummy -r 48000 -p 512 -C 2 -P 2 >"$work/jackd.log" 2>&1 &
        jackd_pid=$!
        for _ in $(seq 1 50); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done
    fi
    jack_try jack_lsp >/dev/null 2>&1 || fail "jackd did not start: $(tail -3 "$work/jackd.log" | tr '\n' ' ')"
}

# The settings file: JACK's dummy device, input unmuted, and optionally a
# saved processor state ($1, JUCE's base64 text).
write_settings() {
    local state_line=""
    [ -n "${1:-}" ] && state_line="  <VALUE name=\"filterState\" val=\"$1\"/>"
    cat >"$settings" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"
                 audioDeviceRate="48000.0" audioDeviceBufferSize="512"/>
  </VALUE>
  <VALUE name="shouldMuteInput" val="0"/>
$state_line
</PROPERTIES>
XML
}

start_app() {   # [command prefix...]
    "$@" "$app" >"$work/app.log" 2>&1 &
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

# Quits with a click on the window's close button (JUCE draws it: there is no
# window manager here) and waits for a clean exit; $1 names the occasion.
# A click that lands while a modal dialog is still being taken down (the file
# chooser just closed, on a slow sanitizer build) is swallowed by JUCE's modal
# check, as it would be for a user, who would click again: while the window
# is still on screen 2 s after a click, it is clicked again.
quit_app() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    local tenths=0 clicks=0
    while kill -0 "$app_pid" 2>/dev/null && [ "$tenths" -lt 300 ]; do
        if [ $((tenths % 20)) -eq 0 ] && xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -qx "$window"; then
            xdotool mousemove --window "$window" $((WIDTH - 12)) 12 click 1 2>/dev/null || true
            clicks=$((clicks + 1))
        fi
        sleep 0.1
        tenths=$((tenths + 1))
    done
    # A sanitizer build's exit (its leak check included) is slow, and on a
    # loaded machine one once stayed up over 10 s: it gets 30 s, and a slow one
    # or one that needed a second click is reported.
    kill -0 "$app_pid" 2>/dev/null && fail "the application did not quit $1 ($clicks clicks on its close button)"
    if [ "$tenths" -gt 50 ] || [ "$clicks" -gt 1 ]; then echo "slow quit $1: $((tenths / 10)) s, $clicks clicks"; fi
    wait "$app_pid" || fail "the application exited with an error $1"
}
