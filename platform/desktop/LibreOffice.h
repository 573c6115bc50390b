#pragma once
// LibreOffice started headless to convert one file: found on PATH, given a profile of its own (so that
// parallel runs and a LibreOffice the user has open do not clash), handed every path as a file: URL,
// and stopped when it hangs or when the program is asked to end.
#include <QString>

// The path of LibreOffice's soffice (or libreoffice) on PATH or in LibreOfficeFolders() (Opener.h),
// empty when it is not installed.
QString LibreOfficeProgram();

// Path as a file: URL with everything outside the URL's own characters percent-encoded. LibreOffice
// reads "%41" in a plain path as "A" and does not start on a blank in a URL.
QString FileUrl(const QString& Path);

struct TConversion {
  QString File;     // the converted file, empty on failure
  QString Failure;  // why there is none: LibreOffice's exit status, its time-out, a signal, its own words
  bool TimedOut = false;
};

// Converts Source to the format Filter ("pdf", "xltx:Calc MS Excel 2007 XML Template") into Folder, with
// a profile in Folder/profile and its temporary folder (TMPDIR) in Folder/tmp, both removed afterwards. LibreOffice runs in a process group of its own;
// the whole group is killed when it takes longer than TimeoutSeconds, or when a TTerminationDeferral in
// force notes SIGINT, SIGTERM or SIGHUP meanwhile (the deferral's end then acts on the signal). A
// conversion counts only when LibreOffice ends with exit status 0 and the file is there.
TConversion ConvertWithLibreOffice(const QString& Source, const QString& Filter, const QString& Folder,
                                   int TimeoutSeconds);
