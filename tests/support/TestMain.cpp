// The main of every test program: a headless environment unless the caller set one, then GoogleTest.
// Qt's offscreen platform (no display needed), an opener that opens nothing, message boxes to stderr.
// The C library's locale comes from the environment, as QCoreApplication sets it in the program, so
// that a run under LC_ALL=ru_RU.UTF-8 (scripts/test.sh) shows every number read or written through it.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("PPR_OPEN_COMMAND", "true", 0);
  setenv("PPR_MESSAGES", "stderr", 0);
  std::setlocale(LC_ALL, "");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
