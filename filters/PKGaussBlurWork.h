// Gaussian and box blur of a rectangle of a tiled image (8-bit density, or
// 16-bit grey with coverage). The area is copied with a wide border into
// private work images, so the blur runs all at once or one block at a time
// (the progressive preview) and its result is written back wherever the
// caller wants. Pixels outside the source count as 0 in every sum; results of
// 0 are never written, so empty regions stay without blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "KxRect.h"

class KxVOffscreen;

namespace PKTOOL {

class PKGaussBlurWork {
public:
  PKGaussBlurWork();
  ~PKGaussBlurWork();
  PKGaussBlurWork(const PKGaussBlurWork&) = delete;
  PKGaussBlurWork& operator=(const PKGaussBlurWork&) = delete;

  // Copies area (widened to whole 256-pixel blocks) of source with its border
  // and builds the kernel from x (half the blur range in pixels). 0 when x
  // gives no kernel (-1 < x < 0) or the images could not be made.
  int Prepare(KxVOffscreen* source, const KxRect& area, double x);
  // A new Gaussian strength over the same copy (the results are emptied).
  void SetRadius(double x);
  // A new box size over the same copy (the results are emptied).
  void SetBoxSize(int size);
  // Every pass over the whole work area; 0 when one raised an error.
  int ProcessAll();
  // One pass over block list entry index and the resulting block copied into
  // target (pass 1: the vertical or the box pass; otherwise the horizontal one).
  int ProcessBlock(KxVOffscreen* target, int index, int pass);
  // The result over the area grown by 256 on every side, into target.
  int CopyResult(KxVOffscreen* target);
  // Prepare, ProcessAll and CopyResult into image; 0 when the preparation failed.
  int Run(KxVOffscreen* image, const KxRect& area, double x);
  // Block list entry index in source-image pixels.
  KxRect GetBlockLayerRect(int index) const;

  int GetBlockCount() const { return int(m_blocks.size()); }
  int GetRadius() const { return m_radius; }
  int GetKernelTotal() const { return m_total; }
  const int32_t* GetKernel() const { return m_kernel; }
  const KxRect& GetArea() const { return m_area; }
  KxVOffscreen* GetWorkImage(int index) const { return m_images[index].get(); }

  // Each pass shows a progress display, one step per band: "高斯模糊（垂直）..." for the
  // vertical and the box pass, "高斯模糊（水平）..." for the horizontal pass.
  int showProgress = 0;
  int boxMode = 0;

private:
  struct ImageDeleter {
    void operator()(KxVOffscreen* image) const;
  };
  using Image = std::unique_ptr<KxVOffscreen, ImageDeleter>;

  void BuildKernel(double x);
  void ClearResults();
  std::vector<KxRect> Bands(KxVOffscreen* image, int inset, bool join) const;
  void BlurColumns(KxVOffscreen* source, KxVOffscreen* destination, const std::vector<KxRect>& bands);
  void BlurRows(KxVOffscreen* source, KxVOffscreen* destination, const std::vector<KxRect>& bands);
  void BoxBlur(KxVOffscreen* source, KxVOffscreen* destination, const std::vector<KxRect>& bands);
  void CopyBlock(KxVOffscreen* from, KxVOffscreen* target, const KxRect& entry);

  Image m_images[3];
  int m_radius = 0;
  const int m_margin = 256;
  int32_t m_kernel[256] = {};
  int m_total = 0;
  KxRect m_area;
  std::vector<KxRect> m_blocks;
};

// One line of a pass of the 8-bit blur: out[x] is the kernel's weighted sum of the 2r + 1
// samples base[x + i step] (i = 0 .. 2r) divided by the total, quotients of 254 and more made
// 255. `widest` bounds the vector code used (0 the baseline's SSE2, 1 AVX2, 2 AVX-512 words and
// bytes); the processor's own bound and the kernels' path limit (kxKernelPath.h, which also
// takes the plain line) apply too. The passes use the widest; the tests compare them.
void pkGaussBlurLine(const uint8_t* base, size_t step, const int32_t* kernel, int r, int total, uint8_t* out,
                     size_t count, int widest = 2);

}  // namespace PKTOOL
