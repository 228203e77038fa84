#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Usage: tools/deps.sh [--desktop] [--ci]
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config libglm-dev libyaml-dev libsqlite3-dev libbullet-dev
      librecast-dev libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev libimgui-dev libstb-dev
      fonts-dejavu-core)
for arg in "$@"; do
  case "$arg" in
    --ci) pkgs+=(clang libclang-rt-14-dev xvfb xauth libgl1-mesa-dri mesa-utils dpkg-dev file lintian) ;;
    --desktop) ;;
  esac
done
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
