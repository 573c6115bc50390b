/*
 * Picks the path of a named template. A --template option or the PPR_TEMPLATE value wins exactly
 * as given, made absolute. Otherwise the site folder's copy is used when it or its .xltx twin
 * exists. Otherwise the path is the one beside the executable, returned without checking that it
 * exists. ProcessTemplateSources fills the four sources from the current run.
 */
#include "report/TemplateLookup.h"

#include "platform/base/Process.h"
#include "platform/base/RunContext.h"
#include "platform/base/SiteFolder.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// "X.xlt" is asked for and "X.xltx" taken in its place; either makes a folder's form present.
bool TemplateIn(const QString& Path) {
  if (QFileInfo::exists(Path)) return true;
  // The .xlt test ignores case, so "PPR.XLT" also accepts "PPR.XLTx"; any other extension gets no
  // second try.
  return Path.endsWith(QStringLiteral(".xlt"), Qt::CaseInsensitive) && QFileInfo::exists(Path + QStringLiteral("x"));
}

}  // namespace

QString FindTemplate(const QString& TemplateName, const TTemplateSources& Sources) {
  if (!Sources.Option.isEmpty()) return QFileInfo(Sources.Option).absoluteFilePath();
  if (!Sources.Environment.isEmpty()) return QFileInfo(Sources.Environment).absoluteFilePath();
  if (!Sources.SiteFolder.isEmpty()) {
    const QString site = Sources.SiteFolder + QStringLiteral("/") + TemplateName;
    if (TemplateIn(site)) return site;
  }
  return Sources.ExecutableFolder + QStringLiteral("/") + TemplateName;
}

TTemplateSources ProcessTemplateSources() {
  return {RunContext().TemplateOption, qEnvironmentVariable("PPR_TEMPLATE"), SiteFolder(), ExecutableFolder()};
}
