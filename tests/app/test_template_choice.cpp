// The form a scripted run fills, through the built executable: --template before PPR_TEMPLATE before
// the form beside the executable (the site folder's place in the order is tested over scratch folders
// in tests/report/test_template_lookup.cpp, as /etc is not the tests' to change). Each form is the
// shipped one with one text marked, and the saved schedule is read back by openpyxl.
#include "tests/support/HostSystem.h"
#include "tests/support/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {

// The shipped form with "Главный инженер" made Marker: a plant's own form.
void MakeForm(const QString& Path, const QString& Marker) {
  const auto made =
      TestSupport::MakeMarkedForm(TestSupport::ProgramDir() + u"/PPR.xltx"_s, Path, u"Главный инженер"_s, Marker);
  ASSERT_EQ(made.ExitCode, 0) << made.Stderr.toStdString();
}

// Every text of the saved workbook, one a line.
QString Texts(const QString& Workbook) {
  const auto read = TestSupport::RunPython(
      uR"PY(
import sys, openpyxl
for row in openpyxl.load_workbook(sys.argv[1]).active.iter_rows(values_only=True):
    for v in row:
        if isinstance(v, str):
            print(v)
)PY"_s,
      {Workbook});
  EXPECT_EQ(read.ExitCode, 0) << read.Stderr.toStdString();
  return read.Stdout;
}

// The demo's batch run for 2027 and subdivision 3 into Output, PPR_TEMPLATE being EnvTemplate (or unset).
TestSupport::ProcessResult Batch(const QString& Program, const QString& Output, const QStringList& Extra,
                                 const QString& EnvTemplate) {
  return TestSupport::RunProgram(
      QStringList{u"--demo"_s, u"--batch"_s, u"--output"_s, Output, u"--year"_s, u"2027"_s, u"--types"_s, u"all"_s,
                  u"--states"_s, u"all"_s, u"--subdivs"_s, u"3"_s} +
          Extra,
      {.Unset = {u"PPR_TEMPLATE"_s},
       .Env = EnvTemplate.isEmpty() ? QStringList() : QStringList{u"PPR_TEMPLATE="_s + EnvTemplate},
       .Program = Program});
}

TEST(TemplateChoice, OptionThenEnvironmentThenBesideTheExecutable) {
  if (!TestSupport::HaveOpenpyxl()) GTEST_SKIP() << "openpyxl is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString option = dir.filePath(u"option form.xltx"_s);
  const QString environment = dir.filePath(u"env.xltx"_s);
  ASSERT_NO_FATAL_FAILURE(MakeForm(option, u"ФОРМА ПАРАМЕТРА"_s));
  ASSERT_NO_FATAL_FAILURE(MakeForm(environment, u"ФОРМА ОКРУЖЕНИЯ"_s));

  // A program of its own folder with its own form beside it: the executable linked (a copy where the
  // build folder's file system refuses), the demo database beside.
  QTemporaryDir own(TestSupport::BuildDir() + u"/template-choice-XXXXXX"_s);
  ASSERT_TRUE(own.isValid());
  const QString ownBinary = own.filePath(TestSupport::ProgramFileName());
  std::error_code linked;
  std::filesystem::create_hard_link(TestSupport::ProgramPath().toStdU16String(), ownBinary.toStdU16String(), linked);
  if (linked) {
    ASSERT_TRUE(QFile::copy(TestSupport::ProgramPath(), ownBinary));
  }
  ASSERT_TRUE(QFile::copy(TestSupport::ProgramDir() + u"/demo.db"_s, own.filePath(u"demo.db"_s)));
  ASSERT_NO_FATAL_FAILURE(MakeForm(own.filePath(u"PPR.xltx"_s), u"ФОРМА РЯДОМ С ПРОГРАММОЙ"_s));

  struct Row {
    const char* Name;
    QString Program;
    QStringList Extra;
    QString Env;
    QString Marker;  // the text that must be in the schedule
  } rows[] = {
      {"--template before PPR_TEMPLATE",
       TestSupport::ProgramPath(),
       {u"--template"_s, option},
       environment,
       u"ФОРМА ПАРАМЕТРА"_s},
      {"PPR_TEMPLATE before the shipped form", TestSupport::ProgramPath(), {}, environment, u"ФОРМА ОКРУЖЕНИЯ"_s},
      {"the form beside the executable", ownBinary, {}, {}, u"ФОРМА РЯДОМ С ПРОГРАММОЙ"_s},
      {"the shipped form", TestSupport::ProgramPath(), {}, {}, u"Главный инженер"_s},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const QString out = dir.filePath(u"out%1.xlsx"_s.arg(++n));
    const TestSupport::ProcessResult run = Batch(row.Program, out, row.Extra, row.Env);
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr.toStdString();
    const QString texts = Texts(out);
    EXPECT_TRUE(texts.contains(row.Marker)) << texts.left(600).toStdString();
    for (const QString& other : {u"ФОРМА ПАРАМЕТРА"_s, u"ФОРМА ОКРУЖЕНИЯ"_s, u"ФОРМА РЯДОМ С ПРОГРАММОЙ"_s})
      if (other != row.Marker) {
        EXPECT_FALSE(texts.contains(other)) << other.toStdString();
      }
  }
}

TEST(TemplateChoice, AMissingNamedFormIsNamedAndNothingIsWritten) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString absent = dir.filePath(u"absent.xltx"_s);
  struct Row {
    const char* Name;
    QStringList Extra;
    QString Env;
  } rows[] = {
      {"--template", {u"--template"_s, absent}, {}},
      {"PPR_TEMPLATE", {}, absent},
      {"a relative --template, against the working folder", {u"--template"_s, u"absent.xltx"_s}, {}},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const QString out = dir.filePath(u"out%1.xlsx"_s.arg(++n));
    const auto run = TestSupport::RunProgram(
        QStringList{u"--demo"_s, u"--batch"_s, u"--output"_s, out} + TestSupport::AllSelected() + row.Extra,
        {.Unset = {u"PPR_TEMPLATE"_s},
         .Env = row.Env.isEmpty() ? QStringList() : QStringList{u"PPR_TEMPLATE="_s + row.Env},
         .WorkingDir = dir.path()});
    const QString& err = run.Stderr;
    EXPECT_EQ(run.ExitCode, 1) << err.toStdString();
    EXPECT_TRUE(err.contains(absent)) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));
  }
}

}  // namespace
