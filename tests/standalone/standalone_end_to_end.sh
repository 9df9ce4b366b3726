#!/usr/bin/env bash
# End to end: the standalone application starts under X with no sound card,
# runs audio through the processor on JACK's dummy driver, quits cleanly on a
# click on its close button and keeps its state in its settings file; a second
# start reads that state back.
set -euo pipefail

app="$1"
[ -x "$app" ] || { echo "no standalone binary at $app"; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "needs DISPLAY (run under Xvfb)"; exit 1; }

# shellcheck source=standalone_common.sh
. "$(dirname "$0")/standalone_common.sh"

start_jackd
write_settings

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

# 3. Quit on the close button and check the state was saved.
quit_app "on its close button"
grep -q 'name="filterState"' "$settings" || fail "no processor state in the settings file"
state_before=$(grep -o 'name="filterState" val="[^"]*"' "$settings")

# 4. A second start reads the state and saves it back unchanged.
start_app
sleep 1
quit_app "the second time"
state_after=$(grep -o 'name="filterState" val="[^"]*"' "$settings")
[ "$state_before" = "$state_after" ] || fail "the saved state changed across a restart"

echo "standalone end to end: passed"

# ---- A saved state survives a restart ---------------------------------------
# The settings file is seeded with a record far from the defaults (every kind
# of parameter moved, both switches on, a reference profile); one start and
# quit must load it and save the same state back. The editor may choose its
# own width, so uiWidth37 is left out of the comparison.
seed_record="$(dirname "$0")/../fuzz/corpus/valid"
if ! command -v python3 >/dev/null; then
    echo "standalone state restart: skipped (no python3 to read JUCE's base64)"
else
    juce_base64() {   # encode FILE | decode TEXT FILE | compare SEED_FILE TEXT
        python3 - "$@" <<'PY'
import sys, xml.etree.ElementTree as ET
TABLE = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
def encode(data):
    n = int.from_bytes(data, "little")
    return "%d." % len(data) + "".join(TABLE[(n >> (6 * i)) & 63] for i in range((len(data) * 8 + 5) // 6))
def decode(text):
    count, _, chars = text.partition(".")
    n = 0
    for i, c in enumerate(chars):
        n |= TABLE.index(c) << (6 * i)
    count = int(count)
    return (n & ((1 << (8 * count)) - 1)).to_bytes(count, "little")
def state(record):
    root = ET.fromstring(record[8:8 + int.from_bytes(record[4:8], "little")])
    attrs = {k: v for k, v in root.attrib.items() if k != "uiWidth37"}
    params = {p.get("id"): float(p.get("value")) for p in root.iter("PARAM")}
    return attrs, params
if sys.argv[1] == "encode":
    print(encode(open(sys.argv[2], "rb").read()))
else:
    (a_attrs, a_params), (b_attrs, b_params) = state(open(sys.argv[2], "rb").read()), state(decode(sys.argv[3]))
    bad = [k for k in set(a_attrs) | set(b_attrs) if a_attrs.get(k) != b_attrs.get(k)]
    bad += [k for k in set(a_params) | set(b_params)
            if k not in a_params or k not in b_params or abs(a_params[k] - b_params[k]) > 1e-6 * max(1.0, abs(a_params[k]))]
    if bad:
        print("differs in: " + ", ".join(sorted(bad)))
        sys.exit(1)
PY
    }

    seed_text=$(juce_base64 encode "$seed_record")
    write_settings "$seed_text"

    start_app
    sleep 1
    quit_app "after loading the seeded state"
    saved_text=$(grep -o 'name="filterState" val="[^"]*"' "$settings" | sed 's/.*val="//; s/"$//')
    [ -n "$saved_text" ] || fail "no processor state saved after loading the seeded state"
    juce_base64 compare "$seed_record" "$saved_text" || fail "the seeded state did not survive a restart"
    echo "standalone state restart: passed"
fi
# ---- end of the saved state restart -----------------------------------------
