#!/usr/bin/env bash
# The Debian package as a user gets it: built by CPack from the build
# directory, its files listed with dpkg-deb -c, its dependencies read with
# dpkg-deb -f, and both programs run from it unpacked with dpkg-deb -x.
#   tests/package_check.sh BUILD_DIR EXAMPLE_LOG
set -u
build=$(realpath "$1")
log=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "package_check: $*"
  exit 1
}

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
deb=$(ls "$work"/out/kostbuch_*.deb 2>/dev/null | head -1)
[[ -n $deb ]] || { cat "$work/cpack.log"; fail "no kostbuch_*.deb made"; }

listing=$(dpkg-deb -c "$deb") || fail "dpkg-deb -c $deb failed"
for path in ./usr/bin/kostbuch ./usr/bin/kostbuch-report ./usr/share/man/man1/kostbuch.1 \
            ./usr/share/man/man1/kostbuch-report.1 ./usr/share/bash-completion/completions/kostbuch-report; do
  grep -qE " $path\$" <<<"$listing" || { echo "$listing"; fail "the package lacks $path"; }
done
grep -qE '^-rwxr-xr-x .* \./usr/bin/kostbuch-report$' <<<"$listing" || fail "kostbuch-report is not executable"

# The libraries the programs link are stated as dependencies.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 zlib1g; do
  [[ $depends == *"$package"* ]] || fail "Depends lacks $package: '$depends'"
done
[[ $(dpkg-deb -f "$deb" Package) == kostbuch ]] || fail "the package is not named kostbuch"

# Both programs from the unpacked package.
dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
bin=$work/root/usr/bin
[[ $("$bin/kostbuch-report" --version) == "kostbuch-report 0.01" ]] || fail "kostbuch-report --version"
csv=$(cd "$work" && XDG_CONFIG_HOME=$work "$bin/kostbuch-report" -f csv "$log") || fail "kostbuch-report on the example log"
[[ $(wc -l <<<"$csv") -eq 11 ]] || { echo "$csv"; fail "the csv has not a header and ten calls"; }
mkdir "$work/run"
cp "$log" "$work/run/TELEMAT.LOG"
output=$(cd "$work/run" && "$bin/kostbuch" /ITELEMAT.LOG /ONACHWEIS.TXT </dev/null) ||
  fail "kostbuch from the package did not end with 0"
[[ $output == *"Fertig!"* ]] || fail "kostbuch's console lacks \"Fertig!\""
[[ -s $work/run/NACHWEIS.TXT ]] || fail "kostbuch wrote no statement"
man -l "$work/root/usr/share/man/man1/kostbuch-report.1" >/dev/null 2>&1 || true
echo "package_check: $(basename "$deb"): $(grep -c . <<<"$listing") entries, Depends: $depends"
