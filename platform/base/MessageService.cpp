#include "platform/base/MessageService.h"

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
  const QByteArray line = (Box.Caption + QStringLiteral(": ") + Box.Text + u'\n').toUtf8();
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
  std::fflush(stderr);
  return Box.Buttons == TMessageButtons::YesNo ? TMessageAnswer::No : TMessageAnswer::Ok;
}
