// Pictures where the screens put them: on the title no selector, balloon, button or prompt covers
// another, and no ranking text lies on one of them (so every name and word stays readable, hovered
// or not); the right panel keeps its boxes on the screen. Measured from the pictures' opaque pixels
// at the places a real pass drew them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game_script.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "playfield/play_values.h"
#include "save/ranking_tables.h"
#include "shared_state/shared_images.h"
#include "shared_state/shell_values.h"
#include "test_support.h"

namespace hl = platform::headless;

namespace {

constexpr int ScreenWidth = 1024, ScreenHeight = 768;

std::string Picture(const hl::DrawRecord& draw) {
  const std::string& name = draw.image ? draw.image->name : std::string();
  const std::string prefix = "incbin::images/";
  return name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : name;
}

// The screen pixels a draw makes at all visible: every pixel that an opaque source pixel, scaled
// about the pivot, reaches even in part. Only unturned draws are measured.
std::vector<int> Covered(const hl::DrawRecord& draw) {
  std::vector<int> pixels;
  const platform::ImageData& image = *draw.image;
  int fx = 0, fy = 0;
  if (!platform::FrameRect(image, draw.frame, fx, fy)) return pixels;
  EXPECT_EQ(draw.state.rotation, 0) << Picture(draw);
  const float sx = draw.state.scaleX, sy = draw.state.scaleY;
  const float left = draw.x - image.pivotX * sx, top = draw.y - image.pivotY * sy;
  for (int v = 0; v < image.frameHeight; ++v)
    for (int u = 0; u < image.frameWidth; ++u) {
      if (image.pixels[(static_cast<size_t>(fy + v) * image.sheetWidth + fx + u) * 4 + 3] == 0) continue;
      int x0 = static_cast<int>(std::floor(left + u * sx)), x1 = static_cast<int>(std::ceil(left + (u + 1) * sx));
      int y0 = static_cast<int>(std::floor(top + v * sy)), y1 = static_cast<int>(std::ceil(top + (v + 1) * sy));
      for (int y = std::max(y0, 0); y < std::min(y1, ScreenHeight); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, ScreenWidth); ++x) pixels.push_back(y * ScreenWidth + x);
    }
  return pixels;
}

// What a player reads or clicks on the title, one entry per thing: each selector, button and
// balloon picture on its own, each row of letters or digits as one text.
struct Item {
  std::string name;
  bool text = false;
  std::vector<int> pixels;
};

std::vector<Item> TitleItems() {
  std::vector<Item> items;
  std::map<std::string, size_t> rows;
  for (const auto& draw : hl::Draws()) {
    if (draw.kind != hl::DrawKind::Frame || !draw.image) continue;
    std::string picture = Picture(draw);
    std::ostringstream name;
    bool font = draw.image == sharedImages.alphaFontImage || draw.image == sharedImages.scoreFontImage;
    if (font) {
      if (draw.x >= 620) continue;  // the HUD, on the panel
      name << (draw.image == sharedImages.alphaFontImage ? "letters" : "digits") << " at y " << draw.y << " scale "
           << draw.state.scaleX;
    } else if (picture == "selector.png" || picture == "selectorfuki.png" || picture == "selector2.png") {
      name << picture << " frame " << draw.frame << " at (" << draw.x << ", " << draw.y << ")";
    } else {
      // The backdrop, the girl, the logo and the frame pictures lie under everything; the ball
      // preview and the volume bubbles are gauges drawn on their own buttons.
      continue;
    }
    auto row = rows.find(name.str());
    if (row == rows.end()) {
      row = rows.emplace(name.str(), items.size()).first;
      items.push_back({name.str(), font, {}});
    }
    std::vector<int> pixels = Covered(draw);
    items[row->second].pixels.insert(items[row->second].pixels.end(), pixels.begin(), pixels.end());
  }
  return items;
}

// Every pair of items whose pixels meet, with how many pixels they share. The letters of two texts
// are the screen's own layout and are not compared with each other.
std::vector<std::string> Overlaps(const std::vector<Item>& items) {
  std::vector<std::string> found;
  std::vector<std::vector<bool>> masks;
  for (const Item& item : items) {
    std::vector<bool> mask(ScreenWidth * ScreenHeight, false);
    for (int p : item.pixels) mask[p] = true;
    masks.push_back(std::move(mask));
  }
  for (size_t a = 0; a < items.size(); ++a)
    for (size_t b = a + 1; b < items.size(); ++b) {
      if (items[a].text && items[b].text) continue;
      int shared = 0;
      for (int p : items[b].pixels) shared += masks[a][p] ? 1 : 0;
      if (shared > 0) found.push_back(items[a].name + " and " + items[b].name + ": " + std::to_string(shared));
    }
  return found;
}

class ScreenLayoutTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    StartScriptedGame();
    RunPasses({At(700, 700)});  // Startup
    ASSERT_EQ(shell.gameState, Title);
  }

  // One title pass with the pointer at (x, y) in the frames that show the blinking prompt.
  void TitlePass(int x, int y) {
    play.scrollX = play.scrollY = 0;
    hl::ClearDraws();
    RunPasses({At(x, y)});
  }
};

}  // namespace

TEST_F(ScreenLayoutTest, NothingOnTheTitleCoversAnotherHoveredOrNot) {
  // The fullest title: every volume bubble, and a network rank beside the first rows of each panel.
  shell.volume = 10;
  for (int girl = 0; girl < GirlCount; ++girl)
    for (int row = 0; row < RankingRows; ++row) rankings.localNetRanks[girl][row] = row + 1;
  struct Case {
    const char* hovered;
    bool girl;
    int x, y;
    const char* mustShow;  // a picture the case is about
  };
  for (Case c : {Case{"nothing", false, 700, 700, "selector2.png frame 4"},
                 Case{"rona", true, 160, 260, "selectorfuki.png frame 0"},
                 Case{"delu", true, 60, 400, "selectorfuki.png frame 1"},
                 Case{"pema", true, 190, 560, "selectorfuki.png frame 2"},
                 Case{"the network button", false, 60, 630, "selector2.png frame 1"}}) {
    SCOPED_TRACE(c.hovered);
    TitlePass(c.x, c.y);
    std::vector<Item> items = TitleItems();
    bool shown = false, prompt = false;
    for (const Item& item : items) {
      shown = shown || item.name.rfind(c.mustShow, 0) == 0;
      prompt = prompt || item.name == "letters at y 452 scale 0.6";
    }
    EXPECT_TRUE(shown) << c.mustShow;
    EXPECT_EQ(prompt, !c.girl) << "the prompt shows only while no girl is hovered";
    EXPECT_EQ(Overlaps(items), std::vector<std::string>());
  }
}

TEST_F(ScreenLayoutTest, TheRightPanelEndsInsideTheScreen) {
  // The panel is one column wider than the screen leaves it; that column must draw nothing.
  TitlePass(700, 700);
  int drawn = 0, pastTheEdge = 0;
  for (const auto& draw : hl::Draws()) {
    if (Picture(draw) != "decoright.png") continue;
    ++drawn;
    const platform::ImageData& image = *draw.image;
    ASSERT_EQ(draw.x + image.frameWidth, ScreenWidth + 1);
    for (int v = 0; v < image.frameHeight; ++v)
      pastTheEdge += image.pixels[(static_cast<size_t>(v) * image.sheetWidth + image.frameWidth - 1) * 4 + 3] != 0;
  }
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(pastTheEdge, 0);
}
