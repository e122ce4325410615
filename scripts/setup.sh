#!/bin/sh
# Installs every Debian package that building and testing Wrenkit needs.
# Run as root on Debian 12; safe to run again.
set -eu

PACKAGES="
  build-essential cmake ninja-build pkg-config ccache git
  clang libclang-rt-14-dev
  qtbase5-dev qtbase5-dev-tools
  libcurl4-openssl-dev libarchive-dev libpng-dev zlib1g-dev rapidjson-dev
  libproxy-dev libacl1-dev libsodium-dev
  libgtest-dev libgmock-dev libcpp-httplib-dev
  libbenchmark-dev
  p7zip-full libarchive-tools acl e2fsprogs
  nginx tinyproxy
  xvfb xauth xdotool procps libxcb1-dev imagemagick fonts-noto-cjk fonts-dejavu-core
  pkexec
  xdg-utils desktop-file-utils
"

if [ "$(id -u)" -ne 0 ]; then
  echo "setup.sh: run as root (apt-get needs it)" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
missing=""
for package in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
if [ -n "$missing" ]; then
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing
fi
echo "setup.sh: all build and test packages are present"
