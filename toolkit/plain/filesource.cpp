#include "toolkit/plain/filesource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>

#include "toolkit/plain/descriptor.h"
#include "toolkit/plain/errors.h"

namespace {

int OpenForReading(const std::string& path) {
  // Opening a pipe for reading would otherwise wait for a writer; non-blocking, it returns at once.
  for (;;) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) return fd;
    if (errno != EINTR) FailWith(errno);
  }
}

// Raises what a file of this kind is refused with where only a regular file is taken.
void RequireRegular(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return;
  if (S_ISDIR(info.st_mode)) FailWith(EISDIR);
  if (S_ISFIFO(info.st_mode)) throw NotRegularFileError(FileKind::Pipe);
  if (S_ISSOCK(info.st_mode)) throw NotRegularFileError(FileKind::Socket);
  throw NotRegularFileError(FileKind::Device);
}

std::string Read(const std::string& path, std::size_t limit, bool regularOnly) {
  if (path.empty()) FailWith(ENOENT);
  Descriptor file(OpenForReading(path));

  struct stat info {};
  if (fstat(file.Get(), &info) != 0) FailWith(errno);
  if (S_ISDIR(info.st_mode)) FailWith(EISDIR);
  // Looked at again on the descriptor read from: the path may name another file by now.
  if (regularOnly) RequireRegular(info);
  const bool pipe = S_ISFIFO(info.st_mode);
  if (!pipe) {
    // Only the pipe may stop at what is there now; every other file is read to its end.
    const int flags = fcntl(file.Get(), F_GETFL);
    if (flags < 0 || fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) < 0) FailWith(errno);
  }

  // One byte past the limit is enough to know the file is too large.
  const std::size_t most = limit < std::numeric_limits<std::size_t>::max() ? limit + 1 : limit;
  std::string bytes;
  if (S_ISREG(info.st_mode) && info.st_size > 0) {
    bytes.reserve(std::min(most, static_cast<std::size_t>(info.st_size)));
  }
  std::array<char, 65536> chunk{};
  while (bytes.size() < most) {
    const std::size_t wanted = std::min(chunk.size(), most - bytes.size());
    const ssize_t got = read(file.Get(), chunk.data(), wanted);
    if (got < 0 && errno == EINTR) continue;
    // A pipe whose writer has sent nothing more yet has given all it holds.
    if (got < 0 && pipe && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (got < 0) FailWith(errno);
    if (got == 0) break;
    bytes.append(chunk.data(), static_cast<std::size_t>(got));
  }
  if (bytes.size() > limit) throw FileTooLargeError(limit);
  file.Close();
  return bytes;
}

}  // namespace

std::string DiskFileSource::ReadAll(const std::string& path, std::size_t limit) {
  return Read(path, limit, false);
}

std::string DiskFileSource::ReadRegular(const std::string& path, std::size_t limit) {
  if (path.empty()) FailWith(ENOENT);
  // The kind is first looked at through a descriptor that only names the file: opening a device
  // for reading may already act (a tape rewinds, a terminal becomes the program's own), and a
  // socket cannot be opened at all.
  Descriptor named(open(path.c_str(), O_PATH | O_CLOEXEC));
  if (named.Get() < 0) FailWith(errno);
  struct stat info {};
  if (fstat(named.Get(), &info) != 0) FailWith(errno);
  RequireRegular(info);
  named.Close();
  return Read(path, limit, true);
}
