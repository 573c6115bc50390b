#pragma once
// Binary (Excel 97-2003) templates: the engine reads only Office Open XML, so a binary .xlt
// (IsBinaryWorkbookFile, FileSignature.h) is converted with LibreOffice when it is installed.
#include "platform/base/TerminationDeferral.h"
#include "platform/desktop/LibreOffice.h"

#include <QString>
#include <QTemporaryDir>

// A binary template converted to .xltx in a new private temporary folder, which goes with the object:
// the engine reads the whole package when it loads it, so the object need live only until then. The
// conversion keeps the template's print set-up: LibreOffice writes the print area (and a second copy of
// the print titles) as ordinary names "_xlnm_Print_Area", which are given back their built-in names.
// A signal meanwhile stops LibreOffice and takes effect once the folder is gone.
class TConvertedTemplate {
public:
  // Fails, naming the file, when LibreOffice is missing or the conversion gives no file.
  explicit TConvertedTemplate(const QString& Path);
  TConvertedTemplate(const TConvertedTemplate&) = delete;
  TConvertedTemplate& operator=(const TConvertedTemplate&) = delete;

  // The converted .xltx, named as the binary template with the new extension.
  const QString& File() const { return FFile; }

private:
  TTerminationDeferral FDeferral;  // first made, last gone: the folder is removed before a signal acts
  QTemporaryDir FFolder;
  QString FFile;
};
