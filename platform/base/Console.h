#pragma once
// Text for the program's standard streams, the same in a terminal, a pipe and a file: UTF-8 bytes.
// A Windows console takes UTF-16 (WriteConsoleW) instead, so that Cyrillic reads right whatever its
// code page.
#include <QString>

#include <cstdio>

// Writes Text to Stream (stdout or stderr) and flushes it.
void WriteText(std::FILE* Stream, const QString& Text);
