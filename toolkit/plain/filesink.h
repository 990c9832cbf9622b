// Where the report and the bitmap are written: a small sink whose every step is verified.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/plain/errors.h"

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

  // Close in steps, for files that must be replaced together (CloseTogether). Prepare makes the
  // new content complete and synced and, where it replaces the file, names it beside the target,
  // the old file untouched; Commit then puts it in place (one rename), and Abandon drops it
  // instead, leaving the old file as it was. Settle, after Commit, makes the new entry durable and
  // ends. A file written in place is only written at Commit, and a device or a pipe already had
  // its bytes at Write.
  void Prepare();
  void Commit();
  void Settle();
  void Abandon() { Discard(); }
  // Whether Commit does more than rename: a file written in place can still meet a full disk.
  bool CommitWrites() const { return mode_ == Mode::InPlace; }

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
  void SyncNew();
  void NameTemporary();
  void RenameIn();
  void WriteInPlace();

  Mode mode_ = Mode::None;
  int fd_ = -1;
  int folder_ = -1;        // the target's folder (O_PATH), where the new file is named
  std::string name_;       // the target's entry in that folder
  std::string temporary_;  // the new file's hidden entry while it has one
  bool targetExisted_ = false;
  bool prepared_ = false;
  bool committed_ = false;
  std::string original_;  // in place: the old content, put back if the new one fails
  std::string pending_;   // in place: the new content, written at Close
  TestHooks hooks_;
};

// Closes the sinks, each created and written, so that their files are replaced together or not at
// all: every new file is complete, synced and named beside its target before the first target is
// touched, and the renames that then put them in place follow one another with nothing between
// them, the folders synced only after the last. What remains: two renames are still two steps,
// not one, so a power cut or a SIGKILL between them leaves the first file new and the second old,
// and a rename that fails (only a failing disk does that) can leave the same; and a SIGKILL after
// the new files were named and before the renames leaves them beside the old ones under their
// hidden names. A file written in place goes first, since it can still fail and then puts its
// old content back; its writing is the one step that may come between a file made new and the
// renames. Before the first of these `proceed` is asked once; when it says no, every sink is
// abandoned, every old file stays, and the result is false. A failure before the renames abandons
// every sink too and raises its error as FileGroupError.
bool CloseTogether(const std::vector<DiskFileSink*>& sinks, const std::function<bool()>& proceed);

// A failure of CloseTogether, with the cause's text and error number: which sink failed, by its
// place in the order given, and which of the others were already put in place, their old files
// gone (none unless the failure came during the renames).
class FileGroupError : public InOutError {
 public:
  FileGroupError(const InOutError& cause, std::size_t failed, std::vector<std::size_t> replaced);
  std::size_t Failed() const { return failed_; }
  const std::vector<std::size_t>& Replaced() const { return replaced_; }

 private:
  std::size_t failed_;
  std::vector<std::size_t> replaced_;
};

// Creates the file, writes each line's bytes followed by CR LF, and closes it.
void WriteTextFile(FileSink& sink, const std::string& path, const std::vector<std::string>& lines);
// Creates the file, writes the bytes, and closes it.
void WriteBinaryFile(FileSink& sink, const std::string& path, std::string_view bytes);
