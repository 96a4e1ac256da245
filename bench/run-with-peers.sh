#!/usr/bin/env bash
# Times the peer tools and this project's benchmarks in one sitting, on one core.
# Results: $WORK/results.md (peers) and $WORK/tessera-*.json (ours).
set -euo pipefail
cd "$(dirname "$0")/.."
peers=${PEERS_SCRIPT:-../shared/bench/peers.sh}
export WORK=${WORK:-/tmp/tessera-bench}
CORE=${CORE:-1}
mkdir -p "$WORK"
[[ -x build/bench/bench_protocol ]] || { cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build; }

run_ours() {
    for b in build/bench/bench_*; do
        taskset -c "$CORE" "$b" --benchmark_out="$WORK/tessera-$(basename "$b")-$1.json" \
            --benchmark_out_format=json >/dev/null
    done
}

run_ours before
if [[ -f $peers ]]; then
    CORE=$CORE bash "$peers" "$@"
else
    echo "no peer script at $peers; set PEERS_SCRIPT" >&2
fi
run_ours after
echo "peers: $WORK/results.md; ours: $WORK/tessera-*-before.json and -after.json"
