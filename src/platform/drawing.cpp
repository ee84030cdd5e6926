#include "platform/drawing.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/platform_state.h"
#include "platform/soft_frame.h"
#include "platform/soft_raster.h"

namespace platform {
namespace detail {

void ReleaseTexture(void* texture) {
  if (SdlActive()) SDL_DestroyTexture(static_cast<SDL_Texture*>(texture));
}

void ApplyClip() {
  auto& s = State();
  if (!s.clipDirty || !s.renderer) return;
  SDL_Rect rect{s.draw.clip.x, s.draw.clip.y, std::max(0, s.draw.clip.width), std::max(0, s.draw.clip.height)};
  SDL_RenderSetClipRect(s.renderer, &rect);
  s.clipDirty = false;
}

}  // namespace detail

namespace {

using detail::State;

// The frame's RGBA with each fully transparent pixel next to the picture
// taking the colour of its visible neighbours (weighted by their alpha).
// Smooth sampling mixes colours before alpha, so a transparent black
// neighbour would darken every scaled edge.
std::vector<uint8_t> FramePixels(const ImageData& image, int fx, int fy) {
  const int w = image.frameWidth, h = image.frameHeight;
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = image.pixels.data() + (static_cast<size_t>(fy + y) * image.sheetWidth + fx) * 4;
    std::copy_n(row, static_cast<size_t>(w) * 4, rgba.data() + static_cast<size_t>(y) * w * 4);
  }
  // Done in place: a pixel already given a colour still has alpha 0, so it
  // weighs nothing for its neighbours.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      if (p[3] != 0) continue;
      int sum[3] = {0, 0, 0}, weight = 0;
      for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, h - 1); ++ny)
        for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, w - 1); ++nx) {
          const uint8_t* n = &rgba[(static_cast<size_t>(ny) * w + nx) * 4];
          for (int c = 0; c < 3; ++c) sum[c] += n[c] * n[3];
          weight += n[3];
        }
      if (weight == 0) continue;
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((sum[c] + weight / 2) / weight);
    }
  return rgba;
}

SDL_Texture* TextureOf(ImageData& image, int frame, int fx, int fy) {
  auto& s = State();
  if (image.textureDisplay != s.displayGeneration) {
    image.frameTextures.clear();  // they belonged to a display that is gone
    image.textureDisplay = s.displayGeneration;
  }
  if (image.frameTextures.size() < static_cast<size_t>(image.frameCount))
    image.frameTextures.resize(static_cast<size_t>(image.frameCount), nullptr);
  void*& slot = image.frameTextures[static_cast<size_t>(frame)];
  if (slot) return static_cast<SDL_Texture*>(slot);
  SDL_Texture* texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           image.frameWidth, image.frameHeight);
  if (!texture) return nullptr;
  std::vector<uint8_t> rgba = FramePixels(image, fx, fy);
  SDL_UpdateTexture(texture, nullptr, rgba.data(), image.frameWidth * 4);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  slot = texture;
  return texture;
}

// The draw's opacity as every renderer takes it, 0..255.
uint8_t AlphaByte(const DrawState& d) { return static_cast<uint8_t>(std::lround(d.alpha * 255.0f)); }

// Sets colour, opacity and blending for one image draw.
void PrepareTexture(SDL_Texture* texture, const ImageData& image) {
  const DrawState& d = State().draw;
  SDL_SetTextureColorMod(texture, static_cast<Uint8>(d.r), static_cast<Uint8>(d.g), static_cast<Uint8>(d.b));
  if (d.blend == SolidBlend) {
    // An opaque copy, except that a keyed picture keeps its holes.
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, image.colorKeyed ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  } else {
    SDL_SetTextureAlphaMod(texture, AlphaByte(d));
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  }
}

void Record(headless::DrawKind kind, const Image& image, int frame, float x, float y, float w, float h) {
  headless::DrawRecord record;
  record.kind = kind;
  record.image = image;
  record.frame = frame;
  record.x = x;
  record.y = y;
  record.width = w;
  record.height = h;
  record.state = State().draw;
  // The record holds the frame being drawn: the last present started a new one.
  if (State().newFrameOnNextDraw) {
    State().draws.clear();
    State().newFrameOnNextDraw = false;
  }
  State().draws.push_back(std::move(record));
}

// Each edge rounded to the nearest pixel on its own, so two rectangles that
// share an edge share it on the screen too (renderers that truncate the corner
// and the size apart leave a gap between them).
SDL_FRect PixelEdges(float x, float y, float w, float h) {
  float left = std::round(x), top = std::round(y);
  return SDL_FRect{left, top, std::round(x + w) - left, std::round(y + h) - top};
}

// A rounded edge as a pixel index; edges as far off the screen as the raster's SoftFar all draw the same.
int PixelIndex(float edge) {
  if (std::isnan(edge)) return 0;
  return static_cast<int>(std::clamp(edge, -detail::SoftFar, detail::SoftFar));
}

int ClampColor(int v) { return std::clamp(v, 0, 255); }

bool DrawsInMemory() { return !State().softFrame.empty(); }

detail::SoftTarget MemoryTarget() {
  auto& s = State();
  const ClipRect& c = s.draw.clip;
  detail::SoftTarget t;
  t.pixels = s.softFrame.data();
  t.width = s.logicalWidth;
  t.height = s.logicalHeight;
  t.clipLeft = std::clamp(c.x, 0, t.width);
  t.clipTop = std::clamp(c.y, 0, t.height);
  t.clipRight = std::clamp(c.x + std::max(0, c.width), t.clipLeft, t.width);
  t.clipBottom = std::clamp(c.y + std::max(0, c.height), t.clipTop, t.height);
  return t;
}

const std::shared_ptr<detail::SoftPicture>& SoftFrameOf(ImageData& image, int frame, int fx, int fy) {
  if (image.softFrames.size() < static_cast<size_t>(image.frameCount)) image.softFrames.resize(image.frameCount);
  auto& slot = image.softFrames[static_cast<size_t>(frame)];
  if (!slot) {
    std::vector<uint8_t> rgba = FramePixels(image, fx, fy);
    slot = std::make_shared<detail::SoftPicture>(
        detail::MakeSoftPicture(rgba.data(), image.frameWidth, image.frameHeight, image.frameWidth * 4));
  }
  return slot;
}

// A draw with the clip it is drawn under, kept until the frame is presented.
detail::SoftDraw SoftDrawOf(detail::SoftColour colour, detail::SoftBlend blend) {
  detail::SoftTarget t = MemoryTarget();
  detail::SoftDraw draw;
  draw.colour = colour;
  draw.blend = blend;
  draw.clipLeft = t.clipLeft;
  draw.clipTop = t.clipTop;
  draw.clipRight = t.clipRight;
  draw.clipBottom = t.clipBottom;
  return draw;
}

// The colour, opacity and blending of one image draw, as the textures of the other renderers get them.
void DrawInMemory(ImageData& image, int frame, int fx, int fy, const SDL_FRect& rect, float x, float y, float degrees,
                  bool flipX, bool flipY) {
  const DrawState& d = State().draw;
  bool solid = d.blend == SolidBlend;
  detail::SoftColour tint{static_cast<uint8_t>(d.r), static_cast<uint8_t>(d.g), static_cast<uint8_t>(d.b),
                          solid ? uint8_t{255} : AlphaByte(d)};
  detail::SoftDraw draw =
      SoftDrawOf(tint, solid && !image.colorKeyed ? detail::SoftBlend::Copy : detail::SoftBlend::Blend);
  draw.picture = SoftFrameOf(image, frame, fx, fy);
  draw.place = detail::SoftPlacement{x, y, rect.x, rect.y, rect.x + rect.w, rect.y + rect.h, degrees, flipX, flipY};
  detail::MemoryFrame().Add(std::move(draw));
}

}  // namespace

void SetDrawColor(int r, int g, int b) {
  auto& d = State().draw;
  d.r = ClampColor(r);
  d.g = ClampColor(g);
  d.b = ClampColor(b);
}

void SetDrawAlpha(float alpha) {
  if (std::isnan(alpha)) alpha = 0;
  State().draw.alpha = std::clamp(alpha, 0.0f, 1.0f);
}

void SetBlendMode(int mode) { State().draw.blend = mode == SolidBlend ? SolidBlend : AlphaBlend; }

void SetClipRect(int x, int y, int width, int height) {
  State().draw.clip = ClipRect{x, y, width, height};
  State().clipDirty = true;
}

void SetDrawRotation(float degrees) { State().draw.rotation = degrees; }

void SetDrawScale(float sx, float sy) {
  State().draw.scaleX = sx;
  State().draw.scaleY = sy;
}

void SetDrawRotationScale(float degrees, float sx, float sy) {
  SetDrawRotation(degrees);
  SetDrawScale(sx, sy);
}

const DrawState& CurrentDrawState() { return State().draw; }

void ResetDrawState() {
  State().draw = DrawState{};
  State().clipDirty = true;
}

// Records the draw on the headless backend, or readies the image's texture
// for the SDL one; null when there is nothing to draw on the screen.
static SDL_Texture* BeginImageDraw(headless::DrawKind kind, const Image& image, int frame, float x, float y, int& fx,
                                   int& fy, bool& inMemory) {
  inMemory = false;
  if (!image || !FrameRect(*image, frame, fx, fy)) return nullptr;
  auto& s = State();
  if (s.backend == Backend::Headless) {
    Record(kind, image, frame, x, y, 0, 0);
    return nullptr;
  }
  if (DrawsInMemory()) {
    inMemory = true;
    return nullptr;
  }
  if (!s.renderer) return nullptr;
  SDL_Texture* texture = TextureOf(*image, frame, fx, fy);
  if (!texture) return nullptr;
  detail::ApplyClip();
  PrepareTexture(texture, *image);
  return texture;
}

void DrawImageFrame(const Image& image, float x, float y, int frame) {
  int fx, fy;
  bool inMemory;
  SDL_Texture* texture = BeginImageDraw(headless::DrawKind::Frame, image, frame, x, y, fx, fy, inMemory);
  if (!texture && !inMemory) return;
  auto& s = State();
  const DrawState& d = s.draw;
  float ax = std::fabs(d.scaleX), ay = std::fabs(d.scaleY);
  // Mirroring flips the picture about the pivot, so the pivot moves to its
  // mirrored place inside the frame.
  float px = d.scaleX < 0 ? image->frameWidth - image->pivotX : image->pivotX;
  float py = d.scaleY < 0 ? image->frameHeight - image->pivotY : image->pivotY;
  SDL_FRect target = PixelEdges(x - px * ax, y - py * ay, image->frameWidth * ax, image->frameHeight * ay);
  // Turning about the drawn point itself keeps pictures that share it together.
  SDL_FPoint center{x - target.x, y - target.y};
  if (inMemory) {
    DrawInMemory(*image, frame, fx, fy, target, x, y, d.rotation, d.scaleX < 0, d.scaleY < 0);
    return;
  }
  int flip = (d.scaleX < 0 ? SDL_FLIP_HORIZONTAL : 0) | (d.scaleY < 0 ? SDL_FLIP_VERTICAL : 0);
  SDL_RenderCopyExF(s.renderer, texture, nullptr, &target, d.rotation, &center, static_cast<SDL_RendererFlip>(flip));
}

void DrawImageTiled(const Image& image, float offsetX, float offsetY, int frame) {
  int fx, fy;
  bool inMemory;
  SDL_Texture* texture = BeginImageDraw(headless::DrawKind::Tiled, image, frame, offsetX, offsetY, fx, fy, inMemory);
  if (!texture && !inMemory) return;
  auto& s = State();
  const ClipRect& c = s.draw.clip;
  float w = static_cast<float>(image->frameWidth), h = static_cast<float>(image->frameHeight);
  float startX = c.x + std::fmod(offsetX, w);
  if (startX > c.x) startX -= w;
  float startY = c.y + std::fmod(offsetY, h);
  if (startY > c.y) startY -= h;
  for (float y = startY; y < c.y + c.height; y += h)
    for (float x = startX; x < c.x + c.width; x += w) {
      SDL_FRect target = PixelEdges(x, y, w, h);
      if (inMemory)
        DrawInMemory(*image, frame, fx, fy, target, target.x, target.y, 0, false, false);
      else
        SDL_RenderCopyF(s.renderer, texture, nullptr, &target);
    }
}

void FillRectangle(float x, float y, float width, float height) {
  auto& s = State();
  if (s.backend == Backend::Headless) {
    Record(headless::DrawKind::Fill, nullptr, 0, x, y, width, height);
    return;
  }
  const DrawState& d = s.draw;
  bool solid = d.blend == SolidBlend;
  if (DrawsInMemory()) {
    SDL_FRect r = PixelEdges(x, y, width, height);
    detail::SoftColour colour{static_cast<uint8_t>(d.r), static_cast<uint8_t>(d.g), static_cast<uint8_t>(d.b),
                              AlphaByte(d)};
    detail::SoftDraw draw = SoftDrawOf(colour, solid ? detail::SoftBlend::Copy : detail::SoftBlend::Blend);
    draw.left = PixelIndex(r.x);
    draw.top = PixelIndex(r.y);
    draw.right = PixelIndex(r.x + r.w);
    draw.bottom = PixelIndex(r.y + r.h);
    detail::MemoryFrame().Add(std::move(draw));
    return;
  }
  if (!s.renderer) return;
  detail::ApplyClip();
  SDL_SetRenderDrawBlendMode(s.renderer, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(s.renderer, static_cast<Uint8>(d.r), static_cast<Uint8>(d.g), static_cast<Uint8>(d.b),
                         solid ? Uint8{255} : AlphaByte(d));
  SDL_FRect rect = PixelEdges(x, y, width, height);
  SDL_RenderFillRectF(s.renderer, &rect);
}

namespace headless {
std::vector<DrawRecord>& Draws() { return State().draws; }
void ClearDraws() { State().draws.clear(); }
}  // namespace headless

}  // namespace platform
