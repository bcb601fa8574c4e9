/*
 * Holds one tightly packed block of pixels with its width, height and channel count; the edits and
 * the sampling all work on that block in memory. LoadJpeg decodes into a buffer of its own and
 * passes it to SetImage, which checks the size rule and replaces the block. The flips work in
 * place, while the quarter turns fill a second block, swap it in and exchange width and height.
 * Without an image the edits do nothing and sampling gives white.
 */
#include "JM3DTexture.h"
#include "JM3DKernelPath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "pkjpeg/pkJpeg.h"

namespace PKTOOL {

bool JM3DTexture::SetImage(int width, int height, int channels, const uint8_t* pixels, size_t size) {
  if (width <= 0 || height <= 0 || (channels != 1 && channels != 3) || pixels == nullptr) return false;
  // Dividing instead of multiplying keeps large dimensions from wrapping around. The remainder
  // test catches what division rounds away: for 2 x 2 pixels of 3 channels, 13 bytes also give 13
  // / 3 / 2 = 2, but 13 % 6 = 1 refuses them.
  if (size / static_cast<size_t>(channels) / static_cast<size_t>(width) != static_cast<size_t>(height) ||
      size % (static_cast<size_t>(channels) * static_cast<size_t>(width)) != 0)
    return false;
  m_pixels.assign(pixels, pixels + size);
  m_width = width;
  m_height = height;
  m_channels = channels;
  return true;
}

void JM3DTexture::Clear() {
  m_pixels.clear();
  m_width = m_height = m_channels = 0;
}

bool JM3DTexture::LoadJpeg(const char* file) {
  if (file == nullptr) return false;
  std::ifstream in(JM3DKernelPath(file), std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty() || bytes.size() > 0xFFFFFFFFu) return false;
  PKJpegProperties props;
  if (pkJpegInit(&props) != PKJPEG_OK) return false;
  props.jpegBytes = bytes.data();
  props.jpegSize = static_cast<uint32_t>(bytes.size());
  bool ok = false;
  // The parameters are read first because the buffer is sized from them. The product is taken in
  // 64 bits and capped at 2^26 pixels, about 201 MB at three bytes each.
  if (pkJpegRead(&props, PKJPEG_READ_PARAMS) == PKJPEG_OK && props.jpegWidth > 0 && props.jpegHeight > 0 &&
      static_cast<uint64_t>(props.jpegWidth) * props.jpegHeight <= (uint64_t{1} << 26)) {
    const int w = props.jpegWidth, h = props.jpegHeight;
    std::vector<uint8_t> bgr(static_cast<size_t>(w) * h * 3);
    props.dibBytes = bgr.data();
    props.dibWidth = w;
    props.dibHeight = h;
    props.dibPadBytes = 0;
    props.dibChannels = 3;
    props.dibColor = PKJPEG_COLOR_BGR;
    if (pkJpegRead(&props, PKJPEG_READ_IMAGE) == PKJPEG_OK) {
      // The codec was asked for blue first, while GreyAt weighs the first byte as red.
      for (size_t i = 0; i < bgr.size(); i += 3) std::swap(bgr[i], bgr[i + 2]);
      ok = SetImage(w, h, 3, bgr.data(), bgr.size());
      if (ok) path = file;
    }
  }
  pkJpegFree(&props);
  return ok;
}

void JM3DTexture::FlipVertical() {
  if (!HasImage()) return;
  const size_t row = static_cast<size_t>(m_width) * m_channels;
  // The middle row of an odd height stays put: with 5 rows, 0 swaps with 4 and 1 with 3.
  for (int top = 0, bottom = m_height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(m_pixels.begin() + top * row, m_pixels.begin() + (top + 1) * row,
                     m_pixels.begin() + bottom * row);
}

void JM3DTexture::FlipHorizontal() {
  if (!HasImage()) return;
  const int c = m_channels;
  for (int y = 0; y < m_height; ++y) {
    uint8_t* row = m_pixels.data() + static_cast<size_t>(y) * m_width * c;
    for (int l = 0, r = m_width - 1; l < r; ++l, --r)
      for (int k = 0; k < c; ++k) std::swap(row[l * c + k], row[r * c + k]);
  }
}

void JM3DTexture::RotateQuarter() {
  if (!HasImage()) return;
  const int w = m_width, h = m_height, c = m_channels;
  // A turn can't overwrite its source, since the row length changes. In a 2 wide, 3 high image the
  // pixel at row 0, column 0 lands at index 0 * 3 + 2 = 2.
  std::vector<uint8_t> out(m_pixels.size());
  // New image: width h, height w. Old (row y, column x) -> new (row x, column h - 1 - y).
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      std::memcpy(&out[(static_cast<size_t>(x) * h + (h - 1 - y)) * c],
                  &m_pixels[(static_cast<size_t>(y) * w + x) * c], c);
  m_pixels.swap(out);
  m_width = h;
  m_height = w;
}

void JM3DTexture::RotateQuarterBack() {
  if (!HasImage()) return;
  const int w = m_width, h = m_height, c = m_channels;
  std::vector<uint8_t> out(m_pixels.size());
  // The inverse: old (row y, column x) came from (row w - 1 - x, column y).
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      std::memcpy(&out[(static_cast<size_t>(w - 1 - x) * h + y) * c],
                  &m_pixels[(static_cast<size_t>(y) * w + x) * c], c);
  m_pixels.swap(out);
  m_width = h;
  m_height = w;
}

uint8_t JM3DTexture::GreyAt(double u, double v) const {
  if (!HasImage() || !std::isfinite(u) || !std::isfinite(v)) return 255;
  // Wraps into one tile, so 1.25 and -0.75 both become 0.25. A tiny negative value can round to
  // exactly 1.0, which the min below brings back to the last column or row.
  u -= std::floor(u);
  v -= std::floor(v);
  const int x = std::min(m_width - 1, static_cast<int>(u * m_width));
  const int y = std::min(m_height - 1, static_cast<int>(v * m_height));
  const uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * m_channels];
  if (m_channels == 1) return p[0];
  // The weights add up to 1000 and the 500 rounds to nearest: pure red gives 76745 / 1000 = 76,
  // and white stays 255.
  return static_cast<uint8_t>((p[0] * 299 + p[1] * 587 + p[2] * 114 + 500) / 1000);
}

}  // namespace PKTOOL
