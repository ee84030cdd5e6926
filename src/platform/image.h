#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

namespace detail {
struct SoftPicture;
}

constexpr int TransparentBlackKey = 1;
constexpr int DefaultImageFlags = TransparentBlackKey;

struct ImageData {
  int sheetWidth = 0, sheetHeight = 0;
  int frameWidth = 0, frameHeight = 0;
  int frameCount = 0;
  int firstCell = 0;  // cell of the sheet that is frame 0
  int cellsPerRow = 1;
  float pivotX = 0, pivotY = 0;
  bool colorKeyed = false;      // RGB source: pure black was made transparent
  std::vector<uint8_t> pixels;  // RGBA, sheetWidth * sheetHeight * 4
  std::string name;
  // Backend textures, one per frame so smooth sampling never reaches into a
  // neighbouring cell; made on first draw for the display that made them.
  std::vector<void*> frameTextures;
  int textureDisplay = 0;
  // The same frames for drawing into a frame held in memory, made on first draw.
  std::vector<std::shared_ptr<detail::SoftPicture>> softFrames;
  ~ImageData();
};

// Images are shared by reference and released with their last reference.
using Image = std::shared_ptr<ImageData>;

Image LoadImageFile(const std::string& name, int flags);
Image LoadImageCells(const std::string& name, int cellWidth, int cellHeight, int first, int count, int flags);
void SetImagePivot(const Image& image, float x, float y);
void SetAutoCenterPivot(int on);
int AutoCenterPivot();

// Where frame `frame` lies in the sheet; false for a frame the image lacks.
bool FrameRect(const ImageData& image, int frame, int& x, int& y);

// Decodes a PNG held in memory into RGBA; false when it is not a PNG we read.
bool DecodePng(const uint8_t* bytes, size_t size, int flags, int& width, int& height, std::vector<uint8_t>& rgba,
               bool& colorKeyed);

}  // namespace platform
