// Where files the program opens are read from: the whole file at once, every step verified.
#pragma once

#include <cstddef>
#include <string>

class FileSource {
 public:
  virtual ~FileSource() = default;
  // The file's bytes; raises InOutError with the system's error number on failure, and
  // FileTooLargeError (an InOutError with EFBIG) when the file holds more than `limit` bytes,
  // without reading more than limit + 1 bytes of it.
  virtual std::string ReadAll(const std::string& path, std::size_t limit) = 0;
  // As ReadAll, for a file the user names to be opened: a named pipe, a socket or a device is
  // refused with NotRegularFileError before a byte of it is read. A source that holds nothing but
  // regular files reads it as ReadAll does.
  virtual std::string ReadRegular(const std::string& path, std::size_t limit) {
    return ReadAll(path, limit);
  }
};

// Reads from the file system. A named pipe gives what it holds at that moment instead of waiting
// for a writer, and a device that never ends is refused once it passes the limit.
class DiskFileSource final : public FileSource {
 public:
  std::string ReadAll(const std::string& path, std::size_t limit) override;
  std::string ReadRegular(const std::string& path, std::size_t limit) override;
};
