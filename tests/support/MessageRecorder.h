#pragma once
// The message service of a test: the current run's service for its lifetime (the run's previous one
// comes back when it goes), keeps every box shown and answers from a queue (Ok, or No for a question,
// when it is empty).
//   TMessageRecorder boxes;
//   boxes.Answers.push_back(TMessageAnswer::Yes);  // the first question is answered Yes
//   form.btn1Click();
//   EXPECT_EQ(boxes.Shown.size(), 1u);
#include "platform/base/MessageService.h"

#include <deque>
#include <vector>

class TMessageRecorder : public TMessageService {
public:
  TMessageRecorder();
  ~TMessageRecorder() override;
  TMessageRecorder(const TMessageRecorder&) = delete;
  TMessageRecorder& operator=(const TMessageRecorder&) = delete;

  TMessageAnswer Show(const TMessageBox& Box) override;

  std::vector<TMessageBox> Shown;
  std::deque<TMessageAnswer> Answers;

private:
  TMessageService* FPrevious;
};
