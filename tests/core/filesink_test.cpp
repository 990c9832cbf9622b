// The disk file sink on a real file system, and the text and binary writers over any sink.
#include "toolkit/plain/filesink.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/memory_sink.h"
#include "tests/support/temp_folder.h"
#include "toolkit/plain/errors.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, just like an empty file; where the
// difference matters, the caller asks whether the file exists. Binary mode keeps each CR LF as it
// is on the disk.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the next line runs. An existing file is emptied and filled again under the same inode, so
// its other names and its mode stay.
void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Names directly in the folder, sorted by the set because a directory has no fixed order. Names
// that begin with a dot are included, so a hidden temporary shows up in the comparisons.
std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The count includes the descriptor that the iteration itself opens on /proc/self/fd. It is there
// in each count, so comparing two counts cancels it out.
std::size_t OpenDescriptors() {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// The mask keeps the permission, set-id and sticky bits and drops the file type. When the file is
// missing, the check fails the test and the zeroed struct gives mode 0.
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
// Other exceptions pass through to the test framework. When the steps raise nothing, the test is
// marked as failed here and the result is an empty text with code 0, so callers need no check of
// their own for that.
Raised RaisedBy(const std::function<void()>& steps) {
  try {
    steps();
  } catch (const InOutError& error) {
    return {error.what(), error.Code()};
  }
  ADD_FAILURE() << "no input/output error";
  return {};
}

class DiskSink : public TempFolderTest {
 protected:
  DiskSink() : TempFolderTest("sink") {}

  // A memory device (character major 1) of our own in the test folder, so that a sink that
  // wrongly renamed over devices would replace this copy and never the machine's own. Where no
  // node can be made, the machine's device serves only if we are not root: then no faulty sink
  // could replace it. Empty when neither is safe.
  std::string Device(const std::string& name, unsigned minor, const std::string& system) const {
    const std::string node = In(name);
    // Making a device node takes a privilege that ordinary users and many containers lack, so a
    // refusal is an expected outcome and leads to the fallback below.
    if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0) {
      // A node can be made and still be unusable: on a file system mounted without devices, mknod
      // succeeds and the open is refused. Opening it here finds that out before a test depends on
      // it.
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
};

TEST_F(DiskSink, WritesLinesEndedByCrLfAndReplacesTheFileThatWasThere) {
  const std::string path = In("Relatorio.txt");
  WriteAll(path, "an older and much longer report that must vanish entirely\r\n");
  DiskFileSink sink;
  // The byte D3 stands alone and is not valid UTF-8, so the writer has to pass bytes on without
  // converting them. The empty string in the middle must still give its own CR LF.
  WriteTextFile(sink, path, {"-------- RELAT\xD3RIO --------", "", "1          :12.5"});
  EXPECT_EQ(ReadAll(path), "-------- RELAT\xD3RIO --------\r\n\r\n1          :12.5\r\n");
  // The same sink writes the next file as well.
  WriteTextFile(sink, path, {"x"});
  EXPECT_EQ(ReadAll(path), "x\r\n");
  // The folder holds the one name after two writes, so neither of them left a temporary beside the
  // report.
  EXPECT_EQ(Entries(folder_), std::set<std::string>{"Relatorio.txt"});
}

TEST_F(DiskSink, WritesBinaryBytesUnchanged) {
  const std::string path = In("Rota.bmp");
  // The length is given because the bytes contain a zero, at which a plain literal would end: 2
  // letters, the zero, CR LF, a lone LF, 2 high bytes and 4 characters of text make 12. The lone
  // LF must not gain a CR.
  const std::string bytes("BM\0\r\n\n\xFF\x80 end", 12);
  DiskFileSink sink;
  WriteBinaryFile(sink, path, bytes);
  EXPECT_EQ(ReadAll(path), bytes);
  EXPECT_EQ(Entries(folder_), std::set<std::string>{"Rota.bmp"});
}

TEST_F(DiskSink, ANewFileFollowsTheUmaskAndAReplacedFileKeepsItsMode) {
  // Fixes the mask, so that the expected mode does not depend on the user's shell: 0666 without
  // 022 is 0644. The mask belongs to the whole process and is put back before the checks.
  const mode_t previous = umask(022);
  DiskFileSink sink;
  WriteTextFile(sink, In("new.txt"), {"a"});
  WriteAll(In("private.txt"), "old");
  // A mode that the mask would not produce by itself, so 0600 after the write can only have come
  // from the replaced file.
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
  // Renaming a new file onto the link's own name would have turned the link into a regular file
  // and left real.txt old, so the sink has to find the link's target first.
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
  // The cases share one folder and run in order, so each prepares a name of its own. What they
  // create stays there until the end, which is why the file "plain" can still be read after the
  // loop.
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
         // On Linux, a pipe opened for writing without waiting fails with ENXIO, number 6, when
         // nobody reads it; that is the code in the expected text.
         mkfifo(In("pipe").c_str(), 0600);
         return In("pipe");
       },
       "I/O error 6"},
  };
  for (const RefusedPath& c : cases) {
    const std::string path = c.prepare();
    // Taken after the preparation, so that what prepare creates counts as part of the folder as it
    // was.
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
  // The test folder when the node is our own, or /dev when the machine's device serves; a
  // temporary would appear beside the target in either case.
  const std::string folder = fs::path(device).parent_path().string();
  const auto before = Entries(folder);
  DiskFileSink sink;
  const Raised raised = RaisedBy([&] { WriteTextFile(sink, device, {"line"}); });
  // 28 is ENOSPC on Linux. An error without a wording of its own is reported by its number, and
  // the code is checked separately below.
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
  // An exception from this call would fail the test, so returning at all already shows that the
  // failed sync was accepted.
  WriteTextFile(sink, device, {"discarded"});
  EXPECT_TRUE(IsCharacterDevice(device));
}

// Limits the size of any file this process writes, so that a write fails on a healthy disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // By default SIGXFSZ kills the process that writes past the limit. Ignored, it lets the write
    // fail with EFBIG instead, which the sink can report.
    previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    // Lowers the soft limit alone. An unprivileged process may raise that again up to the hard
    // limit, so the destructor can undo it; a lowered hard limit could not be raised.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // The limit goes back before the signal's handling does. In the other order there would be a
    // moment when a long write could kill the process.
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
    // The limit covers the whole process, so it lives in a block of its own and is gone before the
    // checks print or read anything. Of the 100 bytes at most 10 fit, and the rest raises EFBIG.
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
  // Calls the sink's steps one by one, because the test has to act between the write and the
  // close, which WriteTextFile and WriteBinaryFile do in one go.
  sink.Create(path);
  sink.Write("BM");
  fs::create_directory(path);  // takes the name before the rename
  const Raised raised = RaisedBy([&] { sink.Close(); });
  EXPECT_EQ(raised.text, "File access denied");
  EXPECT_EQ(Entries(folder_), std::set<std::string>{"Rota.bmp"});
  // The temporary must not have ended up inside the folder that took its name, either.
  EXPECT_TRUE(fs::is_empty(path));
}

TEST_F(DiskSink, AnUnfinishedFileIsDiscardedWithTheSink) {
  WriteAll(In("old.txt"), "old");
  {
    // The sink goes out of scope without Close, so its destructor must drop the new bytes. The
    // second block does the same for a file that was created but never written to.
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
      // The error itself does not matter here and is checked in other tests; this call is made for
      // the descriptors that a failing write could leave open.
      RaisedBy([&] { WriteTextFile(sink, full, {"a"}); });
    }
    RaisedBy([&] { WriteTextFile(sink, In("missing/a.txt"), {"a"}); });
    sink.Create(In("b.txt"));
    // Takes the name once more so that the close fails at the rename, the last step, when the sink
    // has had the most open.
    fs::create_directory(In("b.txt"));
    RaisedBy([&] { sink.Close(); });
    sink.Create(In("c.txt"));  // left unfinished for the destructor
  }
  // Counted after the block, because the descriptor of c.txt is released when the sink is
  // destroyed.
  EXPECT_EQ(OpenDescriptors(), before);
}

// Permission bits do not stop the superuser, so these cases only mean something for others.
TEST_F(DiskSink, WithoutWritePermissionNothingIsWrittenOrReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "permission bits do not apply to root";
  WriteAll(In("locked.txt"), "kept");
  chmod(In("locked.txt").c_str(), 0444);
  DiskFileSink sink;
  // Renaming over a file asks for write permission on the folder and not on the file, so the
  // system alone would let this replacement through. The sink has to respect the file's own mode
  // as well.
  EXPECT_EQ(RaisedBy([&] { WriteTextFile(sink, In("locked.txt"), {"x"}); }).text,
            "File access denied");
  EXPECT_EQ(ReadAll(In("locked.txt")), "kept");

  chmod(folder_.c_str(), 0555);
  EXPECT_EQ(RaisedBy([&] { WriteTextFile(sink, In("new.txt"), {"x"}); }).text,
            "File access denied");
  // Writing is allowed again so that the test folder can be emptied and removed afterwards.
  chmod(folder_.c_str(), 0755);
  EXPECT_EQ(Entries(folder_), std::set<std::string>{"locked.txt"});
}

// --- Replacing a file keeps what it is --------------------------------------------------------

constexpr uid_t kNobody = 65534;

// In a child: becomes the unprivileged user; the reason when it cannot.
std::string BecomeNobody() {
  // The order matters: the groups are given up while the process still has root's rights, and the
  // user last, since after that the groups could no longer be changed. Setting the real, effective
  // and saved ids together leaves no way back, so this must run in a child.
  if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
      setresuid(kNobody, kNobody, kNobody) != 0) {
    return std::string("cannot become uid 65534: ") + std::strerror(errno);
  }
  return {};
}

// The error text of writing the bytes, empty when the write succeeds.
std::string WriteHere(const std::string& path, const std::string& bytes) {
  // The sink lives inside the try block, so it is destroyed and has cleaned up before the text is
  // returned. The text, unlike an exception, can be handed back by a child process.
  try {
    DiskFileSink sink;
    WriteBinaryFile(sink, path, bytes);
  } catch (const InOutError& error) {
    return error.what();
  }
  return {};
}

std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const char byte : bytes) {
    // A char may be signed, and a byte such as FF would then be shifted as -1 and give a negative
    // index. As unsigned, C3 gives 12 and 3, written "c3".
    const auto value = static_cast<unsigned char>(byte);
    text += kDigits[value >> 4U];
    text += kDigits[value & 0xFU];
  }
  return text;
}

// Everything that makes a file the same file to its users, apart from its content and inode.
std::string Identity(const std::string& path) {
  struct stat st {};
  // A word instead of a failure, so a file that is absent both before and after a write compares
  // as unchanged.
  if (stat(path.c_str(), &st) != 0) return "absent";
  std::ostringstream text;
  text << "uid " << st.st_uid << " gid " << st.st_gid << " mode " << std::oct
       << (st.st_mode & 07777) << std::dec << " links " << st.st_nlink;
  // Linux allows at most 65536 bytes for the list of names and as many for a single value, so one
  // buffer of that size always suffices and need not be measured first.
  std::string names(65536, '\0');
  const ssize_t size = listxattr(path.c_str(), names.data(), names.size());
  names.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
  std::set<std::string> sorted;
  // The names follow each other, each ended by a zero byte. For "user.a" and "user.bc" the list
  // has 15 bytes, and the position goes from 0 to 7 and then to 15, where the loop ends.
  for (std::size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1) {
    sorted.insert(names.c_str() + at);
  }
  // In sorted order, because a copied file may list the same attributes in a different one. The
  // values are written in hex, since they may hold zero bytes.
  for (const std::string& name : sorted) {
    std::string value(65536, '\0');
    const ssize_t length = getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    value.resize(length < 0 ? 0 : static_cast<std::size_t>(length));
    text << " " << name << "=" << Hex(value);
  }
  return text.str();
}

// Follows symbolic links, so a link gives the inode of its target. An absent file gives 0.
ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The path itself, not what it points to.
std::string LinkItself(const std::string& path) {
  std::error_code error;
  // The form with an error code does not throw, so a missing path is reported as "not a link" like
  // a regular file.
  if (!fs::is_symlink(path, error)) return "not a link";
  return "link to " + fs::read_symlink(path, error).string();
}

std::string CommandOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    // Reads until nothing more comes, since a pipe may deliver the output in pieces. What the
    // command prints as errors is not collected.
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      output.append(buffer, got);
    }
    pclose(pipe);
  }
  return output;
}

bool HasCommand(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

void RunCommand(const std::string& command) {
  // An ASSERT leaves the function it stands in, which has to return void. The caller carries on,
  // but its test is already marked as failed.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Every entry under the folder, relative to it, one a line.
std::string Listing(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Relative names keep the subfolder, as in "sub/link.txt", so that a file made in the wrong
    // folder is told apart from one made in the right one.
    names.insert(entry.path().lexically_relative(folder).string());
  }
  std::string text;
  for (const std::string& name : names) text += name + "\n";
  return text;
}

const std::string kOldContent = "the previous report\r\n";
const std::string kNewContent = "the new report, a little longer than the old\r\n";

enum class Writer {
  Here,            // this process
  UnderSizeLimit,  // this process, while no file may grow past 10 bytes
  // Needs a test that runs as root, because another process could not take on that user.
  Nobody,          // a child running as uid 65534
};

// The tables fill the members by position, so their order here is part of every table. The last
// three have defaults and may be left out from the end; to give newSize, a case must also spell
// out observe and created.
struct Fault {
  const char* name;
  Writer writer;
  // Makes the files in the folder and returns the path to write.
  std::function<std::string(const std::string& folder)> prepare;
  const char* error;  // the text raised; empty when the write succeeds
  // What must be the same before and after the write.
  std::function<std::string(const std::string& path)> observe = Identity;
  const char* created = nullptr;  // an entry the write adds to the folder
  std::size_t newSize = 0;        // bytes to write; 0 for kNewContent
};

// What a fault's write did, in a form a child can hand back.
struct Outcome {
  std::string error, bytes, contentBefore, contentAfter, before, after, listingBefore, listingAfter;

  // Puts each field's length before it, so contents with colons or line ends need no escaping:
  // "ab" becomes "2:ab" and an empty field "0:".
  std::string Serialized() const {
    std::string text;
    for (const std::string* field : Fields()) text += std::to_string(field->size()) + ":" + *field;
    return text;
  }
  // Reads the lengths back in the same order. From "2:ab" the colon at 1 and the size 2 give the
  // field "ab", and the next one starts at 4. A text with too few fields, or with bytes missing or
  // left over, gives false.
  static bool Parse(const std::string& text, Outcome& outcome) {
    std::size_t at = 0;
    for (std::string* field : outcome.Fields()) {
      const std::size_t colon = text.find(':', at);
      if (colon == std::string::npos) return false;
      const std::size_t size = std::stoul(text.substr(at, colon - at));
      *field = text.substr(colon + 1, size);
      at = colon + 1 + size;
    }
    return at == text.size();
  }

 private:
  // The writing side uses this list and the reading side the one below, so both must name the same
  // fields in the same order, and a new field belongs in both.
  std::vector<const std::string*> Fields() const {
    return {&error,  &bytes, &contentBefore, &contentAfter,
            &before, &after, &listingBefore, &listingAfter};
  }
  std::vector<std::string*> Fields() {
    return {&error,  &bytes, &contentBefore, &contentAfter,
            &before, &after, &listingBefore, &listingAfter};
  }
};

Outcome RunFault(const Fault& fault, const std::string& folder) {
  Outcome outcome;
  // Comes before everything that is recorded, so the state before the write includes the prepared
  // files.
  const std::string path = fault.prepare(folder);
  outcome.bytes = fault.newSize == 0 ? kNewContent : std::string(fault.newSize, 'n');
  outcome.contentBefore = ReadAll(path);
  outcome.before = fault.observe(path);
  outcome.listingBefore = Listing(folder);
  switch (fault.writer) {
    case Writer::Here:
      outcome.error = WriteHere(path, outcome.bytes);
      break;
    case Writer::UnderSizeLimit: {
      // Lasts for the whole call of WriteHere, so whatever the sink does to restore an old file
      // happens under the limit too.
      const FileSizeLimit limit(10);
      outcome.error = WriteHere(path, outcome.bytes);
      break;
    }
    case Writer::Nobody:
      // Only the write runs as the other user. If the change of user fails, the reason takes the
      // place of the error text, does not match the expected one and so appears in the test's
      // output.
      outcome.error = InChild([&] {
                        const std::string why = BecomeNobody();
                        return why.empty() ? WriteHere(path, outcome.bytes) : why;
                      }).text;
      break;
  }
  // Read again by this process, so the result can be seen even if the user who wrote could not
  // read it.
  outcome.contentAfter = ReadAll(path);
  outcome.after = fault.observe(path);
  outcome.listingAfter = Listing(folder);
  return outcome;
}

void ExpectOutcome(const Fault& fault, const Outcome& outcome) {
  EXPECT_EQ(outcome.error, fault.error) << fault.name;
  // There is no state in between: the file holds all the new bytes after a success and all the old
  // ones after an error.
  if (outcome.error.empty()) {
    EXPECT_EQ(outcome.contentAfter, outcome.bytes) << fault.name;
  } else {
    EXPECT_EQ(outcome.contentAfter, outcome.contentBefore) << fault.name << ": the old file whole";
  }
  EXPECT_EQ(outcome.after, outcome.before) << fault.name;
  std::set<std::string> expected;
  std::istringstream lines(outcome.listingBefore);
  for (std::string line; std::getline(lines, line);) expected.insert(line);
  // A failed write must not create its file either, so the extra name is expected after a success
  // alone.
  if (fault.created != nullptr && outcome.error.empty()) expected.insert(fault.created);
  std::string listing;
  // Builds the text as Listing does, sorted and one name a line. The set puts the created name in
  // its place, so the two texts can be compared directly.
  for (const std::string& name : expected) listing += name + "\n";
  EXPECT_EQ(outcome.listingAfter, listing) << fault.name << ": no leftover";
}

std::string OldFile(const std::string& path) {
  WriteAll(path, kOldContent);
  return path;
}

// The file and a second name for it.
std::string HardLinked(const std::string& folder) {
  OldFile(folder + "/report.txt");
  fs::create_hard_link(folder + "/report.txt", folder + "/other-name.txt");
  return folder + "/report.txt";
}

// The file's identity, its inode, and whether its second name still shares that inode.
std::string IdentityAndSharedInode(const std::string& path) {
  // A write through a new file and a rename would give the path a new inode and leave this second
  // name on the old one, with the old content. The result would then say "apart", and the link
  // count in Identity would drop from 2 to 1.
  const std::string other = fs::path(path).parent_path() / "other-name.txt";
  return Identity(path) + " inode " + std::to_string(InodeOf(path)) +
         (InodeOf(other) == InodeOf(path) ? " shared" : " apart");
}

TEST_F(DiskSink, HardLinksAndSymbolicLinksStayWhatTheyWere) {
  const Fault faults[] = {
      {"a hard link: both names see the new content", Writer::Here, HardLinked, "",
       IdentityAndSharedInode},
      {"a hard link past the file size limit: the old content is put back", Writer::UnderSizeLimit,
       HardLinked, "I/O error 27", IdentityAndSharedInode, nullptr, 100},
      {"a dangling absolute link: the file is made and the link stays", Writer::Here,
       [](const std::string& folder) {
         // The target does not exist yet, so the content before the write reads as empty.
         // Afterwards it is read through the link, which shows that the link leads to the new
         // file.
         fs::create_symlink(folder + "/made.txt", folder + "/link.txt");
         return folder + "/link.txt";
       },
       "", LinkItself, "made.txt"},
      {"a dangling relative link: the file is made beside the link, not in the working folder",
       Writer::Here,
       [](const std::string& folder) {
         fs::create_directory(folder + "/sub");
         fs::create_symlink("made.txt", folder + "/sub/link.txt");
         return folder + "/sub/link.txt";
       },
       "", LinkItself, "sub/made.txt"},
      {"a dangling link through a link", Writer::Here,
       [](const std::string& folder) {
         fs::create_directory(folder + "/sub");
         // Each link counts from the folder it lies in: first.txt leads to sub/second.txt, and
         // "../made.txt" seen from sub is made.txt in the case's folder. Counted from first.txt,
         // it would land one folder too high.
         fs::create_symlink("../made.txt", folder + "/sub/second.txt");
         fs::create_symlink("sub/second.txt", folder + "/first.txt");
         return folder + "/first.txt";
       },
       "", LinkItself, "made.txt"},
  };
  for (const Fault& fault : faults) {
    // The distance from the start of the table is the case's number, so each case gets a folder of
    // its own, "0", "1" and so on. This works because the loop takes the faults by reference.
    const std::string folder = In(std::to_string(&fault - faults));
    fs::create_directory(folder);
    ExpectOutcome(fault, RunFault(fault, folder));
  }
}

TEST_F(DiskSink, ExtendedAttributesAndAclsAreKept) {
  // Tries an attribute on the test folder first, since not every file system stores them and the
  // cases could not be prepared without.
  if (setxattr(folder_.c_str(), "user.probe", "1", 1, 0) != 0) {
    GTEST_SKIP() << "this file system keeps no user extended attributes: " << std::strerror(errno);
  }
  if (!HasCommand("setfacl") || !HasCommand("getfacl")) {
    GTEST_SKIP() << "setfacl and getfacl are missing (Debian package acl)";
  }
  // Adds the list in readable form to the identity. With -n the users appear as numbers, so the
  // text does not depend on the machine's user names.
  const auto withAcl = [](const std::string& path) {
    return Identity(path) + "\n" + CommandOutput("getfacl -n --absolute-names '" + path + "'");
  };
  const Fault faults[] = {
      {"a user attribute", Writer::Here,
       [](const std::string& folder) {
         const std::string path = OldFile(folder + "/report.txt");
         EXPECT_EQ(setxattr(path.c_str(), "user.origin", "kept", 4, 0), 0);
         // An attribute with an empty value still exists, so its name has to survive the
         // replacement too.
         EXPECT_EQ(setxattr(path.c_str(), "user.empty", "", 0, 0), 0);
         return path;
       },
       ""},
      {"an ACL with a named user", Writer::Here,
       [](const std::string& folder) {
         const std::string path = OldFile(folder + "/report.txt");
         RunCommand("setfacl -m u:65534:rw-,g:65534:r-- '" + path + "'");
         return path;
       },
       "", withAcl},
      // A new file in the folder would take the folder's default ACL; the old one had none.
      {"a folder's default ACL is not given to a file without one", Writer::Here,
       [](const std::string& folder) {
         // Has to be made before the folder gets its default ACL, because a file created
         // afterwards would inherit it.
         const std::string path = OldFile(folder + "/report.txt");
         RunCommand("setfacl -d -m u:65534:rwx '" + folder + "'");
         return path;
       },
       "", withAcl},
  };
  for (const Fault& fault : faults) {
    const std::string folder = In(std::to_string(&fault - faults));
    fs::create_directory(folder);
    ExpectOutcome(fault, RunFault(fault, folder));
  }
}

// Owned by `uid`, with the given mode, in a new folder of the given mode.
std::function<std::string(const std::string&)> OwnedFile(const char* subfolder, mode_t folderMode,
                                                         uid_t uid, mode_t mode) {
  // Captures copies, because the returned function runs after these parameters are gone. The
  // subfolder is copied as a pointer, so it must be a literal or live as long.
  return [=](const std::string& folder) {
    const std::string inner = folder + "/" + subfolder;
    fs::create_directory(inner);
    const std::string path = OldFile(inner + "/report.txt");
    EXPECT_EQ(chown(path.c_str(), uid, uid), 0);
    EXPECT_EQ(chmod(path.c_str(), mode), 0);
    // Set by chmod and not on creation, where the umask would take bits away. It comes after the
    // file is made, so a read-only folder does not stand in the way of its own preparation.
    EXPECT_EQ(chmod(inner.c_str(), folderMode), 0);
    return path;
  };
}

TEST_F(DiskSink, AnotherUsersFileKeepsItsOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "making files of other users needs root";
  // The other user must reach the files.
  chmod(folder_.c_str(), 0755);
  // An ordinary user cannot give a new file to root, add a name to a read-only folder, or rename
  // over another user's file in root's sticky folder, so those three writes have to reuse the
  // existing file. The last case could be replaced by a rename, since its folder is open to all,
  // and must be refused because of the file's mode.
  const Fault faults[] = {
      {"root writes another user's file", Writer::Here, OwnedFile("plain", 0755, kNobody, 0640),
       ""},
      {"another user writes root's writable file in a writable folder", Writer::Nobody,
       OwnedFile("open", 0777, 0, 0666), ""},
      {"a writable file in a read-only folder", Writer::Nobody,
       OwnedFile("read-only", 0555, kNobody, 0644), ""},
      {"another user's writable file in a sticky folder", Writer::Nobody,
       OwnedFile("sticky", 01777, 0, 0666), ""},
      {"another user's read-only file", Writer::Nobody, OwnedFile("locked", 0777, 0, 0644),
       "File access denied"},
  };
  for (const Fault& fault : faults) {
    const std::string folder = In(std::to_string(&fault - faults));
    fs::create_directory(folder);
    ExpectOutcome(fault, RunFault(fault, folder));
  }
}

// Takes every free byte of the file system.
void Fill(const std::string& folder) {
  const int fd = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  const std::string block(4096, 'f');
  // Goes on until a write fails or takes nothing; one that takes part of the block is followed by
  // another attempt. The filler stays in the folder, so the listings before and after the write
  // both contain it.
  while (write(fd, block.data(), block.size()) > 0) {
  }
  close(fd);
}

TEST_F(DiskSink, AWriteThatDoesNotFitOnTheDiskLeavesTheOldFileWhole) {
  // 32768 bytes are more than the full disk can take. The two cases differ in where the failure
  // strikes: beside the old file, which is still untouched, or within the old file itself, whose
  // content must then be restored.
  const Fault faults[] = {
      {"a single name, replaced by a new file", Writer::Here,
       [](const std::string& folder) {
         const std::string path = OldFile(folder + "/report.txt");
         Fill(folder);
         return path;
       },
       "I/O error 28", Identity, nullptr, 32768},
      {"a hard link, written in place", Writer::Here,
       [](const std::string& folder) {
         const std::string path = HardLinked(folder);
         Fill(folder);
         return path;
       },
       "I/O error 28", IdentityAndSharedInode, nullptr, 32768},
  };
  for (const Fault& fault : faults) {
    const std::string mountPoint = In(std::to_string(&fault - faults));
    fs::create_directory(mountPoint);
    // The preparation, the write and the observations all run in the child, on the small disk. The
    // outcome comes back as text and is judged here, in the process that reports the test.
    const ChildResult child =
        OnSmallDisk(mountPoint, [&] { return RunFault(fault, mountPoint).Serialized(); });
    // Where no small disk can be had, the whole test ends, not just this case. The first 6
    // characters are cut off and the remaining text is given as the reason.
    if (Skipped(child)) GTEST_SKIP() << child.text.substr(6);
    Outcome outcome;
    ASSERT_TRUE(Outcome::Parse(child.text, outcome)) << fault.name << ": " << child.text;
    ExpectOutcome(fault, outcome);
  }
}

// "a" and 30 two-byte characters: the first 40 bytes end inside the 20th character.
const std::string kLongName = [] {
  std::string name = "a";
  // Two bytes that form one character in UTF-8. With the "a" in front, the characters start at
  // even positions counted from 1, so a cut after an even number of bytes splits one. The whole
  // name has 1 + 60 + 4 = 65 bytes.
  for (int i = 0; i < 30; ++i) name += "\xC3\xA7";
  return name + ".bmp";
}();

TEST_F(DiskSink, AProcessKilledJustBeforeTheNewFileIsNamedLeavesTheOldFileAndNoTemporary) {
  struct Case {
    const char* name;
    bool existing;
    bool namedTemporary;  // as on a file system without unnamed files
  };
  const Case cases[] = {
      {"replacing, unnamed temporary", true, false},
      {"a new file, unnamed temporary", false, false},
      {"replacing, named temporary", true, true},
  };
  for (const Case& c : cases) {
    const std::string folder = In(std::to_string(&c - cases));
    fs::create_directory(folder);
    const std::string path = folder + "/" + kLongName;
    if (c.existing) OldFile(path);
    const ChildResult child = InChild([&] {
      DiskFileSink sink;
      // The hook runs inside the child's sink just before the file gets its name. SIGKILL cannot
      // be caught, so no destructor and no other cleanup runs, as in a crash at that moment.
      sink.SetTestHooks({[] { kill(getpid(), SIGKILL); }, c.namedTemporary});
      WriteBinaryFile(sink, path, kNewContent);
      // Reached when the hook was not called; the check below then shows this text.
      return std::string("not killed");
    });
    ASSERT_TRUE(WIFSIGNALED(child.status) && WTERMSIG(child.status) == SIGKILL)
        << c.name << ": " << child.text;
    std::set<std::string> names = Entries(folder);
    if (c.existing) {
      // Removing the old file's name shows that it was there and leaves nothing but leftovers in
      // the set.
      EXPECT_EQ(names.erase(kLongName), 1U) << c.name;
      EXPECT_EQ(ReadAll(path), kOldContent) << c.name;
    }
    // A file without a name disappears with the last descriptor on it, so the kernel cleans up
    // when the process dies.
    if (!c.namedTemporary) {
      EXPECT_TRUE(names.empty()) << c.name << ": " << *names.begin();
      continue;
    }
    // Where a named temporary cannot be avoided, it is short and cut between characters.
    ASSERT_EQ(names.size(), 1U) << c.name;
    // The "a" and 19 whole characters make 39 bytes; a 40th would be half of the 20th character.
    // With a dot on each side that gives the 41 bytes compared here.
    const std::string leftover = *names.begin();
    // Appended: GCC 12's -Wrestrict takes "." + a temporary string for an overlapping copy at -O3.
    EXPECT_EQ(leftover.substr(0, 41), std::string(".").append(kLongName, 0, 39).append("."))
        << c.name;
    // The 41 bytes checked above are followed by 6 more. The file's own name has 65, so the
    // temporary is shorter than what it stands for.
    EXPECT_EQ(leftover.size(), 47U) << c.name;
  }
}

TEST_F(DiskSink, ANameOfTheGreatestLengthIsReplacedThroughAShortTemporary) {
  std::string name;
  while (name.size() + 2 <= 255) name += "\xC3\xA7";
  // The loop stops at 254 bytes, 127 characters of two bytes, and this one fills the 255 that
  // Linux allows for a name. A temporary named by adding to it would be too long to create.
  name += "x";
  for (const bool namedTemporary : {false, true}) {
    const std::string path = In(name);
    OldFile(path);
    DiskFileSink sink;
    sink.SetTestHooks({nullptr, namedTemporary});
    WriteBinaryFile(sink, path, kNewContent);
    EXPECT_EQ(ReadAll(path), kNewContent) << namedTemporary;
    EXPECT_EQ(Entries(folder_), std::set<std::string>{name}) << namedTemporary;
  }
}

TEST_F(DiskSink, AFileTooLargeToHoldInMemoryIsNotWrittenInPlace) {
  // The second name makes the sink write in place, which is the way the limit applies to.
  const std::string path = HardLinked(folder_);
  // Lengthens the file without writing to it, so on most file systems it takes hardly any space.
  // One byte over the limit is the smallest size that must be refused.
  fs::resize_file(path, DiskFileSink::kInPlaceLimit + 1);
  DiskFileSink sink;
  const Raised raised = RaisedBy([&] { WriteBinaryFile(sink, path, kNewContent); });
  EXPECT_EQ(raised.code, EFBIG);
  EXPECT_EQ(fs::file_size(path), DiskFileSink::kInPlaceLimit + 1);
  // Just the beginning is read: it holds the text a write in place would have changed first, and
  // the rest is a long run of zeros not worth loading.
  std::string start(kOldContent.size(), '\0');
  std::ifstream(path, std::ios::binary)
      .read(start.data(), static_cast<std::streamsize>(start.size()));
  EXPECT_EQ(start, kOldContent);
}

TEST(TextFileWriter, WritesOneLineAtATimeAndStopsAtTheFirstFailingStep) {
  struct Case {
    const char* name;
    MemorySink::Step step;
    int writeNumber;
    const char* written;
  };
  // The bytes kept at each failure show the size of the steps: when the second write fails, "one"
  // and its CR LF are there and nothing of "two" is, so a line and its ending go out together.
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
    // Holds for the failing close too: a close that raises an error does not count as done.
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

// --- Files replaced together ------------------------------------------------------------------

// What a pair of files came to: each one's content ("absent" when there is none), the folder's
// entries (a temporary left behind shows here) and the error raised, as one text so that a child
// on a small disk can hand it back.
std::string PairOutcome(const std::string& folder, const std::string& error) {
  // The trials come first, then the history, then the sorted names and the error. Two replaced
  // files give "one | two | history.csv trials.csv | ", with nothing after the last bar when there
  // was no error.
  std::string text;
  for (const char* name : {"trials.csv", "history.csv"}) {
    const std::string path = folder + "/" + name;
    // Asks for existence first, because ReadAll alone would give an empty text for both a missing
    // and an empty file.
    text += fs::exists(path) ? ReadAll(path) : std::string("absent");
    text += " | ";
  }
  for (const std::string& name : Entries(folder)) text += name + " ";
  return text + "| " + error;
}

// Writes both files and closes them together; the outcome as PairOutcome gives it.
std::string WritePair(const std::string& folder, const std::string& first,
                      const std::string& second, bool proceed, bool namedTemporaries) {
  std::string error;
  try {
    // Declared inside the try block, so both sinks are destroyed before PairOutcome looks at the
    // folder. That is when files that were held back are discarded, and any temporary still listed
    // is a real leftover.
    DiskFileSink sinks[2];
    const std::string* bytes[] = {&first, &second};
    const char* names[] = {"trials.csv", "history.csv"};
    // Both files are created and written before either is closed, so an error in the second comes
    // while the first still has its old content.
    for (int i = 0; i < 2; ++i) {
      sinks[i].SetTestHooks({nullptr, namedTemporaries});
      sinks[i].Create(folder + "/" + names[i]);
      sinks[i].Write(*bytes[i]);
    }
    // False means that the function passed in said not to go on. That is no error, so it gets a
    // text of its own to tell it from a failure.
    if (!CloseTogether({&sinks[0], &sinks[1]}, [proceed] { return proceed; })) error = "held back";
  } catch (const InOutError& error_) {
    error = error_.what();
  }
  return PairOutcome(folder, error);
}

TEST_F(DiskSink, FilesClosedTogetherAreReplacedTogetherOrNotAtAll) {
  struct Case {
    const char* name;
    bool secondExists;
    bool proceed;
    bool namedTemporaries;
    std::string outcome;
  };
  const std::string old = kOldContent + " | " + kOldContent + " | ";
  const Case cases[] = {
      {"both replaced", true, true, false, "one | two | history.csv trials.csv | "},
      {"both replaced through named temporaries", true, true, true,
       "one | two | history.csv trials.csv | "},
      {"the second one new", false, true, false, "one | two | history.csv trials.csv | "},
      {"held back", true, false, false, old + "history.csv trials.csv | held back"},
      {"held back, named temporaries", true, false, true,
       old + "history.csv trials.csv | held back"},
      {"held back, the second one new", false, false, true,
       kOldContent + " | absent | trials.csv | held back"},
  };
  for (const Case& c : cases) {
    const std::string folder = In(std::to_string(&c - cases));
    fs::create_directory(folder);
    // The trials file exists in each case and the history in some, so a pair in which one file is
    // replaced and the other is new is covered as well.
    OldFile(folder + "/trials.csv");
    if (c.secondExists) OldFile(folder + "/history.csv");
    EXPECT_EQ(WritePair(folder, "one", "two", c.proceed, c.namedTemporaries), c.outcome) << c.name;
  }
}

// The trials file fits on the disk and the history does not: neither is replaced, and neither
// new file stays behind. A history with a second name is written in place, so that the disk only
// fails it once the trials file is ready to be renamed: it must be tried, and put back, first.
TEST_F(DiskSink, WhenTheSecondFileDoesNotFitNeitherIsReplaced) {
  struct Case {
    const char* name;
    bool namedTemporaries;
    bool historyLinked;
  };
  const Case cases[] = {
      {"unnamed temporaries", false, false},
      {"named temporaries", true, false},
      {"the history written in place", false, true},
  };
  for (const Case& c : cases) {
    const std::string mountPoint = In(std::to_string(&c - cases));
    fs::create_directory(mountPoint);
    const ChildResult child = OnSmallDisk(mountPoint, [&] {
      OldFile(mountPoint + "/trials.csv");
      OldFile(mountPoint + "/history.csv");
      // The second name is what makes the sink write the history in place, as in the cases with
      // hard links above.
      if (c.historyLinked) fs::create_hard_link(mountPoint + "/history.csv", mountPoint + "/link");
      // One page is left free: enough for the trials, not for the history.
      WriteAll(mountPoint + "/spare", std::string(4096, 's'));
      Fill(mountPoint);
      fs::remove(mountPoint + "/spare");
      return WritePair(mountPoint, "one", std::string(3 * 4096, 'h'), true, c.namedTemporaries);
    });
    if (Skipped(child)) GTEST_SKIP() << child.text.substr(6);
    // Both files still have the old content. The names are sorted, so the extra link stands
    // between the history and the trials, and a temporary of either file would show among them.
    EXPECT_EQ(child.text, kOldContent + " | " + kOldContent + " | filler history.csv " +
                              (c.historyLinked ? "link " : "") + "trials.csv | I/O error 28")
        << c.name;
  }
}

}  // namespace
