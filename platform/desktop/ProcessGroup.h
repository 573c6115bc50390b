#pragma once
// A started program and everything it starts, stopped as one: LibreOffice's soffice is a launcher
// that starts the office, which may start more.
#include <QProcess>

#include <memory>

class TProcessGroup {
public:
  TProcessGroup();
  ~TProcessGroup();
  TProcessGroup(const TProcessGroup&) = delete;
  TProcessGroup& operator=(const TProcessGroup&) = delete;

  // Before Process starts: its children are to be the group's (here a process group of its own, so
  // that a Ctrl+C meant for us reaches them only through us).
  void Prepare(QProcess& Process);
  // Once Process has started (on Windows a job object takes it and what it starts from then on).
  void Adopt(QProcess& Process);
  // Kills every process of the group; Process is not reaped yet, so the group is still ours.
  void KillAll(QProcess& Process);

private:
  struct TState;
  std::unique_ptr<TState> FState;
};
