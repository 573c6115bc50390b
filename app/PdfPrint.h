#pragma once
// The schedule as PDF for a batch run: the workbook printed by LibreOffice, headless.
#include <QString>
#include <QtGlobal>

class TWorkbook;

// True when the name asks for PDF (ends in ".pdf", any case).
bool IsPdfName(const QString& Path);

// The refusal when LibreOffice is not installed.
QString NoLibreOfficeText();

// The seconds LibreOffice gets to print a workbook of WorkbookBytes: PPR_PDF_TIMEOUT when it holds a
// positive whole number, else 120 and 60 more per MiB of the workbook (a large schedule prints longer).
int PdfTimeoutSeconds(qint64 WorkbookBytes);

// True when the file at Path is a whole PDF: it begins with "%PDF-" and ends with "%%EOF" (trailing
// blanks and line ends allowed).
bool IsWholePdf(const QString& Path);

// Saves Book in a new private folder, prints it there with LibreOffice (a profile of its own, so that
// parallel runs and a LibreOffice the user has open do not clash) and moves the PDF into place at the new
// file Pdf without replacing anything. Fails with a message naming the cause when LibreOffice is not
// installed, ends with an error, takes longer than PdfTimeoutSeconds, or gives no whole PDF, or when Pdf
// exists by then; nothing is then at Pdf. The folder goes on every path. All of it is one span against
// SIGINT, SIGTERM and SIGHUP: such a signal stops LibreOffice at once (its whole process group), the
// folder is removed, and then the signal ends the program.
void PrintToPdf(TWorkbook& Book, const QString& Pdf);
