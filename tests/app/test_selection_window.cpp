// The selection window's behaviour and the report request, headless, over a real SQLite report
// database: creation, the check handlers, select-all, the page change, and what the request sends.
#include "app/frMain.h"
#include "platform/base/MessageService.h"
#include "platform/base/RunContext.h"
#include "tests/app/ReportDbFixture.h"
#include "tests/support/FakeApplication.h"
#include "tests/support/MessageRecorder.h"
#include "tree/LxNodeItem.h"

#include "tree/DBTreeViewCore.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each node's data slot holds a TLxNodeItem pointer; the key comes from that item, or is empty
// when the slot holds null.
QString KeyOf(TVirtualStringTree& Tree, PVirtualNode Node) {
  auto* item = *static_cast<TLxNodeItem**>(Tree.GetNodeData(Node));
  return item ? item->Key() : QString();
}

// Linear walk over every node, collapsed branches included, giving the first node with that key,
// or nullptr when none has it.
PVirtualNode NodeByKey(TVirtualStringTree& Tree, const QString& Key) {
  for (PVirtualNode n = Tree.GetFirstNoInit(); n; n = Tree.GetNextNoInit(n))
    if (KeyOf(Tree, n) == Key) return n;
  return nullptr;
}

// Only nodes in exactly the csCheckedNormal state count, listed in walk order, which the expected
// lists below rely on.
QStringList CheckedKeys(TVirtualStringTree& Tree) {
  QStringList keys;
  for (PVirtualNode n = Tree.GetFirstNoInit(); n; n = Tree.GetNextNoInit(n))
    if (n->CheckState == csCheckedNormal) keys << KeyOf(Tree, n);
  return keys;
}

class SelectionWindow : public ::testing::Test {
protected:
  // The body runs after every member exists, so Run is installed and the recorder is listening.
  // The year source is fixed to 2026 before FormCreate, and the first test reads 2026 back from
  // the year field.
  explicit SelectionWindow(const QString& ReportBody = {}) : Db(StandardLookups(), ReportBody) {
    Run.Connection = {u"sqlite"_s, Db.Path(), u"demo"_s, u""_s, u""_s};
    Window = std::make_unique<TfrMain>(App, Run);
    Window->GetCurrentYear = [] { return 2026; };
    Window->FormCreate();
  }
  // Goes through the user toggle so the window's own check handling runs, passing marks on
  // included; keys are decimal text.
  void Click(TLxADOTree& Tree, int Key) { Tree.ToggleCheckByUser(NodeByKey(Tree, QString::number(Key))); }

  // Declared first, so it is built before Run names its file and destroyed after the window that
  // reads it.
  TReportDb Db;
  // The test's own run, installed before the recorder so that the recorder becomes its service.
  TRunContext Run;
  TRunScope Scope{Run};
  TFakeApplication App;
  TMessageRecorder Boxes;
  // Made in the constructor body once the connection is set; as the last member it is destroyed
  // first.
  std::unique_ptr<TfrMain> Window;
};

TEST_F(SelectionWindow, OpensWithEveryNodeLoadedUncheckedCollapsedOnPageZero) {
  TfrMain& w = *Window;
  EXPECT_TRUE(static_cast<bool>(App.Handler)) << "AppException installed";
  EXPECT_EQ(w.LxADOTree1.TotalCount(), 6u);
  EXPECT_EQ(w.LxADOTree2.TotalCount(), 4u);
  EXPECT_EQ(w.LxADOTree3.TotalCount(), 3u) << "the orphan row is never shown";
  // Each node starts unchecked, collapsed, with a checkbox and already initialised, even though
  // the walk uses the NoInit calls.
  for (TLxADOTree* tree : {&w.LxADOTree1, &w.LxADOTree2, &w.LxADOTree3}) {
    EXPECT_TRUE(CheckedKeys(*tree).isEmpty());
    for (PVirtualNode n = tree->GetFirstNoInit(); n; n = tree->GetNextNoInit(n)) {
      EXPECT_FALSE(tree->Expanded(n));
      EXPECT_EQ(n->CheckType, ctCheckBox);
      EXPECT_TRUE(n->States & vsInitialized);
    }
  }
  EXPECT_EQ(w.pgc1.ActivePageIndex, 0);
  EXPECT_TRUE(w.child.Visible);
  EXPECT_TRUE(w.child.Checked);
  EXPECT_EQ(w.meYear.Text(), u"2026"_s);
  EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(SelectionWindow, DescendantsFollowAClickOnlyWithTheOptionAndNotInTheStatesTree) {
  TfrMain& w = *Window;
  // Checking type 2 passes the mark to 3 and 4 (collapsed), not to its sibling 5 or parent 1.
  Click(w.LxADOTree1, 2);
  EXPECT_EQ(CheckedKeys(w.LxADOTree1), (QStringList{u"2"_s, u"3"_s, u"4"_s}));
  // Unchecking 3 unchecks 3 and 4 only.
  Click(w.LxADOTree1, 3);
  EXPECT_EQ(CheckedKeys(w.LxADOTree1), (QStringList{u"2"_s}));
  // Without the option, a click changes that node alone; what was passed on before stays.
  w.child.Checked = false;
  Click(w.LxADOTree1, 1);
  EXPECT_EQ(CheckedKeys(w.LxADOTree1), (QStringList{u"1"_s, u"2"_s}));
  // The states tree never passes a mark on, whatever the option says.
  w.child.Checked = true;
  Click(w.LxADOTree2, 10);
  EXPECT_EQ(CheckedKeys(w.LxADOTree2), (QStringList{u"10"_s}));
  // Subdivisions do.
  Click(w.LxADOTree3, 258);
  // Subdivision 5 sits under 258, so the option marks it too.
  EXPECT_EQ(CheckedKeys(w.LxADOTree3), (QStringList{u"258"_s, u"5"_s}));
}

TEST_F(SelectionWindow, SelectAllActsOnTheActivePageTreeOnly) {
  TfrMain& w = *Window;
  // The page handler is called after the index is set; page 2 holds the subdivisions tree, whose
  // three nodes all get marked.
  w.pgc1.ActivePageIndex = 2;
  w.pgc1Change();
  w.btnChAll1Click();
  EXPECT_EQ(CheckedKeys(w.LxADOTree3), (QStringList{u"258"_s, u"5"_s, u"300"_s}));
  EXPECT_TRUE(CheckedKeys(w.LxADOTree1).isEmpty());
  EXPECT_TRUE(CheckedKeys(w.LxADOTree2).isEmpty());
  w.btnUnChAll1Click();
  EXPECT_TRUE(CheckedKeys(w.LxADOTree3).isEmpty());
}

TEST_F(SelectionWindow, StatesPageHidesTheOptionAndKeepsItsValue) {
  TfrMain& w = *Window;
  w.child.Checked = false;
  // Page 1 holds the states tree, where marks are never passed on; the unchecked value survives
  // the return to page 2.
  w.pgc1.ActivePageIndex = 1;
  w.pgc1Change();
  EXPECT_FALSE(w.child.Visible);
  w.pgc1.ActivePageIndex = 2;
  w.pgc1Change();
  EXPECT_TRUE(w.child.Visible);
  EXPECT_FALSE(w.child.Checked);
}

TEST_F(SelectionWindow, CloseAsksTheApplicationToTerminate) {
  Window->btnCloseClick();
  EXPECT_EQ(App.Terminations, 1);
  EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(SelectionWindow, RequestNamesTheFirstTreeWithoutMarksAndSendsNothing) {
  TfrMain& w = *Window;
  struct Row {
    const char* Name;
    std::vector<std::pair<TLxADOTree*, int>> Checks;
    QString Expected;
  } rows[] = {
      {"nothing checked", {}, u"Выберите тип СИ"_s},
      {"states and subdivisions only", {{&w.LxADOTree2, 13}, {&w.LxADOTree3, 300}}, u"Выберите тип СИ"_s},
      {"types only", {{&w.LxADOTree1, 6}}, u"Выберите состояние СИ"_s},
      {"types and states", {{&w.LxADOTree1, 6}, {&w.LxADOTree2, 13}}, u"Выберите подразделение"_s},
  };
  // With the option off, each click marks its node alone, so a row's checks are exactly what the
  // request sees.
  w.child.Checked = false;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // The rows share one window, so all trees are cleared and the box log emptied; each request is
    // then judged by its single box.
    for (TLxADOTree* tree : {&w.LxADOTree1, &w.LxADOTree2, &w.LxADOTree3}) SetAllCheckState(*tree, csUncheckedNormal);
    for (const auto& [tree, key] : row.Checks) Click(*tree, key);
    Boxes.Shown.clear();
    w.btn1Click();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    // The messages show the trees are tested in order: types, then states, then subdivisions.
    EXPECT_EQ(Boxes.Shown[0].Text, row.Expected);
    EXPECT_EQ(Boxes.Shown[0].Buttons, TMessageButtons::Ok);
    EXPECT_FALSE(w.sp1.Active()) << "the procedure is not run";
  }
}

TEST_F(SelectionWindow, RequestSendsPreOrderArraysAndTheYearText) {
  TfrMain& w = *Window;
  w.child.Checked = false;
  // A checked node in a collapsed branch counts; a checked parent brings no children, and checked
  // children bring no parent.
  Click(w.LxADOTree1, 4);
  Click(w.LxADOTree1, 1);
  Click(w.LxADOTree2, 11);
  Click(w.LxADOTree3, 5);
  Click(w.LxADOTree3, 258);
  w.meYear.SetText(u"2013"_s);
  w.btn1Click();
  ASSERT_TRUE(w.sp1.Active());
  // Each checked id goes out as eight hex digits in tree pre-order, not click order: 1 comes
  // before 4 though 4 was clicked first, and 258 (hex 102) comes before its child 5.
  EXPECT_EQ(w.sp1.FieldByName(u"types"_s).AsString(), u"0000000100000004"_s);
  EXPECT_EQ(w.sp1.FieldByName(u"states"_s).AsString(), u"0000000B"_s);
  EXPECT_EQ(w.sp1.FieldByName(u"subdivs"_s).AsString(), u"0000010200000005"_s);
  EXPECT_EQ(w.sp1.FieldByName(u"year"_s).AsString(), u"2013"_s);
  // The year goes out as the field's text, not as a number.
  EXPECT_EQ(w.sp1.FieldByName(u"yeartype"_s).AsString(), u"text"_s);
  // The echo lacks the schedule's columns: the layout's error is shown and the program goes on.
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_TRUE(Boxes.Shown[0].Text.contains(u"not found"_s)) << Boxes.Shown[0].Text.toStdString();
  EXPECT_EQ(App.Terminations, 0);

  // A second request closes the first result before it runs again.
  Click(w.LxADOTree2, 13);
  w.btn1Click();
  ASSERT_TRUE(w.sp1.Active());
  EXPECT_EQ(w.sp1.FieldByName(u"states"_s).AsString(), u"0000000B0000000D"_s);
}

TEST_F(SelectionWindow, YearThatIsNoIntegerIsShownAndTheProcedureNotRun) {
  TfrMain& w = *Window;
  // Every node is checked so that only the year can stop the request.
  for (TLxADOTree* tree : {&w.LxADOTree1, &w.LxADOTree2, &w.LxADOTree3}) SetAllCheckState(*tree, csCheckedNormal);
  w.meYear.SetText(u"20-1"_s);
  w.btn1Click();
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  // The typed text is quoted in doubled single quotes, under the application's title.
  EXPECT_EQ(Boxes.Shown[0].Text, u"''20-1'' is not a valid integer value"_s);
  EXPECT_EQ(Boxes.Shown[0].Caption, ApplicationTitle());
  EXPECT_FALSE(w.sp1.Active());
  EXPECT_EQ(App.Terminations, 0);
}

// Built by hand in the fixture's order, context before recorder, over a database path in an empty
// folder that names no file.
TEST(SelectionWindowStart, ConnectionFailureReachesAppExceptionAndEndsTheProgram) {
  QTemporaryDir dir;
  TRunContext run;
  run.Connection = {u"sqlite"_s, dir.filePath(u"missing.db"_s), u"demo"_s, u""_s, u""_s};
  const TRunScope scope(run);
  TFakeApplication app;
  TMessageRecorder boxes;
  TfrMain w(app, run);
  try {
    // FormCreate must throw; the exception is passed to the handler on the fake application, which
    // gives the warning and the termination checked below.
    w.FormCreate();
    FAIL() << "a missing database must fail the creation";
  } catch (const std::exception& e) {
    ASSERT_TRUE(static_cast<bool>(app.Handler));
    app.Handler(e);
  }
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_TRUE(boxes.Shown[0].Text.startsWith(u"Ошибка выполнения отчета: "_s)) << boxes.Shown[0].Text.toStdString();
  EXPECT_TRUE(boxes.Shown[0].Text.contains(u"missing.db"_s)) << boxes.Shown[0].Text.toStdString();
  EXPECT_EQ(boxes.Shown[0].Caption, u"Приложение будет закрыто"_s);
  EXPECT_EQ(boxes.Shown[0].Icon, TMessageIcon::Warning);
  EXPECT_EQ(app.Terminations, 1);
  EXPECT_TRUE(QDir(dir.path()).isEmpty()) << "no database file is made";
}

TEST(YearField, StepsClampsAndTyping) {
  struct Row {
    const char* Name;
    QString Text;
    QString AfterFocusLost;
    QString AfterStepUp;
  } rows[] = {
      {"below the range", u"1800"_s, u"1900"_s, u"1900"_s},
      {"above the range", u"2500"_s, u"2200"_s, u"2200"_s},
      {"inside", u"2013"_s, u"2013"_s, u"2014"_s},
      {"no whole number stays as typed", u"20-1"_s, u"20-1"_s, u"1901"_s},
      {"empty", u""_s, u""_s, u"1901"_s},
      {"upper bound", u"2200"_s, u"2200"_s, u"2200"_s},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // Separate models per row, so focus loss and stepping are each tried on the same text; the
    // range is 1900 to 2200, with at most 4 characters.
    TSpinEditModel focus(1900, 2200, 4, 1900);
    focus.SetText(row.Text);
    // Focus loss clamps numbers into range, e.g. 1800 to 1900 and 2500 to 2200, and leaves
    // non-numbers and empty text as typed.
    focus.FocusLost();
    EXPECT_EQ(focus.Text(), row.AfterFocusLost);
    TSpinEditModel step(1900, 2200, 4, 1900);
    step.SetText(row.Text);
    // Stepping up from a non-number or from empty text gives 1901; from 2200 it stays at the
    // bound.
    step.Step(+1);
    EXPECT_EQ(step.Text(), row.AfterStepUp);
  }
  TSpinEditModel year(1900, 2200, 4, 1900);
  // Stepping down at the lower bound stays at 1900.
  year.Step(-1);
  EXPECT_EQ(year.Text(), u"1900"_s);
  year.SetText(u"201345"_s);
  EXPECT_EQ(year.Text(), u"2013"_s) << "at most 4 characters";
  // With ',' as the second argument, digits, signs, that comma and backspace are accepted;
  // letters, the full stop, a space and carriage return are not.
  for (QChar c : u"0123456789+-,\b"_s) EXPECT_TRUE(year.AcceptsKey(c, u',')) << int{c.unicode()};
  for (QChar c : u"a.Я \r"_s) EXPECT_FALSE(year.AcceptsKey(c, u',')) << int{c.unicode()};
}

}  // namespace
