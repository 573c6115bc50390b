#pragma once
// Every modal box of the program goes through the run context's message service (RunContext.h): the
// window's run holds one that shows QMessageBox, tests a recorder (tests/support/MessageRecorder.h), and a
// run without one writes to stderr. Nothing below Widgets ever blocks on a real dialog.
#include <QString>

enum class TMessageIcon { None, Information, Warning, Question };
enum class TMessageButtons { Ok, YesNo };
enum class TMessageAnswer { Ok, Yes, No };

struct TMessageBox {
  QString Text;
  QString Caption;
  TMessageIcon Icon = TMessageIcon::None;
  TMessageButtons Buttons = TMessageButtons::Ok;
  bool OwnedByMainWindow = false;  // false: a box with no owner window (the start-up stop)
};

class TMessageService {
public:
  virtual ~TMessageService() = default;
  virtual TMessageAnswer Show(const TMessageBox& Box) = 0;
};

// The current run's service (RunContext().Messages); the stderr one where the run has none.
TMessageService& MessageService();

// The application title, caption of the plain information messages: the application's own, set once
// at start, the same for every run.
const QString& ApplicationTitle();
void SetApplicationTitle(const QString& Title);

// A plain information message: the text, an OK button, the application title as caption, no icon.
void ShowMessage(const QString& Text);

// Writes "Caption: Text" to stderr; a question is answered No, so that a run without a window
// never agrees to a change on its own.
class TStderrMessageService : public TMessageService {
public:
  TMessageAnswer Show(const TMessageBox& Box) override;
};
