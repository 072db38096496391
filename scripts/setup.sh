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
# with it), desktop-file-utils to check the desktop entry, appstream to
# check the AppStream file and lintian to check the whole package.
QUILLPAD_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev tmux cups-daemon cups-client
  groff-base man-db dpkg-dev desktop-file-utils appstream lintian)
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
 desktop-file-utils, appstream and lintian to check its desktop entry, its
 AppStream file and the package, Xvfb, xterm, xdotool, xwd and netpbm for the
 test in a real xterm, the terminfo entries of the emulators whose keys are
 tested" "$@"
}

# quillpad_install_packages_for WHY PACKAGE...: installs those that are
# missing with apt-get, saying which and WHY. A user who is neither root nor
# has sudo is told at once what to install as root; apt-get is retried only
# while another apt run holds its lock.
quillpad_install_packages_for() {
  local why=$1
  shift
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      {
        echo "These packages are missing: ${missing[*]}"
        echo "($why)"
        echo "You are not root and sudo is not installed, so they can not be installed from here."
        echo "Install them as root, then run this again:"
        echo "  su -c 'apt-get update && apt-get install ${missing[*]}'"
      } >&2
      return 1
    fi
    sudo=(sudo)
  fi
  echo "Installing with apt-get: ${missing[*]}"
  echo "($why)"
  quillpad_apt_get update -qq
  quillpad_apt_get install -y -qq --no-install-recommends "${missing[@]}"
}

# quillpad_apt_get ARGUMENT...: apt-get as root (through sudo where set
# above), without questions. Another apt run (unattended upgrades at boot)
# may hold the package manager's lock: apt-get waits for it, and a lock
# still held is tried again every 10 s for up to ten minutes. Any other
# failure ends the set-up at once with apt-get's own message.
quillpad_apt_get() {
  local tries=0 said
  # apt-get's messages are kept to tell a held lock from the other failures,
  # and shown as they are.
  said=$(mktemp "${TMPDIR:-/tmp}/quillpad-apt.XXXXXX")
  until "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@" 2>"$said"; do
    cat "$said" >&2
    if ! grep -qE "Could not get lock|Unable to lock|Unable to acquire the dpkg frontend lock" "$said" ||
      [ "$tries" -ge 60 ]; then
      rm -f "$said"
      echo "apt-get $1 failed: see its message above." >&2
      return 1
    fi
    tries=$((tries + 1))
    echo "The package manager's lock is held by another apt run; trying again in 10 s"
    sleep 10
  done
  cat "$said" >&2
  rm -f "$said"
}

# quillpad_build DIR [cmake options...]
quillpad_build() {
  local dir=$1
  shift
  cmake -S "$QUILLPAD_TOP" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" --parallel
}
