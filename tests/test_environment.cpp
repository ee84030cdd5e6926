// The suite runs headless wherever it is started from (ctest, by hand, a debugger): SDL gets the
// dummy drivers and the software renderer unless the caller names others (the OpenGL pixel run).
// Each test then starts from that environment, whatever the test before it set.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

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
