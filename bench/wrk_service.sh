#!/usr/bin/env bash
# Measures orax-service on loopback with wrk: the start-up probe, the picture
# list and a content page. Run after a build: bench/wrk_service.sh [SECONDS]
# Each run is bounded: wrk stops after SECONDS (default 10) per script.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORAX_BUILD_DIR:-$root/build}"
seconds="${1:-10}"
data="$(mktemp -d)"
out="$data/service.out"

"$build/bin/orax-service" --listen 127.0.0.1:0 --db "sqlite:$data/orax.db" \
  --content "$build/content/demo" --threads 16 > "$out" 2>&1 &
service=$!
trap 'kill "$service" 2>/dev/null; wait "$service" 2>/dev/null || true; rm -rf "$data"' EXIT

base=""
for _ in $(seq 1 100); do
  base="$(sed -n 's/^orax-service listening on //p' "$out")"
  [ -n "$base" ] && break
  kill -0 "$service" 2>/dev/null || { cat "$out" >&2; exit 1; }
  sleep 0.1
done
[ -n "$base" ] || { echo "wrk_service: the service did not start" >&2; exit 1; }

for script in "show.asp" "check_files_to_dl.asp" "test_page.asp?itemid=info1"; do
  echo "== $script"
  wrk -t2 -c16 -d"${seconds}s" "${base}${script}" | grep -E 'Requests/sec|Latency|requests in'
done
