#pragma once
// Internal to the platform layer: the frame in memory, drawn again only where it changed. About
// half of every screen (the frame around the field, the panel beside it) is the same from one
// frame to the next. A frame's draws are kept until it is presented and matched with the last
// frame's; only the pixels that some changed draw reaches are drawn, scaled and sent again. An
// unchanged opaque draw (the panel, the frame pieces) puts back what lay under it, so whatever
// moved beneath it changes nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/soft_raster.h"

namespace platform::detail {

// Pixels from (left, top) up to (right, bottom), excluded.
struct SoftBox {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// One draw into the frame, kept until the frame is presented: a picture, or a fill without one.
struct SoftDraw {
  std::shared_ptr<const SoftPicture> picture;
  SoftPlacement place;
  int left = 0, top = 0, right = 0, bottom = 0;  // a fill's pixels
  SoftColour colour;
  SoftBlend blend = SoftBlend::Blend;
  int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
  // Filled in when the frame takes the draw: every pixel it may write, and those it sets whatever
  // lay under them.
  SoftBox reach, covers;
  size_t hash = 0;
};

bool operator==(const SoftDraw& a, const SoftDraw& b);

// Which pixels may have changed, in square cells.
class SoftChanges {
 public:
  static constexpr int Cell = 8;
  void Reset(int width, int height, bool all);
  void Mark(const SoftBox& box);
  // Only the cells the box covers whole.
  void Unmark(const SoftBox& box);
  bool None() const;
  // Keeps only the cells also marked in `other`, or only those not marked there.
  void Keep(const SoftChanges& other, bool marked);
  // The changed pixels inside the box, as boxes: runs of cells, merged down the rows.
  void ForEachBox(const SoftBox& within, const std::function<void(int, int, int, int)>& visit) const;

 private:
  int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0, words_ = 0;
  std::vector<uint64_t> bits_;  // a row of cells in words_ words
  struct Run {
    int first, last, fromRow;
  };
  mutable std::vector<Run> open_, next_;
  bool Has(int column, int row) const { return bits_[size_t(row) * words_ + column / 64] >> (column % 64) & 1; }
  // Sets (or clears) the cells from column c0 to c1 and row r0 to r1, excluded.
  void Set(int c0, int r0, int c1, int r1, bool on);
  int Count(int c0, int r0, int c1, int r1) const;  // the marked cells
};

class SoftFrame {
 public:
  // The frame's pixels, which keep the last frame presented; everything counts as changed.
  void Open(uint32_t* pixels, int width, int height);
  void Close();
  void Add(SoftDraw draw);
  // Draws what changed since the last frame and says where; the draws are then the last frame's.
  const SoftChanges& Settle();
  // Draws everything kept now, for a reader of the pixels before the present; the rest of this
  // frame is drawn as it comes, and all of it counts as changed.
  void DrawKept();

 private:
  uint32_t* pixels_ = nullptr;
  int width_ = 0, height_ = 0;
  std::vector<SoftDraw> last_, kept_;
  std::vector<std::pair<size_t, int>> lastByHash_;
  std::vector<int> pairs_;
  SoftChanges changes_, between_, washedTwice_;
  bool drawnAsItComes_ = false;
  SoftTarget TargetOf(const SoftDraw& draw, int left, int top, int right, int bottom) const;
  void Draw(const SoftDraw& draw, int left, int top, int right, int bottom) const;
  void DrawChanged();
};

SoftFrame& MemoryFrame();

}  // namespace platform::detail
