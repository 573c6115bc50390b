#pragma once
// Hiding a secret the process was started with: the host passes the report database's password on the
// command line, where any local user can read it (/proc/PID/cmdline, ps) for as long as the program runs.
// Once the values are read, the arguments are overwritten in place, as database clients do, so that the
// process list shows 'x' in their place (their length stays visible).
#include <QList>

// Overwrites every character of Argv[i] for each i in Indexes (all below Argc) with 'x'. Linux: argv's
// strings are the memory /proc/PID/cmdline shows. Windows: the CRT's argv is a copy of the command line
// and the shown one is left as it is.
void MaskArguments(int Argc, char** Argv, const QList<qsizetype>& Indexes);
