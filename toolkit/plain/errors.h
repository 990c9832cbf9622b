// The program's own errors: every failure a user can meet is one of these, with its text.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

// Base of every error that the handler dispatch turns into the error box.
class ProgramError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text that is not a number of the kind asked for.
class ConversionError : public ProgramError {
 public:
  using ProgramError::ProgramError;
};

enum class FloatFault { DivisionByZero, Overflow, Invalid };

// Division by zero, overflow or an invalid operation: raised instead of an infinity or a NaN.
class FloatError : public ProgramError {
 public:
  explicit FloatError(FloatFault fault);
  FloatFault Fault() const { return fault_; }

 private:
  FloatFault fault_;
};

// A failed file step, carrying the system's error number (errno).
class InOutError : public ProgramError {
 public:
  explicit InOutError(int systemCode);
  int Code() const { return code_; }

 protected:
  // For errors that say more than the system error number alone.
  InOutError(const std::string& text, int systemCode);

 private:
  int code_;
};

// A file that holds more bytes than its reader accepts; its code is EFBIG.
class FileTooLargeError : public InOutError {
 public:
  explicit FileTooLargeError(std::size_t limit);
  std::size_t Limit() const { return limit_; }

 private:
  std::size_t limit_;
};

enum class FileKind { Pipe, Socket, Device };

// A named pipe, a socket or a device where a file to be opened was asked for; its code is ENXIO,
// what opening a socket gives.
class NotRegularFileError : public InOutError {
 public:
  explicit NotRegularFileError(FileKind kind);
  FileKind Kind() const { return kind_; }

 private:
  FileKind kind_;
};

// A file that could not be written, naming it before the cause: `Cannot create file "PATH". CAUSE`
// where CAUSE is the text of the InOutError that stopped it, whose error number it keeps.
class FileCreateError : public InOutError {
 public:
  FileCreateError(const std::string& path, const InOutError& cause);
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The user's words for a system error number.
std::string InOutErrorText(int systemCode);

// An index outside the fixed storage; never expected, but it must never write past it.
class RangeError : public ProgramError {
 public:
  RangeError();
};
