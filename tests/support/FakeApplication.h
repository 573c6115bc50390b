#pragma once
// The form's application in tests: keeps the exception handler the form installs and counts the
// requests to end the message loop, which no test has.
#include "app/frMain.h"

#include <exception>
#include <functional>
#include <utility>

class TFakeApplication : public TApplicationHooks {
public:
  void SetExceptionHandler(std::function<void(const std::exception&)> Value) override { Handler = std::move(Value); }
  void Terminate() override { ++Terminations; }
  std::function<void(const std::exception&)> Handler;
  int Terminations = 0;
};
