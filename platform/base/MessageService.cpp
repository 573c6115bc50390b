#include "platform/base/MessageService.h"

#include "platform/base/Console.h"
#include "platform/base/RunContext.h"

#include <cstdio>
#include <utility>

namespace {
TStderrMessageService& StderrService() {
  static TStderrMessageService service;
  return service;
}
QString& Title() {
  static QString title;
  return title;
}
}  // namespace

TMessageService& MessageService() {
  TMessageService* service = RunContext().Messages;
  return service ? *service : StderrService();
}

const QString& ApplicationTitle() { return Title(); }
void SetApplicationTitle(const QString& Title_) { Title() = Title_; }

void ShowMessage(const QString& Text) {
  MessageService().Show({Text, ApplicationTitle(), TMessageIcon::None, TMessageButtons::Ok, true});
}

TMessageAnswer TStderrMessageService::Show(const TMessageBox& Box) {
  WriteText(stderr, Box.Caption + QStringLiteral(": ") + Box.Text + u'\n');
  return Box.Buttons == TMessageButtons::YesNo ? TMessageAnswer::No : TMessageAnswer::Ok;
}

TMessageRecorder::TMessageRecorder() : FPrevious(std::exchange(RunContext().Messages, this)) {}
TMessageRecorder::~TMessageRecorder() { RunContext().Messages = FPrevious; }

TMessageAnswer TMessageRecorder::Show(const TMessageBox& Box) {
  Shown.push_back(Box);
  if (!Answers.empty()) {
    const TMessageAnswer answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  return Box.Buttons == TMessageButtons::YesNo ? TMessageAnswer::No : TMessageAnswer::Ok;
}
