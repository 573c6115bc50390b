// The real window under Qt's offscreen platform, over a real SQLite report database: the controls
// at their places, the trees shown, the page change, the buttons, the anchors, and a failed start.
#include "app/gui/Application.h"
#include "app/gui/MainWindow.h"
#include "app/gui/QtMessageService.h"
#include "app/gui/YearSpinEdit.h"
#include "platform/base/MessageService.h"
#include "platform/base/RunContext.h"
#include "platform/vtree/view/VirtualTreeView.h"
#include "tests/app/ReportDbFixture.h"
#include "tests/app/gui/TestApplication.h"
#include "tests/support/MessageRecorder.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each test gets a fresh SQLite report database built from StandardLookups and a run context whose
// connection names that file; every window below opens it through Run.
class MainWindowTest : public ::testing::Test {
protected:
  MainWindowTest() : Db(StandardLookups()) {
    // App() comes first, so the shared application exists before any widget in the tests.
    App();
    Run.Connection = {u"sqlite"_s, Db.Path(), u"demo"_s, u""_s, u""_s};
  }
  TReportDb Db;
  // The test's own run, installed before the recorder so that the recorder becomes its service.
  TRunContext Run;
  TRunScope Scope{Run};
  TMessageRecorder Boxes;
};

// Visits every node, initialised or not (the NoInit calls), and counts only those fully checked; a
// node in any other check state adds nothing.
int CheckedCount(TVirtualStringTree& Tree) {
  int n = 0;
  for (PVirtualNode node = Tree.GetFirstNoInit(); node; node = Tree.GetNextNoInit(node))
    n += node->CheckState == csCheckedNormal;
  return n;
}

TEST_F(MainWindowTest, ControlsAtTheirPlacesAndTheTreesShown) {
  TMainWindow w(App(), Run);
  w.show();
  EXPECT_EQ(w.windowTitle(), u"График ППР на год"_s);
  // 625 x 410 counts the frame, as the form's constraints do.
  EXPECT_EQ(w.minimumSize() + (w.frameGeometry().size() - w.geometry().size()), QSize(625, 410));
  EXPECT_EQ(w.Run->text(), u"Сформировать график"_s);
  // Fixed pixel rectangles: moving or resizing a control on the form breaks these checks.
  EXPECT_EQ(w.Run->geometry(), QRect(421, 380, 131, 25));
  EXPECT_EQ(w.btnClose->text(), u"Отмена"_s);
  EXPECT_EQ(w.btnUnChAll1->geometry(), QRect(520, 116, 89, 21));
  EXPECT_EQ(w.child->text(), u"Автоматическое выделение потомков"_s);
  EXPECT_TRUE(w.child->isChecked());
  ASSERT_EQ(w.pgc1->count(), 3);
  EXPECT_EQ(w.pgc1->tabText(0), u"Типы СИ"_s);
  EXPECT_EQ(w.pgc1->tabText(1), u"Состояние СИ"_s);
  EXPECT_EQ(w.pgc1->tabText(2), u"Подразделения"_s);
  EXPECT_EQ(w.pgc1->currentIndex(), 0);
  // Top-level rows only show; every node exists and is unchecked.
  EXPECT_EQ(w.TreeViews[0]->model()->rowCount(), 2);
  EXPECT_EQ(w.TreeViews[0]->model()->index(0, 0).data().toString(), u"Средства измерений давления"_s);
  EXPECT_EQ(w.TreeViews[0]->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int{Qt::Unchecked});
  EXPECT_FALSE(w.TreeViews[0]->isExpanded(w.TreeViews[0]->model()->index(0, 0)));
  // Grabbing paints the window on the offscreen platform; a null image would mean nothing could be
  // rendered.
  EXPECT_FALSE(w.grab().toImage().isNull());
  // Building and showing the window raised no message box.
  EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(MainWindowTest, PagesButtonsAndTheRequestThroughTheControls) {
  TMainWindow w(App(), Run);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // The descendants checkbox follows the page: it is visible again once page 2, the subdivisions,
  // is current.
  w.pgc1->setCurrentIndex(1);
  EXPECT_FALSE(w.child->isVisible()) << "hidden on the states page";
  w.pgc1->setCurrentIndex(2);
  EXPECT_TRUE(w.child->isVisible());
  // Check-all acts only on the current page's tree: all 3 nodes of LxADOTree3 become checked, and
  // LxADOTree1 on the types page stays at 0.
  QTest::mouseClick(w.btnChAll1, Qt::LeftButton);
  EXPECT_EQ(CheckedCount(w.Form().LxADOTree3), 3);
  EXPECT_EQ(CheckedCount(w.Form().LxADOTree1), 0);
  // With only subdivisions checked, the request is refused with one box asking for an instrument
  // type.
  QTest::mouseClick(w.Run, Qt::LeftButton);
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].Text, u"Выберите тип СИ"_s);
  QTest::mouseClick(w.btnUnChAll1, Qt::LeftButton);
  EXPECT_EQ(CheckedCount(w.Form().LxADOTree3), 0);
  // The form's own child flag follows the widget, so one click clears both.
  QTest::mouseClick(w.child, Qt::LeftButton);
  EXPECT_FALSE(w.Form().child.Checked);
}

// Growing the window by 100 x 50 moves the Run button by the full amount and stretches the tabs by
// it, while the year field keeps its rectangle.
TEST_F(MainWindowTest, AnchoredControlsFollowAResize) {
  TMainWindow w(App(), Run);
  w.show();
  const QRect run = w.Run->geometry();
  const QRect tabs = w.pgc1->geometry();
  const QRect year = w.meYear->geometry();
  w.resize(w.width() + 100, w.height() + 50);
  EXPECT_EQ(w.Run->geometry(), run.translated(100, 50));
  EXPECT_EQ(w.pgc1->geometry(), QRect(tabs.topLeft(), tabs.size() + QSize(100, 50)));
  EXPECT_EQ(w.meYear->geometry(), year);
}

TEST_F(MainWindowTest, FocusStartsOnTheRequest) {
  TMainWindow w(App(), Run);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // Once the window is exposed, keyboard focus is on the Run button.
  EXPECT_EQ(w.focusWidget(), w.Run);
}

TEST(MessageBox, IsWideEnoughForItsCaption) {
  App();
  const QString caption = u"Приложение будет закрыто"_s;
  const int captionWidth = QFontMetrics(QApplication::font()).horizontalAdvance(caption);
  // The same box twice, once left to Qt and once passed through FitCaption, so the widths can be
  // compared.
  QMessageBox plain(QMessageBox::Warning, caption, u"Ок"_s, QMessageBox::Ok);
  plain.show();
  QMessageBox fitted(QMessageBox::Warning, caption, u"Ок"_s, QMessageBox::Ok);
  FitCaption(fitted);
  fitted.show();
  // The title bar holds the caption and, beside it, the window's own buttons (three of a line's height).
  EXPECT_GE(fitted.width(), captionWidth + 3 * QFontMetrics(QApplication::font()).height());
  EXPECT_GT(fitted.width(), plain.width()) << "Qt alone sizes the box by its short text";
}

// The arrows' state for the text as typed: a number steps from itself, anything else from 1900.
class TProbedYear : public TYearSpinEdit {
public:
  using TYearSpinEdit::lineEdit;
  using TYearSpinEdit::stepEnabled;
  using TYearSpinEdit::TYearSpinEdit;
};

// Each row empties the field, types the text key by key, and checks that the model holds exactly
// that text and which arrows are enabled. Against the bounds 1900 and 2200, "2024" and "2199"
// allow both arrows, "2200" and "3000" only down, and "1900" and "1000" only up. Texts such as
// "20-1", "" or "-5" allow only up, as if stepping from 1900.
TEST(YearField, ArrowsFollowTheTypedText) {
  App();
  struct Row {
    const char16_t* Typed;
    bool Up;
    bool Down;
  } rows[] = {
      {u"2024", true, true},  {u"2200", false, true}, {u"1900", true, false}, {u"20-1", true, false},
      {u"", true, false},     {u"3000", false, true}, {u"1000", true, false}, {u"2199", true, true},
      {u"+300", true, false}, {u"-5", true, false},
  };
  TSpinEditModel model(1900, 2200, 4, 2024);
  TProbedYear field(model);
  field.show();
  for (const Row& row : rows) {
    SCOPED_TRACE(QString::fromUtf16(row.Typed).toStdString());
    // Select-all and Backspace empty the field whatever the previous row left, so each row types
    // from nothing.
    field.lineEdit()->selectAll();
    QTest::keyClick(field.lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(field.lineEdit(), QString::fromUtf16(row.Typed));
    EXPECT_EQ(model.Text(), QString::fromUtf16(row.Typed));
    EXPECT_EQ(bool(field.stepEnabled() & QAbstractSpinBox::StepUpEnabled), row.Up);
    EXPECT_EQ(bool(field.stepEnabled() & QAbstractSpinBox::StepDownEnabled), row.Down);
  }
}

// A connection to a database file that does not exist must throw from the window's constructor.
// The exception is handed to HandleException, which is expected to show one fatal box with the
// report prefix and to terminate the application.
TEST(MainWindowStart, FailedConnectionShowsTheErrorAndTerminates) {
  TApplication& app = App();
  QTemporaryDir dir;
  TRunContext run;
  run.Connection = {u"sqlite"_s, dir.filePath(u"absent.db"_s), u"demo"_s, u""_s, u""_s};
  const TRunScope scope(run);
  TMessageRecorder boxes;
  std::unique_ptr<TMainWindow> w;
  try {
    w = std::make_unique<TMainWindow>(app, run);
    FAIL() << "the window must not come into use";
  } catch (const std::exception& e) {
    app.HandleException(e);
  }
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_TRUE(boxes.Shown[0].Text.startsWith(u"Ошибка выполнения отчета: "_s));
  EXPECT_EQ(boxes.Shown[0].Caption, u"Приложение будет закрыто"_s);
  EXPECT_TRUE(app.Terminated());
  // Left cleared for later tests on the shared application.
  app.OnException = nullptr;
}

}  // namespace
