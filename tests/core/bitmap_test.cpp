// The Windows bitmap written for a canvas: headers, row order, padding and byte order.
#include "toolkit/plain/bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::uint32_t U32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at + i))) << (8 * i);
  }
  return value;
}

std::uint16_t U16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(at)) |
                                    static_cast<unsigned char>(bytes.at(at + 1)) << 8);
}

std::int32_t I32(const std::string& bytes, std::size_t at) {
  return static_cast<std::int32_t>(U32(bytes, at));
}

struct Size {
  int width;
  int height;
  std::uint32_t rowSize;
};

TEST(Bitmap, HeadersDescribeA24BitBottomUpImageOfTheCanvasSize) {
  const Size sizes[] = {{401, 209, 1204}, {1, 1, 4}, {3, 2, 12}, {4, 3, 12}, {5, 1, 16}};
  for (const Size& size : sizes) {
    const std::string bmp = EncodeBitmap(Canvas(size.width, size.height));
    const std::uint32_t imageSize = size.rowSize * static_cast<std::uint32_t>(size.height);
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    ASSERT_EQ(bmp.size(), 54 + imageSize);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(U32(bmp, 2), bmp.size());  // file size
    EXPECT_EQ(U32(bmp, 6), 0U);          // both reserved words
    EXPECT_EQ(U32(bmp, 10), 54U);        // pixel data offset
    EXPECT_EQ(U32(bmp, 14), 40U);        // info header size
    EXPECT_EQ(I32(bmp, 18), size.width);
    EXPECT_EQ(I32(bmp, 22), size.height);  // positive: bottom-up
    EXPECT_EQ(U16(bmp, 26), 1);            // planes
    EXPECT_EQ(U16(bmp, 28), 24);           // bits per pixel
    EXPECT_EQ(U32(bmp, 30), 0U);           // uncompressed
    EXPECT_EQ(U32(bmp, 34), imageSize);
    EXPECT_EQ(I32(bmp, 38), 3780);  // 96 dpi
    EXPECT_EQ(I32(bmp, 42), 3780);
    EXPECT_EQ(U32(bmp, 46), 0U);  // no palette
    EXPECT_EQ(U32(bmp, 50), 0U);
  }
}

// Every pixel of a small canvas different, so that a swapped row, column or channel shows.
TEST(Bitmap, RowsRunBottomUpInBlueGreenRedOrderAndArePaddedWithZeros) {
  Canvas canvas(3, 2);
  const Color colors[2][3] = {{0x010203, 0x040506, 0x070809}, {0x0A0B0C, 0x0D0E0F, 0x102030}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      canvas.SetBrushColor(colors[y][x]);
      canvas.FillRect(x, y, x + 1, y + 1);
    }
  }
  const std::string bmp = EncodeBitmap(canvas);
  const std::string rows = bmp.substr(54);
  const std::string expected(
      "\x0C\x0B\x0A"
      "\x0F\x0E\x0D"
      "\x30\x20\x10"
      "\0\0\0"  // bottom canvas row first, padded from 9 to 12 bytes
      "\x03\x02\x01"
      "\x06\x05\x04"
      "\x09\x08\x07"
      "\0\0\0",
      24);
  EXPECT_EQ(rows, expected);
}

TEST(Bitmap, TheCanvasTopLeftPixelIsTheFirstPixelOfTheLastRowInTheFile) {
  Canvas canvas(401, 209, clBtnFace);
  canvas.SetBrushColor(clRed);
  canvas.FillRect(0, 0, 1, 1);
  canvas.SetBrushColor(clBlue);
  canvas.FillRect(400, 208, 401, 209);
  const std::string bmp = EncodeBitmap(canvas);
  const std::size_t lastRow = 54 + 1204 * 208;
  EXPECT_EQ(bmp.substr(lastRow, 3), std::string("\x00\x00\xFF", 3));       // red
  EXPECT_EQ(bmp.substr(54 + 400 * 3, 3), std::string("\xFF\x00\x00", 3));  // blue
  EXPECT_EQ(bmp.substr(54 + 3, 3), std::string("\xF0\xF0\xF0", 3));        // face
  EXPECT_EQ(bmp.substr(lastRow + 1203, 1), std::string(1, '\0'));          // padding
}

}  // namespace
