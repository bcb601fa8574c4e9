#pragma once
// The images of one render: the shade image (the renderer's own at the asked depth, or an
// external image the caller gives), the 24-bit normal image (each channel (n + 1) x 127.5
// of the camera-space normal: red x, green y, blue z), and the 32-bit depth image (one
// float per pixel, kNoDepth where no surface was drawn; a block the render never reached
// does not exist and reads as kNoDepth too). Also the render size, the nearest and
// farthest depth drawn, and the resolution every image is created at.
class KxVOffscreen;
class KxVirtualMemory;

class JM3DRenderingImageVO {
public:
  static constexpr float kNoDepth = 1e30f;

  explicit JM3DRenderingImageVO(double resolution);
  ~JM3DRenderingImageVO();
  JM3DRenderingImageVO(const JM3DRenderingImageVO&) = delete;
  JM3DRenderingImageVO& operator=(const JM3DRenderingImageVO&) = delete;

  // Makes `image` the shade image. An own shade image is deleted first; an external one is
  // never deleted by the set. Null drops an external image (the renderer then makes its own).
  void SetShadeImage(KxVOffscreen* image);
  // Deletes the renderer-owned images (normal, depth, an own shade image); an external
  // shade image stays the set's shade image and is not deleted.
  void Release();

  // Called by the renderer: the images of a width x height render in `pool` at the set's
  // resolution: a shade image of shadeDepth bits unless an external one is set, the normal
  // and the depth image. The images of an earlier render are released first (an external
  // shade image stays). Throws when an image cannot be created; what was made is released.
  void CreateImages(KxVirtualMemory* pool, int shadeDepth, int width, int height);

  KxVOffscreen* GetShadeImage() const { return m_shade; }
  KxVOffscreen* GetNormalImage() const { return m_normal; }
  KxVOffscreen* GetDepthImage() const { return m_depth; }
  bool IsExternalShade() const { return m_externalShade; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  double GetResolution() const { return m_resolution; }
  float GetNearestDepth() const { return m_nearest; }
  float GetFarthestDepth() const { return m_farthest; }
  void SetDepthRange(float nearest, float farthest) {
    m_nearest = nearest;
    m_farthest = farthest;
  }

private:
  void ReleaseRendererImages();

  KxVOffscreen* m_shade = nullptr;
  KxVOffscreen* m_normal = nullptr;
  KxVOffscreen* m_depth = nullptr;
  bool m_externalShade = false;
  int m_width = 0;
  int m_height = 0;
  float m_nearest = 0;
  float m_farthest = 0;
  double m_resolution = 0;
};

// The colour word whose 32-bit pixel holds the float kNoDepth: the depth image's clear colour.
unsigned int JM3DNoDepthClearColour();
