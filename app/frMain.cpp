/*
 * Holds the headless behaviour of the selection window. The constructor puts the three lookup
 * queries and the report procedure on one connection, and binds each tree to its data source with
 * the same node-init handler. Only the types and subdivisions trees get the check handler.
 * FormCreate installs the application's exception handler, then loads the lookups under the run
 * context, and the destructor undoes both. The descendants option (child) and the active page
 * (pgc1) are state shared between the check handler, the page handlers and the window that mirrors
 * them.
 */
#include "app/frMain.h"

#include "app/ConnectionString.h"
#include "app/FatalError.h"
#include "platform/base/Exception.h"
#include "platform/base/Screen.h"
#include "report/DatabaseContract.h"
#include "tree/DBTreeViewCore.h"

#include <QDate>

#include <new>

using namespace Qt::StringLiterals;

namespace {

// Every tree takes its key, caption and root-parent value from the database contract; only the
// parent field differs, and the types tree has its own.
void SetUpTree(TLxADOTree& Tree, TDataSource& Source, QStringView ParentFieldName) {
  Tree.DBTreeFields().SetKeyFieldName(DatabaseContract::LookupKeyField.toString());
  Tree.DBTreeFields().SetListFieldName(DatabaseContract::LookupCaptionField.toString());
  Tree.DBTreeFields().SetParentOfRootValue(DatabaseContract::LookupRootParent.toString());
  Tree.DBTreeFields().SetParentFieldName(ParentFieldName.toString());
  Tree.DBTreeImages().SetHasChildrenImageIndex(-1);
  Tree.DBTreeImages().SetHasChildrenSelectedIndex(-1);
  Tree.DBTreeImages().SetNoChildrenImageIndex(-1);
  Tree.DBTreeImages().SetNoChildrenSelectedIndex(-1);
  Tree.TreeOptions.MiscOptions = toCheckSupport | toAcceptOLEDrop | toToggleOnDblClick;
  Tree.TreeOptions.PaintOptions = toShowButtons | toShowRoot | toShowTreeLines | toShowDropmark | toThemeAware;
  Tree.SetDataSource(&Source);
}

}  // namespace

TfrMain::TfrMain(TApplicationHooks& App, TRunContext& Run)
    : GetCurrentYear([] { return static_cast<std::int32_t>(QDate::currentDate().year()); }),
      ds1(&aq1),
      ds2(&aq2),
      ds3(&aq3),
      meYear(1900, 2200, 4, 1900),
      FApp(App),
      FRun(Run) {
  // Marks cascade to descendants by default.
  child.Checked = true;
  // All three lookups share conn, so a single open in LoadLookups serves them all.
  for (TADOQuery* q : {&aq1, &aq2, &aq3}) q->SetConnection(&conn);
  ds1.SetAutoEdit(false);
  ds2.SetAutoEdit(false);
  ds3.SetAutoEdit(false);
  conn.SetLoginPrompt(false);

  sp1.SetConnection(&conn);
  DatabaseContract::DeclareReportProcedure(sp1);

  SetUpTree(LxADOTree1, ds1, DatabaseContract::LookupTypesParentField);
  SetUpTree(LxADOTree2, ds2, DatabaseContract::LookupParentField);
  SetUpTree(LxADOTree3, ds3, DatabaseContract::LookupParentField);
  // One init handler for every tree: each node gets a check box.
  auto init = [this](TVirtualStringTree* Sender, PVirtualNode ParentNode, PVirtualNode Node,
                     TVirtualNodeInitStates& InitialStates) {
    LxADOTree1InitNode(Sender, ParentNode, Node, InitialStates);
  };
  LxADOTree1.OnInitNode = init;
  LxADOTree2.OnInitNode = init;
  LxADOTree3.OnInitNode = init;
  // The states tree has no check handler: a state's mark never reaches its descendants.
  auto checked = [this](TVirtualStringTree* Sender, PVirtualNode Node) { LxADOTree1Checked(Sender, Node); };
  // Types and subdivisions share the handler, which reads the mark of the Sender it is given.
  LxADOTree1.OnChecked = checked;
  LxADOTree3.OnChecked = checked;
}

TfrMain::~TfrMain() {
  // A handler that outlived the form would call into freed memory (a failed creation is reported
  // after the form is gone); the application's own fatal-error path takes over.
  if (FHandlerInstalled) FApp.SetExceptionHandler(nullptr);
  // The trees let go of their data sources before the queries close.
  LxADOTree1.SetDataSource(nullptr);
  LxADOTree2.SetDataSource(nullptr);
  LxADOTree3.SetDataSource(nullptr);
}

// Any index other than 1 or 2, including -1, yields the types tree.
TLxADOTree& TfrMain::PageTree(int Index) {
  switch (Index) {
  case 1:
    return LxADOTree2;
  case 2:
    return LxADOTree3;
  default:
    return LxADOTree1;
  }
}

void TfrMain::FormCreate() {
  // The run context is installed until FormCreate returns, so lookup loading sees FRun.
  const TRunScope scope(FRun);
  FApp.SetExceptionHandler([this](const std::exception& e) { AppException(e); });
  // Set before loading, so the destructor removes the handler even when loading throws.
  FHandlerInstalled = true;
  try {
    LoadLookups();
  } catch (const std::bad_alloc&) {
    throw Exception(u"Недостаточно памяти, чтобы загрузить справочники: отчет не может быть составлен."_s);
  }
}

void TfrMain::LoadLookups() {
  conn.Close();
  aq1.Close();
  conn.SetConnectionString(BuildConnectionString(FRun.Connection));
  conn.Open();
  aq1.SetSQL(DatabaseContract::LookupTypesSql.toString());
  aq1.Open();
  aq2.SetSQL(DatabaseContract::LookupStatesSql.toString());
  aq2.Open();
  aq3.SetSQL(DatabaseContract::LookupSubdivisionsSql.toString());
  aq3.Open();
  // These act on pgc1's current page, which is only set to 0 further down; the net effect is that
  // every node is cleared.
  btnChAll1Click();
  btnUnChAll1Click();
  for (TLxADOTree* tree : {&LxADOTree1, &LxADOTree2, &LxADOTree3}) {
    tree->FullExpand();
    tree->FullCollapse();
  }
  pgc1.ActivePageIndex = 0;
  // Page 0 leaves the descendants option visible.
  pgc1Change();
  meYear.SetValue(GetCurrentYear());
}

void TfrMain::AppException(const std::exception& E) {
  // Terminate is handed over as the step that follows the fatal report.
  ReportFatalError(ExceptionMessage(E), [this] { FApp.Terminate(); });
}

void TfrMain::LxADOTree1InitNode(TVirtualStringTree*, PVirtualNode, PVirtualNode Node, TVirtualNodeInitStates&) {
  Node->CheckType = ctCheckBox;
}

void TfrMain::LxADOTree1Checked(TVirtualStringTree* Sender, PVirtualNode Node) {
  // Only a full mark or a full clear cascades, and only while the option is on; any other state,
  // such as mixed, is left alone.
  if (Node->CheckState == csCheckedNormal && child.Checked) {
    CheckDescendants(Node, true, *Sender);
    Sender->Refresh();
  } else if (Node->CheckState == csUncheckedNormal && child.Checked) {
    CheckDescendants(Node, false, *Sender);
    Sender->Refresh();
  }
}

void TfrMain::SetActivePageCheckState(TCheckState State) {
  // The hourglass cursor lasts for the whole walk over the tree.
  TBusyCursor busy;
  SetAllCheckState(PageTree(pgc1.ActivePageIndex), State);
}

void TfrMain::btnChAll1Click() { SetActivePageCheckState(csCheckedNormal); }
void TfrMain::btnUnChAll1Click() { SetActivePageCheckState(csUncheckedNormal); }

// The states tree (page 1) has no check handler, so the descendants option is hidden there.
void TfrMain::pgc1Change() { child.Visible = pgc1.ActivePageIndex != 1; }

void TfrMain::btnCloseClick() { FApp.Terminate(); }
