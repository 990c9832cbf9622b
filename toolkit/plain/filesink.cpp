#include "toolkit/plain/filesink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <vector>

#include "toolkit/plain/descriptor.h"
#include "toolkit/plain/errors.h"

namespace {

// Keeps the hidden name short whatever the target's own length, so that it always fits where the
// target's name fits.
constexpr std::size_t kNameBytesInTemporary = 40;
constexpr int kTemporaryAttempts = 100;
// As many hops as the kernel follows before it gives up with ELOOP.
constexpr int kMaxLinkHops = 40;

// Sync calls that only say the file kind cannot be synced (a device, a pipe) lose no data.
bool SyncNotSupported(int code) {
  return code == EINVAL || code == EROFS || code == ENOTSUP || code == EOPNOTSUPP || code == ENOSYS;
}

// 0 when synced, the error number otherwise.
int Sync(int fd) {
  if (fsync(fd) == 0 || SyncNotSupported(errno)) return 0;
  return errno;
}

// Makes the new entry itself durable; the file is already complete, so a failure here is not one
// the user could act on.
void SyncFolder(int folder) {
  const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// The folder part with its final slash, empty for a bare name.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool ReadLink(const std::string& path, std::string& target) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) < buffer.size()) {
      target.assign(buffer.data(), static_cast<std::size_t>(length));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// Replacing a symbolic link would cut it; the file it points to is the one the user means, also
// when that file does not exist yet. A relative link points from the link's own folder.
std::string FinalTarget(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat link {};
    std::string to;
    if (lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return current;
    if (!ReadLink(current, to) || to.empty()) return current;
    current = to.front() == '/' ? to : FolderOf(current) + to;
  }
  FailWith(ELOOP);
}

// O_TMPFILE is refused this way by file systems and kernels that do not have it.
bool NoUnnamedFiles(int code) {
  return code == EOPNOTSUPP || code == EISDIR || code == EINVAL;
}

// The folder lets us write the file but not make or replace entries: the file is written in place.
bool EntriesForbidden(int code) {
  return code == EACCES || code == EPERM;
}

bool IsContinuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U;
}

// "." + at most the first bytes of the name, never cutting a UTF-8 character, + "." + 6 random
// characters.
std::string TemporaryName(const std::string& name) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::size_t length = std::min(name.size(), kNameBytesInTemporary);
  while (length > 0 && length < name.size() && IsContinuation(name[length])) --length;
  // Appended rather than "." + name.substr(...): once inlined at -O2 and -O3, GCC 12 takes a
  // literal put before a temporary string for an overlapping copy (a known false positive of its
  // -Wrestrict), which stops a Release build with -Werror.
  std::string temporary = ".";
  temporary.append(name, 0, length);
  temporary += '.';
  for (int i = 0; i < 6; ++i) temporary += kLetters[pick(random)];
  return temporary;
}

// Gives the unnamed file a name; false with errno set when it cannot.
bool LinkUnnamed(int fd, int folder, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno != ENOENT) return false;
  // Without /proc; this form needs a privilege that most users lack.
  return linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0;
}

// The names of a file's extended attributes; false when they cannot be read. A file system
// without them has none.
bool AttributeNames(int fd, std::vector<std::string>& names) {
  names.clear();
  std::vector<char> list;
  for (;;) {
    const ssize_t size = flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    list.resize(static_cast<std::size_t>(size));
    const ssize_t got = flistxattr(fd, list.data(), list.size());
    if (got < 0 && errno == ERANGE) continue;  // it grew in between
    if (got < 0) return false;
    list.resize(static_cast<std::size_t>(got));
    break;
  }
  for (std::size_t at = 0; at < list.size();) {
    const std::string name(list.data() + at);
    at += name.size() + 1;
    if (!name.empty()) names.push_back(name);
  }
  return true;
}

bool AttributeValue(int fd, const std::string& name, std::vector<char>& value) {
  for (;;) {
    const ssize_t size = fgetxattr(fd, name.c_str(), nullptr, 0);
    if (size < 0) return false;
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (got < 0 && errno == ERANGE) continue;
    if (got < 0) return false;
    value.resize(static_cast<std::size_t>(got));
    return true;
  }
}

// Makes the new file's extended attributes those of the old one, removing what the new one got
// from its folder (a default ACL) and the old one did not have.
bool CopyAttributes(int from, int to) {
  std::vector<std::string> names;
  if (!AttributeNames(from, names)) return false;
  std::vector<char> value;
  for (const std::string& name : names) {
    if (!AttributeValue(from, name, value)) return false;
    if (fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) return false;
  }
  std::vector<std::string> inherited;
  if (!AttributeNames(to, inherited)) return false;
  for (const std::string& name : inherited) {
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    if (fremovexattr(to, name.c_str()) != 0 && errno != ENODATA) return false;
  }
  return true;
}

// Gives the new file the old one's owner, group, mode and extended attributes; false when any of
// them cannot be given, which the final look confirms (the kernel may drop set-group-ID quietly).
bool CopyIdentity(int from, const struct stat& old, int to) {
  // The owner first: changing it clears the set-ID bits that the mode then puts back.
  if (fchown(to, old.st_uid, old.st_gid) != 0) return false;
  if (fchmod(to, old.st_mode & 07777) != 0) return false;
  if (!CopyAttributes(from, to)) return false;
  struct stat now {};
  return fstat(to, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
         (now.st_mode & 07777) == (old.st_mode & 07777);
}

// 0 when all of the bytes are in the file from offset 0 on, the error number otherwise.
int WriteAt0(int fd, std::string_view bytes) {
  off_t offset = 0;
  while (!bytes.empty()) {
    const ssize_t written = pwrite(fd, bytes.data(), bytes.size(), offset);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(written));
    offset += written;
  }
  return 0;
}

// Makes the file hold exactly these bytes: written and synced before it is cut to their length,
// so that until then the old file's blocks stay allocated for putting it back.
int Overwrite(int fd, std::string_view bytes) {
  if (const int code = WriteAt0(fd, bytes); code != 0) return code;
  if (const int code = Sync(fd); code != 0) return code;
  if (ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return errno;
  return Sync(fd);
}

bool ReadWhole(int fd, std::string& bytes) {
  bytes.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t got = pread(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(got));
    if (bytes.size() > DiskFileSink::kInPlaceLimit) {
      errno = EFBIG;
      return false;
    }
  }
}

}  // namespace

DiskFileSink::~DiskFileSink() {
  Discard();
}

void DiskFileSink::DropTemporary() {
  if (fd_ >= 0) close(fd_);
  if (!temporary_.empty()) unlinkat(folder_, temporary_.c_str(), 0);
  fd_ = -1;
  temporary_.clear();
}

void DiskFileSink::Discard() {
  DropTemporary();
  if (folder_ >= 0) close(folder_);
  folder_ = -1;
  mode_ = Mode::None;
  name_.clear();
  targetExisted_ = false;
  prepared_ = false;
  committed_ = false;
  original_.clear();
  original_.shrink_to_fit();
  pending_.clear();
  pending_.shrink_to_fit();
}

void DiskFileSink::Create(const std::string& path) {
  Discard();
  try {
    Start(path);
  } catch (...) {
    Discard();
    throw;
  }
}

void DiskFileSink::Start(const std::string& path) {
  if (path.empty()) FailWith(ENOENT);

  const std::string target = FinalTarget(path);
  struct stat existing {};
  if (stat(target.c_str(), &existing) != 0) {
    if (errno != ENOENT) FailWith(errno);
    OpenFolder(target);
    StartReplacement(-1, nullptr);
    return;
  }
  if (S_ISDIR(existing.st_mode)) FailWith(EISDIR);
  if (!S_ISREG(existing.st_mode)) {
    // A device or a pipe cannot be replaced by renaming; it is written where it is. A pipe
    // without a reader fails at once instead of blocking the program.
    const bool pipe = S_ISFIFO(existing.st_mode);
    Descriptor fd(open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | (pipe ? O_NONBLOCK : 0)));
    if (fd.Get() < 0) FailWith(errno);
    if (pipe) {
      const int flags = fcntl(fd.Get(), F_GETFL);
      if (flags < 0 || fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) < 0) FailWith(errno);
    }
    fd_ = fd.Release();
    mode_ = Mode::Device;
    return;
  }

  // A file we may not write is refused before anything is created beside it. One we may write but
  // not read can still be replaced, only not written in place.
  bool readable = true;
  int oldFd = open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (oldFd < 0 && errno == EACCES) {
    readable = false;
    oldFd = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  }
  if (oldFd < 0) FailWith(errno);
  Descriptor old(oldFd);
  if (fstat(old.Get(), &existing) != 0) FailWith(errno);
  OpenFolder(target);
  // Renaming a new file over one of several names would part it from the others.
  if (existing.st_nlink == 1 && StartReplacement(old.Get(), &existing)) return;
  StartInPlace(old.Release(), readable, existing);
}

void DiskFileSink::OpenFolder(const std::string& target) {
  const std::string folder = FolderOf(target);
  name_ = target.substr(folder.size());
  if (name_.empty()) FailWith(ENOENT);
  folder_ = open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) FailWith(errno);
}

// Opens the new file beside the old one (`old` null when there is none) and gives it the old
// one's identity; false when that cannot be done and the file must be written in place.
bool DiskFileSink::StartReplacement(int oldFd, const struct stat* old) {
  int fd = -1;
  if (!hooks_.refuseUnnamedTemporary) {
    fd = openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0 && !NoUnnamedFiles(errno)) {
      if (old != nullptr && EntriesForbidden(errno)) return false;
      FailWith(errno);
    }
  }
  if (fd < 0) {
    for (int attempt = 0; fd < 0 && attempt < kTemporaryAttempts; ++attempt) {
      std::string temporary = TemporaryName(name_);
      fd = openat(folder_, temporary.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW,
                  0666);
      if (fd >= 0) temporary_ = std::move(temporary);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
      if (old != nullptr && EntriesForbidden(errno)) return false;
      FailWith(errno);
    }
  }
  fd_ = fd;
  mode_ = Mode::Replace;
  targetExisted_ = old != nullptr;
  if (old == nullptr || CopyIdentity(oldFd, *old, fd_)) return true;
  DropTemporary();
  mode_ = Mode::None;
  return false;
}

void DiskFileSink::StartInPlace(int fd, bool readable, const struct stat& old) {
  Descriptor file(fd);
  // Without the old content there would be nothing to put back after a failure.
  if (!readable) FailWith(EACCES);
  if (old.st_size > static_cast<off_t>(kInPlaceLimit)) throw FileTooLargeError(kInPlaceLimit);
  if (!ReadWhole(file.Get(), original_)) {
    if (errno == EFBIG) throw FileTooLargeError(kInPlaceLimit);
    FailWith(errno);
  }
  fd_ = file.Release();
  mode_ = Mode::InPlace;
}

void DiskFileSink::Write(std::string_view bytes) {
  if (fd_ < 0 || prepared_) FailWith(EBADF);
  if (mode_ == Mode::InPlace) {
    // The old content stays in the file until the new one is whole.
    if (bytes.size() > kInPlaceLimit - pending_.size()) {
      Discard();
      throw FileTooLargeError(kInPlaceLimit);
    }
    pending_.append(bytes);
    return;
  }
  while (!bytes.empty()) {
    const ssize_t written = write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      const int code = written < 0 ? errno : EIO;
      Discard();
      FailWith(code);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void DiskFileSink::Close() {
  if (fd_ < 0 || prepared_) FailWith(EBADF);
  switch (mode_) {
    case Mode::Device:
      CloseDevice();
      break;
    case Mode::InPlace:
      WriteInPlace();
      break;
    case Mode::Replace:
      Publish();
      break;
    case Mode::None:
      FailWith(EBADF);
  }
  Discard();
}

void DiskFileSink::CloseDevice() {
  if (const int code = Sync(fd_); code != 0) {
    Discard();
    FailWith(code);
  }
  // The descriptor is gone after close() whatever it returns, so it is never closed twice.
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) {
    const int code = errno;
    Discard();
    FailWith(code);
  }
}

void DiskFileSink::WriteInPlace() {
  const int code = Overwrite(fd_, pending_);
  if (code == 0) return;
  // Puts the old file back whole; the first failure is the one the user needs to hear about.
  Overwrite(fd_, original_);
  Discard();
  FailWith(code);
}

void DiskFileSink::SyncNew() {
  if (const int code = Sync(fd_); code != 0) {
    Discard();
    FailWith(code);
  }
}

// Gives the unnamed new file a hidden name beside the target, from which it is renamed over it.
void DiskFileSink::NameTemporary() {
  int code = EEXIST;
  for (int attempt = 0; code == EEXIST && attempt < kTemporaryAttempts; ++attempt) {
    std::string temporary = TemporaryName(name_);
    if (LinkUnnamed(fd_, folder_, temporary)) {
      temporary_ = std::move(temporary);
      code = 0;
    } else {
      code = errno;
    }
  }
  if (code != 0) {
    Discard();
    FailWith(code);
  }
}

void DiskFileSink::RenameIn() {
  if (renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0) {
    const int code = errno;
    Discard();
    FailWith(code);
  }
  temporary_.clear();
}

void DiskFileSink::Publish() {
  SyncNew();
  if (hooks_.beforePublish) hooks_.beforePublish();

  if (temporary_.empty()) {
    // A new file is linked straight in: no moment shows a half-made name.
    if (!targetExisted_ && LinkUnnamed(fd_, folder_, name_)) {
      SyncFolder(folder_);
      return;
    }
    // Linking cannot replace; the file is named beside the target and renamed over it.
    if (!targetExisted_ && errno != EEXIST) {
      const int code = errno;
      Discard();
      FailWith(code);
    }
    NameTemporary();
  }
  RenameIn();
  SyncFolder(folder_);
}

void DiskFileSink::Prepare() {
  if (fd_ < 0 || prepared_) FailWith(EBADF);
  switch (mode_) {
    case Mode::Device:
      CloseDevice();
      break;
    case Mode::InPlace:
      // Nothing can be made ready beside it: its new content waits in memory for Commit.
      break;
    case Mode::Replace:
      SyncNew();
      // Named now even for a new file, so that Commit is one rename, like a replacement's.
      if (temporary_.empty()) NameTemporary();
      break;
    case Mode::None:
      FailWith(EBADF);
  }
  prepared_ = true;
}

void DiskFileSink::Commit() {
  if (!prepared_ || committed_) FailWith(EBADF);
  if (mode_ == Mode::InPlace) WriteInPlace();
  if (mode_ == Mode::Replace) {
    if (hooks_.beforePublish) hooks_.beforePublish();
    RenameIn();
  }
  committed_ = true;
}

void DiskFileSink::Settle() {
  if (!committed_) FailWith(EBADF);
  if (mode_ == Mode::Replace) SyncFolder(folder_);
  Discard();
}

FileGroupError::FileGroupError(const InOutError& cause, std::size_t failed,
                               std::vector<std::size_t> replaced)
    : InOutError(cause.what(), cause.Code()), failed_(failed), replaced_(std::move(replaced)) {}

bool CloseTogether(const std::vector<DiskFileSink*>& sinks, const std::function<bool()>& proceed) {
  const auto abandonAll = [&sinks] {
    for (DiskFileSink* sink : sinks) sink->Abandon();
  };
  for (std::size_t i = 0; i < sinks.size(); ++i) {
    try {
      sinks[i]->Prepare();
    } catch (const InOutError& error) {
      abandonAll();
      throw FileGroupError(error, i, {});
    }
  }
  if (proceed && !proceed()) {
    abandonAll();
    return false;
  }
  // A file written in place may still fail, and then puts its old content back: while no rename
  // has happened yet, every old file is still there.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < sinks.size(); ++i) {
    if (sinks[i]->CommitWrites()) order.push_back(i);
  }
  for (std::size_t i = 0; i < sinks.size(); ++i) {
    if (!sinks[i]->CommitWrites()) order.push_back(i);
  }
  std::vector<std::size_t> replaced;
  for (const std::size_t i : order) {
    try {
      sinks[i]->Commit();
    } catch (const InOutError& error) {
      abandonAll();
      throw FileGroupError(error, i, replaced);
    }
    replaced.push_back(i);
  }
  // Made durable only once every file is in place, so that no wait comes between the renames.
  for (DiskFileSink* sink : sinks) sink->Settle();
  return true;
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
