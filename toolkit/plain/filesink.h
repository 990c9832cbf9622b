// Where the report and the bitmap are written: a small sink whose every step is verified.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Create, write, close. Each step raises InOutError with the system's error number on failure.
class FileSink {
 public:
  virtual ~FileSink() = default;
  virtual void Create(const std::string& path) = 0;
  virtual void Write(std::string_view bytes) = 0;
  virtual void Close() = 0;
};

// Writes to a temporary file beside the target and renames it over the target only once it is
// complete, so that a failure leaves no half-written file and keeps the file that was there.
// An existing target that is not a regular file (a device) is written in place.
class DiskFileSink final : public FileSink {
 public:
  DiskFileSink() = default;
  DiskFileSink(const DiskFileSink&) = delete;
  DiskFileSink& operator=(const DiskFileSink&) = delete;
  ~DiskFileSink() override;

  void Create(const std::string& path) override;
  void Write(std::string_view bytes) override;
  void Close() override;

 private:
  void Discard();

  int fd_ = -1;
  std::string target_;
  std::string temporary_;  // empty when writing in place
};

// Creates the file, writes each line's bytes followed by CR LF, and closes it.
void WriteTextFile(FileSink& sink, const std::string& path, const std::vector<std::string>& lines);
// Creates the file, writes the bytes, and closes it.
void WriteBinaryFile(FileSink& sink, const std::string& path, std::string_view bytes);
