#pragma once
// The running process as the system describes it: its arguments, the command line as one text where
// the system keeps one, and the folder of its executable.
#include <QString>
#include <QStringList>

// The arguments, program path first. Here argv as the file system's encoding gives it; on Windows the
// words of the UTF-16 command line (SplitCommandLine), since argv there is in the ANSI code page and
// loses every letter that page has not.
QStringList ProcessArguments(int Argc, char** Argv);

// The same without argv: here /proc/self/cmdline; on Windows the words of GetCommandLineW.
QStringList ProcessArguments();

// The whole command line exactly as the starting program wrote it, where the system keeps one
// (Windows: GetCommandLineW). Empty here, where a program receives its arguments split.
QString NativeCommandLine();

// The folder of the running executable, links resolved; beside it lie the template and demo.db.
QString ExecutableFolder();

// Whether the environment names a desktop to open windows on: on Windows always; here DISPLAY or
// WAYLAND_DISPLAY not empty.
bool DisplayNamed();
