/*
 * Writes text as UTF-8 bytes unchanged and flushes at once.
 */
#include "platform/base/Console.h"

void WriteText(std::FILE* Stream, const QString& Text) {
  const QByteArray bytes = Text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), Stream);
  std::fflush(Stream);
}
