// A built program run to its end on a command line, its standard output and error caught in files
// of a folder: for the tests of vorel-cli as a user runs it.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A file's whole content; empty when it cannot be read.
inline std::string TextOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Ended {
  int status = -1;  // the exit status; -1 when the program could not start or did not exit
  std::string out, err;
};

// Runs `program` on `arguments`, its standard output and error going to out.txt and err.txt in
// `folder`.
inline Ended RunToEnd(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& folder) {
  const std::string out = (folder / "out.txt").string();
  const std::string err = (folder / "err.txt").string();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Whatever the test has buffered is written once, not again by the child.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    std::freopen(out.c_str(), "w", stdout);
    std::freopen(err.c_str(), "w", stderr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  Ended ended;
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return ended;
  ended.status = WEXITSTATUS(status);
  ended.out = TextOf(out);
  ended.err = TextOf(err);
  return ended;
}
