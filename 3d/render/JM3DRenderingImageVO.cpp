/*
 * Owns the images of one render and decides which of them it may delete. m_externalShade records
 * whose the shade image is, and every deletion of that image depends on it. CreateImages starts
 * from a released set and, on a failure, releases what it made before passing the exception on.
 */
#include "JM3DRenderingImageVO.h"

#include <cstdint>
#include <cstring>

#include "KxVOffscreen.h"
#include "kxThrowError.h"

unsigned int JM3DNoDepthClearColour() {
  // A 32-bit pixel is stored blue, green, red, alpha from the colour word 0xAABBGGRR.
  uint8_t bytes[4];
  const float value = JM3DRenderingImageVO::kNoDepth;
  std::memcpy(bytes, &value, sizeof bytes);
  // The float's bytes, lowest first, must land as blue, green, red, alpha: 1e30f is 0x7149F2CA, so
  // the colour word is 0x71CAF249.
  return static_cast<uint32_t>(bytes[2]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[0]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

JM3DRenderingImageVO::JM3DRenderingImageVO(double resolution) : m_resolution(resolution) {}

JM3DRenderingImageVO::~JM3DRenderingImageVO() { Release(); }

void JM3DRenderingImageVO::SetShadeImage(KxVOffscreen* image) {
  if (m_shade && !m_externalShade) KxVOffscreen::DeleteOffscreen(m_shade);
  m_shade = image;
  m_externalShade = image != nullptr;
}

void JM3DRenderingImageVO::ReleaseRendererImages() {
  if (m_shade && !m_externalShade) {
    KxVOffscreen::DeleteOffscreen(m_shade);
    m_shade = nullptr;
  }
  KxVOffscreen::DeleteOffscreen(m_normal);
  KxVOffscreen::DeleteOffscreen(m_depth);
  // Nulled so that a later release, such as the destructor's, does not delete them again.
  m_normal = m_depth = nullptr;
}

void JM3DRenderingImageVO::Release() { ReleaseRendererImages(); }

void JM3DRenderingImageVO::CreateImages(KxVirtualMemory* pool, int shadeDepth, int width, int height) {
  ReleaseRendererImages();
  m_width = width;
  m_height = height;
  m_nearest = m_farthest = 0;
  auto make = [&](int depth) {
    KxVOffscreen* image = KxVOffscreen::CreateOffscreen(depth);
    if (!image) kxThrowError(8);
    try {
      image->Create(pool, width, height, m_resolution);
    } catch (...) {
      // The image is not yet in a member here, so the outer handler could not reach it.
      KxVOffscreen::DeleteOffscreen(image);
      throw;
    }
    return image;
  };
  try {
    if (!m_externalShade) m_shade = make(shadeDepth);
    m_normal = make(24);
    m_normal->SetClearColor(0u);
    m_depth = make(32);
    m_depth->SetClearColor(JM3DNoDepthClearColour());
  } catch (...) {
    ReleaseRendererImages();
    throw;
  }
}
