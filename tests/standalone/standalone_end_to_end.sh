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
jack_try jack_connect "$tone_port" "$in_port" || fail "could not connect the tone to the application"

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
    # Three bytes are four characters exactly; the bits run least
    # significant first through the whole block.
    chars = []
    for i in range(0, len(data), 3):
        v = int.from_bytes(data[i:i + 3], "little")
        chars += [TABLE[(v >> (6 * k)) & 63] for k in range(4)]
    return "%d." % len(data) + "".join(chars[:(len(data) * 8 + 5) // 6])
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
def wrap(text):
    data = text.encode()
    return b"VC2!" + len(data).to_bytes(4, "little") + data + b"\0"
if sys.argv[1] == "encode":
    print(encode(open(sys.argv[2], "rb").read()))
elif sys.argv[1] == "craft":
    # Records the state record tests make by hand that the corpus lacks: XML
    # nested far deeper than any record, and base64 attributes whose counts
    # JUCE's value trees would trust.
    seed = open(sys.argv[2], "rb").read()
    xml = seed[8:8 + int.from_bytes(seed[4:8], "little")].decode()
    kind = sys.argv[3]
    if kind == "nested-200000":
        text = '<?xml version="1.0" encoding="UTF-8"?><Vantic stateVersion="7">' + "<a>" * 200000 + "</a>" * 200000 + "</Vantic>"
    elif kind == "base64-attribute-negative":
        text = xml.replace("<Vantic ", '<Vantic base64:blob="-1.AAAA" ', 1)
    else:
        text = xml.replace("<Vantic ", '<Vantic base64:blob="2000000000.AAAA" ', 1)
    print(encode(wrap(text)))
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

# ---- Damaged settings ---------------------------------------------------------
# The settings file damaged in every way we know: each crafted record of the
# state record tests as the saved state, byte counts JUCE's base64 reader
# cannot take, and a settings file that is truncated XML, empty, binary or
# unreadable. Each time the application starts, stays up for 2 s, tells the
# user once and names the copy it set aside (when there was something to
# keep), quits on its close button, and the next launch is clean: no notice
# and no new copy.
if ! command -v python3 >/dev/null; then
    echo "standalone damaged settings: skipped (no python3 to write JUCE's base64)"
    exit 0
fi
corpus="$(dirname "$0")/../fuzz/corpus"
notice_window() {
    xdotool search --onlyvisible --name "could not be read" 2>/dev/null | head -1 || true
}
# Records the processor refuses, so the application sets the file aside.
refused_records=" broken-utf8 doctype-entity header-only length-negative length-zero not-xml other-root truncated version-2 wrong-magic "

copies() { find "$HOME/.config" -maxdepth 1 -name "$(basename "$settings").corrupt-*" | wc -l; }

run_damaged_case() {   # name, expect ("notice" or "quiet"), [command prefix...]
    local name=$1 expect=$2
    shift 2
    local before shown=""
    before=$(copies)
    start_app "$@"
    for _ in $(seq 1 20); do
        kill -0 "$app_pid" 2>/dev/null || fail "$name: the application died at launch"
        [ -z "$shown" ] && shown=$(notice_window)
        sleep 0.1
    done
    [ -z "$shown" ] && shown=$(notice_window)
    if [ "$expect" = notice ]; then
        [ -n "$shown" ] || fail "$name: no notice"
        [ "$(copies)" -eq $((before + 1)) ] || fail "$name: no copy set aside"
        local copy
        copy=$(ls -t "$settings".corrupt-* | head -1 || true)
        [ -s "$copy" ] || fail "$name: the copy $copy is empty"
        # The alert's text cannot be read from outside; the application logs
        # the same text.
        grep -qF "$copy" "$work/app.log" || fail "$name: the notice does not name $copy"
        xdotool windowfocus --sync "$shown" key Return 2>/dev/null || true
        for _ in $(seq 1 20); do [ -z "$(notice_window)" ] && break; sleep 0.1; done
        [ -z "$(notice_window)" ] || fail "$name: the notice did not close"
    else
        [ -z "$shown" ] || fail "$name: an unexpected notice"
        [ "$(copies)" -eq "$before" ] || fail "$name: a copy was set aside"
    fi
    quit_app "after starting with $name"

    # The next launch is clean.
    before=$(copies)
    start_app
    sleep 1
    [ -z "$(notice_window)" ] || fail "$name: a notice at the next launch"
    [ "$(copies)" -eq "$before" ] || fail "$name: a copy set aside at the next launch"
    quit_app "at the launch after $name"
    # A damaged saved state costs the state only, not the device set-up.
    case "$name" in
        record*|saved*) grep -q 'name="audioSetup"' "$settings" || fail "$name: the settings file lost its device set-up" ;;
    esac
}

for record in "$corpus"/*; do
    name=$(basename "$record")
    expect=quiet
    case "$refused_records" in *" $name "*) expect=notice ;; esac
    write_settings "$(juce_base64 encode "$record")"
    run_damaged_case "record $name" "$expect"
done
for kind in nested-200000 base64-attribute-negative base64-attribute-2gb; do
    write_settings "$(juce_base64 craft "$corpus/valid" "$kind")"
    run_damaged_case "record $kind" notice
done
for text in "-1.AAAA" "2000000000.AAAA" "99999999999.AAAA" "AAAA"; do
    write_settings "$text"
    run_damaged_case "saved state \"$text\"" notice
done

write_settings "$(juce_base64 encode "$corpus/valid")"
head -c 600 "$settings" >"$work/cut" && mv "$work/cut" "$settings"
run_damaged_case "a truncated settings file" notice
: >"$settings"
run_damaged_case "an empty settings file" quiet
head -c 4096 /dev/urandom >"$settings"
run_damaged_case "a binary settings file" notice
write_settings "$(juce_base64 encode "$corpus/valid")"
chmod 000 "$settings"
# Run as root, the application would read it anyway: without the capability
# to override file permissions it cannot.
run_damaged_case "an unreadable settings file" notice setpriv --bounding-set -dac_override,-dac_read_search
rm -f "$settings".corrupt-*
echo "standalone damaged settings: passed"
# ---- end of the damaged settings ----------------------------------------------

# ---- Damaged state files through "Load a saved state..." ---------------------
# The same damage as a state file picked in JUCE's own chooser: the state in
# use is kept. The chooser opens on the last state file, which the settings
# name, so Return picks it.
seed_text=$(juce_base64 encode "$corpus/valid")
chooser_window() {
    xdotool search --onlyvisible --name "Load a saved state" 2>/dev/null | head -1 || true
}
load_through_chooser() {   # name, state file, kept|changed, [command prefix...]
    local name=$1 file=$2 expect=$3 dialog="" alert="" saved
    shift 3
    write_settings "$seed_text"
    sed -i "s|</PROPERTIES>|  <VALUE name=\"lastStateFile\" val=\"$file\"/>\n</PROPERTIES>|" "$settings"
    start_app "$@"
    # The options button sits at the left of JUCE's title bar; its menu (a
    # window of its own) lists "Audio/MIDI Settings...", a separator, "Save
    # current state...", "Load a saved state...". A slow start (a sanitizer
    # build) may miss the first click, so the button is clicked until the
    # menu is there.
    local menu="" shown
    shown=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | sort)
    for _ in $(seq 1 10); do
        xdotool mousemove --window "$window" 38 15 click 1
        for _ in $(seq 1 10); do
            menu=$(comm -13 <(echo "$shown") <(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | sort) | head -1)
            [ -n "$menu" ] && break
            sleep 0.1
        done
        [ -n "$menu" ] && break
    done
    [ -n "$menu" ] || fail "$name: the options menu did not open"
    # A menu ignores clicks in its first moments; the item is clicked again
    # while the menu stays open.
    for _ in $(seq 1 5); do
        sleep 0.4
        xdotool mousemove --window "$menu" 60 67 click 1 2>/dev/null || true
        for _ in $(seq 1 20); do dialog=$(chooser_window); [ -n "$dialog" ] && break; sleep 0.1; done
        [ -n "$dialog" ] && break
    done
    [ -n "$dialog" ] || { import -window root "$work/chooser.png" 2>/dev/null || true; fail "$name: the chooser did not open"; }
    xdotool windowfocus --sync "$dialog" key Return 2>/dev/null || true
    for _ in $(seq 1 30); do [ -z "$(chooser_window)" ] && break; sleep 0.1; done
    [ -z "$(chooser_window)" ] || fail "$name: the chooser did not close"
    sleep 0.3
    kill -0 "$app_pid" 2>/dev/null || fail "$name: the application died loading the file"
    # A file that cannot be read at all gets JUCE's own alert.
    alert=$(xdotool search --onlyvisible --name "Error whilst loading" 2>/dev/null | head -1 || true)
    [ -n "$alert" ] && xdotool windowfocus --sync "$alert" key Return 2>/dev/null || true
    sleep 0.2
    quit_app "after loading $name"
    saved=$(grep -o 'name="filterState" val="[^"]*"' "$settings" | sed 's/.*val="//; s/"$//')
    if [ "$expect" = kept ]; then
        juce_base64 compare "$corpus/valid" "$saved" || fail "$name: loading it changed the state in use"
    else
        ! juce_base64 compare "$corpus/valid" "$saved" >/dev/null || fail "$name: the chooser loaded nothing"
    fi
}
# A good record that differs from the one in use: the chooser path loads it.
load_through_chooser "a good record" "$corpus/missing-params" changed
for record in "$corpus"/*; do
    name=$(basename "$record")
    case "$refused_records" in *" $name "*) load_through_chooser "record $name" "$record" kept ;; esac
done
printf '%s' "-1.AAAA" >"$work/bad-count.state"
load_through_chooser "a bad count" "$work/bad-count.state" kept
head -c 600 "$corpus/valid" >"$work/truncated.state"
load_through_chooser "a truncated file" "$work/truncated.state" kept
: >"$work/empty.state"
load_through_chooser "an empty file" "$work/empty.state" kept
head -c 4096 /dev/urandom >"$work/binary.state"
load_through_chooser "a binary file" "$work/binary.state" kept
cp "$corpus/valid" "$work/unreadable.state"
chmod 000 "$work/unreadable.state"
load_through_chooser "an unreadable file" "$work/unreadable.state" kept setpriv --bounding-set -dac_override,-dac_read_search
echo "standalone damaged state files: passed"
# ---- end of the damaged state files -------------------------------------------
