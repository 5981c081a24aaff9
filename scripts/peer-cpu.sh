#!/usr/bin/env bash
# Runs hexpop and another program alternately, each in a fresh virtual display, and prints what
# each costs while it sits there: CPU (cores, all threads and child processes) over 30-65 s after
# the start, resident memory at 65 s, and the display server's own CPU over the same span (the
# cost of getting the pictures shown). Medians over the rounds and the ratio come last.
#
#   scripts/peer-cpu.sh [--rounds N] [--hexpop "CMD"] [--from S] [--to S] [--size WxH] -- PEER CMD...
#
#   scripts/peer-cpu.sh -- frozen-bubble
#   scripts/peer-cpu.sh --hexpop "build/src/hexpop --bot --window --from-map --levels 1-40" -- CMD
#
# The default hexpop command opens the map with a fresh save folder and leaves it alone.
# Needs Xvfb; nothing is sent to the programs (a menu or map left idle is what is measured).
set -euo pipefail

rounds=3
from=30
to=65
size=720x1280
here="$(cd "$(dirname "$0")/.." && pwd)"
hexpop_cmd=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --hexpop) hexpop_cmd="$2"; shift 2 ;;
    --from) from="$2"; shift 2 ;;
    --to) to="$2"; shift 2 ;;
    --size) size="$2"; shift 2 ;;
    --) shift; break ;;
    -h|--help) sed -n 2,14p "$0"; exit 0 ;;
    *) break ;;
  esac
done
if [[ $# -eq 0 ]]; then
  echo "peer-cpu: name the program to compare with after --" >&2
  exit 2
fi
command -v Xvfb >/dev/null || { echo "peer-cpu: Xvfb is not installed" >&2; exit 2; }
peer=("$@")
save="$(mktemp -d)"
trap 'rm -rf "$save"' EXIT
if [[ -z "$hexpop_cmd" ]]; then
  bin="$here/build/src/hexpop"
  [[ -x "$bin" ]] || { echo "peer-cpu: no $bin (build first, or give --hexpop)" >&2; exit 2; }
  hexpop_cmd="$bin --save $save/hexpop --scene MapScene"
fi
tick="$(getconf CLK_TCK)"

# The process and all its descendants, one id a line.
tree() {
  local p="$1"
  echo "$p"
  local c
  for c in $(cat /proc/"$p"/task/*/children 2>/dev/null); do tree "$c"; done
}
# Clock ticks of user and system time over the tree (every thread counts).
ticks() {
  local sum=0 p f
  for p in $(tree "$1"); do
    f=$(sed 's/.*) //' /proc/"$p"/stat 2>/dev/null) || continue
    set -- $f
    sum=$((sum + ${12} + ${13}))
  done
  echo "$sum"
}
rss_mb() {
  local sum=0 p kb
  for p in $(tree "$1"); do
    kb=$(awk '/^VmRSS:/ {print $2}' /proc/"$p"/status 2>/dev/null) || continue
    sum=$((sum + ${kb:-0}))
  done
  echo $((sum / 1024))
}

# Asks the program (its whole process group) to end, and makes it after 3 s: a program at its
# menu may take the request as a window event and ignore it.
stop() {
  kill -TERM -- -"$1" 2>/dev/null || kill -TERM "$1" 2>/dev/null || true
  for _ in $(seq 30); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  kill -KILL -- -"$1" 2>/dev/null || kill -KILL "$1" 2>/dev/null || true
}

# One run: prints "cpu rss xvfb_cpu".
measure() {
  local display=$((90 + RANDOM % 400))
  while [[ -e /tmp/.X11-unix/X$display ]]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  local xvfb=$!
  for _ in $(seq 100); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.05; done
  DISPLAY=":$display" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" setsid "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$from"
  local a x0
  a=$(ticks "$pid")
  x0=$(ticks "$xvfb")
  sleep $((to - from))
  local b x1 rss
  b=$(ticks "$pid")
  x1=$(ticks "$xvfb")
  rss=$(rss_mb "$pid")
  stop "$pid"
  wait "$pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  awk -v a="$a" -v b="$b" -v x0="$x0" -v x1="$x1" -v t="$tick" -v s="$((to - from))" -v r="$rss" \
    'BEGIN { printf "%.3f %d %.3f\n", (b - a) / t / s, r, (x1 - x0) / t / s }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

read -r -a hexpop_argv <<<"$hexpop_cmd"
printf '%-8s %5s %11s %8s %12s\n' program round "cpu(cores)" "rss(MB)" "xvfb(cores)"
h_cpu=() h_rss=() h_x=() p_cpu=() p_rss=() p_x=()
for r in $(seq "$rounds"); do
  read -r c m x < <(measure "${hexpop_argv[@]}")
  printf '%-8s %5d %11s %8s %12s\n' hexpop "$r" "$c" "$m" "$x"
  h_cpu+=("$c") h_rss+=("$m") h_x+=("$x")
  read -r c m x < <(measure "${peer[@]}")
  printf '%-8s %5d %11s %8s %12s\n' peer "$r" "$c" "$m" "$x"
  p_cpu+=("$c") p_rss+=("$m") p_x+=("$x")
done
hc=$(printf '%s\n' "${h_cpu[@]}" | median) pc=$(printf '%s\n' "${p_cpu[@]}" | median)
hm=$(printf '%s\n' "${h_rss[@]}" | median) pm=$(printf '%s\n' "${p_rss[@]}" | median)
hx=$(printf '%s\n' "${h_x[@]}" | median) px=$(printf '%s\n' "${p_x[@]}" | median)
printf '%-8s %5s %11s %8s %12s\n' hexpop median "$hc" "$hm" "$hx"
printf '%-8s %5s %11s %8s %12s\n' peer median "$pc" "$pm" "$px"
awk -v hc="$hc" -v pc="$pc" -v hm="$hm" -v pm="$pm" -v hx="$hx" -v px="$px" 'BEGIN {
  printf "ratio hexpop/peer: cpu %s, rss %s, xvfb %s\n",
    (pc > 0 ? sprintf("%.2f", hc / pc) : "-"), (pm > 0 ? sprintf("%.2f", hm / pm) : "-"),
    (px > 0 ? sprintf("%.2f", hx / px) : "-") }'
