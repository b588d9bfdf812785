#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs, only those that are missing.
# Usage: tools/install-deps.sh [--tests] [--fuzz] [--web] [--browser]
set -euo pipefail

# libvorbis-dev: the build encodes the sounds with libvorbisenc; SDL_mixer plays them.
# zlib1g-dev: checksums of the pictures kept between runs.
# python3-fonttools: pyftsubset cuts the fonts down to the characters the game shows.
packages=(g++ cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libvorbis-dev
  nlohmann-json3-dev libsqlite3-dev libtweeny-dev zlib1g-dev fonts-dejavu-core fonts-comfortaa
  python3-fonttools)
for option in "$@"; do
  case "$option" in
    --tests)
      # xvfb and xdotool: the test that plays in a real window on a virtual display.
      # desktop-file-utils and appstream: the install test checks the desktop files.
      # x11-utils (xprop): bench/window_cpu.sh marks the window minimised as a desktop does.
      # clang-format: the test that checks the sources' formatting.
      packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool
        desktop-file-utils appstream x11-utils clang-format)
      ;;
    --fuzz)
      # clang and its libFuzzer runtime: only the fuzzing build (GLYPHMILL_FUZZ) uses them.
      packages+=(clang-14 libclang-rt-14-dev)
      ;;
    --web)
      # emscripten: the compiler of the browser build; dpkg-dev: apt-get source unpacks the
      # libraries it builds from Debian's own sources (tools/web/build-deps.sh).
      packages+=(emscripten dpkg-dev)
      ;;
    --browser)
      # chromium: the headless browser the web page is checked in, driven over the DevTools
      # protocol by node with Debian's WebSocket client (node-ws, pinned by Debian 12 to
      # 8.11); imagemagick compares its screenshot with the native one (tools/web/e2e.mjs).
      packages+=(chromium nodejs node-ws imagemagick)
      ;;
    *)
      echo "usage: tools/install-deps.sh [--tests] [--fuzz] [--web] [--browser]" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
