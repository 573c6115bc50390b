#pragma once
// The one way the tests run the built program: where it is, the host's switches for a SQLite report
// database, and a run in its own environment, to its end or started for the test to watch.
//
//   const auto run = TestSupport::RunProgram(QStringList{"--demo", "--batch", "--output", out} + all,
//                                            {.Scheduler = true});
//   EXPECT_EQ(run.ExitCode, 0) << run.Stderr.toStdString();
#include "tests/support/TestSupport.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

namespace TestSupport {

QString ProgramPath();  // the built ppr-schedule in ProgramDir() (ppr-schedule.com on Windows: ProgramFileName)

// The five host switches in the host's order for the SQLite file Database (no password, no extra value).
QStringList SqliteHostArgs(const QString& Database, const QString& Login = QStringLiteral("demo"));

// Everything of every tree: --types all --states all --subdivs all.
QStringList AllSelected();

struct TProgramOptions {
  // As a scheduler starts it: no display, no Qt platform, and messages where the program itself puts
  // them (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM and PPR_MESSAGES taken out of the environment).
  bool Scheduler = false;
  QStringList Unset = {};  // further names taken out of the environment
  QStringList Env = {};    // "NAME=value" entries set after that
  QString WorkingDir = {};
  QString Program = {};                // another copy of the program; empty: ProgramPath()
  std::function<void()> InChild = {};  // runs in the child before the program starts (a resource limit)
  int TimeoutMs = 120000;              // RunProgram: ended after this long (ExitCode -1, Stderr "timed out")
};

// Starts the program with Args in Process; false when it did not start within the time-out.
bool StartProgram(QProcess& Process, const QStringList& Args, const TProgramOptions& Options = {});

// Runs the program with Args to its end.
ProcessResult RunProgram(const QStringList& Args, const TProgramOptions& Options = {});

}  // namespace TestSupport
