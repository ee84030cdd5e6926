// The suite runs headless wherever it is started from (ctest, by hand, a debugger): SDL gets the
// dummy drivers and the frame drawn in memory ("software") unless the caller names others (the
// OpenGL pixel run). Each test then starts from that environment, whatever the test before it set.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

std::map<std::string, std::string> ReadEnvironment() {
  std::map<std::string, std::string> values;
  for (char** entry = environ; *entry; ++entry) {
    std::string text = *entry;
    size_t equals = text.find('=');
    if (equals != std::string::npos) values[text.substr(0, equals)] = text.substr(equals + 1);
  }
  return values;
}

class EnvironmentRestorer : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { before_ = ReadEnvironment(); }
  // After the fixture is gone, so that nothing it set outlives it.
  void OnTestEnd(const ::testing::TestInfo&) override {
    for (const auto& [name, value] : ReadEnvironment())
      if (!before_.count(name)) unsetenv(name.c_str());
    for (const auto& [name, value] : before_) setenv(name.c_str(), value.c_str(), 1);
  }
  std::map<std::string, std::string> before_;
};

const bool environmentSet = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  ::testing::UnitTest::GetInstance()->listeners().Append(new EnvironmentRestorer);
  return true;
}();

}  // namespace

// The two disabled tests run, in this order, in one process of their own started by the third.
TEST(SuiteEnvironmentTest, DISABLED_ATestChangesTheEnvironment) {
  setenv("SDL_RENDER_DRIVER", "opengl", 1);
  setenv("QUOBLY_LEFT_BEHIND", "1", 1);
  unsetenv("SDL_AUDIODRIVER");
}

TEST(SuiteEnvironmentTest, DISABLED_TheNextStartsFromTheSuitesOwn) {
  EXPECT_STREQ(getenv("SDL_RENDER_DRIVER"), "software");
  EXPECT_STREQ(getenv("SDL_AUDIODRIVER"), "dummy");
  EXPECT_EQ(getenv("QUOBLY_LEFT_BEHIND"), nullptr);
}

TEST(SuiteEnvironmentTest, EachTestStartsFromTheEnvironmentTheSuiteStartedWith) {
  fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    execl("/proc/self/exe", "quobly_tests", "--gtest_filter=SuiteEnvironmentTest.DISABLED_*",
          "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}
