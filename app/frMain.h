#pragma once
// The selection window's behaviour, without its widgets: the connection, the three lookup queries
// and their trees, the report procedure, the year field, the descendants option and the active page,
// with the window's handlers. The Qt window (app/gui/MainWindow) shows these members and forwards its
// controls' events here; a batch run drives the same object without any window.
//
//   TfrMain frMain(hooks, run);   // run: the caller's TRunContext (connection, output, services)
//   frMain.FormCreate();          // connects and fills the trees; errors reach the installed handler
//   frMain.btn1Click();           // the report request; run.Outcome tells what came of it
#include "app/SpinEditModel.h"
#include "platform/base/RunContext.h"
#include "platform/data/ado/ADOConnection.h"
#include "platform/data/ado/ADOQuery.h"
#include "platform/data/ado/ADOStoredProc.h"
#include "platform/data/cursor/DataSource.h"
#include "tree/LxADOTree.h"

#include <array>
#include <exception>
#include <functional>

// What the window needs of the application object.
class TApplicationHooks {
public:
  virtual ~TApplicationHooks() = default;
  // The application's exception event.
  virtual void SetExceptionHandler(std::function<void(const std::exception&)> Handler) = 0;
  // Asks the message loop to end.
  virtual void Terminate() = 0;
};

struct TCheckBoxModel {
  bool Checked = false;
  bool Visible = true;
};

struct TPageControlModel {
  int ActivePageIndex = 0;
};

class TfrMain {
public:
  // Run is the context the form works in: FormCreate connects with its connection settings, and the
  // form's handlers install it for their duration, so that the layout, the engine and the hand-over
  // below them see the same run. It must outlive the form.
  TfrMain(TApplicationHooks& App, TRunContext& Run);
  TfrMain(const TfrMain&) = delete;
  TfrMain& operator=(const TfrMain&) = delete;
  ~TfrMain();

  // The creation handler: installs AppException first, then connects, opens the three lookups
  // (which fills the trees), checks and clears page 0's tree, expands and collapses every tree
  // once, shows page 0 and the current year. Its errors are not caught here; a shortage of memory
  // becomes a sentence saying that the lookups could not be loaded.
  void FormCreate();
  // The calendar year of the local date; replaceable so that tests fix "now".
  std::function<std::int32_t()> GetCurrentYear;

  void AppException(const std::exception& E);
  void LxADOTree1InitNode(TVirtualStringTree* Sender, PVirtualNode ParentNode, PVirtualNode Node,
                          TVirtualNodeInitStates& InitialStates);
  void LxADOTree1Checked(TVirtualStringTree* Sender, PVirtualNode Node);
  void btnChAll1Click();
  void btnUnChAll1Click();
  void pgc1Change();
  void btnCloseClick();
  // The report request ("Сформировать график"). Records what came of it in the run's Outcome: NoData
  // or Shown from the layout, None when it stopped before (a missing selection, a failure).
  void btn1Click();
  // The schedule layout over sp1's open result and the year field.
  TRunOutcome ExcelDraw();

  // The tree of page Index (0 types, 1 states, 2 subdivisions).
  TLxADOTree& PageTree(int Index);

  TADOConnection conn;
  TADOQuery aq1, aq2, aq3;
  TDataSource ds1, ds2, ds3;
  TADOStoredProc sp1;
  TLxADOTree LxADOTree1, LxADOTree2, LxADOTree3;
  TSpinEditModel meYear;
  TCheckBoxModel child;
  TPageControlModel pgc1;

private:
  void SetActivePageCheckState(TCheckState State);
  void LoadLookups();  // FormCreate's work after the handler is installed

  TApplicationHooks& FApp;
  TRunContext& FRun;
  bool FHandlerInstalled = false;
};
