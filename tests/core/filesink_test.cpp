// The disk file sink on a real file system, and the text and binary writers over any sink.
#include "toolkit/plain/filesink.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/support/memory_sink.h"
#include "toolkit/plain/errors.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::size_t OpenDescriptors() {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

bool IsCharacterDevice(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// Runs the steps and returns the text and code of the input/output error they raise.
struct Raised {
  std::string text;
  int code = 0;
};
Raised RaisedBy(const std::function<void()>& steps) {
  try {
    steps();
  } catch (const InOutError& error) {
    return {error.what(), error.Code()};
  }
  ADD_FAILURE() << "no input/output error";
  return {};
}

// A fresh folder of its own for every test, removed afterwards whatever the test left in it.
class DiskSink : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vorel-sink-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder_);
  }
  std::string In(const std::string& name) const { return folder_ + "/" + name; }

  // A memory device (character major 1) of our own in the test folder, so that a sink that
  // wrongly renamed over devices would replace this copy and never the machine's own. Where no
  // node can be made, the machine's device serves only if we are not root: then no faulty sink
  // could replace it. Empty when neither is safe.
  std::string Device(const std::string& name, unsigned minor, const std::string& system) const {
    const std::string node = In(name);
    if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0) {
      const int fd = open(node.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd >= 0) {
        close(fd);
        return node;
      }
      unlink(node.c_str());  // a folder whose file system ignores device nodes
    }
    if (geteuid() != 0 && IsCharacterDevice(system)) return system;
    return {};
  }

  std::string folder_;
};

TEST_F(DiskSink, WritesLinesEndedByCrLfAndReplacesTheFileThatWasThere) {
  const std::string path = In("Relatorio.txt");
  WriteAll(path, "an older and much longer report that must vanish entirely\r\n");
  DiskFileSink sink;
  WriteTextFile(sink, path, {"-------- RELAT\xD3RIO --------", "", "1          :12.5"});
  EXPECT_EQ(ReadAll(path), "-------- RELAT\xD3RIO --------\r\n\r\n1          :12.5\r\n");
  // The same sink writes the next file as well.
  WriteTextFile(sink, path, {"x"});
  EXPECT_EQ(ReadAll(path), "x\r\n");
  EXPECT_EQ(Entries(folder_), std::set<std::string>{"Relatorio.txt"});
}

TEST_F(DiskSink, WritesBinaryBytesUnchanged) {
  const std::string path = In("Rota.bmp");
  const std::string bytes("BM\0\r\n\n\xFF\x80 end", 12);
  DiskFileSink sink;
  WriteBinaryFile(sink, path, bytes);
  EXPECT_EQ(ReadAll(path), bytes);
  EXPECT_EQ(Entries(folder_), std::set<std::string>{"Rota.bmp"});
}

TEST_F(DiskSink, ANewFileFollowsTheUmaskAndAReplacedFileKeepsItsMode) {
  const mode_t previous = umask(022);
  DiskFileSink sink;
  WriteTextFile(sink, In("new.txt"), {"a"});
  WriteAll(In("private.txt"), "old");
  chmod(In("private.txt").c_str(), 0600);
  WriteTextFile(sink, In("private.txt"), {"b"});
  umask(previous);
  EXPECT_EQ(ModeOf(In("new.txt")), 0644U);
  EXPECT_EQ(ModeOf(In("private.txt")), 0600U);
}

TEST_F(DiskSink, WritingThroughASymbolicLinkReplacesTheFileAndKeepsTheLink) {
  WriteAll(In("real.txt"), "old");
  fs::create_symlink(In("real.txt"), In("link.txt"));
  DiskFileSink sink;
  WriteTextFile(sink, In("link.txt"), {"new"});
  EXPECT_TRUE(fs::is_symlink(In("link.txt")));
  EXPECT_EQ(ReadAll(In("real.txt")), "new\r\n");
  EXPECT_EQ(Entries(folder_), (std::set<std::string>{"link.txt", "real.txt"}));
}

struct RefusedPath {
  const char* name;
  std::function<std::string()> prepare;  // returns the path to write to
  const char* text;
};

TEST_F(DiskSink, PathsThatCannotBeWrittenAreRefusedAndLeaveTheFolderAsItWas) {
  const RefusedPath cases[] = {
      {"empty path", [] { return std::string(); }, "File not found"},
      {"folder that does not exist", [this] { return In("missing/Relatorio.txt"); },
       "File not found"},
      {"a folder as the target",
       [this] {
         fs::create_directory(In("folder"));
         return In("folder");
       },
       "File access denied"},
      {"a file used as a folder",
       [this] {
         WriteAll(In("plain"), "kept");
         return In("plain/Relatorio.txt");
       },
       "Invalid filename"},
      // Opening a pipe for writing would wait for a reader; the program must not hang on it.
      {"a pipe without a reader",
       [this] {
         mkfifo(In("pipe").c_str(), 0600);
         return In("pipe");
       },
       "I/O error 6"},
  };
  for (const RefusedPath& c : cases) {
    const std::string path = c.prepare();
    const auto before = Entries(folder_);
    DiskFileSink sink;
    EXPECT_EQ(RaisedBy([&] { WriteTextFile(sink, path, {"line"}); }).text, c.text) << c.name;
    EXPECT_EQ(Entries(folder_), before) << c.name;
  }
  EXPECT_EQ(ReadAll(In("plain")), "kept");
}

TEST_F(DiskSink, AFullDeviceReportsNoSpaceAndStaysADevice) {
  const std::string device = Device("full", 7, "/dev/full");
  if (device.empty()) GTEST_SKIP() << "no device node of our own can be made here";
  const std::string folder = fs::path(device).parent_path().string();
  const auto before = Entries(folder);
  DiskFileSink sink;
  const Raised raised = RaisedBy([&] { WriteTextFile(sink, device, {"line"}); });
  EXPECT_EQ(raised.text, "I/O error 28");
  EXPECT_EQ(raised.code, ENOSPC);
  EXPECT_TRUE(IsCharacterDevice(device));
  EXPECT_EQ(Entries(folder), before);
}

// A device whose sync call is not supported still counts as written.
TEST_F(DiskSink, ADeviceThatCannotBeSyncedIsWrittenInPlace) {
  const std::string device = Device("null", 3, "/dev/null");
  if (device.empty()) GTEST_SKIP() << "no device node of our own can be made here";
  DiskFileSink sink;
  WriteTextFile(sink, device, {"discarded"});
  EXPECT_TRUE(IsCharacterDevice(device));
}

// Limits the size of any file this process writes, so that a write fails on a healthy disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousSignal_)(int) = nullptr;
};

TEST_F(DiskSink, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  const std::string path = In("Relatorio.txt");
  WriteAll(path, "the previous report");
  DiskFileSink sink;
  Raised raised;
  {
    const FileSizeLimit limit(10);
    raised = RaisedBy([&] { WriteBinaryFile(sink, path, std::string(100, 'x')); });
  }
  EXPECT_EQ(raised.code, EFBIG);
  EXPECT_EQ(ReadAll(path), "the previous report");
  EXPECT_EQ(Entries(folder_), std::set<std::string>{"Relatorio.txt"});
}

TEST_F(DiskSink, AFailedRenameLeavesNoTemporary) {
  const std::string path = In("Rota.bmp");
  DiskFileSink sink;
  sink.Create(path);
  sink.Write("BM");
  fs::create_directory(path);  // takes the name before the rename
  const Raised raised = RaisedBy([&] { sink.Close(); });
  EXPECT_EQ(raised.text, "File access denied");
  EXPECT_EQ(Entries(folder_), std::set<std::string>{"Rota.bmp"});
  EXPECT_TRUE(fs::is_empty(path));
}

TEST_F(DiskSink, AnUnfinishedFileIsDiscardedWithTheSink) {
  WriteAll(In("old.txt"), "old");
  {
    DiskFileSink sink;
    sink.Create(In("old.txt"));
    sink.Write("half of a new");
  }
  {
    DiskFileSink sink;
    sink.Create(In("new.txt"));
  }
  EXPECT_EQ(ReadAll(In("old.txt")), "old");
  EXPECT_EQ(Entries(folder_), std::set<std::string>{"old.txt"});
}

TEST_F(DiskSink, NoDescriptorIsLeftOpenAfterSuccessOrFailure) {
  const std::size_t before = OpenDescriptors();
  {
    DiskFileSink sink;
    WriteTextFile(sink, In("a.txt"), {"a"});
    if (const std::string full = Device("full", 7, "/dev/full"); !full.empty()) {
      RaisedBy([&] { WriteTextFile(sink, full, {"a"}); });
    }
    RaisedBy([&] { WriteTextFile(sink, In("missing/a.txt"), {"a"}); });
    sink.Create(In("b.txt"));
    fs::create_directory(In("b.txt"));
    RaisedBy([&] { sink.Close(); });
    sink.Create(In("c.txt"));  // left unfinished for the destructor
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

// Permission bits do not stop the superuser, so these cases only mean something for others.
TEST_F(DiskSink, WithoutWritePermissionNothingIsWrittenOrReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "permission bits do not apply to root";
  WriteAll(In("locked.txt"), "kept");
  chmod(In("locked.txt").c_str(), 0444);
  DiskFileSink sink;
  EXPECT_EQ(RaisedBy([&] { WriteTextFile(sink, In("locked.txt"), {"x"}); }).text,
            "File access denied");
  EXPECT_EQ(ReadAll(In("locked.txt")), "kept");

  chmod(folder_.c_str(), 0555);
  EXPECT_EQ(RaisedBy([&] { WriteTextFile(sink, In("new.txt"), {"x"}); }).text,
            "File access denied");
  chmod(folder_.c_str(), 0755);
  EXPECT_EQ(Entries(folder_), std::set<std::string>{"locked.txt"});
}

TEST(TextFileWriter, WritesOneLineAtATimeAndStopsAtTheFirstFailingStep) {
  struct Case {
    const char* name;
    MemorySink::Step step;
    int writeNumber;
    const char* written;
  };
  const Case cases[] = {
      {"create", MemorySink::Step::Create, 1, ""},
      {"second line", MemorySink::Step::Write, 2, "one\r\n"},
      {"close", MemorySink::Step::Close, 1, "one\r\ntwo\r\nthree\r\n"},
  };
  for (const Case& c : cases) {
    MemorySink sink;
    sink.FailAt(c.step, ENOSPC, c.writeNumber);
    const Raised raised = RaisedBy([&] {
      WriteTextFile(sink, "Relatorio.txt", {"one", "two", "three"});
    });
    EXPECT_EQ(raised.code, ENOSPC) << c.name;
    EXPECT_EQ(sink.Bytes(), c.written) << c.name;
    EXPECT_FALSE(sink.Closed()) << c.name;
  }
  MemorySink sink;
  WriteTextFile(sink, "Relatorio.txt", {"one", ""});
  EXPECT_EQ(sink.Path(), "Relatorio.txt");
  EXPECT_EQ(sink.Bytes(), "one\r\n\r\n");
  EXPECT_TRUE(sink.Closed());
}

TEST(BinaryFileWriter, WritesAllBytesAtOnce) {
  MemorySink sink;
  sink.FailAt(MemorySink::Step::Write, EIO, 2);  // a second write would fail
  WriteBinaryFile(sink, "Rota.bmp", std::string("BM\0\0", 4));
  EXPECT_EQ(sink.Bytes(), std::string("BM\0\0", 4));
  EXPECT_TRUE(sink.Closed());

  MemorySink failing;
  failing.FailAt(MemorySink::Step::Close, EIO);
  EXPECT_EQ(RaisedBy([&] { WriteBinaryFile(failing, "Rota.bmp", "BM"); }).text, "I/O error 5");
}

}  // namespace
