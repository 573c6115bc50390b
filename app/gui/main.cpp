// Start-up: the program's own options first (RunOptions.h). A scripted run (--batch, --list, --help,
// --version, a usage error) needs no display and gets a QCoreApplication; its exit code is the
// scripted interface's (BatchRun.h). Otherwise the window: the host's command line, a display, the
// application object, its title, the one window and the message loop, exit code 0.
#include "app/BatchRun.h"
#include "app/FatalError.h"
#include "app/PluginCore.h"
#include "app/RunOptions.h"
#include "app/gui/Application.h"
#include "app/gui/MainWindow.h"
#include "app/gui/QtMessageService.h"
#include "platform/base/ArgumentMask.h"
#include "platform/base/Console.h"
#include "platform/base/MessageService.h"
#include "platform/base/Process.h"
#include "platform/base/RunContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace {
const QString kTitle = QStringLiteral("График ППР на год");

// Qt aborts when it cannot open the display; no display named at all is seen before the application
// object is made (one named that does not answer, by TPlatformStartGuard).
bool DisplayAtHand() { return DisplayNamed() || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"); }

// The command that does the window's job without one, for the notices that no window can open.
QString BatchInstead(const QStringList& Arguments, bool Demo) {
  return QStringLiteral("%1 --batch --output schedule.xlsx --types all --states all --subdivs all%2")
      .arg(Arguments.value(0),
           Demo ? QStringLiteral(" --demo") : QStringLiteral(" followed by the same host switches"));
}

// A display that does not answer, or a platform that cannot start, makes Qt end with qFatal, an abort
// while the application object is made. Meanwhile Qt's messages are held: a fatal one becomes the
// one-line notice, with what Qt said of its platform as the cause, and exit code 1; without one they
// are passed on as they came once the object stands.
class TPlatformStartGuard {
public:
  explicit TPlatformStartGuard(QString Instead) {
    FInstead = std::move(Instead);
    FPrevious = qInstallMessageHandler(&Hold);
  }
  ~TPlatformStartGuard() {
    qInstallMessageHandler(FPrevious);
    for (const THeld& held : FHeld) {
      const QMessageLogContext context(nullptr, 0, nullptr, held.Category.constData());
      FPrevious(held.Type, context, held.Text);
    }
    FHeld.clear();
  }
  TPlatformStartGuard(const TPlatformStartGuard&) = delete;
  TPlatformStartGuard& operator=(const TPlatformStartGuard&) = delete;

private:
  struct THeld {
    QtMsgType Type;
    QByteArray Category;
    QString Text;
  };

  static void Hold(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
    if (Type != QtFatalMsg) {
      FHeld.push_back({Type, QByteArray(Context.category ? Context.category : ""), Text});
      return;
    }
    QStringList causes;
    for (const THeld& held : FHeld)
      if (held.Category.startsWith("qt.qpa")) causes << held.Text.simplified();
    if (causes.isEmpty()) causes << Text.section(u'\n', 0, 0).simplified();
    std::fprintf(stderr, "ppr-schedule: the window cannot be opened on this display (%s); without a window: %s\n",
                 causes.join(QStringLiteral("; ")).toLocal8Bit().constData(), FInstead.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(1);
  }

  static inline QtMessageHandler FPrevious = nullptr;
  static inline std::vector<THeld> FHeld;
  static inline QString FInstead;
};

// For bench/window_ready.sh: with PPR_PRINT_FIRST_PAINT set, the window's first paint prints the
// time since main() began and the wall clock (for a start measured outside the process), then
// ends the program; set to "stay", the program goes on (a test then looks at the running window's
// process). Not for users; nothing else changes.
class TFirstPaintProbe : public QObject {
public:
  explicit TFirstPaintProbe(const QElapsedTimer& SinceMain) : FSinceMain(SinceMain) {}

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Paint && !FSeen) {
      FSeen = true;
      // After the paint itself has run: the window is on screen then.
      QTimer::singleShot(0, this, [this] {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        // The milliseconds with a decimal point whatever the locale: printf's %f would write a comma
        // under ru_RU, which the script does not read.
        const QByteArray ms = QByteArray::number(static_cast<double>(FSinceMain.nsecsElapsed()) / 1e6, 'f', 1);
        std::printf("first paint %s ms after main; wall clock %lld.%09ld\n", ms.constData(),
                    static_cast<long long>(now.tv_sec), now.tv_nsec);
        std::fflush(stdout);
        if (qEnvironmentVariable("PPR_PRINT_FIRST_PAINT") != QStringLiteral("stay")) QCoreApplication::quit();
      });
    }
    return QObject::eventFilter(Watched, Event);
  }

private:
  const QElapsedTimer& FSinceMain;
  bool FSeen = false;
};

int RunScriptedWithoutWindow(int argc, char** argv, const TRunOptions& Options) {
  // Each stage names its own shortage of memory; one that escapes them all still ends in a sentence
  // and exit code 1, never in the runtime's abort.
  try {
    QCoreApplication app(argc, argv);
    SetApplicationTitle(kTitle);
    return RunScripted(Options);
  } catch (const std::bad_alloc&) {
    WriteText(stderr, OutOfMemoryText() + u'\n');
    return ecMessage;
  }
}
}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer sinceMain;
  sinceMain.start();
  const QStringList arguments = ProcessArguments(argc, argv);
  const TRunOptions options = ParseRunOptions(arguments);
  if (options.Mode != TRunMode::Window || !options.UsageError.isEmpty()) {
    // A scripted run reads the host's values from the options alone: argv is read for the last time.
    MaskArguments(argc, argv, options.SecretArguments);
    return RunScriptedWithoutWindow(argc, argv, options);
  }

  // The window's one run: made here, installed for the rest of main, handed to the window's form.
  TStartupMessageService startupBoxes;
  TRunContext run;
  run.Messages = &startupBoxes;
  const TRunScope runScope(run);
  run.Connection = options.Demo ? DemoConnectionSettings() : ParseCommandLine();
  // The last reading of the command line (/proc/self/cmdline) is done: the password leaves the process list.
  MaskArguments(argc, argv, options.SecretArguments);

  const QString instead = BatchInstead(arguments, options.Demo);
  if (!DisplayAtHand()) {
    std::fprintf(stderr, "ppr-schedule: no display to open the window on (DISPLAY is not set); without a window: %s\n",
                 instead.toLocal8Bit().constData());
    return 1;
  }

  std::optional<TPlatformStartGuard> platformStart(std::in_place, instead);
  TApplication app(argc, argv);
  platformStart.reset();
  TQtMessageService boxes;
  run.Messages = CanShowMessageBoxes() ? static_cast<TMessageService*>(&boxes) : nullptr;
  SetApplicationTitle(kTitle);
  QApplication::setApplicationDisplayName(kTitle);

  std::unique_ptr<TMainWindow> frMain;
  TFirstPaintProbe firstPaint(sinceMain);
  try {
    frMain = std::make_unique<TMainWindow>(app, run);
    boxes.MainWindow = frMain.get();
    if (qEnvironmentVariableIsSet("PPR_PRINT_FIRST_PAINT")) frMain->installEventFilter(&firstPaint);
    frMain->show();
  } catch (const std::exception& e) {
    app.HandleException(e);
  }
  if (!app.Terminated()) app.exec();
  frMain.reset();
  run.Messages = nullptr;  // boxes goes before the scope ends
  return 0;
}
