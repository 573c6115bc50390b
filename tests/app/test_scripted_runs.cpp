// The scripted interface end to end on the built executable, as a scheduler would call it: no display,
// no QT_QPA_PLATFORM. Exit codes, usage errors, listings, a selection checked against the demo
// database's own answer, the year's edge cases, an existing file. What is Linux's alone (the longest
// name in bytes, an X or Wayland display, PDF through LibreOffice) is in test_scripted_runs_linux.cpp.
#include "Version.h"
#include "tests/support/HostSystem.h"
#include "tests/support/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Host() defaults to this database, and the listing and selection checks read it with Python to
// work out the answer the program must give.
QString DemoDb() { return TestSupport::ProgramDir() + u"/demo.db"_s; }

// Expected on stderr with exit code 3, as the row with year 1900 shows: a valid selection that
// finds nothing is neither a usage error (2) nor a failure (1).
const QString kNoData = u"Для выбранной комбинации типов СИ и подразделения отсутствуют данные."_s;

// As from a scheduler: no display and no Qt platform given.
TestSupport::ProcessResult Ppr(const QStringList& Args, const QString& WorkingDir = {}) {
  // Every run here goes through this, so each case sees the same environment; as the
  // relative-output test shows, a relative --output resolves against WorkingDir.
  return TestSupport::RunProgram(Args, {.Scheduler = true, .WorkingDir = WorkingDir});
}

// Database is evaluated at each call, so a row can point at a missing file, as "failure at start"
// does, and get exit 1 with no output.
QStringList Host(const QString& Database = DemoDb()) { return TestSupport::SqliteHostArgs(Database); }

// An unopenable file gives an empty array, so a deleted file never compares equal to the content
// it must keep.
QByteArray Bytes(const QString& Path) {
  QFile f(Path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each row runs with its own output file, named out1, out2 and so on in row order, so one row's
// leftovers cannot mask another's.
TEST(ScriptedRun, ExitCodes) {
  QTemporaryDir dir;
  struct Row {
    const char* Name;
    QStringList Args;
    int ExitCode;
    // Matched as a substring; for exits 1 and 3 it must also begin stderr.
    QString StderrHas;  // one line of it, or empty: nothing on stderr
    // Whether the output file must exist afterwards and its path be printed on stdout.
    bool Written;
  } rows[] = {
      {"written", QStringList{u"--batch"_s, u"--year"_s, u"2024"_s} + TestSupport::AllSelected() + Host(), 0, {}, true},
      {"demo written", QStringList{u"--demo"_s, u"--batch"_s} + TestSupport::AllSelected(), 0, {}, true},
      {"a tree not named has nothing checked",
       {u"--demo"_s, u"--batch"_s, u"--types"_s, u"all"_s, u"--states"_s, u"all"_s},
       1,
       u"Выберите подразделение"_s,
       false},
      {"no data for the selection",
       QStringList{u"--demo"_s, u"--batch"_s, u"--year"_s, u"1900"_s} + TestSupport::AllSelected(), 3, kNoData, false},
      {"the year's integer conversion",
       QStringList{u"--demo"_s, u"--batch"_s, u"--year"_s, u"20-1"_s} + TestSupport::AllSelected(), 1,
       u"''20-1'' is not a valid integer value"_s, false},
      {"failure at start", QStringList{u"--batch"_s} + TestSupport::AllSelected() + Host(dir.filePath(u"absent.db"_s)),
       1, u"Ошибка выполнения отчета: "_s, false},
      {"incomplete host switches",
       QStringList{u"--batch"_s} + TestSupport::AllSelected() + QStringList{u"/RepSqlServer"_s, u"s"_s}, 1,
       u"Не полный список параметров."_s, false},
      {"usage error", {u"--demo"_s, u"--batch"_s, u"--colour"_s}, 2, u"Использование (usage):"_s, false},
  };
  // Numbering from 1 in row order is what the final folder check relies on: the first two rows are
  // the only written ones.
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const QString out = dir.filePath(u"out%1.xlsx"_s.arg(++n));
    const TestSupport::ProcessResult run = Ppr(QStringList{u"--output"_s, out} + row.Args);
    EXPECT_FALSE(run.Crashed);
    EXPECT_EQ(run.ExitCode, row.ExitCode) << run.Stderr.toStdString();
    EXPECT_EQ(QFileInfo::exists(out), row.Written);
    // Success prints exactly the output path, in native separators, plus a newline; any other
    // outcome leaves stdout empty.
    EXPECT_EQ(run.Stdout, row.Written ? QDir::toNativeSeparators(out) + u'\n' : QString()) << run.Stderr.toStdString();
    if (row.StderrHas.isEmpty()) {
      EXPECT_EQ(run.Stderr, QString());
    } else {
      EXPECT_TRUE(run.Stderr.contains(row.StderrHas)) << run.Stderr.toStdString();
    }
    // The window's messages, as text: no caption before them.
    if (row.ExitCode == 1 || row.ExitCode == 3) {
      // Messages for exits 1 and 3 come with no caption, so stderr must start with the first eight
      // characters of the expected text, e.g. the quoted "20-1" of the integer error.
      EXPECT_TRUE(run.Stderr.startsWith(row.StderrHas.left(8))) << run.Stderr.toStdString();
    }
  }
  // Only the files of the two written rows: no partial or temporary file survives the six failing
  // runs.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{u"out1.xlsx"_s, u"out2.xlsx"_s}))
      << "nothing else is left in the output's folder";
}

// Every row exits 2, names its cause on stderr's first line, then shows the usage text; out is
// shared by all rows and must never appear.
TEST(ScriptedRun, EachUsageErrorNamesItsCauseAndShowsTheUsage) {
  QTemporaryDir dir;
  const QString out = dir.filePath(u"o.xlsx"_s);
  struct Row {
    const char* Name;
    QStringList Args;
    QString Names;
  } rows[] = {
      {"unknown option", {u"--demo"_s, u"--batch"_s, u"--output"_s, out, u"--colour"_s}, u"--colour"_s},
      {"missing value", {u"--demo"_s, u"--batch"_s, u"--output"_s}, u"--output"_s},
      {"batch without output", QStringList{u"--demo"_s, u"--batch"_s} + TestSupport::AllSelected(), u"--output"_s},
      {"year of 5 characters", QStringList{u"--demo"_s, u"--batch"_s, u"--output"_s, out, u"--year"_s, u"20271"_s},
       u"20271"_s},
      {"list of an unknown tree", {u"--demo"_s, u"--list"_s, u"years"_s}, u"years"_s},
      {"id that is no node",
       QStringList{u"--demo"_s, u"--batch"_s, u"--output"_s, out, u"--subdivs"_s, u"3,999999"_s, u"--types"_s, u"all"_s,
                   u"--states"_s, u"all"_s},
       u"999999"_s},
      {"id that is no number", {u"--demo"_s, u"--batch"_s, u"--output"_s, out, u"--types"_s, u"1;2"_s}, u"1;2"_s},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const TestSupport::ProcessResult run = Ppr(row.Args);
    EXPECT_EQ(run.ExitCode, 2) << run.Stderr.toStdString();
    // Only the first line is checked for the name, since the usage text that follows mentions
    // options such as --output anyway.
    const QString first = run.Stderr.section(u'\n', 0, 0);
    EXPECT_TRUE(first.contains(row.Names)) << first.toStdString();
    EXPECT_TRUE(run.Stderr.contains(u"Использование (usage):"_s));
    EXPECT_TRUE(run.Stdout.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(out));
  }
}

TEST(ScriptedRun, HelpAndVersion) {
  const TestSupport::ProcessResult help = Ppr({u"--help"_s});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_TRUE(help.Stdout.contains(u"--batch --output FILE"_s));
  const TestSupport::ProcessResult version = Ppr({u"--version"_s});
  EXPECT_EQ(version.ExitCode, 0);
  // PPR_VERSION is a narrow string literal concatenated into the UTF-16 literal, so the expected
  // line is the program name, the version and a newline.
  EXPECT_EQ(version.Stdout, u"ppr-schedule " PPR_VERSION "\n"_s);
}

// The short forms, including "/?", must work alone and mixed with the host switches in either
// order, and write nothing to stderr.
TEST(ScriptedRun, ShortHelpAndVersionOptions) {
  for (const QStringList& args : {QStringList{u"-h"_s}, QStringList{u"-?"_s}, QStringList{u"/?"_s},
                                  QStringList{u"-h"_s} + Host(), Host() + QStringList{u"/?"_s}}) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    const TestSupport::ProcessResult run = Ppr(args);
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr.toStdString();
    EXPECT_EQ(run.Stderr, QString());
    // In Russian like the program's messages, with the forms themselves.
    EXPECT_TRUE(run.Stdout.startsWith(u"Использование"_s)) << run.Stdout.left(200).toStdString();
    EXPECT_TRUE(run.Stdout.contains(u"Коды завершения"_s));
    EXPECT_TRUE(run.Stdout.contains(u"--batch --output FILE"_s));
    EXPECT_TRUE(run.Stdout.contains(u"--template"_s));
  }
  const TestSupport::ProcessResult version = Ppr({u"-V"_s});
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_EQ(version.Stdout, u"ppr-schedule " PPR_VERSION "\n"_s);
}

// Each run's working directory is dir, so a relative name such as o.xlsx would land there; the
// empty-folder check below proves nothing was written.
TEST(ScriptedRun, OutputFormsAndStrayArgumentsAreUsageErrors) {
  QTemporaryDir dir;
  struct Row {
    const char* Name;
    QStringList Args;
    QString Names;  // what the first line must name
  } rows[] = {
      {"standard output", {u"--output"_s, u"-"_s}, u"FILE.pdf"_s},
      {"a name for another format", {u"--output"_s, u"x.csv"_s}, u"x.csv"_s},
      {"no extension", {u"--output"_s, u"schedule"_s}, u".xlsx"_s},
      {"an unknown short option", {u"--output"_s, u"o.xlsx"_s, u"-x"_s}, u"-x"_s},
      {"a stray word", {u"--output"_s, u"o.xlsx"_s, u"stray"_s}, u"stray"_s},
      {"a stray word among the host switches",
       QStringList{u"--output"_s, u"o.xlsx"_s, u"/RepSqlServer"_s, u"sqlite"_s, u"extra"_s}, u"extra"_s},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const TestSupport::ProcessResult run =
        Ppr(QStringList{u"--demo"_s, u"--batch"_s} + TestSupport::AllSelected() + row.Args, dir.path());
    EXPECT_EQ(run.ExitCode, 2) << run.Stderr.toStdString();
    EXPECT_TRUE(run.Stderr.section(u'\n', 0, 0).contains(row.Names)) << run.Stderr.toStdString();
    EXPECT_TRUE(run.Stderr.contains(u"Использование (usage):"_s));
    EXPECT_TRUE(run.Stdout.isEmpty());
    // Refused before any work: not even an empty or partial file in the working directory.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
  }
}

// Options after "--" are passed on as host words rather than parsed, so the host switches still
// reach the database and the run writes its file.
TEST(ScriptedRun, DoubleDashEndsOurOptions) {
  QTemporaryDir dir;
  const QString out = dir.filePath(u"host.xlsx"_s);
  const TestSupport::ProcessResult run =
      Ppr(QStringList{u"--batch"_s, u"--output"_s, out} + TestSupport::AllSelected() + QStringList{u"--"_s} + Host());
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr.toStdString();
  EXPECT_EQ(run.Stdout, QDir::toNativeSeparators(out) + u'\n');
  // After --, "--help" is a host word: the listing runs, no help is shown.
  const TestSupport::ProcessResult list = Ppr({u"--demo"_s, u"--list"_s, u"states"_s, u"--"_s, u"--help"_s});
  EXPECT_EQ(list.ExitCode, 0) << list.Stderr.toStdString();
  EXPECT_FALSE(list.Stdout.contains(u"--batch"_s));
  // More than one line proves the listing itself ran.
  EXPECT_GT(list.Stdout.count(u'\n'), 1);
}

// The expected listing is rebuilt from the table: pre-order by row order from the rows whose
// parentid is -1, each child indented one tab more, seen stopping a cycle; the Python check is
// gated on HaveOpenpyxl.
TEST(ScriptedRun, ListingsFollowTheDemoDatabasesTrees) {
  if (!TestSupport::HaveOpenpyxl()) GTEST_SKIP() << "python3 is needed";
  for (const QString& tree : {u"types"_s, u"states"_s, u"subdivs"_s}) {
    SCOPED_TRACE(tree.toStdString());
    const TestSupport::ProcessResult run = Ppr({u"--demo"_s, u"--list"_s, tree});
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr.toStdString();
    // The tree worked out from the table itself: pre-order by row order, children under their parent,
    // rows that never hang from the top level left out.
    const auto expected = TestSupport::RunPython(
        uR"PY(
import sqlite3, sys
table = {"types": "tMiTypes", "states": "MMState", "subdivs": "tSubDivs"}[sys.argv[2]]
rows = sqlite3.connect(sys.argv[1]).execute(f"SELECT id, fname, parentid FROM {table}").fetchall()
def walk(parent, depth, seen):
    for i, name, p in rows:
        if p == parent and i not in seen:
            sys.stdout.write("\t" * depth + f"{i}\t{name}\n")
            walk(i, depth + 1, seen | {i})
walk(-1, 0, frozenset())
)PY"_s,
        {DemoDb(), tree});
    ASSERT_EQ(expected.ExitCode, 0) << expected.Stderr.toStdString();
    EXPECT_EQ(run.Stdout, expected.Stdout);
    // More than two lines, so a listing that is empty on both sides cannot pass.
    EXPECT_GT(run.Stdout.count(u'\n'), 2);
  }
}

// A relative --output resolves against the working directory, and stdout shows the absolute path.
TEST(ScriptedRun, DemoFromAnotherWorkingDirectoryWithARelativeOutput) {
  QTemporaryDir dir;
  const TestSupport::ProcessResult run = Ppr(
      QStringList{u"--demo"_s, u"--batch"_s, u"--output"_s, u"rel.xlsx"_s} + TestSupport::AllSelected(), dir.path());
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr.toStdString();
  EXPECT_EQ(run.Stdout, QDir::toNativeSeparators(dir.filePath(u"rel.xlsx"_s)) + u'\n');
  EXPECT_TRUE(QFileInfo::exists(dir.filePath(u"rel.xlsx"_s)));
}

// The schedule is checked against the database's own report procedure run with the same id arrays,
// not against a second copy of the program's logic.
TEST(ScriptedRun, ASelectionGivesExactlyTheDatabasesInstruments) {
  if (!TestSupport::HaveOpenpyxl()) GTEST_SKIP() << "openpyxl is not installed";
  QTemporaryDir dir;
  const QString out = dir.filePath(u"sel.xlsx"_s);
  const TestSupport::ProcessResult run =
      Ppr({u"--demo"_s, u"--batch"_s, u"--output"_s, out, u"--year"_s, u"2027"_s, u"--types"_s, u"all"_s, u"--states"_s,
           u"1,2"_s, u"--subdivs"_s, u"3,7"_s});
  ASSERT_EQ(run.ExitCode, 0) << run.Stderr.toStdString();
  // The database's own answer: its report procedure run with the same arrays (only nodes 3 and 7 and
  // states 1 and 2 checked, every type), then the instruments with a month due in 2027 by the rule
  // "months since the last verification, or since it for a repair, a multiple of the interval".
  const auto check = TestSupport::RunPython(
      uR"PY(
import sqlite3, struct, sys, openpyxl
db = sqlite3.connect(sys.argv[1])
def contains(array, i):
    return int(array is not None and i in struct.unpack(f">{len(array)//4}i", array))
db.create_function("idarray_contains", 2, contains)
arr = lambda ids: struct.pack(f">{len(ids)}i", *ids)
types = [i for (i,) in db.execute("SELECT id FROM tMiTypes")]
body = db.execute("SELECT body FROM procedures WHERE name = 'rprt_get_PPR_box'").fetchone()[0]
rows = db.execute(body.replace("@", ":"), {"MiTypesArray": arr(types), "MMStateArray": arr([1, 2]),
                  "SubDivsArray": arr([3, 7]), "year": "2027"}).fetchall()
due = set()
for r in rows:
    m, y = map(int, r[0].split("."))
    for month in range(1, 13):
        d = (2027 * 12 + month) - (y * 12 + m)
        if d % r[1] == 0 or (r[13] and d % r[13] == 0):
            due.add((r[7], r[9]))
ws = openpyxl.load_workbook(sys.argv[2]).active
got = sorted((r[1], str(r[3])) for r in ws.iter_rows(values_only=True) if isinstance(r[0], int))
want = sorted((n, str(l)) for n, l in due)
assert got == want, (len(got), len(want), got[:5], want[:5])
print(len(got))
)PY"_s,
      {DemoDb(), out});
  // The script packs the ids as big-endian 32-bit arrays, runs the procedure's body with "@"
  // turned into ":" for named parameters, and marks an instrument due when a 2027 month is a
  // multiple of its interval after the last verification (or of the repair interval when set):
  // last 2025.10 with interval 12 gives d = 24 in October. It compares sorted pairs from columns B
  // and D of the rows numbered in column A; the assert fails with exit 1 on any difference.
  EXPECT_EQ(check.ExitCode, 0) << check.Stderr.toStdString();
  // The printed count must be positive, so an empty selection on both sides is not a pass.
  EXPECT_GT(check.Stdout.trimmed().toInt(), 0) << check.Stdout.toStdString();
}

TEST(ScriptedRun, AnExistingFileIsLeftAsItWas) {
  QTemporaryDir dir;
  const QString out = dir.filePath(u"kept.xlsx"_s);
  {
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("the user's own file\n");
  }
  for (const QString& name : {out, dir.filePath(u"kept.pdf"_s)}) {
    // kept.pdf becomes a symbolic link to kept.xlsx; a link to an existing file must be refused
    // like the file itself.
    if (name.endsWith(u".pdf"_s)) QFile::link(out, name);  // a link counts as taken, too
    const TestSupport::ProcessResult run =
        Ppr(QStringList{u"--demo"_s, u"--batch"_s, u"--output"_s, name} + TestSupport::AllSelected());
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Stderr.contains(name)) << run.Stderr.toStdString();
    // A single line: the refusal comes before the report runs, so no progress or other message
    // precedes it.
    EXPECT_EQ(run.Stderr.count(u'\n'), 1) << "refused before anything runs";
    // Checked after each attempt: neither the direct name nor the link may alter the user's bytes.
    EXPECT_EQ(Bytes(out), QByteArray("the user's own file\n"));
  }
}

// A PDF needs LibreOffice; with none on PATH the run must refuse at once rather than build the
// workbook first.
TEST(ScriptedRun, PdfWithoutLibreOfficeIsRefusedBeforeTheRun) {
  QTemporaryDir dir;
  const QString out = dir.filePath(u"schedule.pdf"_s);
  // PATH is an empty folder: nothing to be found.
  const auto run = TestSupport::RunProgram(
      QStringList{u"--demo"_s, u"--batch"_s, u"--output"_s, out} + TestSupport::AllSelected(),
      {.Scheduler = true, .Env = {u"PATH="_s + TestSupport::SearchPathOf(dir.path())}, .TimeoutMs = 60000});
  // A reference to the result's stderr.
  const QString& err = run.Stderr;
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(err.contains(u"LibreOffice"_s)) << err.toStdString();
  EXPECT_EQ(err.count(u'\n'), 1);
  // The folder, which is also the only search path, stays empty: no workbook was built on the way
  // to the refusal.
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
