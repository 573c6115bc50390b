// Which form a schedule is made from: --template, PPR_TEMPLATE, the site folder, beside the executable,
// the first that applies, over scratch folders standing in for /etc/ppr-schedule and the program's own.
#include "platform/base/RunContext.h"
#include "platform/base/SiteFolder.h"
#include "report/TemplateLookup.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Touch creates an empty file, or truncates one already there. ASSERT_TRUE in this void helper
// returns only from the helper, so a failed open does not stop the calling test; its later
// expectation fails instead.
void Touch(const QString& Path) {
  QFile f(Path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << Path.toStdString();
}

// The rows expect the name asked for (PPR.xlt) joined to the first folder holding it as either
// PPR.xlt or PPR.xltx. For example, the shipped folder only ever has PPR.xltx, yet the expected
// result is exe + "/PPR.xlt".
TEST(TemplateLookup, FirstThatAppliesInOrder) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString site = root.filePath(u"etc"_s);
  const QString exe = root.filePath(u"lib"_s);
  const QString option = root.filePath(u"option.xltx"_s);
  const QString env = root.filePath(u"env.xltx"_s);
  struct Row {
    const char* Name;
    bool Option;       // --template given
    bool Env;          // PPR_TEMPLATE set
    QString SiteFile;  // created in the site folder, or nothing
    QString Expected;
  } rows[] = {
      {"the option before all", true, true, u"PPR.xltx"_s, option},
      {"the environment before the site file", false, true, u"PPR.xltx"_s, env},
      {"the site form before the shipped one", false, false, u"PPR.xltx"_s, site + u"/PPR.xlt"_s},
      {"a binary site form counts as well", false, false, u"PPR.xlt"_s, site + u"/PPR.xlt"_s},
      {"no site form: the shipped one", false, false, {}, exe + u"/PPR.xlt"_s},
      {"another name in the site folder does not count", false, false, u"Other.xltx"_s, exe + u"/PPR.xlt"_s},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // The site folder is rebuilt for every row, so a site file from one row cannot decide a later
    // one. The executable folder is kept and only touched again.
    QDir(site).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(site) && QDir().mkpath(exe));
    Touch(exe + u"/PPR.xltx"_s);
    if (!row.SiteFile.isEmpty()) Touch(site + u"/"_s + row.SiteFile);
    // The option and environment files are never created, yet the first two rows expect them back,
    // so a named file wins without any existence check.
    const TTemplateSources sources{row.Option ? option : QString(), row.Env ? env : QString(), site, exe};
    EXPECT_EQ(FindTemplate(u"PPR.xlt"_s, sources), row.Expected);
  }
}

TEST(TemplateLookup, NamedFilesAreTakenAsNamedAndMadeAbsolute) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  Touch(root.filePath(u"PPR.xltx"_s));  // a site form is there, yet a named file wins even when absent
  const QString cwd = QDir::currentPath();
  // The relative names below are expected to come back absolute against the current directory, so
  // the test works from the scratch root and restores the old directory at the end.
  ASSERT_TRUE(QDir::setCurrent(root.path()));
  // The executable folder "/nowhere" cannot hold a form. That leaves the named file, or the site
  // PPR.xltx made above, as the only possible answers.
  const TTemplateSources option{u"forms/mine.xltx"_s, {}, root.path(), u"/nowhere"_s};
  const TTemplateSources env{{}, u"absent.xltx"_s, root.path(), u"/nowhere"_s};
  EXPECT_EQ(FindTemplate(u"PPR.xlt"_s, option), root.filePath(u"forms/mine.xltx"_s));
  EXPECT_EQ(FindTemplate(u"PPR.xlt"_s, env), root.filePath(u"absent.xltx"_s));
  QDir::setCurrent(cwd);
}

// The option is read from the current run, which a TRunScope installs. PPR_TEMPLATE is read from
// the environment at the moment of the call.
TEST(TemplateLookup, ProcessSourcesReadTheOptionTheEnvironmentAndTheSiteFolder) {
  qputenv("PPR_TEMPLATE", "/srv/forms/PPR.xltx");
  TRunContext run;
  run.TemplateOption = u"/tmp/scripted.xltx"_s;
  TTemplateSources sources;
  {
    const TRunScope scope(run);
    sources = ProcessTemplateSources();
  }
  // The variable is cleared once the sources are taken, so later tests do not inherit it. The
  // calls after the scope show that the option left with its run.
  qunsetenv("PPR_TEMPLATE");
  EXPECT_EQ(ProcessTemplateSources().Option, QString()) << "the option goes with its run";
  EXPECT_EQ(sources.Option, u"/tmp/scripted.xltx"_s);
  EXPECT_EQ(sources.Environment, u"/srv/forms/PPR.xltx"_s);
  EXPECT_EQ(sources.SiteFolder, SiteFolder());
  EXPECT_EQ(sources.ExecutableFolder, QDir(TestSupport::ProgramDir()).canonicalPath());
  EXPECT_TRUE(ProcessTemplateSources().Option.isEmpty());
#if defined(Q_OS_LINUX) && !defined(PPR_SITE_DIR)
  EXPECT_EQ(SiteFolder(), u"/etc/ppr-schedule"_s);
#endif
}

}  // namespace
