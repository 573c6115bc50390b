#include "platform/sheet/FileOperations.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <cerrno>
#include <string>

// Paths arrive as UTF-8 (SystemFileName), as libzip takes them on Windows, and go to the system as
// UTF-16: every name the user can type works, whatever the ANSI code page.

namespace {

// Absolute paths near or past MAX_PATH take the \\?\ form, which also turns off the rewriting of
// names (no trailing dots or blanks dropped); relative ones are left as they are.
std::wstring Wide(const char* Path) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, Path, -1, nullptr, 0);
  std::wstring wide(size > 0 ? static_cast<std::size_t>(size - 1) : 0, L'\0');
  if (size > 1) MultiByteToWideChar(CP_UTF8, 0, Path, -1, wide.data(), size);
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  constexpr std::size_t kRoom = 240;  // MAX_PATH less a folder's 8.3 name, as CreateDirectoryW counts
  if (wide.size() < kRoom || wide.starts_with(L"\\\\?\\")) return wide;
  if (wide.size() > 2 && wide[1] == L':' && wide[2] == L'\\') return L"\\\\?\\" + wide;
  if (wide.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + wide.substr(2);
  return wide;
}

int Failed(DWORD Error) {
  switch (Error) {
  case ERROR_FILE_EXISTS:
  case ERROR_ALREADY_EXISTS:
    errno = EEXIST;
    break;
  case ERROR_FILE_NOT_FOUND:
  case ERROR_PATH_NOT_FOUND:
    errno = ENOENT;
    break;
  case ERROR_ACCESS_DENIED:
  case ERROR_SHARING_VIOLATION:
  case ERROR_LOCK_VIOLATION:
    errno = EACCES;
    break;
  case ERROR_NOT_SAME_DEVICE:
    errno = EXDEV;
    break;
  case ERROR_DISK_FULL:
  case ERROR_HANDLE_DISK_FULL:
    errno = ENOSPC;
    break;
  case ERROR_FILENAME_EXCED_RANGE:
    errno = ENAMETOOLONG;
    break;
  case ERROR_NOT_SUPPORTED:
  case ERROR_INVALID_FUNCTION:
    errno = ENOSYS;
    break;
  default:
    errno = EIO;
    break;
  }
  return -1;
}

}  // namespace

QByteArray SystemFileName(const QString& Path) { return Path.toUtf8(); }

QString FileNameFromSystem(const char* Path) { return QString::fromUtf8(Path); }

int TFileOperations::OpenForReading(const char* Path) {
  return _wopen(Wide(Path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int TFileOperations::CreateNew(const char* Path) {
  return _wopen(Wide(Path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

ssize_t TFileOperations::Read(int Fd, void* Buffer, std::size_t Size) {
  // _read takes an unsigned int count: larger buffers are read in part, as read(2) may.
  const unsigned count = Size > 0x40000000U ? 0x40000000U : static_cast<unsigned>(Size);
  return _read(Fd, Buffer, count);
}

ssize_t TFileOperations::Write(int Fd, const void* Buffer, std::size_t Size) {
  const unsigned count = Size > 0x40000000U ? 0x40000000U : static_cast<unsigned>(Size);
  return _write(Fd, Buffer, count);
}

off_t TFileOperations::Seek(int Fd, off_t Offset) {
  return static_cast<off_t>(_lseeki64(Fd, static_cast<long long>(Offset), SEEK_SET));
}

// _commit is FlushFileBuffers on the descriptor's handle.
int TFileOperations::Sync(int Fd) { return _commit(Fd); }

int TFileOperations::Close(int Fd) { return _close(Fd); }

// Without MOVEFILE_REPLACE_EXISTING a taken name fails; without MOVEFILE_COPY_ALLOWED another volume
// fails as rename(2) does (the caller copies beside the target first);
// MOVEFILE_WRITE_THROUGH returns only once the move is on the disk.
int TFileOperations::RenameNoReplace(const char* From, const char* To) {
  if (MoveFileExW(Wide(From).c_str(), Wide(To).c_str(), MOVEFILE_WRITE_THROUGH)) return 0;
  return Failed(GetLastError());
}

int TFileOperations::Link(const char* From, const char* To) {
  if (CreateHardLinkW(Wide(To).c_str(), Wide(From).c_str(), nullptr)) return 0;
  return Failed(GetLastError());
}

int TFileOperations::Remove(const char* Path) {
  if (DeleteFileW(Wide(Path).c_str())) return 0;
  return Failed(GetLastError());
}
