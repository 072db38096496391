#!/usr/bin/env bash
# Shared set-up for run.sh and test.sh: installs the packages QUILLPAD needs
# to build and test (only those that are missing) and builds into build/.
set -euo pipefail

QUILLPAD_TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# To build and run: the compiler, CMake, ncursesw and libcups.
QUILLPAD_PACKAGES=(g++ cmake ninja-build pkg-config libncurses-dev libcups2-dev)
# To test as well: GoogleTest, Google Benchmark, tmux for the real-terminal
# tests, a CUPS server that the printer tests start privately, groff and
# man (the manual page's check reads it with them), dpkg-dev for
# dpkg-shlibdeps (the Debian package test finds the package's dependencies
# with it) and desktop-file-utils to check the desktop entry.
QUILLPAD_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev tmux cups-daemon cups-client
  groff-base man-db dpkg-dev desktop-file-utils)
# The calculator in a real xterm: a private X server, xterm, xdotool to
# type and click, xwd and netpbm to read the screen's pixels, the DejaVu
# font; and the terminfo entries of the emulators whose captured keys the
# key tables test decodes (ncurses-term, kitty-terminfo).
QUILLPAD_TEST_PACKAGES+=(xvfb xterm xdotool x11-apps netpbm fonts-dejavu-core ncurses-term kitty-terminfo)

# quillpad_install_packages PACKAGE...: installs those that are missing,
# saying why with the build and test reasons.
quillpad_install_packages() {
  quillpad_install_packages_for "to build: g++, cmake, ninja-build, pkg-config, ncursesw and libcups headers;
 to test as well: GoogleTest, Google Benchmark, tmux, a private CUPS server,
 groff and man to check the manual page, dpkg-dev to build the Debian package,
 desktop-file-utils to check its desktop entry, Xvfb, xterm, xdotool, xwd and
 netpbm for the test in a real xterm, the terminfo entries of the emulators
 whose keys are tested" "$@"
}

# quillpad_install_packages_for WHY PACKAGE...: installs those that are
# missing with apt-get, saying which and WHY.
quillpad_install_packages_for() {
  local why=$1
  shift
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing with apt-get: ${missing[*]}"
  echo "($why)"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  # Another apt run (unattended upgrades at boot) may hold the package
  # manager's lock: wait for it instead of failing at once.
  local wait=(-o DPkg::Lock::Timeout=600)
  local tries=0
  until $sudo apt-get "${wait[@]}" update -qq; do
    tries=$((tries + 1))
    [ "$tries" -ge 60 ] && return 1
    echo "apt-get update failed (the package lists may be locked); trying again in 10 s"
    sleep 10
  done
  DEBIAN_FRONTEND=noninteractive $sudo apt-get "${wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
}

# quillpad_build DIR [cmake options...]
quillpad_build() {
  local dir=$1
  shift
  cmake -S "$QUILLPAD_TOP" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" --parallel
}
