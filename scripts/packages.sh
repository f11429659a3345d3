#!/bin/sh
# Installs the Debian packages that building and testing need, when missing.
set -e
PACKAGES="build-essential cmake ninja-build pkg-config ccache lld libgtkmm-2.4-dev libx11-dev zlib1g-dev \
libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth gzip \
libmuparser-dev libfftw3-dev libgsl-dev poppler-utils libxtst6 locales"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
