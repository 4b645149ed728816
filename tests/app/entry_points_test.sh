#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Both programs as a person calls them: --version prints the version and ends;
# an unknown switch is named on standard error while the window starts all the
# same and, on SIGTERM, closes in order (its settings file is written).
# SIGTERM never waits for a person, even when the settings cannot be written.
# pelmar-send takes a closed standard input as the end of its input.
# Usage: entry_points_test.sh PELMAR PELMAR_SEND VERSION
set -uo pipefail
pelmar=$1 send=$2 version=$3
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

check_version() {
  local out status
  out=$("$@" 2>&1); status=$?
  [ $status -eq 0 ] || fail "$* exits $status"
  [ "$out" = "$(basename "$1") (Pelmar) $version" ] || fail "$* prints '$out'"
}
check_version "$pelmar" --version
check_version "$send" --version

tmp=$(mktemp -d)
trap 'kill -KILL "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
mkdir -m 0700 "$tmp/run"
# A settings folder whose name is not ASCII, under the C locale as well.
config="$tmp/jürgen/config"
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$config" XDG_RUNTIME_DIR="$tmp/run" LC_ALL=C
"$pelmar" --virtual-adapters --bogus x -debug 2>"$tmp/stderr" &
pid=$!

# The window is up once the program catches SIGTERM (bit 15 of SigCgt), which
# it arranges right after showing it. Bounded: 30 s.
caught() { local mask; mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null) &&
           (( (16#$mask >> 14) & 1 )); }
for _ in $(seq 300); do caught && break; kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
caught || fail "the window did not start"
kill -TERM "$pid" 2>/dev/null
for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid"; status=$?
[ $status -eq 0 ] || fail "pelmar ends with status $status after SIGTERM"
[ -f "$config/Vestrand/Pelmar/Settings.xml" ] || fail "no settings file written on close"

expected='pelmar: unknown switch "--bogus" ignored (pelmar --help lists the switches)
pelmar: unknown parameter "x" ignored (pelmar --help lists the switches)'
warnings=$(grep '^pelmar: unknown' "$tmp/stderr")
[ "$warnings" = "$expected" ] || fail "warnings on standard error: '$warnings'"

# SIGTERM while the settings cannot be written: nobody is asked, the reason
# goes to standard error and the program ends.
mkdir -p "$tmp/blocked" && : >"$tmp/blocked/Vestrand"
XDG_CONFIG_HOME="$tmp/blocked" "$pelmar" --virtual-adapters 2>"$tmp/stderr-blocked" &
pid=$!
for _ in $(seq 300); do caught && break; kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
caught || fail "the window did not start on a blocked settings folder"
kill -TERM "$pid" 2>/dev/null
for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "pelmar waits after SIGTERM with a settings file it cannot write"
kill -KILL "$pid" 2>/dev/null
wait "$pid"; status=$?
[ $status -eq 0 ] || fail "pelmar ends with status $status after SIGTERM on a blocked folder"
grep -q '^pelmar: Could not write the settings file' "$tmp/stderr-blocked" ||
  fail "no reason on standard error: $(cat "$tmp/stderr-blocked")"

# A closed standard input is the end of the input: the run goes on with the
# levels it has and ends cleanly.
out=$("$send" --virtual-adapters --serial PLMV0002 --stdin --duration 0.2 5=9 <&- 2>"$tmp/send-stderr")
status=$?
[ $status -eq 0 ] || fail "pelmar-send with a closed standard input exits $status: $(cat "$tmp/send-stderr")"
[ ! -s "$tmp/send-stderr" ] || fail "pelmar-send with a closed standard input says: $(cat "$tmp/send-stderr")"
case $out in *"channels 1-8: 0 0 0 0 9 0 0 0"*) ;; *) fail "pelmar-send wire: $out" ;; esac

if [ $failures -eq 0 ]; then echo "entry points: all checks passed"; fi
exit $((failures > 0))
