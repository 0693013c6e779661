#!/bin/sh
# Runs one test in a private environment: its own settings store, home and desktop folders,
# created fresh for every run so nothing a test does touches the real user's files.
set -e
root=$1
shift
rm -rf "$root"
mkdir -p "$root/home/Desktop" "$root/config" "$root/runtime" "$root/tmp"
chmod 700 "$root/runtime"
export HOME="$root/home"
export XDG_CONFIG_HOME="$root/config"
export XDG_DESKTOP_DIR="$root/home/Desktop"
export XDG_RUNTIME_DIR="$root/runtime"
export TMPDIR="$root/tmp"
export QT_QPA_PLATFORM=offscreen
export KAVRIN_TEST_ROOT="$root"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
unset DISPLAY WAYLAND_DISPLAY http_proxy https_proxy HTTP_PROXY HTTPS_PROXY
exec "$@"
