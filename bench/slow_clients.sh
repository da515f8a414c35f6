#!/usr/bin/env bash
# Normal reads while the service also holds many idle and trickling clients:
#   bench/slow_clients.sh [SECONDS]
# Starts the service alone on SQLite (no proxy), keeps 200 connections that
# send nothing and 200 that send a request a byte a second open against it
# (each is opened again when the service closes it at its time-out), then
# measures a signed-in get_me_question.asp with wrk -t2 -c16 for SECONDS
# (default 10) and prints its latency percentiles and p99. The aim is a p99
# of 50 ms or less. Needs wrk (scripts/setup installs it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORAX_BUILD_DIR:-$root/build}"
seconds="${1:-10}"
work="$(mktemp -d /tmp/orax-bench.XXXXXX)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')"
"$build/bin/orax-service" --listen "127.0.0.1:$port" --db "sqlite:$work/orax.db" --content "$build/content/demo" \
  > "$work/service.out" 2>&1 &
pids+=($!)
for _ in $(seq 1 200); do grep -q listening "$work/service.out" && break; sleep 0.05; done
grep -q listening "$work/service.out" || { cat "$work/service.out" >&2; exit 1; }
base="http://127.0.0.1:$port"

curl -s "$base/create_orax_logon.asp?us=reader&ps=pw-reader" >/dev/null
head="$(curl -s -i "$base/start_app.asp?Uname=reader&pass=pw-reader")"
cookie="$(grep -o 'ORAXSESSION=[0-9a-f]*' <<<"$head")"
id="$(grep -o 'USEROK;[0-9]*' <<<"$head" | cut -d';' -f2)"
[ -n "$cookie" ] && [ -n "$id" ] || { echo "cannot sign in" >&2; exit 1; }

# The slow clients: one process, one socket each.
python3 - "$port" > "$work/slow.out" 2>&1 <<'PY' &
import socket, sys, time
port = int(sys.argv[1])
request = b"GET /show.asp HTTP/1.1\r\nHost: orax\r\n\r\n"

def connect():
    s = socket.create_connection(("127.0.0.1", port))
    s.setblocking(False)
    return s

def closed(s):
    try:
        return s.recv(4096) == b""
    except BlockingIOError:
        return False
    except OSError:
        return True

idle = [connect() for _ in range(200)]
trickling = [[connect(), 0] for _ in range(200)]
while True:
    for i, s in enumerate(idle):
        if closed(s):
            s.close()
            idle[i] = connect()
    for entry in trickling:
        s, sent = entry
        if closed(s):
            s.close()
            entry[0], entry[1] = connect(), 0
            continue
        try:
            s.send(request[sent:sent + 1])
            entry[1] = (sent + 1) % len(request)
        except OSError:
            s.close()
            entry[0], entry[1] = connect(), 0
    time.sleep(1)
PY
pids+=($!)
sleep 3

out="$(wrk -t2 -c16 -d"${seconds}s" --latency -H "Cookie: $cookie" "$base/get_me_question.asp?num=1001&userid=$id")"
echo "$out"
echo "p99: $(awk '$1 == "99%" {print $2}' <<<"$out")"
