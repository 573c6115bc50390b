#include "platform/desktop/LegacyTemplate.h"

#include "platform/base/Exception.h"
#include "platform/sheet/Relationships.h"
#include "platform/sheet/XmlDocument.h"
#include "platform/sheet/ZipPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// The template is small; LibreOffice needs a few seconds for it, more on its first start.
constexpr int kTimeoutSeconds = 180;

// LibreOffice's xlsx export writes a sheet's print area as the ordinary name "_xlnm_Print_Area" (and the
// print titles as "_xlnm.Print_Titles" plus such a copy), so a reader would print the whole used range.
// Each "_xlnm_X" becomes the built-in "_xlnm.X" of its sheet, or goes when that sheet has "_xlnm.X"
// already. Returns whether the workbook part changed.
bool RestoreBuiltInNames(pugi::xml_document& Workbook) {
  pugi::xml_node names = Workbook.document_element().child("definedNames");
  std::map<std::pair<std::string, std::string>, bool> builtIn;  // (sheet, name) of every "_xlnm." name
  for (pugi::xml_node name : names.children("definedName")) {
    const std::string text = name.attribute("name").value();
    if (text.rfind("_xlnm.", 0) == 0) builtIn[{name.attribute("localSheetId").value(), text.substr(6)}] = true;
  }
  bool changed = false;
  std::vector<pugi::xml_node> copies;
  for (pugi::xml_node name : names.children("definedName")) {
    const std::string text = name.attribute("name").value();
    if (text != "_xlnm_Print_Area" && text != "_xlnm_Print_Titles") continue;
    if (!name.attribute("localSheetId")) continue;  // a built-in name belongs to a sheet
    const std::pair<std::string, std::string> key{name.attribute("localSheetId").value(), text.substr(6)};
    if (builtIn[key]) {
      copies.push_back(name);
    } else {
      name.attribute("name").set_value(("_xlnm." + key.second).c_str());
      builtIn[key] = true;
    }
    changed = true;
  }
  for (pugi::xml_node copy : copies) names.remove_child(copy);
  return changed;
}

QString ConversionFailure(const QString& Path, const QString& Cause) {
  return Format(QStringLiteral("Не удалось преобразовать шаблон «%s» в формат .xltx: %s."), {Path, Cause});
}

}  // namespace

TConvertedTemplate::TConvertedTemplate(const QString& Path)
    : FFolder(QDir::tempPath() + QStringLiteral("/ppr-template-XXXXXX")) {
  if (LibreOfficeProgram().isEmpty())
    throw Exception(Format(QStringLiteral("Шаблон «%s» — книга Excel 97-2003 в двоичном формате. Положите рядом "
                                          "с программой шаблон «%s» (Office Open XML) или установите LibreOffice, "
                                          "чтобы преобразовать шаблон."),
                           {Path, QFileInfo(Path).completeBaseName() + QStringLiteral(".xltx")}));
  if (!FFolder.isValid())
    throw Exception(
        ConversionFailure(Path, QStringLiteral("не удалось создать временную папку: ") + FFolder.errorString()));
  // LibreOffice writes into a folder of its own; the file with the print set-up restored takes the
  // template's name in ours.
  const QString converter = FFolder.filePath(QStringLiteral("converted"));
  QDir().mkdir(converter);
  const TConversion conversion =
      ConvertWithLibreOffice(Path, QStringLiteral("xltx:Calc MS Excel 2007 XML Template"), converter, kTimeoutSeconds);
  if (conversion.File.isEmpty()) throw Exception(ConversionFailure(Path, conversion.Failure));

  TZipPackage package = TZipPackage::Read(conversion.File);
  TRelationships packageRels;
  packageRels.Load(package.Part("_rels/.rels"), "");
  const std::string workbookPath = packageRels.TargetByType("officeDocument");
  const std::string* workbookXml = workbookPath.empty() ? nullptr : package.Part(workbookPath);
  FFile = FFolder.filePath(QFileInfo(Path).completeBaseName() + QStringLiteral(".xltx"));
  if (workbookXml) {
    pugi::xml_document workbook;
    ParseXml(workbook, *workbookXml, workbookPath.c_str());
    if (RestoreBuiltInNames(workbook)) {
      package.SetPart(workbookPath, DocumentXml(workbook));
      package.WriteNew(FFile);
      return;
    }
  }
  if (!QFile::rename(conversion.File, FFile))
    throw Exception(ConversionFailure(Path, QStringLiteral("не удалось переименовать «%1»").arg(conversion.File)));
}
