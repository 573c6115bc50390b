#include "platform/base/Console.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

void WriteText(std::FILE* Stream, const QString& Text) {
  std::fflush(Stream);
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(Stream)));
  DWORD mode = 0;
  // A console (and only a console) answers GetConsoleMode.
  if (handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode)) {
    QString text = Text;
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    const auto* data = reinterpret_cast<const wchar_t*>(text.utf16());
    DWORD left = static_cast<DWORD>(text.size());
    while (left > 0) {
      DWORD written = 0;
      if (!WriteConsoleW(handle, data, left, &written, nullptr) || written == 0) break;
      data += written;
      left -= written;
    }
    return;
  }
  // A pipe or a file gets the same bytes as on Linux: UTF-8 with "\n" line ends, not the C runtime's
  // text mode, which would make every "\n" a "\r\n".
  const int previous = _setmode(_fileno(Stream), _O_BINARY);
  const QByteArray bytes = Text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), Stream);
  std::fflush(Stream);
  if (previous != -1) _setmode(_fileno(Stream), previous);
}
