#!/usr/bin/env bash
# Plays every level id under the bot, one process per level and seed, several at a time, and
# summarises what went wrong: crashes (signal or non-zero exit), "[error]" lines, frame caps and
# losses, by level. A level that crashes or logs an error is a bug; a loss is a tuning matter.
#
#   scripts/bot-all-levels.sh [-b BUILD_DIR] [-j JOBS] [-s "SEEDS"] [-o OUT_DIR] [IDS...]
#
# Without IDS it plays 1-600, the challenge stages 10001-10014, the boss 80000 (a variant drawn
# by the seed) and 9999 (the gallery sheet: nothing to shoot; only crashes and errors count).
# Per-run output lands in OUT_DIR/<id>-s<seed>.{out,err,rc}; the summary goes to stdout and to
# OUT_DIR/summary.txt. Exit status 1 when any run crashed or logged an error.
set -uo pipefail
cd "$(dirname "$0")/.."

build_dir=build
jobs=4
seeds="1 2 3"
out_dir=""
while getopts "b:j:s:o:h" opt; do
  case "$opt" in
    b) build_dir="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    s) seeds="$OPTARG" ;;
    o) out_dir="$OPTARG" ;;
    *) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

exe="$build_dir/src/hexpop"
if [ ! -x "$exe" ]; then
  echo "bot-all-levels: no game at $exe (build first, or pass -b BUILD_DIR)" >&2
  exit 2
fi
[ -n "$out_dir" ] || out_dir="$(mktemp -d "${TMPDIR:-/tmp}/hexpop-bot.XXXXXX")"
mkdir -p "$out_dir"

if (($#)); then
  ids=("$@")
else
  ids=($(seq 1 600) $(seq 10001 10014) 80000 9999)
fi

runs=()
for s in $seeds; do
  for id in "${ids[@]}"; do runs+=("$id:$s"); done
done

# A fresh player always meets the first boss variant; boss runs start from a save that has
# seen it, so each seed draws its own variant.
boss_save="$out_dir/boss-save"
rm -rf "$boss_save"
mkdir -p "$boss_save"
"$exe" --bot --levels 80000 --seed 0 --save "$boss_save" >/dev/null 2>&1

export exe out_dir boss_save
play_one() {
  local id="${1%%:*}" seed="${1##*:}"
  local base="$out_dir/$id-s$seed"
  # A save folder of its own, so parallel runs never share a store.
  local save
  save="$(mktemp -d "$out_dir/save.XXXXXX")"
  if ((id >= 80000)); then cp "$boss_save"/prefs.db* "$save"/ 2>/dev/null; fi
  "$exe" --bot --levels "$id" --seed "$seed" --save "$save" >"$base.out" 2>"$base.err"
  echo $? >"$base.rc"
  rm -rf "$save"
}
export -f play_one
printf '%s\n' "${runs[@]}" | xargs -P "$jobs" -I{} bash -c 'play_one "$@" 2>/dev/null' _ {}

crashes=() errors=() caps=() losses=()
won=0
for r in "${runs[@]}"; do
  id="${r%%:*}" seed="${r##*:}"
  base="$out_dir/$id-s$seed"
  rc="$(cat "$base.rc" 2>/dev/null || echo missing)"
  if [ "$rc" != 0 ]; then
    if [ "$rc" = missing ]; then why="no exit status"
    elif ((rc > 128)); then why="signal $((rc - 128))"
    else why="exit $rc"; fi
    crashes+=("$id seed $seed: $why")
  fi
  n="$(cat "$base.out" "$base.err" 2>/dev/null | grep -c '\[error\]')"
  if ((n > 0)); then
    first="$(cat "$base.out" "$base.err" | grep -m1 '\[error\]')"
    errors+=("$id seed $seed: $n error line(s), first: $first")
  fi
  # The gallery sheet has no launcher: it always runs to the cap and counts as nothing.
  if [ "$id" = 9999 ]; then continue; fi
  grep -q '(frame cap)' "$base.out" 2>/dev/null && caps+=("$id/$seed")
  if grep -q "^level $id: lost" "$base.out" 2>/dev/null; then losses+=("$id/$seed")
  elif grep -q ": won" "$base.out" 2>/dev/null; then won=$((won + 1)); fi
done

{
  echo "runs ${#runs[@]} (levels ${#ids[@]} x seeds $seeds), output in $out_dir"
  echo "crashed ${#crashes[@]}, with error lines ${#errors[@]}, frame caps ${#caps[@]}, lost ${#losses[@]}, won $won"
  if ((${#crashes[@]})); then echo "== crashes"; printf '  %s\n' "${crashes[@]}"; fi
  if ((${#errors[@]})); then echo "== error lines"; printf '  %s\n' "${errors[@]}"; fi
  if ((${#caps[@]})); then echo "== frame caps (level/seed)"; echo "${caps[*]}" | fold -s -w 96 | sed 's/^/  /'; fi
  if ((${#losses[@]})); then echo "== losses (level/seed)"; echo "${losses[*]}" | fold -s -w 96 | sed 's/^/  /'; fi
} | tee "$out_dir/summary.txt"

((${#crashes[@]} == 0 && ${#errors[@]} == 0))
