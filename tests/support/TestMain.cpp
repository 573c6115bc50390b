// The main of every test program: a headless environment unless the caller set one, then GoogleTest.
// Qt's offscreen platform (no display needed), an opener that opens nothing (TestSupport::ExitCommand), message boxes to stderr.
// The C library's locale comes from the environment, as QCoreApplication sets it in the program, so
// that a run under LC_ALL=ru_RU.UTF-8 (scripts/test.sh) shows every number read or written through it.
#include "tests/support/HostSystem.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <clocale>

namespace {
// Name set to Value unless the caller set it.
void Default(const char* Name, const QByteArray& Value) {
  if (!qEnvironmentVariableIsSet(Name)) qputenv(Name, Value);
}
}  // namespace

int main(int argc, char** argv) {
  Default("QT_QPA_PLATFORM", "offscreen");
  Default("PPR_OPEN_COMMAND", TestSupport::ExitCommand(0).toUtf8());
  Default("PPR_MESSAGES", "stderr");
  std::setlocale(LC_ALL, "");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
