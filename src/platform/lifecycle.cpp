#include "platform/lifecycle.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform_state.h"
#include "platform/soft_frame.h"

namespace platform {
namespace detail {

PlatformState& State() {
  // Never destroyed: images held in globals still ask it about their textures
  // as the program exits, which may be after a static state is gone.
  static PlatformState* const state = new PlatformState;
  return *state;
}

bool SdlActive() { return State().backend == Backend::Sdl && State().renderer != nullptr; }

double PreciseMilliseconds() {
  // The clock the pacing sleeps on, so a deadline read from it is exact.
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

void SleepUntilMilliseconds(double deadline) {
  timespec at;
  double seconds = std::floor(deadline / 1000.0);
  at.tv_sec = static_cast<time_t>(seconds);
  at.tv_nsec = static_cast<long>((deadline - seconds * 1000.0) * 1e6);
  if (at.tv_nsec >= 1000000000L) {
    ++at.tv_sec;
    at.tv_nsec -= 1000000000L;
  }
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
}

[[noreturn]] void EndWithoutDisplay(const std::string& reason) {
  auto named = [](const char* variable) -> std::string {
    const char* value = std::getenv(variable);
    if (!value || !*value) return std::string(variable) + " is not set";
    return std::string(variable) + " is \"" + value + "\"";
  };
  std::string where = named("DISPLAY");
  for (const char* variable : {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    if (const char* value = std::getenv(variable); value && *value) where += ", " + named(variable);
  std::fprintf(stderr, "quobly: no display could be opened (%s: %s)\n", where.c_str(),
               reason.empty() ? "SDL gave no reason" : reason.c_str());
  StopPlatform();
  std::exit(1);
}

}  // namespace detail

namespace {

// SDL falls back on these when it finds no screen; they open windows nobody sees.
bool ShowsNothing(const char* driver) {
  return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// SDL_VIDEODRIVER may name several drivers, to be tried in turn.
bool DriverAskedFor(const char* driver) {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (!asked) return false;
  std::string list = std::string(asked) + ",";
  for (size_t start = 0, comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1)
    if (SDL_strcasecmp(list.substr(start, comma - start).c_str(), driver) == 0) return true;
  return false;
}

}  // namespace

void StartPlatform(Backend backend) {
  auto& s = detail::State();
  if (s.started) StopPlatform();
  int generation = s.displayGeneration;
  s = detail::PlatformState{};
  s.displayGeneration = generation + 1;
  s.backend = backend;
  s.started = true;
  if (backend == Backend::Sdl) {
    // Every hint before SDL starts a thread: its threads read the hints unlocked.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A window surface, used only when the frame is drawn in memory, is the window itself rather
    // than a GL texture standing for it; a window without one of its own (Wayland) is given a
    // texture of the picture's size instead (display.cpp).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The environment, too, is read unlocked by other threads.
    detail::PrepareSoftwareGl();
    detail::PrepareSoundServer();
    // A game nobody can see would run, and keep its save file busy, until it is killed.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
      detail::EndWithoutDisplay(*SDL_GetError() ? SDL_GetError() : "SDL's video could not start");
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) detail::EndWithoutDisplay("SDL has no video driver");
    if (ShowsNothing(driver) && !DriverAskedFor(driver))
      detail::EndWithoutDisplay(std::string("SDL fell back to its \"") + driver +
                                "\" video driver, which shows nothing");
  }
  detail::StartSound(backend);
}

namespace {

void CloseWindow() {
  auto& s = detail::State();
  if (!s.started || s.backend != Backend::Sdl) return;
  if (s.target) SDL_DestroyTexture(s.target);
  if (s.softSurface) SDL_FreeSurface(s.softSurface);
  s.softSurface = nullptr;
  if (s.streamTexture) SDL_DestroyTexture(s.streamTexture);
  if (s.streamRenderer) SDL_DestroyRenderer(s.streamRenderer);
  s.streamTexture = nullptr;
  s.streamRenderer = nullptr;
  s.presentedSurface = nullptr;
  detail::MemoryFrame().Close();
  s.softFrame.clear();
  if (s.renderer) SDL_DestroyRenderer(s.renderer);
  if (s.window) SDL_DestroyWindow(s.window);
  s.target = nullptr;
  s.renderer = nullptr;
  s.window = nullptr;
}

}  // namespace

void StopPlatform() {
  auto& s = detail::State();
  if (!s.started) return;
  // The window first: the sound may be slow to close.
  CloseWindow();
  detail::StopSound();
  if (s.backend == Backend::Sdl) SDL_Quit();
  s.started = false;
}

Backend CurrentBackend() { return detail::State().backend; }

void ApplicationTitle(const std::string& title) {
  auto& s = detail::State();
  s.title = title;
  if (s.window) SDL_SetWindowTitle(s.window, title.c_str());
}

const std::string& CurrentApplicationTitle() { return detail::State().title; }

void SetWorkingDirectoryToProgram() {
  // The kernel gives the program's path only while it fits in PATH_MAX; one byte more shows a cut.
  char path[PATH_MAX + 1];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  int error = length < 0 ? errno : 0;
  if (length >= static_cast<ssize_t>(sizeof path)) error = ENAMETOOLONG;
  if (!error) {
    std::string program(path, static_cast<size_t>(length));
    size_t slash = program.rfind('/');
    std::string folder = slash == std::string::npos ? "" : slash == 0 ? "/" : program.substr(0, slash);
    if (folder.empty())
      error = ENOENT;
    else if (chdir(folder.c_str()) != 0)
      error = errno;
  }
  if (!error) return;
  // The game plays on, but the player's own save file is not the one it will use.
  char* here = getcwd(nullptr, 0);
  std::fprintf(stderr,
               "quobly: the game's own folder cannot be found or entered (%s), so the save file is kept in %s\n",
               std::strerror(error), here ? here : "the folder the game was started in");
  std::free(here);
}

void HoldTheFolder() {
  // The lock goes with the descriptor, which stays open, unread, for the program's life, and no
  // program the game starts is given it.
  int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  if (flock(folder, LOCK_EX | LOCK_NB) == 0) return;
  int error = errno;
  close(folder);
  // A folder that cannot be locked at all (locks not offered there, say) is no sign of another copy.
  if (error != EWOULDBLOCK) return;
  char* here = getcwd(nullptr, 0);
  std::fprintf(stderr,
               "quobly: the game is already running from %s, so this copy ends without touching the save file there\n",
               here ? here : "this folder");
  std::free(here);
  std::exit(1);
}

namespace {

// A burst of end signals is one request: a closed terminal sends two hang-ups (the kernel's, then
// bash's to its jobs), a session's end a SIGTERM and a hang-up, and any of them may reach the game
// while it stores the run's settings. Only a signal that comes this long after the first, from
// someone who has waited on a game that does not end, ends it at once.
constexpr int64_t ImpatientAfterMilliseconds = 3000;

// Milliseconds on the monotonic clock at the first end signal, or 0 before one. Lock-free, so the
// handler may touch it, and whichever thread the signal lands on, the main loop reads it.
std::atomic<int64_t> quitSignalledAt{0};
static_assert(std::atomic<int64_t>::is_always_lock_free);

int64_t MonotonicMilliseconds() {
  // clock_gettime is async-signal-safe; one above zero, so a reading never means "no signal yet".
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000 + 1;
}

extern "C" void AskToQuit(int signal) {
  int savedErrno = errno;
  int64_t now = MonotonicMilliseconds();
  int64_t first = 0;
  // Two threads may take two signals of one burst at once: only one of them is the first.
  if (!quitSignalledAt.compare_exchange_strong(first, now) && now - first >= ImpatientAfterMilliseconds) {
    // Still blocked in here: it lands, as the default would, once the handler returns.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  errno = savedErrno;
}

}  // namespace

namespace detail {
bool QuitSignalled() { return quitSignalledAt.load() != 0; }
}  // namespace detail

void QuitOnSignals() {
  struct sigaction action {};
  action.sa_handler = AskToQuit;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  // SDL puts its own handlers only where none is set, so these stay whether it starts before or after.
  for (int signal : {SIGHUP, SIGTERM, SIGINT}) sigaction(signal, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

void EndProgram() {
  auto& s = detail::State();
  if (s.backend == Backend::Headless) {
    ++s.endProgramCalls;
    return;
  }
  CloseWindow();
  // A sound server that stopped answering would hold the exit as long as it does; the settings
  // are stored by now, so the game ends without waiting for it.
  constexpr int SoundCloseMilliseconds = 300;
  if (!detail::StopSoundWithin(SoundCloseMilliseconds)) {
    std::fflush(nullptr);
    _exit(0);
  }
  StopPlatform();
  std::exit(0);
}

namespace headless {
int EndProgramCount() { return detail::State().endProgramCalls; }
}  // namespace headless

}  // namespace platform
