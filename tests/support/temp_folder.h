// A fresh folder of a test's own, and a fixture that gives one to every test: removed afterwards
// whatever the test left in it (also when it took its permissions away).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

// The folder "vorel-<name>-XXXXXX" in the temporary folder, made anew so that tests running at
// once never share one. A confirmed file dialog moves the current folder, so the one at the start
// is put back before the folder goes.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name) : start_(std::filesystem::current_path()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("vorel-" + name + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::filesystem::filesystem_error("mkdtemp", pattern,
                                              std::error_code(errno, std::generic_category()));
    }
    path_ = pattern;
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code back, opened, removed;
    std::filesystem::current_path(start_, back);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, opened);
    std::filesystem::remove_all(path_, removed);
    // Reported, not thrown: a destructor that throws ends the whole test program.
    if (back) ADD_FAILURE() << "cannot go back to " << start_ << ": " << back.message();
    if (opened) ADD_FAILURE() << "cannot open " << path_ << " again: " << opened.message();
    if (removed) ADD_FAILURE() << path_ << " stays behind: " << removed.message();
  }

  const std::filesystem::path& Path() const { return path_; }
  // The current folder when the folder was made.
  const std::filesystem::path& Start() const { return start_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path start_;
};

class TempFolderTest : public ::testing::Test {
 protected:
  explicit TempFolderTest(const std::string& name) : name_(name) {}
  void SetUp() override {
    scratch_.emplace(name_);
    folder_ = scratch_->Path().string();
  }
  void TearDown() override { scratch_.reset(); }
  std::string In(const std::string& name) const { return folder_ + "/" + name; }

  std::string name_;
  std::optional<ScratchFolder> scratch_;
  std::string folder_;
};
