// Any bytes as ".000bin": a file that holds every field is taken and written
// back byte for byte; any other is kept aside whole and the defaults stored.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "save/ranking_tables.h"
#include "save/save_file.h"
#include "shared_state/shell_values.h"

namespace {

void Require(bool holds) {
  if (!holds) __builtin_trap();
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The runs work in a directory of their own, in memory where the machine has one;
// the working directory stays, as libFuzzer reads its corpus by relative names.
struct ScratchDirectory {
  std::string path;
  ScratchDirectory() {
    std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/quobly-fuzz-XXXXXX");
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ScratchDirectory directory;
  Require(!directory.path.empty());
  const std::string path = directory.path + "/.000bin";
  std::vector<uint8_t> file(data, data + size);
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

  rankings = RankingTables{};
  shell = ShellValues{};
  saveFile = SaveFile{};
  saveFile.fileName = path;
  saveFile.LoadOrCreate();
  saveFile.ReadSettings();
  saveFile.ReadLocalRanking();
  saveFile.ReadNetRanking();
  for (int girl = 0; girl < GirlCount; ++girl)
    for (int row = 0; row < RankingRows; ++row)
      Require(rankings.localNames[girl][row].size() == 10 && rankings.netNames[girl][row].size() == 10);
  Require(shell.volume >= 0 && shell.volume <= LoudestVolume);
  Require(shell.ballDesign >= 0 && shell.ballDesign <= LastBallDesign);

  bool usable = size >= static_cast<size_t>(save_layout::MinimumFileSize);
  if (usable) {
    Require(saveFile.bank->bytes == file);
  } else {
    Require(ReadFile(path + ".bad") == file);
    Require(unlink((path + ".bad").c_str()) == 0);
    Require(saveFile.bank->bytes.size() == static_cast<size_t>(save_layout::FileSize));
  }
  // Every block written back from the tables gives the same bytes.
  std::vector<uint8_t> image = saveFile.bank->bytes;
  saveFile.WriteSettings();
  saveFile.WriteLocalRanking();
  saveFile.WriteNetRanking();
  Require(saveFile.bank->bytes == image);
  saveFile.Store();
  Require(ReadFile(path) == image);
  return 0;
}
