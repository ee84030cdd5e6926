#pragma once
// A fresh empty working directory of one test, benchmark or tool run, under $TMPDIR (or /tmp),
// removed with everything in it afterwards. The game keeps ".000bin" in the working directory, so
// two processes that shared one would load, move aside and replace each other's file.
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

class ScopedWorkDir {
 public:
  ScopedWorkDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::filesystem::absolute(base && *base ? base : "/tmp").string() + "/quobly-test-XXXXXX";
    // Never a shared folder in its place: a test may empty the folder it runs in.
    if (!mkdtemp(pattern.data())) Fail("cannot make", pattern);
    path_ = pattern;
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) previous_ = cwd;
    if (chdir(path_.c_str()) != 0) Fail("cannot enter", path_);
  }
  ~ScopedWorkDir() {
    if (!previous_.empty() && chdir(previous_.c_str()) != 0) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScopedWorkDir(const ScopedWorkDir&) = delete;
  ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  [[noreturn]] static void Fail(const char* what, const std::string& path) {
    std::fprintf(stderr, "%s the working directory %s: %s\n", what, path.c_str(), std::strerror(errno));
    std::abort();
  }
  std::string path_;
  std::string previous_;
};
