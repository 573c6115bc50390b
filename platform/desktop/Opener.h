#pragma once
// Starting the program that opens a finished workbook for the user: a command of the user's choice
// (PPR_OPEN_COMMAND), or the desktop's own way of opening a file of its type.
#include <QString>
#include <QStringList>

// Starts Program with Args. Empty when it runs on, or ended well, within its first second; else what
// went wrong, as words that follow "команда «…»" ("не найдена", "завершилась с кодом 2").
QString StartOpener(const QString& Program, const QStringList& Args);

// Opens Path with the application the desktop has for its type, the same way: here xdg-open; on
// Windows the shell's default verb, which for a template is "New" (a new, unsaved workbook from it).
QString OpenWithDesktop(const QString& Path);

// How OpenWithDesktop opens, for messages: "xdg-open", "ShellExecute".
QString DesktopOpenerName();

// Where LibreOffice's soffice is looked for after PATH: nowhere more here; on Windows its program
// folder under Program Files, the 64-bit one first.
QStringList LibreOfficeFolders();
