#!/usr/bin/env bash
# The first scan of the benches' library tree (50,000 tracks, made by
# bench_libraryscan) by Orvel and by Strawberry's collection, one after the
# other in one run, the tree's files in the page cache for both:
#   tools/bench/library-vs-peer.sh BUILD_FOLDER
# Strawberry is driven as a new user's would be: a new home, its first start
# to make its database, the tree added to its collection's folders
# (the directories table, as its settings dialog adds it), then started
# again; its scan is done when its songs table holds every track, read every
# second with sqlite3. Orvel's figure is bench_libraryscan's first scan.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

orvel=$("$build/tools/bench/bench_libraryscan" | tee /dev/stderr | sed -n 's/^first scan: \([0-9]*\) tracks in \([0-9.]*\) s.*/\1 \2/p')
read -r tracks orvel_s <<<"$orvel"
tree=${ORVEL_BENCH_LIBRARY:-${TMPDIR:-/tmp}/orvel-bench-library}/Music
find "$tree" -type f -exec cat {} + >/dev/null # in the page cache, as for Orvel's

export DISPLAY=:58 HOME=$work/home XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=xcb
mkdir -p "$HOME"
Xvfb :58 -screen 0 1024x768x24 -noreset >/dev/null 2>&1 &
pids+=($!)
sleep 1
database=$HOME/.local/share/strawberry/strawberry/strawberry.db
strawberry >/dev/null 2>&1 &
first=$!
pids+=($first)
for _ in $(seq 60); do [ -s "$database" ] && sqlite3 "$database" 'SELECT 1 FROM directories' >/dev/null 2>&1 && break; sleep 0.5; done
sleep 3
kill "$first"; wait "$first" 2>/dev/null || true
sqlite3 "$database" "INSERT INTO directories (path, subdirs) VALUES ('$tree', 0)"

start=$(date +%s.%N)
strawberry >/dev/null 2>&1 &
pids+=($!)
peer_s=
for _ in $(seq 600); do
    sleep 1
    count=$(sqlite3 "$database" 'SELECT count(*) FROM songs' 2>/dev/null || echo 0)
    if [ "$count" -ge "$tracks" ]; then
        peer_s=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN {printf "%.1f", e - s}')
        break
    fi
done
if [ -z "$peer_s" ]; then
    echo "Strawberry did not take in the $tracks tracks in 600 s"
    exit 1
fi
printf 'first scan of %s tracks: Orvel %s s, Strawberry %s s (from its start, read every second; ratio %s)\n' \
    "$tracks" "$orvel_s" "$peer_s" "$(awk -v a="$orvel_s" -v b="$peer_s" 'BEGIN {printf "%.2f", a / b}')"
