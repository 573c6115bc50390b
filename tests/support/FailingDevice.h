#pragma once
// The one fake disk of the tests: the system's file operations, with one step made to fail as a
// failing device would (a full disk after so many bytes, a rename refused, a read cut short).
//
//   TFailingDevice disk(TDeviceStep::Write, ENOSPC, 4096);   // full after 4 KiB
//   TFileOperations* old = SetFileOperations(&disk);   // ... the save fails ...
//   SetFileOperations(old);
#include "platform/sheet/FileOperations.h"

#include <QStringList>
#include <cerrno>
#include <cstddef>
#include <cstdint>

enum class TDeviceStep { None, OpenForReading, Read, CreateNew, Write, Seek, Sync, Close, Rename, Link };

// Step fails with Error: a write once Budget bytes went through (a full disk), a read once Budget bytes
// came. Rename failing with EINVAL is a file system without the no-replace rename, which sends the save
// to the hard link (Step Link: the link fails then too). Calls are recorded in order.
class TFailingDevice : public TFileOperations {
public:
  explicit TFailingDevice(TDeviceStep AStep = TDeviceStep::None, int AError = EIO, std::size_t ABudget = 0)
      : Step(AStep), Error(AError), Budget(ABudget) {}
  TDeviceStep Step = TDeviceStep::None;
  int Error = EIO;
  std::size_t Budget = 0;
  std::size_t MaxChunk = SIZE_MAX;  // the most one write takes (a device that writes in pieces)
  // Every InterruptEvery-th write (0: none) is interrupted by a signal before it takes anything (EINTR).
  int InterruptEvery = 0;
  int Writes = 0;
  int Interrupted = 0;
  QStringList Calls;    // "open", "create", "write" (once for a run of writes), "sync", "close", ...
  QStringList Created;  // the paths CreateNew was given
  // Someone else takes a name: a file "theirs" is written at TakenName just before the step TakenAt
  // (Rename or Link) is tried, as another program would between the save's existence check and its
  // own rename or link.
  QString TakenName;
  TDeviceStep TakenAt = TDeviceStep::None;

  int OpenForReading(const char* Path) override;
  int CreateNew(const char* Path) override;
  ssize_t Read(int Fd, void* Buffer, std::size_t Size) override;
  ssize_t Write(int Fd, const void* Buffer, std::size_t Size) override;
  off_t Seek(int Fd, off_t Offset) override;
  int Sync(int Fd) override;
  int Close(int Fd) override;
  int RenameNoReplace(const char* From, const char* To) override;
  int Link(const char* From, const char* To) override;

private:
  int Fail();
  void TakeNameBefore(TDeviceStep Now);
};
