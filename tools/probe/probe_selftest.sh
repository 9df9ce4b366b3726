#!/usr/bin/env bash
# End-to-end check of vantic-probe: texts, HEAR design, listens through the
# real processor (noise through resonant bells found where they ring), and the
# exit status for missing, unreadable and too-short files, the candidates'
# feature dump, and the comparison with a reference. Fixtures are made here
# with sox. Usage: probe_selftest.sh PROBE
set -euo pipefail
probe="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

failures=0
check() {   # check WHAT EXPECTED ACTUAL
    if [ "$2" != "$3" ]; then
        echo "FAIL: $1: expected [$2], got [$3]"
        failures=$((failures + 1))
    else
        echo "ok: $1"
    fi
}

check "text hz 1050" "1.0 kHz" "$("$probe" text hz 1050)"
check "text hz 9950" "10 kHz" "$("$probe" text hz 9950)"
check "text db -2.5" "$(printf '\xe2\x88\x92')2.5 dB" "$("$probe" text db -2.5)"
check "text db nan" "-- dB" "$("$probe" text db nan)"
check "solo band-pass b1" '"b1":0,' "$("$probe" solo 0 1000 1 48000 | grep -o '"b1":0,')"

sox -n -r 48000 -c 2 -b 16 "$work/noise20.wav" synth 20 whitenoise vol 0.3
sox -n -r 48000 -c 2 -b 16 "$work/noise10.wav" synth 10 whitenoise vol 0.3
sox -n -r 48000 -c 2 -b 16 "$work/silence20.wav" trim 0 20
head -c 4000 /dev/urandom > "$work/garbage.wav"

status() { set +e; "$probe" "$@" > "$work/out.json" 2> "$work/err.txt"; echo $?; set -e; }

check "listen: exit status" 0 "$(status listen "$work/noise20.wav" --focus Vocal)"
json="$(cat "$work/out.json")"
field() { grep -o "\"$1\": [^,}]*" <<< "$json" | head -1 | sed 's/.*: //'; }
check "listen: 15 s listened" 1 "$(awk -v s="$(field listenSeconds)" 'BEGIN { print (s >= 15.0 && s < 15.05) ? 1 : 0 }')"
check "listen: flat EQ matches at 0 dB" 1 "$(awk -v m="$(field matchDb)" 'BEGIN { print (m > -0.05 && m < 0.05) ? 1 : 0 }')"
check "listen: focus" '"Vocal"' "$(field focus)"
check "listen: three slots" 3 "$(grep -o '"valid": ' <<< "$json" | wc -l)"
for key in valid infoOnly kind hz gainDb q shelf shelfKind shelfHz shelfGainDb shelfQ score hearGainDb first \
           number strength dynamic swingDb title text move; do
    check "listen: field $key in every slot" 3 "$(grep -o "\"$key\": " <<< "$json" | wc -l)"
done

for case in "missing:$work/none.wav" "too short:$work/noise10.wav" "silent:$work/silence20.wav" "unreadable:$work/garbage.wav"; do
    name="${case%%:*}"
    file="${case#*:}"
    check "listen $name: exit status" 2 "$(status listen "$file")"
    check "listen $name: one line on stderr" 1 "$(wc -l < "$work/err.txt")"
done
check "usage error: exit status" 1 "$(status listen "$work/noise20.wav" --focus Nothing)"

# Noise through a resonant bell (+12 dB, Q 8): the first finding lands within
# a twelfth of an octave of the resonance.
for true_hz in 700 2500 5000; do
    sox -n -r 48000 -c 2 -b 16 "$work/bell$true_hz.wav" synth 20 whitenoise vol 0.3 equalizer "$true_hz" 8q 12 gain -n -3
    check "bell $true_hz Hz: exit status" 0 "$(status listen "$work/bell$true_hz.wav")"
    # One "valid infoOnly hz" triple per slot, in slot order; findings only.
    found="$(grep -o '"\(valid\|infoOnly\|hz\)": [^,}]*' "$work/out.json" | sed 's/.*: //' | paste -d' ' - - - \
             | awk '$1 == "true" && $2 == "false" { print $3 }')"
    echo "bell $true_hz Hz: findings at [$(echo $found)] Hz"
    check "bell $true_hz Hz: first finding within 1/12 octave" 1 "$(awk -v t="$true_hz" -v f="${found%%$'\n'*}" 'BEGIN {
        d = (f > 0) ? log(f / t) / log(2) : 99; if (d < 0) d = -d
        print (d <= 1.0 / 12.0) ? 1 : 0 }')"
done

# The finder's candidates with their 20 model inputs, as the training dumps
# them: a header and one row per candidate, the ring among the narrow ones.
check "features: exit status" 0 "$(status features "$work/bell2500.wav" --focus Vocal)"
check "features: 23 columns throughout" 23 "$(awk -F'\t' '{ print NF }' "$work/out.json" | sort -u | paste -sd' ')"
check "features: the ring is a narrow candidate" 1 "$(awk -F'\t' 'NR > 1 && $2 == "narrow" {
    d = log($1 / 2500) / log(2); if (d < 0) d = -d; if (d <= 1.0 / 12.0) n++ } END { print (n > 0) ? 1 : 0 }' "$work/out.json")"
cp "$work/out.json" "$work/features.tsv"
check "features: missing file" 2 "$(status features "$work/none.wav")"

# One listen gives both: the slots on stdout and, with --candidates, the same
# candidate table the features command prints for the same file.
check "listen --candidates: exit status" 0 "$(status listen "$work/bell2500.wav" --focus Vocal --candidates "$work/cands.tsv")"
check "listen --candidates: slots on stdout" 3 "$(grep -o '"valid": ' "$work/out.json" | wc -l)"
check "listen --candidates: the features table" "$(md5sum < "$work/features.tsv")" "$(md5sum < "$work/cands.tsv")"
check "listen --candidates: unwritable" 2 "$(status listen "$work/bell2500.wav" --candidates "$work/no/such/dir/c.tsv")"
check "features --candidates: usage error" 1 "$(status features "$work/bell2500.wav" --candidates "$work/c.tsv")"

# Against a reference of pink noise: the same noise is close in every region;
# a boom at 90 Hz and a ring at 3 kHz are judged in the Low and the Top.
sox -n -r 48000 -c 2 -b 16 "$work/reference.wav" synth 40 pinknoise vol 0.3
sox -n -r 48000 -c 2 -b 16 "$work/similar.wav" synth 20 pinknoise vol 0.3
sox -n -r 48000 -c 2 -b 16 "$work/coloured.wav" synth 20 pinknoise vol 0.3 equalizer 90 1.0q 8 equalizer 3000 6q 10 gain -n -3
titles() { grep -o '"title": "[^"]*"' "$work/out.json" | sed 's/"title": //' | paste -sd'|'; }
close='"Close to your reference"'
for focus in Mix "Drum Bus" Keys; do
    check "reference, $focus: same shape" 0 "$(status listen "$work/similar.wav" --reference "$work/reference.wav" --focus "$focus")"
    check "reference, $focus: three close notes" "$close|$close|$close" "$(titles)"
done
check "reference: coloured" 0 "$(status listen "$work/coloured.wav" --reference "$work/reference.wav")"
t="$(titles)"
check "reference: boom in the Low" 1 "$(grep -c '^"Boomy around [0-9]* Hz"|' <<< "$t")"
check "reference: Mid close" "$close" "$(cut -d'|' -f2 <<< "$t")"
check "reference: ring in the Top" '"Resonance at 3.0 kHz"' "$(cut -d'|' -f3 <<< "$t")"
check "reference: missing reference" 2 "$(status listen "$work/similar.wav" --reference "$work/none.wav")"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all probe checks passed"
