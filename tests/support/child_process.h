// Work run in a forked child, which may change its user or mount namespace without touching the
// test process, and a small disk of the child's own that fills up at once.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

// A child process's answer and the way it ended (waitpid status).
struct ChildResult {
  std::string text;
  int status = 0;
};

// Runs `work` in a child and returns the text it hands back. GoogleTest checks stay in the parent.
inline ChildResult InChild(const std::function<std::string()>& work) {
  int ends[2];
  if (pipe(ends) != 0) return {"no pipe", -1};
  const pid_t pid = fork();
  if (pid < 0) return {"no fork", -1};
  if (pid == 0) {
    close(ends[0]);
    std::string text;
    try {
      text = work();
    } catch (const std::exception& error) {
      text = std::string("exception: ") + error.what();
    }
    std::string_view rest = text;
    while (!rest.empty()) {
      const ssize_t written = write(ends[1], rest.data(), rest.size());
      if (written <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(written));
    }
    _exit(0);
  }
  close(ends[1]);
  ChildResult result;
  char buffer[4096];
  for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) {
    result.text.append(buffer, static_cast<std::size_t>(got));
  }
  close(ends[0]);
  waitpid(pid, &result.status, 0);
  return result;
}

// Runs `work` in a child on a 64 KiB tmpfs mounted at `mountPoint` (an empty folder) in a mount
// namespace of the child's own, which goes away with it. Where no such disk can be had the text
// is "skip: " and the reason, for the test to skip on.
inline ChildResult OnSmallDisk(const std::string& mountPoint,
                               const std::function<std::string()>& work) {
  return InChild([&]() -> std::string {
    if (unshare(CLONE_NEWNS) != 0) return std::string("skip: unshare: ") + std::strerror(errno);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return std::string("skip: private mounts: ") + std::strerror(errno);
    }
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) {
      return std::string("skip: tmpfs: ") + std::strerror(errno);
    }
    std::string text = work();
    umount(mountPoint.c_str());
    return text;
  });
}

inline bool Skipped(const ChildResult& child) {
  return child.text.rfind("skip: ", 0) == 0;
}
