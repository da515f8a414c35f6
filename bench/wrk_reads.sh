#!/usr/bin/env bash
# The service's reads and durable writes against nginx serving a static file
# of the same size as a question reply, all on loopback in the same run:
#   bench/wrk_reads.sh [SECONDS] [ROUNDS]
# wrk -t2 -c32, SECONDS per run (default 5), the median of ROUNDS runs
# (default 3; write runs take 2 s, see write_seconds). The service
# runs on SQLite, then on a PostgreSQL server that
# writes to disk; the table shows requests a second, p99 and the ratio to
# nginx. Needs nginx, wrk and PostgreSQL (scripts/setup installs them).
# ORAX_BENCH_STORAGE (sqlite, postgresql) and ORAX_BENCH_REQUESTS (number,
# bank, durable) narrow the runs, for instance to profile one of them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORAX_BUILD_DIR:-$root/build}"
seconds="${1:-5}"
rounds="${2:-3}"
# Write runs last 2 s: each answer must be a new one, and the students
# (write_users, registered before the runs) times the bank's questions bound
# how many there can be.
write_seconds=2
work="$(mktemp -d /tmp/orax-bench.XXXXXX)"
chmod 755 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  bash "$root/tests/support/postgres_cluster" stop "$work/pg" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# nginx, one worker, a 435-byte file (the size of a question reply).
nginx_port="$(free_port)"
mkdir -p "$work/html"
head -c 435 /dev/zero | tr '\0' 'x' > "$work/html/static.txt"
cat > "$work/nginx.conf" <<CONF
$( [ "$(id -u)" -eq 0 ] && echo "user root;" )
daemon off;
worker_processes 1;
pid $work/nginx.pid;
error_log $work/nginx.err;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $work; proxy_temp_path $work; fastcgi_temp_path $work;
  uwsgi_temp_path $work; scgi_temp_path $work;
  server { listen 127.0.0.1:$nginx_port; root $work/html; }
}
CONF
nginx -c "$work/nginx.conf" -p "$work" &
pids+=($!)
for _ in $(seq 1 200); do curl -sf "http://127.0.0.1:$nginx_port/static.txt" >/dev/null && break; sleep 0.05; done

# A run of wrk: "requests/s p99-in-ms".
measure() {
  local out
  out="$(wrk -t2 -c32 -d"${seconds}s" --latency "$@")"
  local rps p99
  rps="$(awk '/Requests\/sec/ {print $2}' <<<"$out")"
  p99="$(awk '$1 == "99%" {print $2}' <<<"$out")"
  case "$p99" in
    *us) p99="$(awk -v v="${p99%us}" 'BEGIN {printf "%.2f", v / 1000}')" ;;
    *ms) p99="${p99%ms}" ;;
    *s) p99="$(awk -v v="${p99%s}" 'BEGIN {printf "%.2f", v * 1000}')" ;;
  esac
  echo "$rps $p99"
}

# The median run of ROUNDS, by requests a second, after a second of warming
# up (the service's worker threads open their database connections then).
median() {
  local runs=()
  wrk -t2 -c32 -d1s "$@" >/dev/null
  for _ in $(seq 1 "$rounds"); do runs+=("$(measure "$@")"); done
  printf '%s\n' "${runs[@]}" | sort -n | sed -n "$(( (rounds + 1) / 2 ))p"
}

# Starts a service on storage and sets base to its address. (Not run in a
# command substitution: the service's pid must reach pids for the clean-up.)
start_service() { # storage
  local port out
  port="$(free_port)"
  out="$work/service-$port.out"
  "$build/bin/orax-service" --listen "127.0.0.1:$port" --db "$1" --content "$build/content/demo" \
    --demo-user demo:demo --registrations "$((write_users + 10))" > "$out" 2>&1 &
  pids+=($!)
  for _ in $(seq 1 200); do grep -q listening "$out" && break; sleep 0.05; done
  grep -q listening "$out" || { cat "$out" >&2; exit 1; }
  base="http://127.0.0.1:$port"
}

# Signs in (registering first) and prints "cookie userid". The service takes
# X-Real-IP from a local peer as the client's address; each student comes
# from an address of its own, so the registration limit per address (40)
# does not hold the bench back; the service is started with room for them
# all in its limit for everyone together (--registrations).
sign_in() { # base name address
  curl -s -H "X-Real-IP: $3" "$1/create_orax_logon.asp?us=$2&ps=pw-$2" >/dev/null
  local head
  head="$(curl -s -i -H "X-Real-IP: $3" "$1/start_app.asp?Uname=$2&pass=pw-$2")"
  local cookie id
  cookie="$(grep -o 'ORAXSESSION=[0-9a-f]*' <<<"$head")"
  id="$(grep -o 'USEROK;[0-9]*' <<<"$head" | cut -d';' -f2)"
  echo "$cookie $id"
}

# The ids of the pack's question-bank questions (no passage sets, no essays), joined by ",".
bank_questions() {
  python3 - "$build/content/demo/questions" <<'PY'
import glob, json, sys
ids = []
for path in sorted(glob.glob(sys.argv[1] + "/*.json")):
    for q in json.load(open(path)):
        if q.get("type") != "rc" and q.get("section") != "a":
            ids.append(str(q["number"]))
print(",".join(ids))
PY
}

# Durable writes: every request a new bank answer (a repeated one would write
# nothing), each of one of `write_users` students to one of the bank's
# questions. Request n answers question n / write_users of student
# n % write_users; the wrk threads take every other n, and each run goes on
# where the last one stopped (the counter file), so no pair comes twice
# while the runs stay below write_users times the bank's questions. A reply
# other than "QUESOK" is counted and reported.
write_users=1000
write_script() { # base
  local lua="$work/answers.lua"
  echo 0 > "$work/answer-counter"
  : > "$work/answer-failures"
  seq 1 "$write_users" | xargs -P 4 -I{} bash -c "$(declare -f sign_in); sign_in '$1' bench{} 10.9.\$(({} / 200)).\$(({} % 200 + 1))" > "$work/users"
  {
    echo 'local users = {'
    while read -r cookie id; do echo "  {\"$cookie\", \"$id\"},"; done < "$work/users"
    echo '}'
    echo "local questions = {$(bank_questions)}"
    echo "local counterFile = \"$work/answer-counter\""
    echo "local failuresFile = \"$work/answer-failures\""
    cat <<'LUA'
local threads = {}
local first = nil
function setup(thread)
  if first == nil then
    local f = io.open(counterFile, "r"); first = tonumber(f:read("*l")); f:close()
  end
  thread:set("counter", first + #threads)
  thread:set("stride", 2)
  table.insert(threads, thread)
end
function init(args) failures = 0 end
function request()
  local u = users[(counter % #users) + 1]
  local q = questions[(math.floor(counter / #users) % #questions) + 1]
  counter = counter + stride
  return wrk.format("GET", "/set_question.asp?user_=" .. u[2] .. "&question=" .. q ..
    "&test_num=0&answer_time=5&correct_answer=1&answer_correctornot=N&answer_chosen=" ..
    ((counter % 5) + 1) .. "&answer_type_change=0&databank=1", {Cookie = u[1]})
end
function response(status, headers, body)
  if string.sub(body, 1, 6) ~= "QUESOK" then failures = failures + 1 end
end
function done(summary, latency, requests)
  local next, failed = first, 0
  for _, t in ipairs(threads) do
    next = math.max(next, t:get("counter"))
    failed = failed + t:get("failures")
  end
  local f = io.open(counterFile, "w"); f:write(next .. "\n"); f:close()
  f = io.open(failuresFile, "a"); f:write(failed .. "\n"); f:close()
end
LUA
  } > "$lua"
  echo "$lua"
}

nginx_result="$(median "http://127.0.0.1:$nginx_port/static.txt")"
nginx_rps="${nginx_result% *}"
row() { # label "rps p99"
  awk -v label="$1" -v rps="${2% *}" -v p99="${2#* }" -v base="$nginx_rps" \
    'BEGIN {printf "| %-44s | %9.0f | %7.2f | %5.2f |\n", label, rps, p99, rps / base}'
}

echo "| request | req/s | p99 ms | ÷ nginx |"
echo "|---|---|---|---|"
row "nginx, 435-byte static file" "$nginx_result"

storages="${ORAX_BENCH_STORAGE:-sqlite postgresql}"
requests=",${ORAX_BENCH_REQUESTS:-number,bank,durable},"
[[ "$storages" == *postgresql* ]] && bash "$root/tests/support/postgres_cluster" start "$work/pg" durable >/dev/null
for kind in $storages; do
  case "$kind" in
    sqlite) storage="sqlite:$work/orax.db" ;;
    postgresql) storage="postgresql://orax@/postgres?host=$work/pg" ;;
    *) echo "unknown storage: $kind" >&2; exit 2 ;;
  esac
  start_service "$storage"
  read -r cookie id <<<"$(sign_in "$base" reader 10.8.0.1)"
  [[ "$requests" == *,number,* ]] && row "$kind: get_me_question.asp by number" \
    "$(median -H "Cookie: $cookie" "$base/get_me_question.asp?num=1001&userid=$id")"
  [[ "$requests" == *,bank,* ]] && row "$kind: get_me_question.asp bank form" \
    "$(median -H "Cookie: $cookie" \
      "$base/get_me_question.asp?num=0&databank=1&level=4&subject=Arithmetic&section=q&question_type=na&userid=$id&diagnostic=")"
  if [[ "$requests" == *,durable,* ]]; then
    lua="$(write_script "$base")"
    row "$kind: set_question.asp, durable" "$(seconds="$write_seconds" median -s "$lua" "$base/")"
    failed="$(awk '{n += $1} END {print n + 0}' "$work/answer-failures")"
    [ "$failed" -eq 0 ] || echo "($kind: $failed answers were not acknowledged with QUESOK)"
    # Past every pair of student and question the answers come round again
    # and are repeats, which write nothing: such a run overstates the rate.
    pairs=$(( $(wc -l < "$work/users") * $(bank_questions | tr ',' '\n' | wc -l) ))
    [ "$(cat "$work/answer-counter")" -le "$pairs" ] \
      || echo "($kind: more answers than the $pairs pairs of student and question; some were repeats)"
  fi
done
