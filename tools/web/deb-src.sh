#!/usr/bin/env bash
# Makes `apt-get source` work: where no deb-src entry is configured, adds one for every
# deb entry of Debian's own sources list (the same mirrors, suites and keys), then updates.
set -euo pipefail

if grep -rqsE '^(Types:.*deb-src|deb-src[[:space:]])' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  exit 0
fi
sources=/etc/apt/sources.list.d/debian.sources
if [[ ! -r $sources ]]; then
  echo "tools/web/deb-src.sh: no deb-src entry and no $sources to copy one from" >&2
  exit 1
fi
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi
echo "Adding Debian's source packages to apt (debian-src.sources)"
sed -e 's/^Types:.*/Types: deb-src/' "$sources" |
  "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
"${sudo_cmd[@]}" apt-get update -q
