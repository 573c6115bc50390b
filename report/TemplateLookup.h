#pragma once
// Which form a schedule is made from. A plant keeps its own form where upgrades do not replace it; the
// first of these that applies is used:
//   1. the file named by --template (scripted runs; the run context's TemplateOption),
//   2. the file named by the environment variable PPR_TEMPLATE,
//   3. the site file: SiteFolder() + "/" + the name (/etc/ppr-schedule/PPR.xltx on Linux), when it exists,
//   4. the name beside the running executable (the shipped form).
// A file named by 1 or 2 is taken as named, so that a wrong name gives a message naming it instead of
// a schedule on another form. For 3 and 4 the name "X.xlt" counts as present when X.xltx or X.xlt is
// there (ExcelCore then prefers the .xltx).
//
//   FindTemplate(u"PPR.xlt"_s, {{}, {}, u"/etc/ppr-schedule"_s, u"/usr/lib/ppr-schedule"_s})
//     == u"/etc/ppr-schedule/PPR.xlt" when /etc/ppr-schedule/PPR.xltx exists, else u"/usr/lib/ppr-schedule/PPR.xlt"
#include <QString>

struct TTemplateSources {
  QString Option;            // --template, empty when not given
  QString Environment;       // PPR_TEMPLATE, empty when unset
  QString SiteFolder;        // the plant's folder
  QString ExecutableFolder;  // the running executable's folder
};

// The template's path by the order above; relative names given in 1 and 2 are made absolute against
// the working folder.
QString FindTemplate(const QString& TemplateName, const TTemplateSources& Sources);

// The sources of this run: the current run's TemplateOption, PPR_TEMPLATE, SiteFolder(), the
// executable's folder.
TTemplateSources ProcessTemplateSources();
