// A file sink for tests: keeps what is written in memory and can fail at a chosen step with a
// chosen system error number.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/plain/errors.h"
#include "toolkit/plain/filesink.h"

class MemorySink final : public FileSink {
 public:
  enum class Step { None, Create, Write, Close };

  // Fails the given step (for Write: the writeNumber-th write, counted from 1) with errno code.
  void FailAt(Step step, int code, int writeNumber = 1) {
    failStep_ = step;
    failCode_ = code;
    failWrite_ = writeNumber;
  }

  void Create(const std::string& path) override {
    if (failStep_ == Step::Create) throw InOutError(failCode_);
    path_ = path;
    bytes_.clear();
    created_ = true;
  }
  void Write(std::string_view bytes) override {
    ++writes_;
    if (failStep_ == Step::Write && writes_ == failWrite_) throw InOutError(failCode_);
    bytes_.append(bytes);
  }
  void Close() override {
    if (failStep_ == Step::Close) throw InOutError(failCode_);
    closed_ = true;
  }

  const std::string& Path() const { return path_; }
  const std::string& Bytes() const { return bytes_; }
  bool Created() const { return created_; }
  bool Closed() const { return closed_; }

 private:
  Step failStep_ = Step::None;
  int failCode_ = 0;
  int failWrite_ = 1;
  int writes_ = 0;
  std::string path_;
  std::string bytes_;
  bool created_ = false;
  bool closed_ = false;
};
