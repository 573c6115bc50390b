/*
 * Sends every message box to the current run's service, falling back to one process-wide stderr
 * writer, and keeps the one application title shared by all runs.
 */
#include "platform/base/MessageService.h"

#include "platform/base/Console.h"
#include "platform/base/RunContext.h"

#include <cstdio>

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
  // Only a yes/no question is answered No; any other box reports Ok.
  return Box.Buttons == TMessageButtons::YesNo ? TMessageAnswer::No : TMessageAnswer::Ok;
}
