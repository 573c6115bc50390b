#include "platform/base/TerminationDeferral.h"

#include <windows.h>

#include <atomic>
#include <csignal>
#include <mutex>

namespace {

std::atomic<int> GDepth{0};
std::atomic<int> GPending{0};

// The exit status Windows gives a console program that Ctrl+C ends (STATUS_CONTROL_C_EXIT).
constexpr UINT kEndedByControl = 0xC000013AU;

int SignalOf(DWORD Event) {
  switch (Event) {
  case CTRL_C_EVENT:
    return SIGINT;
  case CTRL_BREAK_EVENT:
    return SIGBREAK;
  default:
    return SIGTERM;  // the console closed, the user logged off, the system shuts down
  }
}

// Runs on a thread of its own that Windows starts for the event. Returning TRUE keeps the process;
// FALSE hands the event to the next handler, the default one ends the process.
BOOL WINAPI OnControl(DWORD Event) {
  GPending.store(SignalOf(Event));
  if (GDepth.load() == 0) return FALSE;
  if (Event == CTRL_C_EVENT || Event == CTRL_BREAK_EVENT) return TRUE;  // the deferral's end acts on it
  // A closing console ends the process once this handler returns (after 5 s at the latest): the file
  // in the making gets what time there is to be completed or undone.
  for (int waited = 0; GDepth.load() > 0 && waited < 4500; waited += 10) Sleep(10);
  return FALSE;
}

void InstallOnce() {
  static std::once_flag once;
  std::call_once(once, [] { SetConsoleCtrlHandler(OnControl, TRUE); });
}

}  // namespace

TTerminationDeferral::TTerminationDeferral() {
  InstallOnce();
  GDepth.fetch_add(1);
}

int TTerminationDeferral::Noted() { return GDepth.load() > 0 ? GPending.load() : 0; }

TTerminationDeferral::~TTerminationDeferral() {
  if (GDepth.fetch_sub(1) == 1 && GPending.load() != 0) ExitProcess(kEndedByControl);
}
