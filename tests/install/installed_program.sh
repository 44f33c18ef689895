#!/usr/bin/env bash
# The installed program, tried as a user would try it. The build is installed into a
# temporary root (DESTDIR, so that no folder setting can make the test write anywhere else);
# the installed files, their run paths and exports, the desktop entry and the udev rule are
# checked; then the installed program is started offscreen from there with a clean
# environment (no LD_LIBRARY_PATH) in a temporary home, and watched from outside:
# - the process is still alive a few seconds after its main window was shown;
# - it holds its single-instance lock (the lock file names its process id);
# - the libraries it loaded are the installed ones (its memory map), none from the build tree;
# - Qt's accessibility log ("qt.accessibility.cache") shows the main window by its title
#   and no message box or folder browser;
# - "dir.ini" is left as it was.
# A start whose archive library is missing is watched the same way and must be told apart.
#
# Usage: installed_program.sh BUILD SOURCE BINDIR LIBRARYDIR DATADIR UDEVRULESDIR
set -euo pipefail

build=$(realpath "$1")
source=$2
prefix=/opt/newquarn
tmp=$(mktemp -d)
root=$tmp/root
declare -A pids=()

stop_all() {
  local pid
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  pids=()
}
trap 'stop_all; rm -rf "$tmp"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A folder of the install; a relative one lies inside the prefix.
installed() {
  case $1 in
    /*) echo "$root$1" ;;
    *) echo "$root$prefix/$1" ;;
  esac
}

bin=$(installed "$3")
private=$(installed "$4")
data=$(installed "$5")
program=$bin/newquarn
desktop=$data/applications/newquarn.desktop
icons=$data/icons/hicolor/scalable/apps
rule=$(installed "$6")/70-newquarn-cable.rules

install_build() {
  if ! DESTDIR=$root cmake --install "$build" --prefix "$prefix" --component newquarn \
    >"$tmp/install.log" 2>&1; then
    cat "$tmp/install.log" >&2
    fail "cmake --install failed"
  fi
}

check_files() {
  local expected=("$program" "$private"/libquarn-{d2xx,unrar,vgba}.so "$desktop"
    "$icons/newquarn.svg" "$rule")
  diff <(printf '%s\n' "${expected[@]}" | sort) <(find "$root" ! -type d | sort) ||
    fail "the installed files differ from the expected ones (< expected, > installed)"
  [[ -x $program ]] || fail "$program is not executable"
}

origin=\$ORIGIN # the run path's word for the folder of the file that carries it

runpaths() {
  readelf -d "$1" | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]$/\2/p' | tr ':' '\n'
}

# The program finds the private folder through its run path, relative to itself; the
# libraries carry no run path that leads out of the install (into the build tree).
check_runpaths() {
  local paths path lib
  mapfile -t paths < <(runpaths "$program")
  [[ ${#paths[@]} -eq 1 && ${paths[0]} == "$origin/"* ]] ||
    fail "run path of the program: '${paths[*]}', not one folder relative to \$ORIGIN"
  [[ $(realpath -m "$bin/${paths[0]#"$origin/"}") == "$(realpath "$private")" ]] ||
    fail "run path of the program, ${paths[0]}, does not lead to $private"
  for lib in "$private"/*.so; do
    mapfile -t paths < <(runpaths "$lib")
    for path in "${paths[@]}"; do
      [[ $path == "$origin"* ]] || fail "run path of $(basename "$lib") leads out of the install: $path"
    done
  done
}

# The entry point names, read from the one list of each ABI header.
entry_points() {
  sed -n 's/^ *X(\([A-Za-z_]*\),.*/\1/p' "$source/link/$1"
}

check_exports() {
  local lib=$1 header=$2 names name
  mapfile -t names < <(entry_points "$header")
  [[ ${#names[@]} -gt 0 ]] || fail "no entry points found in link/$header"
  local exported
  exported=$(readelf --dyn-syms -W "$private/$lib" | awk '$7 != "UND" && $5 == "GLOBAL" {print $8}')
  for name in "${names[@]}"; do
    grep -qx "$name" <<<"$exported" || fail "$lib does not export $name"
  done
}

check_desktop_entry() {
  command -v desktop-file-validate >/dev/null ||
    fail "desktop-file-validate is missing (Debian package desktop-file-utils)"
  desktop-file-validate "$desktop" || fail "desktop-file-validate refuses $desktop"
  local exec icon
  exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [[ -x $bin/$exec ]] || fail "Exec=$exec names no installed program"
  [[ -f $icons/$icon.svg ]] || fail "Icon=$icon names no installed icon"
}

# A small parse of the udev rule: every line a list of KEY{attr}<op>"value" pairs, one rule
# matching the cable's chip and tagging it for the seat's user; the file sorts before the
# seat rules (73-seat-late.rules) that turn the tag into access.
check_udev_rule() {
  local name number line token tokens pairs
  name=$(basename "$rule")
  number=${name%%-*}
  if ! [[ $number =~ ^[0-9]+$ ]] || ((10#$number >= 73)); then
    fail "$name does not sort before 73-seat-late.rules"
  fi
  local pair='^[A-Z_]+(\{[A-Za-z0-9_]+\})?(==|!=|\+=|-=|:=|=)"[^"]*"$'
  has() { grep -qxF -e "$1" ${2:+-e "$2"} <<<"$pairs"; }
  while IFS= read -r line; do
    [[ $line =~ ^[[:space:]]*(#|$) ]] && continue
    pairs=
    IFS=',' read -ra tokens <<<"$line"
    for token in "${tokens[@]}"; do
      token=$(sed 's/^[[:space:]]*//; s/[[:space:]]*$//' <<<"$token")
      [[ $token =~ $pair ]] || fail "$name: malformed pair '$token'"
      pairs+=$token$'\n'
    done
    has 'SUBSYSTEM=="usb"' && has 'TAG+="uaccess"' &&
      has 'ATTR{idVendor}=="0403"' 'ATTRS{idVendor}=="0403"' &&
      has 'ATTR{idProduct}=="6001"' 'ATTRS{idProduct}=="6001"' && return 0
  done <"$rule"
  fail "$name has no rule giving USB device 0403:6001 the uaccess tag"
}

# start NAME [VAR=value...]: the installed program in a temporary home of its own, with a
# prepared "dir.ini" so that no folder browser opens.
start() {
  local name=$1
  shift
  local home=$tmp/$name
  mkdir -p "$home/run" "$home/config" "$home/data/NewQuarn/NewQuarn" "$home/games"
  chmod 700 "$home/run"
  printf '%s' "$home/games" >"$home/data/NewQuarn/NewQuarn/dir.ini"
  env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$home" XDG_CONFIG_HOME="$home/config" \
    XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen \
    QT_LOGGING_RULES="qt.accessibility.cache.debug=true" "$@" "$program" >"$home/log" 2>&1 &
  pids[$name]=$!
}

main_window='name="Quarn Wizard 2.02" role=Window'
message_box='role=(AlertMessage|Dialog)'

# Waits until each program has shown a window (or ended), then a few seconds more.
settle() {
  local name i waiting
  for ((i = 0; i < 300; i++)); do
    waiting=0
    for name; do
      if ! grep -qE "$main_window|$message_box" "$tmp/$name/log" && kill -0 "${pids[$name]}" 2>/dev/null; then
        waiting=1
      fi
    done
    ((waiting)) || break
    sleep 0.1
  done
  sleep 3
}

# running NAME LIBRARY...: alive with its lock, its main window shown and no message box,
# the named libraries mapped from the private folder, nothing from the build tree.
running() {
  local name=$1 lib
  shift
  local home=$tmp/$name pid=${pids[$name]}
  local log
  log="(log: $(tr '\n' '|' <"$home/log" | cut -c1-2000))"
  kill -0 "$pid" 2>/dev/null || fail "$name: the program ended $log"
  [[ $(head -n1 "$home/run/MutexName.lock" 2>/dev/null) == "$pid" ]] ||
    fail "$name: the single-instance lock is not held by the program"
  grep -qF "$main_window" "$home/log" || fail "$name: no main window shown $log"
  ! grep -qE "$message_box" "$home/log" || fail "$name: a message box or browser opened $log"
  for lib; do
    grep -qF "$(realpath "$private/$lib")" "/proc/$pid/maps" || fail "$name: $lib not loaded from $private"
  done
  ! grep -qF "$build/" "/proc/$pid/maps" || fail "$name: a file of the build tree is loaded"
  [[ $(cat "$home/data/NewQuarn/NewQuarn/dir.ini") == "$home/games" ]] || fail "$name: dir.ini changed"
}

# refused NAME MESSAGE: the start stopped at a message box, without a main window.
refused() {
  local name=$1 message=$2
  grep -qF "name=\"$message\"" "$tmp/$name/log" || fail "$name: no message \"$message\""
  ! grep -qF "$main_window" "$tmp/$name/log" || fail "$name: a main window after a failed start"
}

install_build
check_files
check_runpaths
check_exports libquarn-d2xx.so D2xxTypes.h
check_exports libquarn-vgba.so D2xxTypes.h
check_exports libquarn-unrar.so UnrarTypes.h
check_desktop_entry
check_udev_rule

start virtual QUARN_D2XX_LIBRARY=libquarn-vgba.so
start real
start no-archive-library QUARN_D2XX_LIBRARY=libquarn-vgba.so QUARN_UNRAR_LIBRARY=libquarn-none.so
settle virtual real no-archive-library

running virtual libquarn-vgba.so libquarn-unrar.so
# The real cable's library comes first unless the vendor's own D2XX library is installed.
if PATH=$PATH:/sbin:/usr/sbin ldconfig -p 2>/dev/null | grep -q 'libftd2xx\.so '; then
  running real libquarn-unrar.so
else
  running real libquarn-d2xx.so libquarn-unrar.so
fi
refused no-archive-library "Error: Can't Load RAR dll"
echo "installed program: files, run paths, desktop entry, udev rule and three starts as expected"
