// A file source for tests: holds files by path in memory and can fail a chosen path with a
// chosen system error number.
#pragma once

#include <cerrno>
#include <map>
#include <string>
#include <utility>

#include "toolkit/plain/errors.h"
#include "toolkit/plain/filesource.h"

class MemorySource final : public FileSource {
 public:
  void Put(const std::string& path, std::string bytes) { files_[path] = std::move(bytes); }
  // Reading this path raises InOutError with errno code, whether or not a file is held there.
  void FailOn(const std::string& path, int code) {
    failPath_ = path;
    failCode_ = code;
  }

  std::string ReadAll(const std::string& path, std::size_t limit) override {
    ++reads_;
    if (failCode_ != 0 && path == failPath_) throw InOutError(failCode_);
    const auto file = files_.find(path);
    if (path.empty() || file == files_.end()) throw InOutError(ENOENT);
    if (file->second.size() > limit) throw FileTooLargeError(limit);
    return file->second;
  }

  int Reads() const { return reads_; }

 private:
  std::map<std::string, std::string> files_;
  std::string failPath_;
  int failCode_ = 0;
  int reads_ = 0;
};
