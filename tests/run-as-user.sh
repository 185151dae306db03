#!/usr/bin/env bash
# Runs a test program as an ordinary user: file permissions mean nothing to
# root, so the tests of unreadable and read-only files need someone they
# apply to. As root, the program and the fixtures are copied to a folder that
# user can read, wherever the build lies.
#   run-as-user.sh PROGRAM DATA_FOLDER [TEST_FUNCTION...]
set -euo pipefail
program=$1
data=$2
shift 2
if [ "$(id -u)" -ne 0 ]; then
    exec env ORVEL_TEST_DATA="$data" "$program" "$@"
fi
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
chmod 755 "$copy"
cp "$program" "$copy/"
# The lyrics lookup's module, where the build puts it, goes beside the copy.
if [ -e "$(dirname "$program")/../orvel-http.so" ]; then
    cp "$(dirname "$program")/../orvel-http.so" "$copy/"
fi
cp -r "$data" "$copy/data"
# A sanitizer's suppressions must be readable by that user too.
if [[ "${LSAN_OPTIONS:-}" =~ suppressions=([^:]+) ]]; then
    cp "${BASH_REMATCH[1]}" "$copy/lsan.supp"
    LSAN_OPTIONS=${LSAN_OPTIONS/${BASH_REMATCH[1]}/$copy/lsan.supp}
fi
chmod -R a+rX "$copy"
runuser -u nobody -- env HOME=/tmp ORVEL_TEST_DATA="$copy/data" LSAN_OPTIONS="${LSAN_OPTIONS:-}" \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" "$copy/$(basename "$program")" "$@"
