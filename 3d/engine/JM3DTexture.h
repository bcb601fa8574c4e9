// A texture image of a 3D object: grey or colour pixels, top row first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace PKTOOL {

class JM3DTexture {
public:
  JM3DTexture() = default;
  // channels 1 (grey) or 3 (red, green, blue); the pixels are copied. False
  // (nothing kept) when the sizes do not match the pixel count.
  bool SetImage(int width, int height, int channels, const uint8_t* pixels, size_t size);
  void Clear();
  // A JPEG file as the colour image (through the program's JPEG codec); false,
  // nothing changed, when it cannot be read or decoded.
  bool LoadJpeg(const char* file);
  bool HasImage() const { return !m_pixels.empty(); }

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int Channels() const { return m_channels; }
  const std::vector<uint8_t>& Pixels() const { return m_pixels; }

  // Top row to bottom, left column to right; nothing without image data.
  void FlipVertical();
  void FlipHorizontal();
  // A quarter turn: the pixel at row y, column x goes to row x, column H - 1 - y
  // (H the old height); width and height exchange. RotateQuarterBack undoes it.
  void RotateQuarter();
  void RotateQuarterBack();

  // Grey (0..255) at texture coordinates u, v in 0..1 (v = 0 the top row),
  // wrapped; 255 without image data.
  uint8_t GreyAt(double u, double v) const;

  std::string path;  // the file the image came from

private:
  int m_width = 0;
  int m_height = 0;
  int m_channels = 0;
  std::vector<uint8_t> m_pixels;
};

}  // namespace PKTOOL
