/*
 * Loads PNG pictures embedded in the program into shared ImageData sheets, either as one frame or
 * as a run of equal cells on a grid. MakeImage finds the embedded bytes and hands them to
 * DecodePng, which runs libpng from memory inside ReadPng so that every libpng error jumps back to
 * one place, then yields 8-bit RGBA and may key out pure black. The loaders then set the frame
 * size, cell layout and pivot, and FrameRect maps a frame number back to its cell's corner in the
 * sheet. The destructor releases backend textures only when they belong to the current display
 * generation.
 */
#include "platform/image.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "platform/embedded_files.h"
#include "platform/platform_state.h"
#include "platform/soft_raster.h"

namespace platform {
namespace {

// The cursor ReadFromMemory advances; position never passes size, because a read that would pass
// it raises a libpng error instead.
struct MemoryReader {
  const uint8_t* bytes;
  size_t size;
  size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  // png_error does not return: it jumps back to ReadPng's setjmp, so a truncated file fails the
  // decode rather than reading past the buffer.
  if (reader->position + length > reader->size) png_error(png, "truncated");
  std::memcpy(out, reader->bytes + reader->position, length);
  reader->position += length;
}

// Warnings are dropped; only errors stop a decode.
void IgnoreWarning(png_structp, png_const_charp) {}

Image MakeImage(const std::string& name, int flags) {
  const EmbeddedFile* file = FindIncbin(name);
  if (!file) return nullptr;
  auto image = std::make_shared<ImageData>();
  if (!DecodePng(file->bytes, file->size, flags, image->sheetWidth, image->sheetHeight, image->pixels,
                 image->colorKeyed))
    return nullptr;
  image->name = name;
  return image;
}

// With auto-centring on, the pivot is the frame's middle, so a 32 by 24 frame gets 16, 12;
// otherwise the pivot keeps its zero default.
void PlaceDefaultPivot(ImageData& image) {
  if (detail::State().autoCenterPivot) {
    image.pivotX = image.frameWidth * 0.5f;
    image.pivotY = image.frameHeight * 0.5f;
  }
}

}  // namespace

// Textures from an earlier display generation are left alone, since StartPlatform closes that
// display before bumping the generation; only the current display's textures are released.
ImageData::~ImageData() {
  if (textureDisplay == detail::State().displayGeneration)
    for (void* texture : frameTextures)
      if (texture) detail::ReleaseTexture(texture);
}

namespace {

// Everything that can jump back through libpng's error handler. Whatever
// changes after the setjmp lives in the caller's objects, so nothing is left
// indeterminate by the jump.
bool ReadPng(png_structp png, png_infop info, MemoryReader& reader, int& width, int& height, bool& hasAlpha,
             std::vector<uint8_t>& rgba, std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &reader, ReadFromMemory);
  png_read_info(png, info);
  png_uint_32 w = png_get_image_width(png, info);
  png_uint_32 h = png_get_image_height(png, info);
  int colorType = png_get_color_type(png, info);
  int bitDepth = png_get_bit_depth(png, info);
  // A zero side or a side over 16384 fails the decode, which caps the buffer at 16384 * 16384 * 4
  // bytes.
  if (w == 0 || h == 0 || w > 16384 || h > 16384) png_error(png, "size");
  hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
  if (bitDepth == 16) png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // After these transforms every pixel is four 8-bit bytes; an image without alpha gets an opaque
  // 0xFF as its fourth.
  if (!hasAlpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  // Interlaced images are assembled across their passes, so one png_read_image call fills the
  // whole image.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  rgba.assign(static_cast<size_t>(w) * h * 4, 0);
  rows.resize(h);
  // Row y starts at y * w * 4 in rgba, so the rows lie top to bottom with no padding between them.
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = rgba.data() + static_cast<size_t>(y) * w * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

bool DecodePng(const uint8_t* bytes, size_t size, int flags, int& width, int& height, std::vector<uint8_t>& rgba,
               bool& colorKeyed) {
  // The 8-byte signature is checked before any libpng state is made.
  if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, IgnoreWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  MemoryReader reader{bytes, size, 0};
  std::vector<png_bytep> rows;
  bool hasAlpha = false;
  bool read = ReadPng(png, info, reader, width, height, hasAlpha, rgba, rows);
  // Both structs are destroyed on either path, including after a jump back from an error.
  png_destroy_read_struct(&png, &info, nullptr);
  if (!read) return false;
  // Keying applies only to images with no alpha channel and no tRNS; every pixel whose RGB is
  // 0,0,0 then gets alpha 0.
  colorKeyed = !hasAlpha && (flags & TransparentBlackKey) != 0;
  if (colorKeyed)
    for (size_t i = 0; i < rgba.size(); i += 4)
      if (rgba[i] == 0 && rgba[i + 1] == 0 && rgba[i + 2] == 0) rgba[i + 3] = 0;
  return true;
}

Image LoadImageFile(const std::string& name, int flags) {
  Image image = MakeImage(name, flags);
  if (!image) return nullptr;
  image->frameWidth = image->sheetWidth;
  image->frameHeight = image->sheetHeight;
  image->frameCount = 1;
  image->cellsPerRow = 1;
  PlaceDefaultPivot(*image);
  return image;
}

Image LoadImageCells(const std::string& name, int cellWidth, int cellHeight, int first, int count, int flags) {
  // first and count are not checked against the sheet here; FrameRect reports a frame that falls
  // outside it.
  if (cellWidth <= 0 || cellHeight <= 0 || count <= 0 || first < 0) return nullptr;
  Image image = MakeImage(name, flags);
  if (!image) return nullptr;
  image->frameWidth = cellWidth;
  image->frameHeight = cellHeight;
  // Cells per row rounds down: a 100-wide sheet with 32-wide cells holds 3, and a cell wider than
  // the sheet gives 0 and no image.
  image->cellsPerRow = image->sheetWidth / cellWidth;
  if (image->cellsPerRow < 1) return nullptr;
  image->firstCell = first;
  image->frameCount = count;
  PlaceDefaultPivot(*image);
  return image;
}

bool FrameRect(const ImageData& image, int frame, int& x, int& y) {
  if (frame < 0 || frame >= image.frameCount) return false;
  // Frames count on from firstCell across rows: with 3 per row, 32 by 32 cells and first 4, frame
  // 1 is cell 5, at x 64, y 32.
  int cell = image.firstCell + frame;
  x = (cell % image.cellsPerRow) * image.frameWidth;
  y = (cell / image.cellsPerRow) * image.frameHeight;
  // False when the cell runs past the sheet's right or bottom edge.
  return x + image.frameWidth <= image.sheetWidth && y + image.frameHeight <= image.sheetHeight;
}

void SetImagePivot(const Image& image, float x, float y) {
  if (!image) return;
  image->pivotX = x;
  image->pivotY = y;
}

// Only images loaded after this call take the new setting; existing pivots keep their values.
void SetAutoCenterPivot(int on) { detail::State().autoCenterPivot = on != 0; }
int AutoCenterPivot() { return detail::State().autoCenterPivot ? 1 : 0; }

}  // namespace platform
