/*
 * On Windows a job object, created once the process has started, holds it and what it starts
 * afterwards. KillAll ends the job and then the process itself, so the process is killed even when
 * the job could not be made.
 */
#include "platform/desktop/ProcessGroup.h"

#include <windows.h>

struct TProcessGroup::TState {
  HANDLE Job = nullptr;
};

TProcessGroup::TProcessGroup() : FState(std::make_unique<TState>()) {}

TProcessGroup::~TProcessGroup() {
  if (FState->Job) CloseHandle(FState->Job);
}

void TProcessGroup::Prepare(QProcess& /*Process*/) {}

void TProcessGroup::Adopt(QProcess& Process) {
  FState->Job = CreateJobObjectW(nullptr, nullptr);
  if (!FState->Job) return;
  // Closing the job (our end included) ends what is left in it.
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  // Kill-on-close: when the destructor closes the last handle, any processes left in the job end.
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(FState->Job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  // These are the access rights AssignProcessToJobObject needs on the process handle.
  const HANDLE process =
      OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, static_cast<DWORD>(Process.processId()));
  if (process) {
    AssignProcessToJobObject(FState->Job, process);
    CloseHandle(process);
  }
}

void TProcessGroup::KillAll(QProcess& Process) {
  if (FState->Job) TerminateJobObject(FState->Job, 1);
  Process.kill();
}
