/*
 * Gives tests a known starting point and small helpers. ResetWorld sets every global game value
 * back to its default and clears the platform's draw state, the sound values and any scripted
 * random source. HeadlessTest starts the headless platform before each test and stops it after.
 * EncodePng has libpng write its output into a vector, and RegisterTestPng keeps those bytes alive
 * so they can be registered as an embedded file.
 */
#include "test_support.h"

#include <png.h>

#include <deque>

#include "platform/drawing.h"
#include "platform/embedded_files.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "rig/girl_images.h"
#include "rig/girl_rig.h"
#include "save/ranking_tables.h"
#include "save/save_file.h"
#include "shared_state/effects_and_music.h"
#include "shared_state/shared_images.h"
#include "shared_state/shell_values.h"
#include "shell/input_state.h"

void ResetWorld() {
  shell = ShellValues{};
  play = PlayValues{};
  pools = Pools{};
  girlRig = GirlRig{};
  girlPartImages = {};
  rankings = RankingTables{};
  saveFile = SaveFile{};
  input = InputState{};
  sharedImages = SharedImages{};
  platform::ResetDrawState();
  ResetSoundValues();
  platform::headless::ScriptRandom(nullptr);
}

Ball& PlaceBall(int index, float x, float y, float angle, float speed, int kind) {
  Ball& ball = pools.balls[static_cast<size_t>(index)];
  // Init runs first, so the fields set below override whatever the serve set.
  ball.Init(ServedBall);
  ball.active = 1;
  ball.kind = kind;
  ball.speed = speed;
  ball.angle = angle;
  ball.x = x;
  ball.y = y;
  return ball;
}

void StartSaveFileRun(const std::string& fileName) {
  rankings = RankingTables{};
  shell = ShellValues{};
  saveFile = SaveFile{};
  saveFile.fileName = fileName;
  // The file must be loaded or created before the three reads, and each read takes its block from
  // it.
  saveFile.LoadOrCreate();
  saveFile.ReadSettings();
  saveFile.ReadLocalRanking();
  saveFile.ReadNetRanking();
}

void HeadlessTest::SetUp() {
  platform::StartPlatform(platform::Backend::Headless);
  ResetWorld();
}

void HeadlessTest::TearDown() {
  // A script may reach into the finished test's fixture.
  platform::headless::ScriptRandom(nullptr);
  platform::StopPlatform();
}

namespace {
void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void NoFlush(png_structp) {}
}  // namespace

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& pixels, bool withAlpha) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // On any libpng error, control jumps back here and the caller gets an empty vector.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendToVector, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // For example, width 2 with alpha gives 8 bytes a row, so pixels must hold height × stride
  // bytes.
  int stride = width * (withAlpha ? 4 : 3);
  for (int y = 0; y < height; ++y) png_write_row(png, const_cast<uint8_t*>(pixels.data()) + y * stride);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string RegisterTestPng(const std::string& name, int width, int height, const std::vector<uint8_t>& pixels,
                            bool withAlpha) {
  // The table keeps pointers to the bytes, so they must outlive every test.
  static std::deque<std::vector<uint8_t>> kept;
  // A deque keeps the earlier vectors in place when it grows, so the pointers handed out before
  // stay valid.
  kept.push_back(EncodePng(width, height, pixels, withAlpha));
  std::string path = "test/" + name;
  platform::RegisterEmbeddedFile(path, kept.back().data(), kept.back().size());
  // For example, "dot.png" is opened as "incbin::test/dot.png".
  return "incbin::" + path;
}
