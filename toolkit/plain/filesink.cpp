#include "toolkit/plain/filesink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "toolkit/plain/errors.h"

namespace {

// Keeps the temporary name within the length a folder entry may have even when the target's own
// name is already near that limit.
constexpr std::size_t kMaxNameInTemporary = 200;

[[noreturn]] void Fail(int code) {
  throw InOutError(code);
}

mode_t CreationMode() {
  // The process's umask can only be read by setting it; it is put back at once.
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

// Replacing a symbolic link would cut it; the file it points to is the one the user means.
std::string ResolveLink(const std::string& path) {
  struct stat link {};
  if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  std::vector<char> resolved(PATH_MAX + 1);
  if (realpath(path.c_str(), resolved.data()) == nullptr) return path;
  return resolved.data();
}

// Sync calls that only say the file kind cannot be synced (a device, a pipe) lose no data.
bool SyncNotSupported(int code) {
  return code == EINVAL || code == EROFS || code == ENOTSUP || code == EOPNOTSUPP || code == ENOSYS;
}

// Makes the rename itself durable; the file is already complete, so a failure here is not one
// the user could act on.
void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

DiskFileSink::~DiskFileSink() {
  Discard();
}

void DiskFileSink::Discard() {
  if (fd_ >= 0) close(fd_);
  if (!temporary_.empty()) unlink(temporary_.c_str());
  fd_ = -1;
  temporary_.clear();
  target_.clear();
}

void DiskFileSink::Create(const std::string& path) {
  Discard();
  if (path.empty()) Fail(ENOENT);

  const std::string target = ResolveLink(path);
  mode_t mode = CreationMode();
  struct stat existing {};
  if (stat(target.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) Fail(EISDIR);
    if (!S_ISREG(existing.st_mode)) {
      // A device or a pipe cannot be replaced by renaming; it is written where it is. A pipe
      // without a reader fails at once instead of blocking the program.
      const bool pipe = S_ISFIFO(existing.st_mode);
      const int fd =
          open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | (pipe ? O_NONBLOCK : 0));
      if (fd < 0) Fail(errno);
      if (pipe) {
        const int flags = fcntl(fd, F_GETFL);
        if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
          const int code = errno;
          close(fd);
          Fail(code);
        }
      }
      fd_ = fd;
      target_ = target;
      return;
    }
    // A file we may not replace is refused before anything is created beside it.
    if (access(target.c_str(), W_OK) != 0) Fail(errno);
    mode = static_cast<mode_t>(existing.st_mode & 07777);
  } else if (errno != ENOENT) {
    Fail(errno);
  }

  const std::size_t slash = target.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temporary = folder + "." + name.substr(0, kMaxNameInTemporary) + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) Fail(errno);
  if (fchmod(fd, mode) != 0) {
    const int code = errno;
    close(fd);
    unlink(temporary.c_str());
    Fail(code);
  }
  fd_ = fd;
  target_ = target;
  temporary_ = std::move(temporary);
}

void DiskFileSink::Write(std::string_view bytes) {
  if (fd_ < 0) Fail(EBADF);
  while (!bytes.empty()) {
    const ssize_t written = write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      const int code = written < 0 ? errno : EIO;
      Discard();
      Fail(code);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void DiskFileSink::Close() {
  if (fd_ < 0) Fail(EBADF);
  if (fsync(fd_) != 0 && !SyncNotSupported(errno)) {
    const int code = errno;
    Discard();
    Fail(code);
  }
  // The descriptor is gone after close() whatever it returns, so it is never closed twice.
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) {
    const int code = errno;
    Discard();
    Fail(code);
  }
  if (!temporary_.empty()) {
    if (rename(temporary_.c_str(), target_.c_str()) != 0) {
      const int code = errno;
      Discard();
      Fail(code);
    }
    const std::size_t slash = target_.rfind('/');
    SyncFolder(slash == std::string::npos ? std::string(".") : target_.substr(0, slash + 1));
  }
  temporary_.clear();
  target_.clear();
}

void WriteTextFile(FileSink& sink, const std::string& path, const std::vector<std::string>& lines) {
  sink.Create(path);
  std::string line;
  for (const std::string& text : lines) {
    line.assign(text);
    line += "\r\n";
    sink.Write(line);
  }
  sink.Close();
}

void WriteBinaryFile(FileSink& sink, const std::string& path, std::string_view bytes) {
  sink.Create(path);
  sink.Write(bytes);
  sink.Close();
}
