#!/usr/bin/env bash
# Proves a Windows installer under Wine, as a user's machine would meet it:
#   1. a silent per-machine install into a fresh Wine prefix, with its "Apps and features" entry;
#   2. the version resource of the installed programs holds the identification record (read by pefile);
#   3. the installed program alone (no WINEPATH: its own DLLs), started from another folder, makes the
#      demo schedule and a scripted schedule from a database named by the host's switches; openpyxl
#      reads both and their digests equal the Linux build's pinned ones (same cells, same formats);
#      the host's LibreOffice prints the demo one;
#   4. the console twin's output in a pipe is UTF-8, and its exit codes are the documented ones; a
#      Ctrl+C during a save is held until the workbook is whole;
#   5. a silent uninstall leaves nothing in Program Files and removes the entry.
#
#   bash scripts/windows-proof.sh build-win/ppr-schedule-1.0.0.0-setup.exe
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
installer=$(realpath "$1")
py=/usr/bin/python3
wine=/usr/lib/wine/wine64
work=$(mktemp -d /tmp/ppr-win-proof-XXXXXX)
trap 'WINEPREFIX=$work/wine wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH
fail() {
  echo "windows-proof: FAILED: $*" >&2
  exit 1
}

# 1. A fresh prefix and a silent install.
"$wine" wineboot --init >/dev/null 2>&1
"$wine" "$installer" /S
wineserver -w
folder="$WINEPREFIX/drive_c/Program Files/ppr-schedule"
for f in ppr-schedule.exe ppr-schedule.com PPR.xltx demo.db Qt6Core.dll platforms/qwindows.dll uninstall.exe; do
  [[ -f $folder/$f ]] || fail "the install has no $f"
done
"$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ppr-schedule' /v UninstallString 2>/dev/null |
  grep -q 'uninstall.exe' || fail "no entry in Apps and features"
echo "windows-proof: installed silently into C:\\Program Files\\ppr-schedule ($(find "$folder" -type f | wc -l) files)"

# 2. The version resource of the installed programs, read by a reader that is not ours.
for program in "$folder/ppr-schedule.exe" "$folder/ppr-schedule.com"; do
  "$py" - "$program" <<'PY' || fail "the version resource of $program"
import sys, pefile
pe = pefile.PE(sys.argv[1])
pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
found = {}
for info in pe.FileInfo[0] if pe.FileInfo else []:
    for table in getattr(info, "StringTable", []):
        found["lang"] = table.LangID.decode()
        for k, v in table.entries.items():
            found[k.decode()] = v.decode()
    for var in getattr(info, "Var", []):
        found["Translation"] = var.entry
want = {
    "lang": "041904e3", "FileDescription": "График ППР", "InternalName": "График ППР", "ReportName": "Form11.1",
    "ReportDescription": "График ППР", "ReportParametersEntity": "", "IsMultiParameter": "false",
    "CompanyName": "ppr-schedule authors", "ProductName": "График ППР на год",
}
bad = {k: (found.get(k), v) for k, v in want.items() if found.get(k, "").lower() != v.lower()}
version = found.get("FileVersion", "")
if not version or found.get("ReportVersion") != version or found.get("ProductVersion") != version:
    bad["versions"] = (found.get("FileVersion"), found.get("ReportVersion"), found.get("ProductVersion"))
name = sys.argv[1].rsplit("/", 1)[-1]
if found.get("OriginalFilename") != name:
    bad["OriginalFilename"] = (found.get("OriginalFilename"), name)
if "LegalCopyright" not in found:
    bad["LegalCopyright"] = (None, "present")
if bad:
    sys.exit("version resource of %s: %s" % (name, bad))
print("windows-proof: %s: version resource %s, %d keys, language %s" % (name, version, len(found) - 1, found["lang"]))
PY
done

# 3. The installed program from another folder: the demo schedule, then a database named by the host.
program='C:\Program Files\ppr-schedule\ppr-schedule.com'
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"
"$wine" "$program" --demo --batch --year 2024 --types all --states all --subdivs all --output 'C:\users\Public\Демо 2024.xlsx' \
  >"$work/demo.out" || fail "the demo run"
demo="$WINEPREFIX/drive_c/users/Public/Демо 2024.xlsx"
[[ -f $demo ]] || fail "the demo run wrote no workbook"
"$py" "$root/tests/app/golden/workbook_digest.py" "$demo" >"$work/demo.digest"
diff -u "$root/tests/app/golden/demo-2024.digest" "$work/demo.digest" >/dev/null ||
  fail "the demo schedule differs from the Linux build's: diff -u tests/app/golden/demo-2024.digest $work/demo.digest"
echo "windows-proof: the demo schedule equals the Linux build's (tests/app/golden/demo-2024.digest)"
# The host's LibreOffice, the second independent reader, prints it.
if command -v soffice >/dev/null; then
  mkdir -p "$work/pdf"
  cp "$demo" "$work/pdf/demo.xlsx"
  timeout 300 soffice --headless --norestore "-env:UserInstallation=file://$work/lo" --convert-to pdf \
    --outdir "$work/pdf" "$work/pdf/demo.xlsx" >/dev/null 2>&1 || fail "LibreOffice could not read the demo schedule"
  pdftotext "$work/pdf/demo.pdf" "$work/pdf/demo.txt"
  grep -q 'График планово-предупредительных работ' "$work/pdf/demo.txt" ||
    fail "LibreOffice's print of the demo schedule lacks its title"
  echo "windows-proof: LibreOffice on the host prints it ($(pdfinfo "$work/pdf/demo.pdf" | sed -n 's/^Pages: *//p') pages)"
fi

"$py" "$root/db/make_report_db.py" "$work/report.db" 10000 >/dev/null
# The SQLite file is opened by the Windows program itself: a Windows path to it.
database='Z:'${work//\//\\}'\report.db'
"$wine" "$program" --batch --year 2024 --types all --states all --subdivs all --output 'C:\users\Public\generated.xlsx' \
  /RepSqlServer sqlite /RepDBSource "$database" /RepUserLogin golden /RepUserPass "" /RepExtraData "" >/dev/null ||
  fail "the scripted run over $database"
"$py" "$root/tests/app/golden/workbook_digest.py" "$WINEPREFIX/drive_c/users/Public/generated.xlsx" >"$work/generated.digest"
diff -u "$root/tests/app/golden/generated-10000-2024.digest" "$work/generated.digest" >/dev/null ||
  fail "the scripted schedule differs from the Linux build's"
echo "windows-proof: a scripted schedule of 10,000 instruments equals the Linux build's (generated-10000-2024.digest)"

# 4. The console twin in a pipe: UTF-8 text and the documented exit codes.
tr -d '\r' <"$work/demo.out" | grep -qx 'C:\\users\\Public\\Демо 2024.xlsx' || fail "the demo run printed $(cat "$work/demo.out")"
set +e
"$wine" "$program" --batch --output 'C:\users\Public\Демо 2024.xlsx' --demo --types all --states all --subdivs all \
  >/dev/null 2>"$work/exists.err"
code=$?
"$wine" "$program" --year >/dev/null 2>&1
usage=$?
set -e
((code == 1)) || fail "an existing output file gave exit code $code, not 1"
((usage == 2)) || fail "a usage error gave exit code $usage, not 2"
grep -q 'уже существует; он не будет перезаписан' "$work/exists.err" ||
  fail "the refusal is not UTF-8 in a pipe: $(od -c "$work/exists.err" | head -3)"
echo "windows-proof: the console twin prints UTF-8 in a pipe; exit codes 0, 1 and 2 as documented"
# Ctrl+C in a console while the workbook is being saved: held until the file is whole, then the
# program ends without printing the path. Wine turns a ^C typed into a terminal into CTRL_C_EVENT.
"$py" "$root/db/make_report_db.py" "$work/big.db" 100000 >/dev/null
ctrlc_dir=$WINEPREFIX/drive_c/users/Public/ctrlc
mkdir -p "$ctrlc_dir"
{
  printf 'exec %q %q --batch --year 2024 --types all --states all --subdivs all' "$wine" "$program"
  printf ' --output %q' 'C:\users\Public\ctrlc\big.xlsx'
  printf ' /RepSqlServer sqlite /RepDBSource %q' "$(winepath -w "$work/big.db")"
  printf ' /RepUserLogin golden /RepUserPass "" /RepExtraData ""\n'
} >"$work/ctrlc.sh"
mkfifo "$work/keys"
script -qefc "bash $work/ctrlc.sh" /dev/null <"$work/keys" >"$work/ctrlc.out" 2>&1 &
runner=$!
exec 3>"$work/keys"
sent=0
for ((i = 0; i < 6000; ++i)); do
  if compgen -G "$ctrlc_dir/.ppr-*" >/dev/null; then
    printf '\003' >&3
    sent=1
    break
  fi
  kill -0 "$runner" 2>/dev/null || break
  sleep 0.02
done
status=0
wait "$runner" || status=$?
exec 3>&-
((sent)) || fail "the save was never seen in progress: $(tr -d '\r' <"$work/ctrlc.out" | tail -3)"
# Wine hands the low byte of STATUS_CONTROL_C_EXIT (0xC000013A) to Linux.
((status == 0x3A)) || fail "Ctrl+C ended the run with status $status, not 0xC000013A"
compgen -G "$ctrlc_dir/.ppr-*" >/dev/null && fail "Ctrl+C left a temporary file"
grep -q 'big.xlsx' "$work/ctrlc.out" && fail "Ctrl+C during the save was not honoured: the path was printed"
# Whole: every part as an uninterrupted run writes it.
"$wine" "$program" --batch --year 2024 --types all --states all --subdivs all --output 'C:\users\Public\whole.xlsx' \
  /RepSqlServer sqlite /RepDBSource "$(winepath -w "$work/big.db")" /RepUserLogin golden /RepUserPass "" \
  /RepExtraData "" >/dev/null || fail "the uninterrupted run over big.db"
"$py" - "$ctrlc_dir/big.xlsx" "$WINEPREFIX/drive_c/users/Public/whole.xlsx" <<'PY' || fail "the workbook saved under Ctrl+C is not whole"
import sys, zipfile
saved, whole = (zipfile.ZipFile(p) for p in sys.argv[1:3])
names = sorted(whole.namelist())
if sorted(saved.namelist()) != names or any(saved.read(n) != whole.read(n) for n in names):
    sys.exit("the parts differ")
PY
echo "windows-proof: Ctrl+C during a save of 100,000 instruments: held until the workbook was whole; no temporary file, no path printed"
cd "$root"

# 5. A silent uninstall.
"$wine" "$folder/uninstall.exe" /S
wineserver -w
[[ ! -e $folder ]] || fail "the uninstall left $(find "$folder" | head -5)"
if "$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ppr-schedule' >/dev/null 2>&1; then
  fail "the uninstall left the Apps and features entry"
fi
echo "windows-proof: the silent uninstall left nothing in Program Files"
