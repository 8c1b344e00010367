#!/bin/sh
# The pack tool builds a pack of two files, lists both and gives each back
# byte for byte; an entry it does not hold fails.
set -eu
pack="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
printf 'first entry\n' > a.txt
seq 1 2000 > b.txt
"$pack" build out.dat 1 a.txt b.txt
"$pack" list out.dat > listing
grep -q '^a.txt: 12 ' listing
grep -q '^b.txt: 8893 ' listing
for f in a.txt b.txt; do
    "$pack" extract out.dat "$f" "$f.out"
    cmp "$f" "$f.out"
done
if "$pack" extract out.dat missing.txt missing.out 2>/dev/null; then
    echo "an entry the pack does not hold was extracted" >&2
    exit 1
fi
