// The blur of a page's raster layer as the Gaussian blur and the plain and
// strong blurs run it: the work buffers (a converted copy for 1- and 2-bit
// layers, which the engine cannot blur directly, and for a selection), the
// whole run, the progressive run of the preview (one block at a time, first
// every block's vertical pass, then every block's horizontal one, each block
// shown in the layer as it is done) and the write back, which dithers 1- and
// 2-bit results and keeps the pixels the selection leaves out. The Gaussian
// blur dialog owns one of these for its preview; the blur commands run one
// without a dialog.
#pragma once

#include <memory>

#include "KxRect.h"
#include "PKGaussBlurWork.h"

class KxVOffscreen;

namespace PKTOOL {

class PKLayer;
class PKPageDocument;

class PKSharpOffBlur {
public:
  explicit PKSharpOffBlur(PKPageDocument* page) : m_page(page) {}
  ~PKSharpOffBlur();
  PKSharpOffBlur(const PKSharpOffBlur&) = delete;
  PKSharpOffBlur& operator=(const PKSharpOffBlur&) = delete;

  // The area, the converted image and a new blur work for layer; 0 when the
  // work could not be prepared (nothing to blur).
  int PrepareBuffers(PKLayer* layer);
  // The whole blur into the layer: box size -1 the Gaussian kernel of the blur
  // range, else that box size in box mode. 1 when it ran.
  int RunBlur(int boxSize);
  // The progressive run with the kernel RunBlur would take: the first block
  // of the first pass is done and shown. 0 when nothing was prepared.
  int StartPreview(int boxSize);
  // The next block of the progressive run into the layer; after the last
  // block of the second pass the whole result is copied in and the run is
  // finished. 1 while blocks remain, 0 once finished (or without a run).
  int PreviewNextBlock();
  int IsPreviewRunning() const { return m_previewRunning; }
  // Leaves the progressive run where it is (the layer keeps what it shows).
  void StopPreview() { m_previewRunning = 0; }
  // Every remaining block and the result at once.
  void FinishPreview();
  // Blurred pixels of rect from the converted image into the layer's image,
  // converted to its depth, inside the selection.
  void WriteBack(KxVOffscreen* target, KxVOffscreen* converted, PKLayer* layer, const KxRect& rect);
  void ReleaseBuffers();

  void SetPage(PKPageDocument* page) { m_page = page; }
  PKLayer* GetLayer() const { return m_layer; }
  const KxRect& GetArea() const { return m_area; }
  KxVOffscreen* GetConvertedImage() const { return m_converted.get(); }
  int HasWork() const { return m_work ? 1 : 0; }

  double blurRange = 2.0;  // millimetres
  int boxMode = 0;

private:
  struct ImageDeleter {
    void operator()(KxVOffscreen* image) const;
  };
  void SetKernel(int boxSize);
  // The work's result over the area grown by 256, into the layer.
  int CopyResultIntoLayer();

  PKPageDocument* m_page;
  PKLayer* m_layer = nullptr;
  KxRect m_area;
  std::unique_ptr<KxVOffscreen, ImageDeleter> m_converted;
  std::unique_ptr<PKGaussBlurWork> m_work;
  // The progressive run: blocks of the work, the next one, the pass (1 the
  // first, 0 the second).
  int m_blockCount = 0;
  int m_nextBlock = 0;
  int m_pass = 1;
  int m_previewRunning = 0;
};

}  // namespace PKTOOL
