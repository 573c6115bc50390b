#pragma once
// Start-up: reading the host's command line into the run's connection settings (RunContext.h).
#include "app/HostSwitches.h"

#include <QString>
#include <QStringList>

// Reads the five values from the whole command-line text exactly as the host wrote it. Each switch
// is searched from the previous one onwards (the working text is never reset); its value starts
// after the switch name plus two characters (one separator, the opening quotation mark), ends before
// the next switch name and then before the last double quotation mark. No trimming, no unescaping.
//   ReadCommandLine(u"app.exe /RepSqlServer \"srv\" /RepDBSource \"db\" ..."_s).SqlServer == u"srv"
TConnectionSettings ReadCommandLine(const QString& CommandLine);

// The list is incomplete when the login, the database or the server is empty, or the login equals
// the server (case-sensitive).
bool IsParameterListComplete(const TConnectionSettings& Settings);

// The process's own command line with the program's own "--" options taken out (HostCommandText in
// RunOptions.h): on Windows the text the host wrote (GetCommandLineW), elsewhere rebuilt from the
// arguments (/proc/self/cmdline, so that it needs no argv).
QString ProcessHostCommandLine();

// The bundled demo database, demo.db beside the executable, as the host's five values: server "sqlite",
// login "demo", password and extra data empty.
TConnectionSettings DemoConnectionSettings();

// The first statement of the program: the settings read from ProcessHostCommandLine(), for the caller's run
// context; when the list is incomplete, shows "Не полный список параметров." (caption "Приложение будет
// закрыто", warning icon, no owner window) and ends the process at once with exit code 0.
TConnectionSettings ParseCommandLine();

// The texts of the incomplete-list stop.
QString IncompleteParametersText();
QString ApplicationClosingCaption();
