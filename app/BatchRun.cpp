#include "app/BatchRun.h"

#include "Version.h"
#include "app/FatalError.h"
#include "app/PdfPrint.h"
#include "app/PluginCore.h"
#include "app/frMain.h"
#include "platform/base/Console.h"
#include "platform/base/MessageService.h"
#include "platform/base/Process.h"
#include "platform/desktop/LegacyTemplate.h"
#include "report/ExcelCore.h"
#include "report/TemplateLookup.h"
#include "tree/DBTreeViewCore.h"
#include "tree/LxNodeItem.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const char* const kTreeOptions[] = {"--types", "--states", "--subdivs"};

void Print(std::FILE* Stream, const QString& Text) { WriteText(Stream, Text); }

// The window's boxes as plain lines: the text only, line breaks made blanks.
class TScriptMessages : public TMessageService {
public:
  TMessageAnswer Show(const TMessageBox& Box) override {
    QString line = Box.Text;
    line.replace(u"\r\n"_s, u" "_s).replace(u'\n', u' ').replace(u'\r', u' ');
    Print(stderr, line + u'\n');
    ++Count;
    return Box.Buttons == TMessageButtons::YesNo ? TMessageAnswer::No : TMessageAnswer::Ok;
  }

  int Count = 0;
};

class TScriptApp : public TApplicationHooks {
public:
  void SetExceptionHandler(std::function<void(const std::exception&)> Handler) override {
    FHandler = std::move(Handler);
  }
  void Terminate() override { Terminated = true; }
  void Handle(const std::exception& E) {
    if (FHandler)
      FHandler(E);
    else
      ReportFatalError(ExceptionMessage(E), [this] { Terminate(); });
  }
  bool Terminated = false;

private:
  std::function<void(const std::exception&)> FHandler;
};

int UsageError(const QString& Error) {
  Print(stderr, u"ppr-schedule: "_s + Error + u"\n\n"_s + UsageText());
  return ecUsage;
}

QString NodeKey(TLxADOTree& Tree, PVirtualNode Node) {
  auto* data = static_cast<TLxNodeItem**>(Tree.GetNodeData(Node));
  return data && *data ? (*data)->Key() : QString();
}

// Checks exactly the nodes Selection names in Tree (none when it names none); an empty text, or the
// usage error naming the id that is no node of the tree.
QString ApplySelection(TLxADOTree& Tree, const std::optional<TTreeSelection>& Selection, const char* Option) {
  SetAllCheckState(Tree, csUncheckedNormal);
  if (!Selection) return {};
  if (Selection->All) {
    SetAllCheckState(Tree, csCheckedNormal);
    return {};
  }
  for (const QString& id : Selection->Ids) {
    bool found = false;
    const qlonglong wanted = id.toLongLong();
    for (PVirtualNode node = Tree.GetFirst(); node; node = Tree.GetNext(node)) {
      bool number = false;
      const qlonglong key = NodeKey(Tree, node).toLongLong(&number);
      if (number && key == wanted) {
        node->CheckState = csCheckedNormal;
        found = true;
      }
    }
    if (!found) return u"%1: записи %2 в дереве нет (см. --list)"_s.arg(QString::fromLatin1(Option), id);
  }
  Tree.Refresh();
  return {};
}

int ListTree(TfrMain& Form, int Index) {
  TLxADOTree& tree = Form.PageTree(Index);
  QString text;
  for (PVirtualNode node = tree.GetFirst(); node; node = tree.GetNext(node))
    text += QString(tree.GetNodeLevel(node), u'\t') + NodeKey(tree, node) + u'\t' + tree.GetText(node) + u'\n';
  Print(stdout, text);
  return ecWritten;
}

// Run holds the connection and the messages; the batch run's output goes into it just before the request.
int RunForm(const TRunOptions& Options, TRunContext& Run, const TScriptMessages& Messages) {
  TScriptApp app;
  TfrMain frMain(app, Run);
  // The batch run's file: the --output name itself, or the workbook printed to PDF from a private folder.
  const QString output = Options.Output.isEmpty() ? QString() : QFileInfo(Options.Output).absoluteFilePath();
  const bool pdf = IsPdfName(output);
  if (Options.Mode == TRunMode::Batch) {
    if (QFileInfo::exists(output) || QFileInfo(output).isSymLink()) {
      ShowMessage(u"Файл «%1» уже существует; он не будет перезаписан."_s.arg(output));
      return ecMessage;
    }
    if (pdf && LibreOfficeProgram().isEmpty()) {
      ShowMessage(NoLibreOfficeText());
      return ecMessage;
    }
  }
  try {
    frMain.FormCreate();
    if (app.Terminated) return ecMessage;
    if (Options.Mode == TRunMode::List) return ListTree(frMain, Options.ListTree);
    for (int t = 0; t < 3; ++t) {
      const QString error =
          ApplySelection(frMain.PageTree(t), Options.Selections[static_cast<size_t>(t)], kTreeOptions[t]);
      if (!error.isEmpty()) return UsageError(error);
    }
    if (Options.Year) frMain.meYear.SetText(*Options.Year);
  } catch (const std::exception& e) {
    app.Handle(e);
    return ecMessage;
  }

  // For PDF the hand-over prints the workbook (PdfPrint.h) in place of saving it at --output.
  Run.OutputFile = output;
  if (pdf) Run.OutputWriter = &PrintToPdf;
  Run.TemplateOption = Options.Template;
  try {
    frMain.btn1Click();
  } catch (const std::exception& e) {
    app.Handle(e);
  }
  // "No data" is what the request found, whatever its message says.
  if (Run.Outcome == TRunOutcome::NoData) return ecNoData;
  if (Messages.Count > 0) return ecMessage;
  if (!QFileInfo::exists(output)) {
    ShowMessage(u"График не сформирован."_s);
    return ecMessage;
  }
  // In the platform's own form: a Windows script gets back C:\...\x.xlsx, not C:/.../x.xlsx.
  Print(stdout, QDir::toNativeSeparators(output) + u'\n');
  return ecWritten;
}

}  // namespace

int RunScripted(const TRunOptions& Options) {
  if (!Options.UsageError.isEmpty()) return UsageError(Options.UsageError);
  if (Options.Mode == TRunMode::Help) {
    Print(stdout, UsageText());
    return ecWritten;
  }
  if (Options.Mode == TRunMode::Version) {
    Print(stdout, u"ppr-schedule " PPR_VERSION "\n"_s);
    return ecWritten;
  }
  TScriptMessages messages;
  TRunContext run;
  run.Messages = &messages;
  const TRunScope scope(run);
  run.Connection =
      Options.Demo ? DemoConnectionSettings() : ReadCommandLine(HostCommandText(Options, NativeCommandLine()));
  if (!IsParameterListComplete(run.Connection)) {
    ShowMessage(IncompleteParametersText());
    return ecMessage;
  }
  return RunForm(Options, run, messages);
}
