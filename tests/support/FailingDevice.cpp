/*
 * Each override either fails with Error when its operation is Step, or hands the call on to the
 * base TFileOperations. Every operation except read and seek is logged in Calls; a run of writes
 * is logged once. Read and Write let Budget bytes through before failing. Write can also split
 * writes into MaxChunk pieces and return EINTR on every InterruptEvery-th call. RenameNoReplace
 * and Link may first plant a competing file through TakeNameBefore.
 */
#include "tests/support/FailingDevice.h"

#include <QFile>
#include <algorithm>

using namespace Qt::StringLiterals;

int TFailingDevice::OpenForReading(const char* Path) {
  Calls << u"open"_s;
  return Step == TDeviceStep::OpenForReading ? Fail() : TFileOperations::OpenForReading(Path);
}

int TFailingDevice::CreateNew(const char* Path) {
  Calls << u"create"_s;
  Created << FileNameFromSystem(Path);
  return Step == TDeviceStep::CreateNew ? Fail() : TFileOperations::CreateNew(Path);
}

ssize_t TFailingDevice::Read(int Fd, void* Buffer, std::size_t Size) {
  // Budget counts down only by the bytes actually read. With Budget 4096 and 3000-byte requests,
  // the first read returns 3000, the second is capped at 1096, and the third fails.
  if (Step == TDeviceStep::Read && Budget == 0) return Fail();
  const ssize_t got = TFileOperations::Read(Fd, Buffer, Step == TDeviceStep::Read ? std::min(Size, Budget) : Size);
  if (Step == TDeviceStep::Read && got > 0) Budget -= static_cast<std::size_t>(got);
  return got;
}

ssize_t TFailingDevice::Write(int Fd, const void* Buffer, std::size_t Size) {
  if (Calls.isEmpty() || Calls.back() != u"write"_s) Calls << u"write"_s;
  if (Step == TDeviceStep::Write && Budget == 0) return Fail();
  // Writes counts only the calls that get past the budget check. With InterruptEvery 3, the 3rd,
  // 6th and later such calls return EINTR without writing anything.
  if (InterruptEvery > 0 && ++Writes % InterruptEvery == 0) {
    ++Interrupted;
    errno = EINTR;
    return -1;
  }
  // MaxChunk caps each call first, then the remaining Budget. The last write before the disk is
  // full is therefore short, and the next one fails.
  std::size_t take = std::min(Size, MaxChunk);
  if (Step == TDeviceStep::Write) take = std::min(take, Budget);
  const ssize_t put = TFileOperations::Write(Fd, Buffer, take);
  if (Step == TDeviceStep::Write && put > 0) Budget -= static_cast<std::size_t>(put);
  return put;
}

off_t TFailingDevice::Seek(int Fd, off_t Offset) {
  return Step == TDeviceStep::Seek ? Fail() : TFileOperations::Seek(Fd, Offset);
}

int TFailingDevice::Sync(int Fd) {
  Calls << u"sync"_s;
  return Step == TDeviceStep::Sync ? Fail() : TFileOperations::Sync(Fd);
}

int TFailingDevice::Close(int Fd) {
  Calls << u"close"_s;
  if (Step == TDeviceStep::Close) {
    // The real descriptor is closed before the failure is reported, so a failed close leaves no
    // open file behind.
    TFileOperations::Close(Fd);  // the descriptor is gone either way, as close(2) says
    return Fail();
  }
  return TFileOperations::Close(Fd);
}

int TFailingDevice::RenameNoReplace(const char* From, const char* To) {
  Calls << u"rename"_s;
  TakeNameBefore(TDeviceStep::Rename);
  // Under a Link step, the rename also fails, with EINVAL. The caller is then sent on to Link,
  // which fails as well.
  if (Step == TDeviceStep::Rename || Step == TDeviceStep::Link) {
    errno = Step == TDeviceStep::Link ? EINVAL : Error;
    return -1;
  }
  return TFileOperations::RenameNoReplace(From, To);
}

int TFailingDevice::Link(const char* From, const char* To) {
  Calls << u"link"_s;
  TakeNameBefore(TDeviceStep::Link);
  return Step == TDeviceStep::Link ? Fail() : TFileOperations::Link(From, To);
}

int TFailingDevice::Fail() {
  errno = Error;
  return -1;
}

void TFailingDevice::TakeNameBefore(TDeviceStep Now) {
  // The competing file is written only at the matching step and only when TakenName is set. It
  // puts "theirs" in place just before the real rename or link runs.
  if (Now != TakenAt || TakenName.isEmpty()) return;
  QFile file(TakenName);
  if (file.open(QIODevice::WriteOnly)) file.write("theirs");
}
