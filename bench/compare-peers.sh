#!/bin/bash
# SPDX-License-Identifier: Apache-2.0
# compare-peers.sh - the window, pelmar-send and OLA's olad on the same fake "DMX Open"
# adapter (../shared/tools/peerwire), in one run: first peerwire's compare-ola.sh (three
# rounds of pelmar-send and olad), then three rounds of the window, driven by
# bench/window/window_bench (a program that owns the window and clicks its "Open"
# action), measured from outside the process by the same fake and decoder with the same
# 10 s window from 1 s after the first write.
#   PEERWIRE   the peerwire folder (default ../shared/tools/peerwire beside the project)
#   BUILD      the build folder (default build/default)
set -euo pipefail
cd "$(dirname "$0")/.."
PEERWIRE=$(readlink -f "${PEERWIRE:-../shared/tools/peerwire}")
BUILD=${BUILD:-build/default}
OUT=${PEERWIRE_OUT:-/tmp/peerwire}
"$PEERWIRE/compare-ola.sh" "$BUILD/src/send/pelmar-send"

rows=()
for i in 1 2 3; do
    t="$OUT/runs/compare-window-$i.trace"; rm -f "$t"
    FAKEFTDI_DEVICES='FT232R USB UART|FAKE0001|open' FAKEFTDI_TRACE="$t" \
        LD_PRELOAD="$OUT/build/libfakeftdi.so" QT_QPA_PLATFORM=offscreen \
        "$BUILD/bench/window/window_bench" FAKE0001 13 >/dev/null 2>&1 || true
    r=$(python3 - "$PEERWIRE/decode.py" "$t" FAKE0001 <<'PY'
import json, subprocess, sys
dec, trace, serial = sys.argv[1:4]
first = None
with open(trace, 'rb') as f:
    for line in f:
        p = line.split(b' ', 4)
        if len(p) > 3 and p[3] == b'WRITE':
            first = int(p[0]); break
if first is None:
    print(json.dumps({"error": "no write"})); sys.exit(0)
t0 = first + 1_000_000_000; t1 = t0 + 10_000_000_000
w = json.loads(subprocess.check_output([sys.executable, dec, trace, '--window', str(t0), str(t1)]))
d = next((x for x in w.get('devices', []) if x.get('serial') == serial), {})
iv = d.get('interval_ms') or {}
print(json.dumps({"frames": d.get('frames'), "median_ms": iv.get('median'),
                  "p99dev_ms": iv.get('p99_dev_from_median'), "min_ms": iv.get('min'),
                  "cuts": d.get('breaks_cutting_previous_frame'),
                  "cpu_ms_per_s": (w.get('cpu') or {}).get('cpu_ms_per_s')}))
PY
)
    echo "window $i: $r"; rows+=("$r")
done
printf '%s\n' "${rows[@]}" | python3 -c '
import json, statistics, sys
rows = [json.loads(l) for l in sys.stdin if l.strip()]
rows = [r for r in rows if "error" not in r and r.get("p99dev_ms") is not None]
med = lambda f: round(statistics.median(r[f] for r in rows), 3) if rows else None
print("medians: window p99 dev %s ms, cpu %s ms/s" % (med("p99dev_ms"), med("cpu_ms_per_s")))'
