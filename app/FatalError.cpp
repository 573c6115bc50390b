#include "app/FatalError.h"

#include "app/PluginCore.h"
#include "platform/base/Exception.h"
#include "platform/base/MessageService.h"

#include <new>

QString ExceptionMessage(const std::exception& E) {
  if (const auto* ours = dynamic_cast<const Exception*>(&E)) return ours->Message();
  // Every stage names its own shortage; this is for one that has no sentence of its own.
  if (dynamic_cast<const std::bad_alloc*>(&E)) return OutOfMemoryText();
  return QString::fromUtf8(E.what());
}

QString OutOfMemoryText() { return QStringLiteral("Недостаточно памяти: действие не выполнено."); }

QString FatalErrorText(const QString& Message) { return QStringLiteral("Ошибка выполнения отчета: ") + Message; }

void ReportFatalError(const QString& Message, const std::function<void()>& Terminate) {
  MessageService().Show(
      {FatalErrorText(Message), ApplicationClosingCaption(), TMessageIcon::Warning, TMessageButtons::Ok, true});
  if (Terminate) Terminate();
}
