# shellcheck shell=bash
# Sourced by every script: strict mode, the project's folders, and installing what is missing.
set -euo pipefail

root=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../..")
lib=$root/scripts/lib
build=$root/build
export PATH=$PATH:/usr/sbin:/sbin

say() { echo "==> $*" >&2; }

die() {
  echo "error: $*" >&2
  exit 1
}

# quietly COMMAND...: shows the command's output only when it fails.
quietly() {
  local log status=0
  mkdir -p "$build"
  log=$(mktemp "$build/log.XXXXXX")
  "$@" >"$log" 2>&1 || status=$?
  ((status == 0)) || cat "$log" >&2
  rm "$log"
  return "$status"
}

# need PACKAGE...: installs those of the Debian packages that are missing.
need() {
  local package missing=() as_root=()
  for package; do
    [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed* ]] ||
      missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  ((EUID == 0)) || as_root=(sudo)
  say "Installing ${missing[*]}"
  # One unreachable repository need not stop us; the install fails if it mattered.
  quietly "${as_root[@]}" apt-get update || true
  quietly "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}"
}

# configure ARCH: makes build/ARCH ready to build.
configure() {
  [[ $1 == x86 || $1 == x64 ]] || die "unknown architecture '$1': use x86 or x64"
  # The preloader reserves an address that Wine must have. Without it Linux now and then puts the
  # heap there, and a program does not start ("ShellExecuteEx failed: Internal error").
  need cmake ninja-build g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix mingw-w64-tools \
    wine wine64 wine64-preloader libwine-dev googletest
  [[ -e $build/$1/build.ninja ]] || cmake -S "$root" --preset "$1" --log-level=WARNING >/dev/null
}

# compile ARCH TARGET...
compile() {
  configure "$1"
  say "Building ${*:2} for $1"
  cmake --build "$build/$1" --target "${@:2}" >&2
}

# deploy FOLDER: makes FOLDER afresh, with a Wine prefix in which the x64 library and the stand-in
# companions are registered and a new caller key is set. From then on `windows` runs programs there.
deploy() {
  local dll
  need sqlite3
  deployment=$1
  # The last run's Wine may linger, and would write its registry into the new prefix.
  [[ ! -d $deployment/wine ]] || WINEPREFIX=$deployment/wine /usr/lib/wine/wineserver64 --kill || true
  rm -rf "$deployment"
  for dll in companions/nu{AuthInterfaces,DataConnection,ObjectFactory,VeskSecurityManager}.dll \
    koBusinessLayer.dll; do
    say "Registering $dll"
    quietly windows regsvr32 /s "$(windows_path "$build/x64/$dll")"
  done
  say "Setting a new caller key"
  quietly windows reg add 'HKLM\SOFTWARE\ZELM\koBusinessLayer' /v CallerKey /f \
    /d "$(</proc/sys/kernel/random/uuid)"
}

windows() { "$lib/wine64" "$deployment/wine" "$@"; }

windows_path() { echo "Z:${1//\//\\}"; }

# make_store DATA_PATH <SQL: a user store with the recommended schema, filled by the SQL.
make_store() {
  mkdir -p "$1/ZELMData"
  cat "$root/schema/userstore.sql" - | sqlite3 -bail "$1/ZELMData/userstore.db"
}
