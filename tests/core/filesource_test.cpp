// The disk file source on a real file system, and the memory source that stands in for it.
#include "toolkit/plain/filesource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "tests/support/memory_source.h"
#include "tests/support/temp_folder.h"
#include "toolkit/plain/errors.h"

namespace {

namespace fs = std::filesystem;

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::size_t OpenDescriptors() {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

bool IsCharacterDevice(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// What one read came to: the bytes, or the error it raised.
struct Outcome {
  bool failed = false;
  std::string bytes;
  std::string text;
  int code = 0;
  bool tooLarge = false;
  std::size_t limit = 0;

  bool operator==(const Outcome&) const = default;
};
Outcome ReadWith(FileSource& source, const std::string& path, std::size_t limit) {
  Outcome outcome;
  try {
    outcome.bytes = source.ReadAll(path, limit);
  } catch (const FileTooLargeError& error) {
    outcome = {true, {}, error.what(), error.Code(), true, error.Limit()};
  } catch (const InOutError& error) {
    outcome = {true, {}, error.what(), error.Code(), false, 0};
  }
  return outcome;
}

class DiskSource : public TempFolderTest {
 protected:
  DiskSource() : TempFolderTest("source") {}
};

TEST_F(DiskSource, GivesEveryByteOfTheFileUnchanged) {
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t limit;
  };
  const Case cases[] = {
      {"a small file", "42\r\n1 10.5 20.25\r\n", 1000},
      {"an empty file", "", 0},
      {"NUL, CR LF, a lone CR and high bytes", std::string("a\0b\r\nc\r\xD3\xFF", 9), 9},
      {"exactly the limit", std::string(100, 'x'), 100},
      // Longer than any single read, so that the pieces must be joined in order.
      {"many reads long",
       [] {
         std::string bytes;
         for (int i = 0; i < 40000; ++i) bytes += std::to_string(i) + ' ';
         return bytes;
       }(),
       1000000},
  };
  DiskFileSource source;
  for (const Case& c : cases) {
    WriteAll(In("file"), c.bytes);
    const Outcome outcome = ReadWith(source, In("file"), c.limit);
    EXPECT_FALSE(outcome.failed) << c.name << ": " << outcome.text;
    EXPECT_EQ(outcome.bytes, c.bytes) << c.name;
  }
}

TEST_F(DiskSource, PathsThatCannotBeReadAreRefusedWithTheirText) {
  struct Case {
    const char* name;
    std::function<std::string()> prepare;  // returns the path to read
    std::size_t limit;
    const char* text;
    int code;
  };
  const Case cases[] = {
      {"one byte over the limit",
       [this] {
         WriteAll(In("big"), std::string(101, 'x'));
         return In("big");
       },
       100, "I/O error 27", EFBIG},
      {"empty path", [] { return std::string(); }, 100, "File not found", ENOENT},
      {"missing file", [this] { return In("Cidades.txt"); }, 100, "File not found", ENOENT},
      {"folder that does not exist", [this] { return In("missing/Cidades.txt"); }, 100,
       "File not found", ENOENT},
      {"a folder",
       [this] {
         fs::create_directory(In("folder"));
         return In("folder");
       },
       100, "File access denied", EISDIR},
      {"a file used as a folder",
       [this] {
         WriteAll(In("plain"), "kept");
         return In("plain/Cidades.txt");
       },
       100, "Invalid filename", ENOTDIR},
  };
  DiskFileSource source;
  for (const Case& c : cases) {
    const Outcome outcome = ReadWith(source, c.prepare(), c.limit);
    EXPECT_TRUE(outcome.failed) << c.name;
    EXPECT_EQ(outcome.text, c.text) << c.name;
    EXPECT_EQ(outcome.code, c.code) << c.name;
    EXPECT_EQ(outcome.tooLarge, c.code == EFBIG) << c.name;
    EXPECT_EQ(outcome.limit, c.code == EFBIG ? c.limit : 0U) << c.name;
  }
}

// Opening a pipe for reading waits for a writer unless done without blocking; these would hang.
TEST_F(DiskSource, APipeWithoutAWriterReadsAsEmpty) {
  ASSERT_EQ(mkfifo(In("pipe").c_str(), 0600), 0);
  DiskFileSource source;
  const Outcome outcome = ReadWith(source, In("pipe"), 100);
  EXPECT_FALSE(outcome.failed) << outcome.text;
  EXPECT_EQ(outcome.bytes, "");
}

// The writer stays open throughout: a reader that waited for the end of the pipe would hang.
TEST_F(DiskSource, APipeGivesWhatItHoldsAndNoMoreThanOneBytePastTheLimit) {
  ASSERT_EQ(mkfifo(In("pipe").c_str(), 0600), 0);
  // Our own reader lets the writer open without blocking and shows what the source left behind.
  const int rest = open(In("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(rest, 0);
  const int writer = open(In("pipe").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  DiskFileSource source;

  ASSERT_EQ(write(writer, "abc", 3), 3);
  Outcome outcome = ReadWith(source, In("pipe"), 100);
  EXPECT_FALSE(outcome.failed) << outcome.text;
  EXPECT_EQ(outcome.bytes, "abc");

  const std::string hundred(100, 'p');
  ASSERT_EQ(write(writer, hundred.data(), hundred.size()), 100);
  outcome = ReadWith(source, In("pipe"), 10);
  EXPECT_TRUE(outcome.tooLarge);
  EXPECT_EQ(outcome.text, "I/O error 27");
  char left[200];
  EXPECT_EQ(read(rest, left, sizeof left), 89);

  close(writer);
  close(rest);
}

TEST_F(DiskSource, ADeviceThatNeverEndsIsRefusedAsTooLarge) {
  if (!IsCharacterDevice("/dev/zero")) GTEST_SKIP() << "no /dev/zero on this machine";
  DiskFileSource source;
  // Past one read, so that the limit and not the size of a single read ends it.
  const Outcome outcome = ReadWith(source, "/dev/zero", 100000);
  EXPECT_TRUE(outcome.tooLarge);
  EXPECT_EQ(outcome.text, "I/O error 27");
  EXPECT_EQ(outcome.limit, 100000U);
}

// Reading the process's own memory at address zero fails; it must not pass for an empty file.
TEST_F(DiskSource, AFailingReadRaisesItsErrorNumber) {
  const int probe = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
  if (probe < 0) GTEST_SKIP() << "/proc/self/mem cannot be opened here";
  close(probe);
  DiskFileSource source;
  const Outcome outcome = ReadWith(source, "/proc/self/mem", 100);
  EXPECT_TRUE(outcome.failed);
  EXPECT_EQ(outcome.code, EIO);
  EXPECT_EQ(outcome.text, "I/O error 5");
}

TEST_F(DiskSource, NoDescriptorIsLeftOpenAfterSuccessOrFailure) {
  WriteAll(In("small"), "abc");
  WriteAll(In("big"), std::string(50, 'x'));
  fs::create_directory(In("folder"));
  const std::size_t before = OpenDescriptors();
  DiskFileSource source;
  ReadWith(source, In("small"), 10);
  ReadWith(source, In("big"), 10);
  ReadWith(source, In("folder"), 10);
  ReadWith(source, In("missing"), 10);
  ReadWith(source, "/proc/self/mem", 10);
  EXPECT_EQ(OpenDescriptors(), before);
}

// Permission bits do not stop the superuser, so this case only means something for others.
TEST_F(DiskSource, WithoutReadPermissionTheFileIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "permission bits do not apply to root";
  WriteAll(In("locked.txt"), "secret");
  chmod(In("locked.txt").c_str(), 0200);
  DiskFileSource source;
  const Outcome outcome = ReadWith(source, In("locked.txt"), 100);
  EXPECT_EQ(outcome.code, EACCES);
  EXPECT_EQ(outcome.text, "File access denied");
}

// The files a user opens: what ReadAll gives of a regular file, and nothing of any other kind,
// which is refused before it is read (a pipe with bytes waiting keeps them).
TEST_F(DiskSource, ReadRegularTakesRegularFilesOnly) {
  WriteAll(In("cities.txt"), "1 2\n");
  DiskFileSource source;
  EXPECT_EQ(source.ReadRegular(In("cities.txt"), 100), "1 2\n");

  ASSERT_EQ(mkfifo(In("pipe").c_str(), 0600), 0);
  const int rest = open(In("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const int writer = open(In("pipe").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_EQ(write(writer, "abc", 3), 3);
  const auto kind = [&source](const std::string& path) -> std::string {
    try {
      static_cast<void>(source.ReadRegular(path, 100));
    } catch (const NotRegularFileError& error) {
      return error.Kind() == FileKind::Pipe     ? "pipe"
             : error.Kind() == FileKind::Socket ? "socket"
                                                : "device";
    } catch (const InOutError& error) {
      return error.what();
    }
    return "read";
  };
  EXPECT_EQ(kind(In("pipe")), "pipe");
  char left[8];
  EXPECT_EQ(read(rest, left, sizeof left), 3);
  close(writer);
  close(rest);
  if (IsCharacterDevice("/dev/zero")) {
    EXPECT_EQ(kind("/dev/zero"), "device");
  }
  fs::create_directory(In("folder"));
  EXPECT_EQ(kind(In("folder")), "File access denied");
  EXPECT_EQ(kind(In("missing")), "File not found");
  EXPECT_EQ(kind(""), "File not found");
}

// Tests that read through the memory source are only as good as its agreement with the disk.
class FileSourceDouble : public DiskSource {};

TEST_F(FileSourceDouble, AgreesWithTheDiskSource) {
  struct Case {
    const char* name;
    const char* bytes;  // nullptr: no such file
    std::size_t limit;
  };
  const Case cases[] = {
      {"empty file", "", 0},
      {"exactly the limit", "abc", 3},
      {"one byte over the limit", "abcd", 3},
      {"missing file", nullptr, 3},
  };
  for (const Case& c : cases) {
    DiskFileSource disk;
    MemorySource memory;
    const std::string path = In("file");
    fs::remove(path);
    if (c.bytes != nullptr) {
      WriteAll(path, c.bytes);
      memory.Put(path, c.bytes);
    }
    EXPECT_EQ(ReadWith(memory, path, c.limit), ReadWith(disk, path, c.limit)) << c.name;
  }
  DiskFileSource disk;
  MemorySource memory;
  EXPECT_EQ(ReadWith(memory, "", 3), ReadWith(disk, "", 3)) << "empty path";

  memory.Put("Cidades.txt", "42");
  memory.FailOn("Cidades.txt", EACCES);
  const Outcome failed = ReadWith(memory, "Cidades.txt", 100);
  EXPECT_EQ(failed.code, EACCES);
  EXPECT_EQ(failed.text, "File access denied");
  EXPECT_EQ(memory.Reads(), 2);
}

}  // namespace
