// An open file descriptor owned until it is handed on, so that every way out of a file step
// closes it exactly once; and the raising of a failed step's system error.
#pragma once

#include <unistd.h>

#include <cerrno>

#include "toolkit/plain/errors.h"

[[noreturn]] inline void FailWith(int code) {
  throw InOutError(code);
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int Get() const { return fd_; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // A failed close is reported, but the descriptor is gone after close() whatever it returns,
  // and on Linux an interrupted close has released it as well.
  void Close() {
    const int fd = Release();
    if (close(fd) != 0 && errno != EINTR) FailWith(errno);
  }

 private:
  int fd_;
};
