#!/usr/bin/env bash
# Processor time of the game's window over a stretch of seconds, on a virtual X display
# (Xvfb, no GPU: SDL's accelerated renderer is OpenGL on Mesa's llvmpipe there), read from
# /proc/PID/stat (user + system, all threads) after the window has settled. Prints the
# share of one core.
#
# Usage: bench/window_cpu.sh GAME MODE [SECONDS]     (default 10 s)
#   MODE home:     the home screen, in view
#   MODE hidden:   the home screen, the window unmapped
#   MODE minimised: what a window manager does to minimise it: the window marked hidden
#                  (_NET_WM_STATE_HIDDEN, which SDL reports as minimised), then unmapped
# The environment is passed on: SDL_RENDER_DRIVER=opengl keeps OpenGL on llvmpipe,
# SDL_RENDER_DRIVER=software picks the software path by name.
# Needs Xvfb, xdotool and xprop (tools/install-deps.sh --tests).
set -euo pipefail

game=${1:?usage: window_cpu.sh GAME MODE [SECONDS]}
mode=${2:?usage: window_cpu.sh GAME MODE [SECONDS]}
seconds=${3:-10}
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

exec 3> >(cat > "$work/display")
Xvfb -displayfd 3 -screen 0 1200x1200x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$work/display")
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

"$game" --data-dir "$work/data" --until $((seconds + 30)) >"$work/game.log" 2>&1 &
game_pid=$!
pids+=("$game_pid")
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^GlyphMill$' | head -1)
sleep 3 # the first frames
case $mode in
  home) ;;
  hidden) xdotool windowunmap --sync "$window" ;;
  minimised)
    xprop -id "$window" -f _NET_WM_STATE 32a -set _NET_WM_STATE _NET_WM_STATE_HIDDEN
    sleep 0.5
    xdotool windowunmap --sync "$window"
    ;;
  *) echo "window_cpu.sh: no mode $mode" >&2; exit 2 ;;
esac
sleep 1
ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
sleep "$seconds"
t1=$(ticks)
awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "%.1f %% of a core over %d s\n", 100 * (b - a) / hz / s, s }'
