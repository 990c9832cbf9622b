/*
 * Each error's text is settled while it is constructed, from a fault kind, an errno value or ready
 * wording, and the kind or number is kept beside it for callers that must branch.
 */
#include "toolkit/plain/errors.h"

#include <cerrno>

namespace {

const char* FloatFaultText(FloatFault fault) {
  switch (fault) {
    case FloatFault::DivisionByZero:
      return "Floating point division by zero";
    case FloatFault::Overflow:
      return "Floating point overflow";
    case FloatFault::Invalid:
      break;
  }
  // Invalid breaks out to here, as would a value outside the enumerators, so the result is never
  // null.
  return "Invalid floating point operation";
}

}  // namespace

FloatError::FloatError(FloatFault fault) : ProgramError(FloatFaultText(fault)), fault_(fault) {}

std::string InOutErrorText(int systemCode) {
  switch (systemCode) {
    case ENOENT:
      return "File not found";
    case ENAMETOOLONG:
    case ENOTDIR:
    case EINVAL:
    case EILSEQ:
      return "Invalid filename";
    case EMFILE:
    case ENFILE:
      return "Too many open files";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return "File access denied";
    default:
      return "I/O error " + std::to_string(systemCode);
  }
}

InOutError::InOutError(int systemCode)
    : ProgramError(InOutErrorText(systemCode)), code_(systemCode) {}

InOutError::InOutError(const std::string& text, int systemCode)
    : ProgramError(text), code_(systemCode) {}

// The cause's text and number are copied, so this error may outlive it.
FileCreateError::FileCreateError(const std::string& path, const InOutError& cause)
    : InOutError("Cannot create file \"" + path + "\". " + cause.what(), cause.Code()),
      path_(path) {}

// EFBIG has no case in InOutErrorText, so on Linux the text is "I/O error 27"; the limit is
// reachable only through Limit().
FileTooLargeError::FileTooLargeError(std::size_t limit) : InOutError(EFBIG), limit_(limit) {}

NotRegularFileError::NotRegularFileError(FileKind kind)
    : InOutError("Not a regular file", ENXIO), kind_(kind) {}

RangeError::RangeError() : ProgramError("Range check error") {}
