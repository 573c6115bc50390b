/*
 * Overwrites the chosen argv strings in place with 'x' outside Windows; on Windows it does
 * nothing.
 */
#include "platform/base/ArgumentMask.h"

#include <cstring>

void MaskArguments(int Argc, char** Argv, const QList<qsizetype>& Indexes) {
#if defined(Q_OS_WIN)
  Q_UNUSED(Argc);
  Q_UNUSED(Argv);
  Q_UNUSED(Indexes);
#else
  for (const qsizetype i : Indexes)
    if (i >= 0 && i < Argc && Argv[i]) std::memset(Argv[i], 'x', std::strlen(Argv[i]));
#endif
}
