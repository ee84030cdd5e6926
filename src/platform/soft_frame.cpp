#include "platform/soft_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <tuple>

namespace platform::detail {
namespace {

using Box = SoftBox;

Box Intersect(Box a, Box b) {
  return Box{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
}

constexpr double Far = SoftFar;  // the raster draws nothing placed beyond it

int Edge(double v) { return static_cast<int>(std::clamp(v, -Far, Far)); }

bool Finite(const SoftPlacement& p) {
  for (float v : {p.x, p.y, p.left, p.top, p.right, p.bottom, p.degrees})
    if (!std::isfinite(v)) return false;
  return true;
}

// Every pixel the draw may write, inside its clip and the frame.
Box Reach(const SoftDraw& d, int width, int height) {
  Box within = Intersect(Box{d.clipLeft, d.clipTop, d.clipRight, d.clipBottom}, Box{0, 0, width, height});
  if (!d.picture) return Intersect(Box{d.left, d.top, d.right, d.bottom}, within);
  const SoftPlacement& p = d.place;
  if (!Finite(p)) return within;
  double minX = p.left, maxX = p.right, minY = p.top, maxY = p.bottom;
  if (p.degrees != 0) {
    const double radians = static_cast<double>(p.degrees) * std::numbers::pi / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    minX = minY = 1e30;
    maxX = maxY = -1e30;
    for (double lx : {double(p.left) - p.x, double(p.right) - p.x})
      for (double ly : {double(p.top) - p.y, double(p.bottom) - p.y}) {
        const double x = p.x + lx * c - ly * s, y = p.y + lx * s + ly * c;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
  }
  // A pixel's centre decides whether it is drawn: a pixel beyond the edges on each side covers it.
  return Intersect(
      Box{Edge(std::floor(minX)) - 1, Edge(std::floor(minY)) - 1, Edge(std::ceil(maxX)) + 1, Edge(std::ceil(maxY)) + 1},
      within);
}

bool Whole(float v) { return v == std::floor(v) && std::fabs(v) < Far; }

// The pixels the draw sets whatever lay under them: an opaque fill, or an upright picture on
// whole pixels that is copied or has no texel that lets anything through.
Box Covered(const SoftDraw& d, const Box& reach) {
  if (!d.picture) return d.blend == SoftBlend::Copy || d.colour.a == 255 ? reach : Box{};
  const SoftPlacement& p = d.place;
  if (!Finite(p) || p.degrees != 0 || !Whole(p.left) || !Whole(p.top) || !Whole(p.right) || !Whole(p.bottom) ||
      !(p.right > p.left) || !(p.bottom > p.top) || !(std::fabs(p.x) < Far) || !(std::fabs(p.y) < Far) ||
      d.picture->width <= 0 || d.picture->height <= 0)
    return Box{};
  const Box rect{int(p.left), int(p.top), int(p.right), int(p.bottom)};
  if (d.blend == SoftBlend::Copy || (d.picture->opaque && d.colour.a == 255)) return Intersect(rect, reach);
  // At its own size, the texels that let nothing through.
  const SoftPicture& pic = *d.picture;
  if (d.colour.a != 255 || rect.right - rect.left != pic.width || rect.bottom - rect.top != pic.height) return Box{};
  const int x0 = p.flipX ? pic.width - pic.solidRight : pic.solidLeft;
  const int x1 = p.flipX ? pic.width - pic.solidLeft : pic.solidRight;
  const int y0 = p.flipY ? pic.height - pic.solidBottom : pic.solidTop;
  const int y1 = p.flipY ? pic.height - pic.solidTop : pic.solidBottom;
  if (x0 >= x1 || y0 >= y1) return Box{};
  return Intersect(Box{rect.left + x0, rect.top + y0, rect.left + x1, rect.top + y1}, reach);
}

uint32_t Bits(float v) {
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// The pixels a fill covers and its clip: what two washes must share to go as one pass.
auto AreaOf(const SoftDraw& d) {
  return std::tuple(d.left, d.top, d.right, d.bottom, d.clipLeft, d.clipTop, d.clipRight, d.clipBottom);
}

// Everything a draw is told, as whole numbers (a float by its bits): the one list that hashing and
// matching draws read, so a draw that repeats the last frame's is one that puts down the same. The
// bindings name every field, so one added to a draw, its placement or its colour stops the build
// until it is listed here too.
auto FieldsOf(const SoftDraw& d) {
  // The area's fields come from AreaOf; reach, covers and hash follow from the rest.
  const auto& [picture, place, left, top, right, bottom, colour, blend, clipLeft, clipTop, clipRight, clipBottom, reach,
               covers, hash] = d;
  const auto& [x, y, placeLeft, placeTop, placeRight, placeBottom, degrees, flipX, flipY] = place;
  const auto& [r, g, b, a] = colour;
  return std::tuple_cat(
      std::tuple(reinterpret_cast<uintptr_t>(picture.get()), Bits(x), Bits(y), Bits(placeLeft), Bits(placeTop),
                 Bits(placeRight), Bits(placeBottom), Bits(degrees), flipX, flipY, r, g, b, a, static_cast<int>(blend)),
      AreaOf(d));
}

size_t HashOf(const SoftDraw& d) {
  size_t h = 0xcbf29ce484222325ull;
  std::apply([&h](auto... v) { ((h = (h ^ static_cast<uint64_t>(v)) * 0x100000001b3ull), ...); }, FieldsOf(d));
  return h;
}

// For each draw of this frame, the draw of the last frame it repeats, or -1; the pairs keep the
// order of both frames. The two frames' common start and end are paired first, then the rest
// greedily, each draw with the first like one after the last pair.
void Pair(const std::vector<SoftDraw>& last, const std::vector<SoftDraw>& now, std::vector<int>& pairs,
          std::vector<std::pair<size_t, int>>& byHash) {
  pairs.assign(now.size(), -1);
  size_t start = 0;
  while (start < now.size() && start < last.size() && now[start] == last[start]) {
    pairs[start] = static_cast<int>(start);
    ++start;
  }
  size_t endNow = now.size(), endLast = last.size();
  while (endNow > start && endLast > start && now[endNow - 1] == last[endLast - 1]) {
    --endNow;
    --endLast;
    pairs[endNow] = static_cast<int>(endLast);
  }
  if (start == endNow || start == endLast) return;
  byHash.clear();
  for (size_t i = start; i < endLast; ++i) byHash.emplace_back(last[i].hash, static_cast<int>(i));
  std::sort(byHash.begin(), byHash.end());
  int after = static_cast<int>(start) - 1;
  for (size_t i = start; i < endNow; ++i) {
    // The first draw of the last frame with this hash after the last pair.
    auto k = std::lower_bound(byHash.begin(), byHash.end(), std::pair<size_t, int>(now[i].hash, after + 1));
    if (k == byHash.end() || k->first != now[i].hash || !(last[size_t(k->second)] == now[i])) continue;
    pairs[i] = k->second;
    after = k->second;
  }
}

}  // namespace

bool operator==(const SoftDraw& a, const SoftDraw& b) { return a.hash == b.hash && FieldsOf(a) == FieldsOf(b); }

void SoftChanges::Reset(int width, int height, bool all) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  columns_ = (width_ + Cell - 1) / Cell;
  rows_ = (height_ + Cell - 1) / Cell;
  words_ = (columns_ + 63) / 64;
  bits_.assign(size_t(rows_) * words_, 0);
  if (all) Mark(Box{0, 0, width_, height_});
}

namespace {

// The bits of word w that stand for columns c0 up to c1, excluded.
uint64_t WordMask(int w, int c0, int c1) {
  const int from = std::max(c0 - w * 64, 0), to = std::min(c1 - w * 64, 64);
  return (to == 64 ? ~uint64_t{0} : (uint64_t{1} << to) - 1) & ~((uint64_t{1} << from) - 1);
}

}  // namespace

void SoftChanges::Set(int c0, int r0, int c1, int r1, bool on) {
  if (c0 >= c1 || r0 >= r1) return;
  for (int w = c0 / 64; w <= (c1 - 1) / 64; ++w) {
    const uint64_t mask = WordMask(w, c0, c1);
    for (int row = r0; row < r1; ++row) {
      uint64_t& word = bits_[size_t(row) * words_ + w];
      word = on ? word | mask : word & ~mask;
    }
  }
}

int SoftChanges::Count(int c0, int r0, int c1, int r1) const {
  int count = 0;
  for (int w = c0 / 64; w <= (c1 - 1) / 64; ++w) {
    const uint64_t mask = WordMask(w, c0, c1);
    for (int row = r0; row < r1; ++row) count += __builtin_popcountll(bits_[size_t(row) * words_ + w] & mask);
  }
  return count;
}

void SoftChanges::Mark(const SoftBox& box) {
  const Box b = Intersect(box, Box{0, 0, width_, height_});
  if (b.left >= b.right || b.top >= b.bottom) return;
  Set(b.left / Cell, b.top / Cell, (b.right - 1) / Cell + 1, (b.bottom - 1) / Cell + 1, true);
}

void SoftChanges::Unmark(const SoftBox& box) {
  // A cell the frame's edge cuts counts as covered when the box reaches that edge.
  const int c0 = (std::max(box.left, 0) + Cell - 1) / Cell, r0 = (std::max(box.top, 0) + Cell - 1) / Cell;
  const int c1 = box.right >= width_ ? columns_ : std::max(box.right, 0) / Cell;
  const int r1 = box.bottom >= height_ ? rows_ : std::max(box.bottom, 0) / Cell;
  Set(c0, r0, c1, r1, false);
}

void SoftChanges::Keep(const SoftChanges& other, bool marked) {
  for (size_t i = 0; i < bits_.size() && i < other.bits_.size(); ++i)
    bits_[i] &= marked ? other.bits_[i] : ~other.bits_[i];
}

bool SoftChanges::None() const {
  return std::all_of(bits_.begin(), bits_.end(), [](uint64_t w) { return w == 0; });
}

void SoftChanges::ForEachBox(const SoftBox& within, const std::function<void(int, int, int, int)>& visit) const {
  const Box box = Intersect(within, Box{0, 0, width_, height_});
  const int left = box.left, top = box.top, right = box.right, bottom = box.bottom;
  if (left >= right || top >= bottom) return;
  const int c0 = left / Cell, c1 = (right - 1) / Cell, r1 = (bottom - 1) / Cell;
  const int marked = Count(c0, top / Cell, c1 + 1, r1 + 1);
  if (marked == 0) return;
  if (marked == (c1 + 1 - c0) * (r1 + 1 - top / Cell)) {
    visit(left, top, right, bottom);
    return;
  }
  std::vector<Run>& open = open_;
  std::vector<Run>& next = next_;
  open.clear();
  auto emit = [&](const Run& run, int toRow) {
    visit(std::max(left, run.first * Cell), std::max(top, run.fromRow * Cell), std::min(right, (run.last + 1) * Cell),
          std::min(bottom, toRow * Cell));
  };
  for (int row = top / Cell; row <= r1 + 1; ++row) {
    next.clear();
    const uint64_t* words = bits_.data() + size_t(row) * words_;
    for (int column = c0; row <= r1 && column <= c1;) {
      // The next changed cell, then the next unchanged one after it.
      int w = column / 64;
      uint64_t word = words[w] & (~uint64_t{0} << (column % 64));
      while (word == 0 && ++w <= c1 / 64) word = words[w];
      if (word == 0) break;
      const int first = w * 64 + __builtin_ctzll(word);
      if (first > c1) break;
      uint64_t gaps = ~words[w] & (~uint64_t{0} << (first % 64));
      while (gaps == 0 && ++w < words_) gaps = ~words[w];
      const int last = std::min(gaps == 0 ? words_ * 64 - 1 : w * 64 + __builtin_ctzll(gaps) - 1, c1);
      auto same =
          std::find_if(open.begin(), open.end(), [&](const Run& r) { return r.first == first && r.last == last; });
      next.push_back(Run{first, last, same == open.end() ? row : same->fromRow});
      if (same != open.end()) same->first = -1;  // carried on
      column = last + 2;
    }
    for (const Run& run : open)
      if (run.first >= 0) emit(run, row);
    open.swap(next);
  }
}

constexpr size_t MostKeptDraws = 1 << 16;

void SoftFrame::Open(uint32_t* pixels, int width, int height) {
  pixels_ = pixels;
  width_ = width;
  height_ = height;
  last_.clear();
  kept_.clear();
  changes_.Reset(width, height, true);
  drawnAsItComes_ = false;
}

void SoftFrame::Close() { Open(nullptr, 0, 0); }

SoftTarget SoftFrame::TargetOf(const SoftDraw& d, int left, int top, int right, int bottom) const {
  SoftTarget target{pixels_, width_, height_, d.clipLeft, d.clipTop, d.clipRight, d.clipBottom};
  target.partLeft = left;
  target.partTop = top;
  target.partRight = right;
  target.partBottom = bottom;
  return target;
}

void SoftFrame::Draw(const SoftDraw& d, int left, int top, int right, int bottom) const {
  const SoftTarget target = TargetOf(d, left, top, right, bottom);
  if (d.picture)
    SoftDrawPicture(target, *d.picture, d.place, d.colour, d.blend);
  else
    SoftFill(target, d.left, d.top, d.right, d.bottom, d.colour, d.blend);
}

void SoftFrame::Add(SoftDraw draw) {
  if (!pixels_) return;
  draw.reach = Reach(draw, width_, height_);
  draw.covers = Covered(draw, draw.reach);
  draw.hash = HashOf(draw);
  // Once a frame is drawn as it comes, all of it counts as changed: nothing need be kept.
  if (drawnAsItComes_) {
    Draw(draw, 0, 0, width_, height_);
    return;
  }
  kept_.push_back(std::move(draw));
  // A frame that is never presented must not keep draws without bound.
  if (kept_.size() > MostKeptDraws) DrawKept();
}

void SoftFrame::DrawKept() {
  if (!pixels_ || drawnAsItComes_) return;
  for (const SoftDraw& d : kept_) Draw(d, 0, 0, width_, height_);
  kept_.clear();
  drawnAsItComes_ = true;
}

namespace {

// A translucent fill, such as a veil over the field.
bool IsWash(const SoftDraw& d) {
  return !d.picture && d.blend == SoftBlend::Blend && d.colour.a > 0 && d.colour.a < 255;
}

bool SameArea(const SoftDraw& a, const SoftDraw& b) { return AreaOf(a) == AreaOf(b); }

constexpr size_t MostBetweenWashes = 256;

}  // namespace

// Draws the kept draws where the frame changed. Two washes of one area with draws between them
// (the field's veils with the bubbles behind) go as one pass wherever nothing between reaches.
void SoftFrame::DrawChanged() {
  size_t secondWash = 0;  // the second of two washes drawn as one, once the first is
  for (size_t i = 0; i < kept_.size(); ++i) {
    const SoftDraw& d = kept_[i];
    auto draw = [&](const SoftChanges& where, const SoftDraw& what) {
      where.ForEachBox(what.reach, [&](int l, int t, int r, int b) { Draw(what, l, t, r, b); });
    };
    if (secondWash == i && i > 0) {
      draw(between_, d);
      continue;
    }
    size_t j = i + 1;
    if (secondWash < i && IsWash(d))
      while (j < kept_.size() && j <= i + MostBetweenWashes && !(IsWash(kept_[j]) && SameArea(d, kept_[j]))) ++j;
    if (secondWash >= i || !IsWash(d) || j >= kept_.size() || j > i + MostBetweenWashes) {
      draw(changes_, d);
      continue;
    }
    between_.Reset(width_, height_, false);
    for (size_t k = i + 1; k < j; ++k) between_.Mark(kept_[k].reach);
    washedTwice_ = changes_;
    washedTwice_.Keep(between_, false);
    between_.Keep(changes_, true);
    draw(between_, d);
    const SoftDraw& second = kept_[j];
    washedTwice_.ForEachBox(d.reach, [&](int l, int t, int r, int b) {
      SoftFillTwice(TargetOf(d, l, t, r, b), d.left, d.top, d.right, d.bottom, d.colour, second.colour);
    });
    secondWash = j;
  }
}

const SoftChanges& SoftFrame::Settle() {
  if (drawnAsItComes_) {
    changes_.Reset(width_, height_, true);
  } else {
    // A pixel is unchanged while every draw that reaches it repeats one of the last frame, in the
    // same order, from a pixel that was unchanged or is set anew by a repeated opaque draw.
    // changes_ starts as the pixels the last frame changed.
    Pair(last_, kept_, pairs_, lastByHash_);
    const std::vector<int>& pairs = pairs_;
    auto mark = [&](const SoftDraw& d) { changes_.Mark(d.reach); };
    int lastPaired = -1;
    for (size_t i = 0; i < kept_.size(); ++i) {
      if (pairs[i] < 0) {
        mark(kept_[i]);
        continue;
      }
      for (int j = lastPaired + 1; j < pairs[i]; ++j) mark(last_[size_t(j)]);
      lastPaired = pairs[i];
      const Box& covers = kept_[i].covers;
      if (covers.left < covers.right && covers.top < covers.bottom) changes_.Unmark(covers);
    }
    for (size_t j = size_t(lastPaired + 1); j < last_.size(); ++j) mark(last_[j]);
    DrawChanged();
  }
  drawnAsItComes_ = false;
  last_.swap(kept_);
  kept_.clear();
  return changes_;
}

SoftFrame& MemoryFrame() {
  static SoftFrame frame;
  return frame;
}

}  // namespace platform::detail
