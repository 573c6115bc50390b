#!/usr/bin/env bash
# The Debian package as a plant's IT department gets it: built from a build folder (default build) with
# cpack, checked by lintian (an error fails; warnings are printed), unpacked into a scratch root
# (dpkg-deb -x, nothing is installed on this machine), and its program's scripted demo run from another
# folder with a plant's own form in place of the shipped one, the schedule read back by openpyxl; the
# tree cmake --install makes (staged with DESTDIR) runs from another folder too.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")

rm -f "$build"/ppr-schedule_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(echo "$build"/ppr-schedule_*.deb)
echo "package: $deb"
dpkg-deb -I "$deb" | sed -n 's/^ \(Version\|Depends\|Recommends\): /package:   \1: /p'
echo "package: lintian"
lintian --fail-on error --tag-display-limit 0 "$deb" | sed 's/^/    /'

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A reinstall never touches the plant's own form: the package has nothing under /etc and no conffiles.
if dpkg-deb -c "$deb" | grep -q ' \./etc/'; then
  echo "package: it ships files under /etc" >&2
  exit 1
fi
dpkg-deb -e "$deb" "$scratch/control"
if [[ -e $scratch/control/conffiles ]]; then
  echo "package: it has conffiles" >&2
  exit 1
fi
dpkg-deb -x "$deb" "$scratch/root"
program=$scratch/root/usr/bin/ppr-schedule
if file -L "$program" | grep -q 'not stripped'; then
  echo "package: the program is not stripped" >&2
  exit 1
fi

# cmake --install gives the same tree (a staging root here, DESTDIR).
DESTDIR=$scratch/installed cmake --install "$build" --prefix /usr >/dev/null
(cd "$scratch" && "$scratch/installed/usr/bin/ppr-schedule" --demo --list subdivs >/dev/null)

# The plant's form: the shipped one with a text of its own; PPR_TEMPLATE stands for the site file, as
# /etc of this machine is not to be changed.
mkdir -p "$scratch/site" "$scratch/elsewhere"
/usr/bin/python3 - "$scratch/root/usr/lib/ppr-schedule/PPR.xltx" "$scratch/site/PPR.xltx" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as zin, zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_DEFLATED) as zout:
    for item in zin.infolist():
        data = zin.read(item.filename)
        if item.filename == "xl/worksheets/sheet1.xml":
            data = data.replace("Главный инженер".encode(), "Главный инженер завода (форма площадки)".encode())
        zout.writestr(item, data)
PY
(cd "$scratch/elsewhere" &&
  PPR_TEMPLATE=$scratch/site/PPR.xltx "$program" --demo --batch --output schedule.xlsx --types all --states all \
    --subdivs all >/dev/null)
/usr/bin/python3 - "$scratch/elsewhere/schedule.xlsx" <<'PY'
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
texts = [v for row in ws.iter_rows(values_only=True) for v in row if isinstance(v, str)]
assert "Главный инженер завода (форма площадки)" in texts, texts[:10]
numbered = sum(1 for r in ws.iter_rows(min_col=1, max_col=1, values_only=True) if isinstance(r[0], int))
assert numbered > 0
print(f"package: the unpacked program's demo on the site form: {numbered} instruments")
PY
