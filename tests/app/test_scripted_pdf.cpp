// PDF output against converters that misbehave: a stand-in "soffice" first on PATH exits with an error
// after half a PDF, writes something else, or hangs; it records the arguments it was given, so that the
// file: URLs are checked with a blank and a "%" in the temporary folder's path. A signal during a hung
// conversion ends the run at once with nothing left behind.
#include "tests/support/ProgramRun.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>
#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// What LibreOffice does with its arguments, as far as the program relies on it: paths may come as
// file: URLs or plain, and "%XX" is decoded in either (LibreOffice turns a plain "a %41 b" into "a A b").
// FAKE_MODE: "pdf" writes a whole PDF, "half" the start of one and exits 1, "text" writes no PDF,
// "hang" makes a temporary file, starts a child and both wait forever (their pids go to FAKE_PIDS).
const char* const kFakeSoffice = R"PY(#!/usr/bin/python3
import json, os, subprocess, sys, tempfile, urllib.parse
args = sys.argv[1:]
with open(os.environ["FAKE_LOG"], "w") as log:
    json.dump(args, log)
def path(a):
    return urllib.parse.unquote(urllib.parse.urlparse(a).path if a.startswith("file:") else a)
outdir = path(args[args.index("--outdir") + 1])
source = path(args[-1])
out = os.path.join(outdir, os.path.splitext(os.path.basename(source))[0] + ".pdf")
mode = os.environ["FAKE_MODE"]
if mode == "hang":
    tempfile.mkstemp(prefix="lu", suffix=".tmp")  # as LibreOffice's own, which a kill leaves behind
    child = subprocess.Popen(["sleep", "100000"])
    with open(os.environ["FAKE_PIDS"], "w") as pids:
        pids.write(f"{os.getpid()} {child.pid}\n")
    child.wait()
    sys.exit(0)
if not os.path.isfile(source):
    sys.exit(0)  # as LibreOffice: a source it cannot load gives nothing, and exit 0
body = {"pdf": b"%PDF-1.4\n1 0 obj\n<<>>\nendobj\ntrailer\n<<>>\n%%EOF\n",
        "half": b"%PDF-1.4\n1 0 obj\n<</Type /Cat",
        "text": b"Error: the printer is not ready\n"}[mode]
with open(out, "wb") as f:
    f.write(body)
sys.exit(1 if mode == "half" else 0)
)PY";

struct TPdfRun {
  // A converter left running by a failed case does not outlive the test.
  ~TPdfRun() {
    for (pid_t pid : ConverterPids()) {
      QFile cmdline(u"/proc/%1/cmdline"_s.arg(pid));
      if (cmdline.open(QIODevice::ReadOnly)) {
        const QByteArray command = cmdline.readAll();
        if (command.contains("soffice") || command.contains("sleep")) ::kill(pid, SIGKILL);
      }
    }
  }
  QProcess Process;
  QTemporaryDir Scratch;
  QString Tmp;     // TMPDIR of the run
  QString Output;  // --output
  QString Log() const { return Scratch.filePath(u"args.json"_s); }
  QString Pids() const { return Scratch.filePath(u"pids"_s); }

  // Starts the demo batch run to a PDF with the stand-in converter in Mode; TmpName is the name of
  // the temporary folder inside the scratch folder.
  void Start(const QString& Mode, const QString& TmpName = u"tmp"_s, const QStringList& Env = {}) {
    const QString bin = Scratch.filePath(u"bin"_s);
    ASSERT_TRUE(QDir().mkpath(bin));
    QFile fake(bin + u"/soffice"_s);
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write(kFakeSoffice);
    fake.close();
    fake.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    Tmp = Scratch.filePath(TmpName);
    ASSERT_TRUE(QDir().mkpath(Tmp));
    Output = Scratch.filePath(u"schedule.pdf"_s);
    const QStringList env = QStringList{u"PATH="_s + bin + u':' + qEnvironmentVariable("PATH"), u"TMPDIR="_s + Tmp,
                                        u"FAKE_MODE="_s + Mode, u"FAKE_LOG="_s + Log(), u"FAKE_PIDS="_s + Pids()} +
                            Env;
    ASSERT_TRUE(TestSupport::StartProgram(
        Process,
        QStringList{u"--demo"_s, u"--batch"_s, u"--output"_s, Output, u"--year"_s, u"2024"_s} +
            TestSupport::AllSelected(),
        {.Scheduler = true, .Unset = {u"PPR_PDF_TIMEOUT"_s}, .Env = env}));
  }
  // Ends a run that outlived WaitMs, so that a hang fails the test rather than blocking it.
  bool Finish(int WaitMs) {
    if (Process.waitForFinished(WaitMs)) return true;
    Process.kill();
    Process.waitForFinished();
    return false;
  }
  QStringList LeftInTmp() const { return QDir(Tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }
  // The stand-in's processes (itself and its child) once it has written their ids.
  QList<pid_t> ConverterPids() const {
    QFile f(Pids());
    QList<pid_t> pids;
    if (!f.open(QIODevice::ReadOnly)) return pids;
    for (const QByteArray& word : f.readAll().simplified().split(' ')) pids << static_cast<pid_t>(word.toInt());
    return pids;
  }
};

// True when none of Pids runs any more (waits a little: the orphaned child is reaped by init).
bool AllGone(const QList<pid_t>& Pids) {
  QDeadlineTimer deadline(5000);
  for (;;) {
    bool gone = true;
    for (pid_t pid : Pids) {
      QFile stat(u"/proc/%1/stat"_s.arg(pid));
      // A zombie has ended; it only waits for its parent.
      if (stat.open(QIODevice::ReadOnly) && stat.readAll().split(' ').value(2) != "Z") gone = false;
    }
    if (gone || deadline.hasExpired()) return gone;
    QThread::msleep(50);
  }
}

TEST(ScriptedPdf, AConverterThatFailsLeavesNothingAtTheOutputAndSaysWhy) {
  struct Row {
    const char* Name;
    QString Mode;
    QStringList Env;
    QString Cause;  // in the one line on stderr
  } rows[] = {
      {"exits 1 after half a PDF", u"half"_s, {}, u"с кодом 1"_s},
      {"writes no PDF", u"text"_s, {}, u"не PDF"_s},
      {"hangs past PPR_PDF_TIMEOUT", u"hang"_s, {u"PPR_PDF_TIMEOUT=2"_s}, u"за 2 с"_s},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TPdfRun run;
    run.Start(row.Mode, u"tmp"_s, row.Env);
    ASSERT_TRUE(run.Finish(60000)) << "the run hangs with its converter";
    const QString err = QString::fromUtf8(run.Process.readAllStandardError());
    EXPECT_EQ(run.Process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.Process.exitCode(), 1) << err.toStdString();
    EXPECT_EQ(err.count(u'\n'), 1) << "one line, no stray warning: " << err.toStdString();
    EXPECT_TRUE(err.contains(row.Cause) && err.contains(run.Output)) << err.toStdString();
    EXPECT_TRUE(run.Process.readAllStandardOutput().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(run.Output));
    EXPECT_EQ(QDir(run.Scratch.path()).entryList({u"schedule*"_s}, QDir::AllEntries | QDir::Hidden), QStringList())
        << "nothing beside the output either";
    EXPECT_EQ(run.LeftInTmp(), QStringList()) << "the private folder goes";
    if (row.Mode == u"hang"_s) {
      ASSERT_EQ(run.ConverterPids().size(), 2);
      EXPECT_TRUE(AllGone(run.ConverterPids())) << "the converter and its child are stopped";
    }
  }
}

TEST(ScriptedPdf, PathsReachTheConverterAsFileUrls) {
  // A blank and "%41" in the temporary folder's path: as plain text LibreOffice would read "A" there.
  TPdfRun run;
  run.Start(u"pdf"_s, u"tmp dir %41 x"_s);
  ASSERT_TRUE(run.Finish(60000));
  const QString err = QString::fromUtf8(run.Process.readAllStandardError());
  EXPECT_EQ(run.Process.exitCode(), 0) << err.toStdString();
  EXPECT_EQ(QString::fromUtf8(run.Process.readAllStandardOutput()), run.Output + u'\n');
  QFile pdf(run.Output);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.readAll().startsWith("%PDF-"));
  EXPECT_EQ(run.LeftInTmp(), QStringList());
  EXPECT_FALSE(QDir(run.Scratch.filePath(u"tmp dir A x"_s)).exists()) << "nothing went to the decoded folder";

  QFile log(run.Log());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  QStringList given;
  for (const QJsonValue& a : QJsonDocument::fromJson(log.readAll()).array()) given << a.toString();
  const std::string args = given.join(u" | "_s).toStdString();
  const QString profileSwitch = u"-env:UserInstallation="_s;
  QStringList urls;
  for (const QString& a : given)
    if (a.startsWith(profileSwitch)) urls << a.mid(profileSwitch.size());
  const qsizetype outdir = given.indexOf(u"--outdir"_s);
  ASSERT_GE(outdir, 0) << args;
  urls << given.value(outdir + 1) << given.value(given.size() - 1);
  ASSERT_EQ(urls.size(), 3) << args;
  for (const QString& url : urls) {
    SCOPED_TRACE(url.toStdString());
    EXPECT_TRUE(url.startsWith(u"file:///"_s));
    EXPECT_FALSE(url.contains(u' ')) << "a blank in a URL";
    const QUrl parsed(url, QUrl::StrictMode);
    ASSERT_TRUE(parsed.isValid()) << parsed.errorString().toStdString();
    EXPECT_TRUE(parsed.toLocalFile().startsWith(run.Tmp + u'/')) << parsed.toLocalFile().toStdString();
  }
}

TEST(ScriptedPdf, ASignalDuringAHungConversionEndsTheRunAtOnce) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    TPdfRun run;
    run.Start(u"hang"_s);
    QDeadlineTimer started(60000);
    while (run.ConverterPids().size() < 2 && !started.hasExpired() && run.Process.state() == QProcess::Running)
      QThread::msleep(20);
    ASSERT_EQ(run.ConverterPids().size(), 2) << run.Process.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(run.Process.processId()), signal);
    ASSERT_TRUE(run.Finish(15000)) << "the run waits for its converter";
    EXPECT_EQ(run.Process.exitStatus(), QProcess::CrashExit) << "ended by the signal";
    EXPECT_TRUE(AllGone(run.ConverterPids())) << "the converter and its child are stopped";
    EXPECT_FALSE(QFileInfo::exists(run.Output));
    EXPECT_EQ(run.LeftInTmp(), QStringList()) << "no private folder, no workbook";
  }
}

}  // namespace
