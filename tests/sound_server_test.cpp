// The built game beside a real PulseAudio daemon of the test's own, on a private socket with a
// null sink: a sound server that stops answering holds neither the exit nor the settings.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game_process.h"
#include "save_bytes.h"
#include "test_support.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Escape or a signal ends the game within a second; the rest is a loaded machine's slack.
constexpr double ExitBound = 2;

bool Installed(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A program of the test's own, its standard output on a pipe when asked; stopped, killed and
// waited for when the test ends, however it ends.
class Daemon {
 public:
  Daemon(std::vector<std::string> argv, std::vector<std::string> environment, bool readOutput = false) {
    for (char** entry = environ; *entry; ++entry) environment.push_back(*entry);
    std::vector<char*> args, envp;
    for (std::string& each : argv) args.push_back(each.data());
    for (std::string& each : environment) envp.push_back(each.data());
    args.push_back(nullptr);
    envp.push_back(nullptr);
    int ends[2] = {-1, -1};
    if (readOutput && pipe2(ends, O_CLOEXEC) != 0) return;
    int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      // Ends with the test even when the test is killed before it can end it.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (readOutput) dup2(ends[1], 1);
      if (quiet >= 0) dup2(quiet, 2);
      // The first of two values is the one read, so the test's own come first.
      execvpe(args[0], args.data(), envp.data());
      _exit(127);
    }
    if (quiet >= 0) close(quiet);
    if (readOutput) {
      close(ends[1]);
      output_ = ends[0];
    }
  }
  ~Daemon() { Kill(); }
  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;

  pid_t Pid() const { return pid_; }
  int Output() const { return output_; }
  void Kill() {
    if (pid_ > 0) {
      kill(pid_, SIGCONT);
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    if (output_ >= 0) close(output_);
    output_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
};

// pulseaudio with a private home, runtime folder and socket, and a null sink to play into.
class SoundServer {
 public:
  explicit SoundServer(const std::string& folder)
      : folder_(folder),
        daemon_({"pulseaudio", "-n", "--daemonize=no", "--system=false", "--exit-idle-time=-1", "--use-pid-file=false",
                 "--log-level=info", "--log-target=file:" + folder + "/server.log", "-L",
                 "module-native-protocol-unix socket=" + folder + "/native auth-anonymous=1", "-L",
                 "module-null-sink sink_name=quobly"},
                Environment()) {
    std::FILE* config = std::fopen((folder + "/client.conf").c_str(), "w");
    if (config) {
      std::fputs("autospawn = no\n", config);
      std::fclose(config);
    }
  }

  // What a client needs to reach this server and no other.
  std::vector<std::string> ClientEnvironment() const {
    return {"PULSE_SERVER=unix:" + folder_ + "/native", "PULSE_CLIENTCONFIG=" + folder_ + "/client.conf"};
  }
  bool Ready() {
    std::string command;
    for (const std::string& each : ClientEnvironment()) command += each + " ";
    command += "pactl info >/dev/null 2>&1";
    return WaitFor(Patience, [&] { return std::system(command.c_str()) == 0; });
  }
  // Whether the sink's monitor carries a sound that is not silence.
  bool Plays() {
    std::vector<std::string> environment = ClientEnvironment();
    Daemon recorder({"parec", "-d", "quobly.monitor", "--raw"}, environment, true);
    char buffer[4096];
    return WaitFor(Patience, [&] {
      pollfd wait{recorder.Output(), POLLIN, 0};
      if (poll(&wait, 1, 100) <= 0) return false;
      ssize_t got = read(recorder.Output(), buffer, sizeof buffer);
      for (ssize_t i = 0; i < got; ++i)
        if (buffer[i] != 0) return true;
      return false;
    });
  }
  void Freeze() { kill(daemon_.Pid(), SIGSTOP); }
  // What the server has logged so far, among it the queue each stream asked for.
  std::string Log() const {
    std::string text;
    if (std::FILE* log = std::fopen((folder_ + "/server.log").c_str(), "r")) {
      char buffer[4096];
      for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, log)) > 0;) text.append(buffer, got);
      std::fclose(log);
    }
    return text;
  }

 private:
  std::vector<std::string> Environment() {
    for (const char* sub : {"/home", "/runtime", "/state"}) mkdir((folder_ + sub).c_str(), 0700);
    return {"HOME=" + folder_ + "/home", "XDG_RUNTIME_DIR=" + folder_ + "/runtime",
            "XDG_CONFIG_HOME=" + folder_ + "/home", "PULSE_RUNTIME_PATH=" + folder_ + "/runtime",
            "PULSE_STATE_PATH=" + folder_ + "/state"};
  }

  std::string folder_;
  Daemon daemon_;
};

// An X server of the test's own, for the game's real window and the keys sent to it.
class XServer {
 public:
  XServer() : xvfb_({"sh", "-c", "exec Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp"}, {}, true) {
    std::string number;
    char c;
    while (WaitFor(Patience,
                   [&] {
                     pollfd wait{xvfb_.Output(), POLLIN, 0};
                     return poll(&wait, 1, 100) > 0;
                   }) &&
           read(xvfb_.Output(), &c, 1) == 1 && c != '\n')
      number += c;
    if (!number.empty()) display_ = ":" + number;
  }
  const std::string& Display() const { return display_; }
  // Presses and lets go of a key in the game's window once it shows.
  bool PressInTheGame(const std::string& key) {
    std::string command = "DISPLAY=" + display_ +
                          " timeout 20 xdotool search --sync --onlyvisible --name 'Quobly 1.1' windowfocus --sync "
                          "key " +
                          key + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }

 private:
  Daemon xvfb_;
  std::string display_;
};

}  // namespace

class SoundServerTest : public HeadlessTest {};

// A sound server stopped in the middle of the title tune: the game still ends at once on Escape
// or on any end signal, with the run's settings stored over what the file held.
TEST_F(SoundServerTest, AFrozenSoundServerHoldsNeitherTheExitNorTheSettings) {
  for (const char* tool : {"pulseaudio", "pactl", "parec", "Xvfb", "xdotool"})
    if (!Installed(tool)) GTEST_SKIP() << tool << " is missing (scripts/setup test installs it)";
  struct End {
    const char* name;
    int signal;  // 0: Escape in the game's window on an X server
  };
  for (End end : {End{"SIGTERM", SIGTERM}, End{"SIGHUP", SIGHUP}, End{"SIGINT", SIGINT}, End{"Escape", 0}}) {
    SCOPED_TRACE(end.name);
    std::string folder = workDir.path() + "/" + end.name;
    fs::create_directory(folder);
    SoundServer server(folder);
    ASSERT_TRUE(server.Ready());
    std::unique_ptr<XServer> x;
    std::vector<std::string> environment = server.ClientEnvironment();
    environment.push_back("SDL_AUDIODRIVER=pulseaudio");
    const char* tsan = std::getenv("TSAN_OPTIONS");
    environment.push_back(std::string("TSAN_OPTIONS=") + (tsan ? tsan : "") +
                          ":suppressions=" QUOBLY_FIXTURE_DIR "/libpulse.tsan");
    if (end.signal) {
      environment.push_back("SDL_VIDEODRIVER=dummy");
    } else {
      x = std::make_unique<XServer>();
      ASSERT_FALSE(x->Display().empty());
      environment.push_back("SDL_VIDEODRIVER=x11");
      environment.push_back("DISPLAY=" + x->Display());
    }
    std::string game = CopyTheGameInto(folder);
    PutAShortSaveFile(folder);
    GameProcess process(game, folder, environment);
    ASSERT_TRUE(StartUpStored(process, folder)) << Describe(process.Wait(0)) << ": " << process.ErrorText();
    ASSERT_TRUE(server.Plays()) << process.ErrorText();
    // Other settings behind the game's back, which its store on the way out puts right.
    ChangeTheFileUnderTheGame(folder);
    server.Freeze();
    if (end.signal)
      process.Signal(end.signal);
    else
      ASSERT_TRUE(x->PressInTheGame("Escape"));
    int status = process.Wait(ExitBound);
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << Describe(status) << ": " << process.ErrorText();
    EXPECT_TRUE(ReadSaveBytes(folder + "/.000bin") == DefaultSaveBytes());
  }
}

// The server holds 65 ms of the game's sound ahead of what it plays, apart from SDL's small buffer,
// so a busy machine that wakes the audio thread late does not cut the tune; a queue the player set
// is left as it is.
TEST_F(SoundServerTest, TheGameAsksTheServerForAQueueOfItsOwnUnlessThePlayerSetOne) {
  for (const char* tool : {"pulseaudio", "pactl"})
    if (!Installed(tool)) GTEST_SKIP() << tool << " is missing (scripts/setup test installs it)";
  struct Case {
    const char* name;
    const char* playerQueue;  // PULSE_LATENCY_MSEC, or none
    const char* asked;        // what the server's log says the stream asked for
  };
  for (Case each : {Case{"the game's own", nullptr, "Requested tlength=64.99 ms"},
                    Case{"the player's", "90", "Requested tlength=90.00 ms"}}) {
    SCOPED_TRACE(each.name);
    std::string folder = workDir.path() + "/" + (each.playerQueue ? "player" : "game");
    fs::create_directory(folder);
    SoundServer server(folder);
    ASSERT_TRUE(server.Ready());
    std::vector<std::string> environment = server.ClientEnvironment();
    environment.push_back("SDL_AUDIODRIVER=pulseaudio");
    environment.push_back("SDL_VIDEODRIVER=dummy");
    if (each.playerQueue) environment.push_back(std::string("PULSE_LATENCY_MSEC=") + each.playerQueue);
    const char* tsan = std::getenv("TSAN_OPTIONS");
    environment.push_back(std::string("TSAN_OPTIONS=") + (tsan ? tsan : "") +
                          ":suppressions=" QUOBLY_FIXTURE_DIR "/libpulse.tsan");
    std::string game = CopyTheGameInto(folder);
    GameProcess process(game, folder, environment);
    EXPECT_TRUE(WaitFor(Patience, [&] { return server.Log().find("Requested tlength=") != std::string::npos; }))
        << process.ErrorText();
    std::string log = server.Log();
    size_t at = log.find("Requested tlength=");
    EXPECT_NE(log.find(each.asked), std::string::npos) << log.substr(at == std::string::npos ? 0 : at, 60);
    process.Signal(SIGTERM);
    EXPECT_NE(process.Wait(Patience), -1);
  }
}
