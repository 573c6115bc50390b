/*
 * On POSIX the child makes itself a process group leader before exec, so signalling the negative
 * pid reaches everything that stays in its group.
 */
#include "platform/desktop/ProcessGroup.h"

#include <signal.h>
#include <unistd.h>

struct TProcessGroup::TState {};

TProcessGroup::TProcessGroup() = default;
TProcessGroup::~TProcessGroup() = default;

void TProcessGroup::Prepare(QProcess& Process) {
  Process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

void TProcessGroup::Adopt(QProcess& /*Process*/) {}

void TProcessGroup::KillAll(QProcess& Process) { ::kill(-static_cast<pid_t>(Process.processId()), SIGKILL); }
