/*
 * Reads the process's arguments and its executable folder from argv or /proc, decoding each
 * argument with the local 8-bit encoding.
 */
#include "platform/base/Process.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

QStringList ProcessArguments(int Argc, char** Argv) {
  QStringList arguments;
  for (int i = 0; i < Argc; ++i) arguments << QString::fromLocal8Bit(Argv[i]);
  return arguments;
}

// /proc/self/cmdline, so that it needs no argv.
QStringList ProcessArguments() {
  QFile file(QStringLiteral("/proc/self/cmdline"));
  // An unreadable file gives no arguments at all.
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray raw = file.readAll();
  // Every argument ends with a NUL, and dropping the last one keeps split from adding an empty
  // final argument.
  if (raw.endsWith('\0')) raw.chop(1);
  QStringList arguments;
  for (const QByteArray& part : raw.split('\0')) arguments << QString::fromLocal8Bit(part);
  return arguments;
}

QString NativeCommandLine() { return {}; }

QString ExecutableFolder() {
  // argv[0] may be relative or a link.
  const QFileInfo self(QStringLiteral("/proc/self/exe"));
  // Where /proc/self/exe is missing, Qt's application folder is used instead.
  if (self.exists()) return QFileInfo(self.canonicalFilePath()).absolutePath();
  return QCoreApplication::applicationDirPath();
}

bool DisplayNamed() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
