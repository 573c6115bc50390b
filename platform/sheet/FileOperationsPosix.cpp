/*
 * Thin POSIX wrappers that return each system call's result and errno unchanged. O_CLOEXEC keeps
 * these descriptors out of programs started later. CreateNew and RenameNoReplace both fail with
 * EEXIST on an existing name, so a file is never replaced.
 */
#include "platform/sheet/FileOperations.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>

QByteArray SystemFileName(const QString& Path) { return QFile::encodeName(Path); }

QString FileNameFromSystem(const char* Path) { return QFile::decodeName(Path); }

int TFileOperations::OpenForReading(const char* Path) { return open(Path, O_RDONLY | O_CLOEXEC); }

// O_EXCL makes creation fail on an existing path; the new file's mode is 0666 less the umask.
int TFileOperations::CreateNew(const char* Path) { return open(Path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }

ssize_t TFileOperations::Read(int Fd, void* Buffer, std::size_t Size) { return read(Fd, Buffer, Size); }

ssize_t TFileOperations::Write(int Fd, const void* Buffer, std::size_t Size) { return write(Fd, Buffer, Size); }

off_t TFileOperations::Seek(int Fd, off_t Offset) { return lseek(Fd, Offset, SEEK_SET); }

int TFileOperations::Sync(int Fd) { return fsync(Fd); }

int TFileOperations::Close(int Fd) { return close(Fd); }

int TFileOperations::RenameNoReplace(const char* From, const char* To) {
  // RENAME_NOREPLACE refuses an existing target atomically, unlike plain rename(2), which would
  // replace it.
  return renameat2(AT_FDCWD, From, AT_FDCWD, To, RENAME_NOREPLACE);
}

int TFileOperations::Link(const char* From, const char* To) { return link(From, To); }

int TFileOperations::Remove(const char* Path) { return unlink(Path); }
