#!/usr/bin/env bash
# Start and exit, side by side: the game's window opened and closed at once
# (`glyphmill --until 0`: the first frame is drawn and presented, then it quits) against
# bench/start_minimal (SDL alone: a window, one presented frame, quit), on SDL's dummy
# video driver, alternately, N times each. Prints both medians and their ratio; the
# budget is 3 x. The sound system is the machine's own (SDL_AUDIODRIVER as set, if set).
#
# Usage: bench/start_time.sh [BUILD_DIR [N [GAME...]]]    (default: build/rel, 31)
# Needs a build with -DGLYPHMILL_BENCH=ON; the figures mean something in Release.
# GAME...: other builds of the game (say, a copy of the binary before a change, kept in
# BUILD_DIR so it finds the same assets) timed in the same rounds, for a before and after
# on one machine load.
set -euo pipefail

build=${1:-build/rel}
runs=${2:-31}
shift $(($# < 2 ? $# : 2))
game=$build/glyphmill
minimal=$build/bench/start_minimal
others=("$@")
for exe in "$game" "$minimal" "${others[@]}"; do
  [[ -x $exe ]] || { echo "start_time.sh: $exe is not built" >&2; exit 2; }
done

export SDL_VIDEODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A returning player's start: the store is there already. Each run gets its own copy, as
# a run that quits at once leaves reminders behind and the next one would start heavier.
"$game" --until 0 --data-dir "$work/template" >/dev/null 2>&1

# Milliseconds one run of the command takes, wall clock.
millis() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || { echo "start_time.sh: $* failed" >&2; exit 1; }
  local end=$EPOCHREALTIME
  echo "$(( (${end/./} - ${start/./}) ))"   # microseconds
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

game_times=()
minimal_times=()
declare -A other_times
for ((i = 0; i < runs; ++i)); do
  rm -rf "$work/data"
  cp -r "$work/template" "$work/data"
  minimal_times+=("$(millis "$minimal")")
  game_times+=("$(millis "$game" --until 0 --data-dir "$work/data")")
  for exe in "${others[@]}"; do
    rm -rf "$work/data"
    cp -r "$work/template" "$work/data"
    other_times[$exe]+="$(millis "$exe" --until 0 --data-dir "$work/data") "
  done
done

m=$(printf '%s\n' "${minimal_times[@]}" | median)
g=$(printf '%s\n' "${game_times[@]}" | median)
awk -v m="$m" -v g="$g" -v n="$runs" 'BEGIN {
  printf "minimal SDL window   %7.1f ms  (median of %d)\n", m / 1000, n
  printf "glyphmill --until 0  %7.1f ms  (median of %d)\n", g / 1000, n
  printf "ratio                %7.1f x   (budget 3 x)\n", g / m
}'
for exe in "${others[@]}"; do
  o=$(printf '%s\n' ${other_times[$exe]} | median)
  awk -v m="$m" -v o="$o" -v g="$g" -v name="$exe" 'BEGIN {
    printf "%s  %7.1f ms  ratio %.1f x, %+.1f ms against glyphmill\n", name, o / 1000, o / m, (o - g) / 1000
  }'
done
