// Where the report and the bitmap are written: a small sink whose every step is verified.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Create, write, close. Each step raises InOutError with the system's error number on failure.
class FileSink {
 public:
  virtual ~FileSink() = default;
  virtual void Create(const std::string& path) = 0;
  virtual void Write(std::string_view bytes) = 0;
  virtual void Close() = 0;
};

// Replaces a file the way careful editors do: the old file stays whole until the new content is
// complete and synced, and an existing file keeps its identity (owner, group, mode, extended
// attributes with the ACLs, hard links).
//
// The new content goes to an unnamed file in the target's folder (O_TMPFILE; a short hidden name
// where the file system has none) that receives the old file's owner, group, mode and extended
// attributes, and is then linked in and renamed over the target. Where that cannot keep the
// identity (more than one hard link, an owner or attribute we may not give, a folder in which we
// may not create or rename) the file is written in place: the old content is held in memory, the
// new one written over it and synced, and the old one written back if that fails. A symbolic
// link is followed, to a file that does not exist yet as well, and stays a link. A device or a
// pipe is written where it is.
class DiskFileSink final : public FileSink {
 public:
  // Files written in place are held in memory twice; larger ones are refused with EFBIG.
  static constexpr std::size_t kInPlaceLimit = std::size_t{64} << 20U;

  // For tests only: a point to stop the process at, and the file system's lack of O_TMPFILE.
  struct TestHooks {
    std::function<void()> beforePublish;  // just before the new file is linked or renamed in
    bool refuseUnnamedTemporary = false;
  };

  DiskFileSink() = default;
  DiskFileSink(const DiskFileSink&) = delete;
  DiskFileSink& operator=(const DiskFileSink&) = delete;
  ~DiskFileSink() override;

  void Create(const std::string& path) override;
  void Write(std::string_view bytes) override;
  void Close() override;

  void SetTestHooks(TestHooks hooks) { hooks_ = std::move(hooks); }

 private:
  enum class Mode { None, Device, Replace, InPlace };

  void Start(const std::string& path);
  void Discard();
  void DropTemporary();
  void OpenFolder(const std::string& target);
  bool StartReplacement(int oldFd, const struct stat* old);
  void StartInPlace(int fd, bool readable, const struct stat& old);
  void CloseDevice();
  void Publish();
  void WriteInPlace();

  Mode mode_ = Mode::None;
  int fd_ = -1;
  int folder_ = -1;        // the target's folder (O_PATH), where the new file is named
  std::string name_;       // the target's entry in that folder
  std::string temporary_;  // the new file's hidden entry while it has one
  bool targetExisted_ = false;
  std::string original_;  // in place: the old content, put back if the new one fails
  std::string pending_;   // in place: the new content, written at Close
  TestHooks hooks_;
};

// Creates the file, writes each line's bytes followed by CR LF, and closes it.
void WriteTextFile(FileSink& sink, const std::string& path, const std::vector<std::string>& lines);
// Creates the file, writes the bytes, and closes it.
void WriteBinaryFile(FileSink& sink, const std::string& path, std::string_view bytes);
