#!/usr/bin/env bash
# Seeds for the fuzz corpora, made by the project's own tools from a build:
# generated settings files for the exporter, their exported texts for the
# own-layout importer and, reordered, for the TRELAY importer.
#   fuzz/make_seeds.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p fuzz/corpus/fuzz_export fuzz/corpus/fuzz_import_own fuzz/corpus/fuzz_import_trelay
cp examples/*.dat fuzz/corpus/fuzz_export/
n=0
for form in E A; do
  for ext in 0001 0000 0011; do
    for values in random edge realistic; do
      n=$((n + 1))
      "$build/setxfer-gen" "$tmp/s$n.dat" --seed "$n" --form "$form" --extioflag "$ext" --values "$values"
      cp "$tmp/s$n.dat" "fuzz/corpus/fuzz_export/gen-$form-$ext-$values.dat"
      "$build/setxfer" "$tmp/s$n.dat" "$tmp/s$n.txt" </dev/null >/dev/null
      cp "$tmp/s$n.txt" "fuzz/corpus/fuzz_import_own/gen-$form-$ext-$values.txt"
      if [ -x "$build/setxfer-trelay" ]; then
        "$build/setxfer-trelay" "$tmp/s$n.txt" >"fuzz/corpus/fuzz_import_trelay/gen-$form-$ext-$values.txt"
      fi
    done
  done
done
# Header texts that hold line feeds followed by lines that look like setting
# lines or like lines of the opening block: the exporter writes such a text
# over several lines, and its text must import all the same.
"$build/setxfer-gen" "$tmp/e.dat" --seed 7 --form E --extioflag 0001 --values realistic
"$build/setxfer-gen" "$tmp/a.dat" --seed 8 --form A --extioflag 0000 --values realistic
python3 - "$tmp/e.dat" "$tmp/a.dat" fuzz/corpus/fuzz_export <<'PY'
import sys
fields = {'DATE': (16, 19), 'AUTHOR': (38, 50), 'DEPARTMENT': (90, 50), 'COMPANY': (142, 50),
          'USERLINE1': (201, 24), 'USERLINE2': (227, 24)}
texts = [
    ('DEPARTMENT', b"P\n1,'SS'='X"),
    ('DEPARTMENT', b"P\r\n1,'SS'='X','','1','none'"),
    ('AUTHOR', b"A\n5,'SS'='DEPARTMENT','','x',''\nB"),
    ('COMPANY', b"C\n2,'SS'='RELAY','','R',''"),
    ('AUTHOR', b"x\r\n[ASPEN RELAY DATABASE]\r\n"),
    ('USERLINE1', b"\n[TRELAY]\nNLOCKED"),
    ('USERLINE2', b"u\nVERSION=2007\n"),
    ('COMPANY', b"\n\n\n"),
    ('DEPARTMENT', b"'\n','\n1,'XPRL'='X'"),
    ('DATE', b"1\n2,'SS'='D','',''"),
]
files = [open(f, 'rb').read() for f in sys.argv[1:3]]
for i, (field, text) in enumerate(texts):
    for form, dat in zip('EA', files):
        at, width = fields[field]
        b = bytearray(dat)
        b[at:at + width] = text[:width].ljust(width, b'\0')
        # The checksum byte makes the bytes from 256 to 5208 sum to zero.
        end = min(len(b), 5209)
        b[256] = 0
        b[256] = (-sum(b[256:end])) % 256
        open('%s/lf-%d-%s-%s.dat' % (sys.argv[3], i, field.lower(), form), 'wb').write(b)
PY
echo "seeds: $(ls fuzz/corpus/*/ | grep -c .)"
