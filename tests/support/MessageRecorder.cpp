/*
 * The recorder installs itself as the run's message service on construction and puts the previous
 * service back on destruction. Recorders therefore nest and must end in reverse order.
 */
#include "tests/support/MessageRecorder.h"

#include "platform/base/RunContext.h"

#include <utility>

TMessageRecorder::TMessageRecorder() : FPrevious(std::exchange(RunContext().Messages, this)) {}
TMessageRecorder::~TMessageRecorder() { RunContext().Messages = FPrevious; }

TMessageAnswer TMessageRecorder::Show(const TMessageBox& Box) {
  Shown.push_back(Box);
  if (!Answers.empty()) {
    const TMessageAnswer answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  // With an empty queue, a Yes/No question is answered No and any other box Ok.
  return Box.Buttons == TMessageButtons::YesNo ? TMessageAnswer::No : TMessageAnswer::Ok;
}
