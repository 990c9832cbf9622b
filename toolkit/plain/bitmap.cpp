#include "toolkit/plain/bitmap.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPixelOffset = kFileHeaderSize + kInfoHeaderSize;
constexpr std::uint16_t kBitsPerPixel = 24;
constexpr std::uint32_t kUncompressed = 0;  // BI_RGB
// 96 dots per inch, the resolution at which the map is shown on a Windows screen.
constexpr std::int32_t kPixelsPerMetre = 3780;

// The format is little-endian whatever the machine, so every field is put down byte by byte.
void PutU16(std::string& out, std::uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFFU));
  out.push_back(static_cast<char>((value >> 8) & 0xFFU));
}

void PutU32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<char>((value >> shift) & 0xFFU));
  }
}

void PutI32(std::string& out, std::int32_t value) {
  PutU32(out, static_cast<std::uint32_t>(value));
}

}  // namespace

std::string EncodeBitmap(const Canvas& canvas) {
  const auto width = static_cast<std::uint32_t>(canvas.Width());
  const auto height = static_cast<std::uint32_t>(canvas.Height());
  const std::uint32_t rowSize = (width * 3 + 3) / 4 * 4;
  const std::uint32_t imageSize = rowSize * height;

  std::string out;
  out.reserve(kPixelOffset + imageSize);

  out += "BM";
  PutU32(out, kPixelOffset + imageSize);
  PutU16(out, 0);  // reserved
  PutU16(out, 0);  // reserved
  PutU32(out, kPixelOffset);

  PutU32(out, kInfoHeaderSize);
  PutI32(out, canvas.Width());
  PutI32(out, canvas.Height());  // positive: rows run bottom-up
  PutU16(out, 1);                // planes
  PutU16(out, kBitsPerPixel);
  PutU32(out, kUncompressed);
  PutU32(out, imageSize);
  PutI32(out, kPixelsPerMetre);
  PutI32(out, kPixelsPerMetre);
  PutU32(out, 0);  // colours used: none, there is no palette
  PutU32(out, 0);  // important colours: all

  const std::uint32_t padding = rowSize - width * 3;
  for (int y = canvas.Height() - 1; y >= 0; --y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const Color color = canvas.Pixel(x, y);
      out.push_back(static_cast<char>(color & 0xFFU));          // blue
      out.push_back(static_cast<char>((color >> 8) & 0xFFU));   // green
      out.push_back(static_cast<char>((color >> 16) & 0xFFU));  // red
    }
    out.append(padding, '\0');
  }
  return out;
}
