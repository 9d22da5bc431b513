#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, and only
# those that are missing. Used by both commands of README.md and by .ci/run.
#
#   scripts/setup.sh run    compilers and tools to build the programs
#   scripts/setup.sh test   also GoogleTest, clang with its sanitizer and
#                           libFuzzer runtime, mingw-w64 and wine for the
#                           Windows build, python3 with openpyxl and
#                           chromium
#
# As root it runs `apt-get update` once, and only when something is missing;
# otherwise it prints the apt-get line to run as root and exits with 1.
set -euo pipefail

usage() {
  echo "usage: $0 run|test" >&2
  exit 2
}
[ $# -eq 1 ] || usage
case "$1" in
  run) want_test=false ;;
  test) want_test=true ;;
  *) usage ;;
esac

packages=(g++ cmake make libcli11-dev zlib1g-dev)
if $want_test; then
  packages+=(libgtest-dev googletest clang g++-mingw-w64-x86-64 libz-mingw-w64-dev wine wine64
             python3 python3-openpyxl chromium poppler-utils dpkg-dev)
fi

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

# The sanitizer and libFuzzer runtime is packaged per clang major version:
# the one of the clang that is installed, or else of the clang apt would
# install. Prints nothing when neither is known yet.
clang_runtime() {
  local major=""
  if command -v clang >/dev/null 2>&1; then
    major=$(clang -dumpversion 2>/dev/null | cut -d. -f1)
  fi
  if [ -z "$major" ]; then
    major=$(apt-cache depends clang 2>/dev/null |
            sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1)
  fi
  [ -z "$major" ] || echo "libclang-rt-$major-dev"
}

find_missing() {
  missing=()
  local p
  for p in "${packages[@]}"; do
    installed "$p" || missing+=("$p")
  done
  if $want_test; then
    runtime=$(clang_runtime)
    if [ -n "$runtime" ] && ! installed "$runtime"; then
      missing+=("$runtime")
    fi
  fi
}

find_missing
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: every package for '$1' is installed"
  exit 0
fi

install_line="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" != 0 ]; then
  echo "setup: missing packages: ${missing[*]}" >&2
  echo "setup: run as root:" >&2
  echo "  apt-get update && $install_line" >&2
  if $want_test && [ -z "$runtime" ]; then
    echo "setup: then run $0 $1 again: clang's runtime package is named" \
         "after the version of the clang installed" >&2
  fi
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
echo "setup: installing ${missing[*]}"
apt-get update -q
# With fresh package lists the runtime that fits the clang to come is known.
find_missing
apt-get install -y -q --no-install-recommends "${missing[@]}"
if $want_test; then
  runtime=$(clang_runtime)
  if [ -z "$runtime" ] || ! installed "$runtime"; then
    echo "setup: no clang runtime package found for $(command -v clang || echo clang)" >&2
    exit 1
  fi
fi
echo "setup: done"
