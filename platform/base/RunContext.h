#pragma once
// One report run's context: what it connects to, where its workbook goes, and the services it works
// through. The caller that starts a run makes one (main for the window, RunScripted for a scripted run,
// each test for itself, each fuzz input) and installs it for its scope with TRunScope; the previous
// context comes back when the scope ends, on every path, exceptions included.
//
//   TRunContext run;
//   run.Connection = DemoConnectionSettings();
//   run.OutputFile = u"/tmp/2027.xlsx"_s;
//   const TRunScope scope(run);
//   frMain.btn1Click();                  // deep below, ExcelCore and the hand-over read run
//   run.Outcome == TRunOutcome::NoData;  // the request's result, no message text compared
//
// Why a scope and not a parameter everywhere: the automation layer's procedures (OpenExcel(name),
// ShowWorkbook()), the layout (ExcelDraw(sp1, meYear)) and the form's handlers (btn1Click()) keep
// their described signatures, and the engine calls the file operations from deep inside a save. The
// context still has one owner (its caller) and one lifetime (the scope); nothing here outlives it.
// Outside every scope the parts see an empty context: messages to stderr, the system's file
// operations, the engine itself, the window's hand-over.
//
// The context lies at the bottom layer so that every layer reads the same one; it names the upper
// layers' types only as forward declarations and includes none of their headers.
//
// The automation layer's own process-wide variables (ExcelApp, ExcelBook, CurRow, ...) are its
// described contract and stay in report/ExcelCore.h.
#include <QString>

#include <functional>
#include <memory>

class TMessageService;
class TFileOperations;
class TSheetApplication;
class TWorkbook;

// The five values the host passes on the command line (PluginCore.h reads them); ExtraData is kept
// and read by nothing.
struct TConnectionSettings {
  QString SqlServer;  // "/RepSqlServer"
  QString DBSource;   // "/RepDBSource"
  QString UserLogin;  // "/RepUserLogin"
  QString UserPass;   // "/RepUserPass"
  QString ExtraData;  // "/RepExtraData"
};

// Starts the workbook engine for OpenExcel (tests hand in engines that fail or keep what they make).
using TSheetApplicationFactory = std::function<std::shared_ptr<TSheetApplication>()>;

// What the last report request came to, apart from its messages.
enum class TRunOutcome {
  None,    // no request yet, or one stopped before the layout (a missing selection, a failure)
  NoData,  // the report's result was empty: "no data" was shown and no workbook started
  Shown,   // the workbook was handed over (saved at the output file, or opened in the window)
};

struct TRunContext {
  // The report database.
  TConnectionSettings Connection;

  // Where the workbook goes and how it is handed over. OutputFile empty: the window's hand-over (a
  // new private folder, opened by PPR_OPEN_COMMAND); else the batch run's file, made by OutputWriter
  // when one is set (the PDF print), or saved as .xlsx.
  QString OutputFile;
  std::function<void(TWorkbook& Book, const QString& Path)> OutputWriter;
  // --template: the form to fill in place of the one looked up (TemplateLookup.h); empty for none.
  QString TemplateOption;

  // The services. nullptr / empty: the default (stderr messages, the system's file operations, the
  // workbook engine itself). A sheet factory that throws makes OpenExcel fail with its message.
  TMessageService* Messages = nullptr;
  TFileOperations* Files = nullptr;
  TSheetApplicationFactory SheetFactory;

  // Where a platform's own seams go when it needs them (the command line, the program's own path,
  // termination, the opener, the converter lookup, the ODBC driver): members here, each with the
  // current behaviour as its default, read where the code now asks the system.

  // What the run reports back.
  QString LastSavedPath;  // the file the last hand-over saved; empty before the first
  TRunOutcome Outcome = TRunOutcome::None;
};

// The context of the run in progress: the innermost TRunScope's, or an empty one outside every scope.
TRunContext& RunContext();

// Installs Run as the current context for the scope's lifetime; the previous one comes back on
// destruction. Scopes nest (a test's scope inside another's) and end in reverse order.
class TRunScope {
public:
  explicit TRunScope(TRunContext& Run);
  ~TRunScope();
  TRunScope(const TRunScope&) = delete;
  TRunScope& operator=(const TRunScope&) = delete;

private:
  TRunContext* FPrevious;
};
