// Screen-tone layer (kLayerTone): a folder-based raster layer whose image marks
// the tone area (its non-zero pixels carry the tone) and which holds one tone.
// Drawing screens the tone over the area; with tone kind 7 the layer's own
// 8-bit image holds the grey levels that are screened. The tone origin and
// the rotation centre (layer pixels) anchor the screen, so they follow every
// move, copy and change of resolution of the layer.
//
// The tone itself and its screening belong to the screen-tone library, seen
// here through PKLayerTone (made by the registry's maker).
#pragma once

#include <memory>

#include "PKBitmapFolderLayer.h"
#include "PKLayerTone.h"

namespace PKTOOL {

class PKToneLayer : public PKBitmapFolderLayer {
public:
  PKToneLayer();
  ~PKToneLayer() override;

  // ---- The tone ----
  PKLayerTone& GetLayerTone() { return *m_tone; }
  const PKLayerTone& GetLayerTone() const { return *m_tone; }
  PKToneValues GetToneValues() const { return m_tone->GetValues(); }
  void SetToneValues(const PKToneValues& values) { m_tone->SetValues(values); }
  // Copies the tone and loads its working images.
  void SetTone(const PKLayerTone& tone);
  // SetTone, then the rectangle of the layer image (layer pixels, right and
  // bottom exclusive) is filled with ink.
  virtual void SetToneAndFillRect(const PKLayerTone& tone, int left, int top, int right, int bottom);
  // SetTone, then the tone area: with a reference layer, every pixel an area
  // fill of mode (the area fill's modes: 1 closed areas, ...) would paint in
  // the reference layer (found through the registry's findFillArea; none
  // found without it); without one, the whole page.
  virtual void SetToneAndFillArea(const PKLayerTone& tone, PKLayer* reference, int mode);
  // Takes another layer's image as its own (the other layer keeps a pointer
  // it must no longer free).
  virtual void ShareImage(PKLayer* layer);
  // Draws the layer image as a folder-based raster layer does.
  virtual void DrawOwnPixels(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request);
  // Moves both stored points by (dx, dy) pixels of the base resolution.
  virtual void MoveToneOrigin(int dx, int dy);

  int GetToneKind() const override { return m_tone->GetValues().kind; }
  void SetToneKind(int kind);
  int GetToneType() const override { return m_toneType; }
  void SetToneType(int type) override { m_toneType = type; }
  // 0 black or 0xFFFFFF white: any colour bit set stores white.
  uint32_t GetToneColor() const { return m_tone->GetValues().color; }
  void SetToneColor(uint32_t color);
  // Word 0: display mode; 1: brightness (-100..100); 2: density (0..100);
  // 3: the tone-area display flag. The display scale is the tone's screen
  // resolution.
  int32_t GetDisplayWord(int i) const;
  void SetDisplayWord(int i, int32_t v);
  double GetDisplayScale() const { return m_tone->GetValues().screenResolution; }
  void SetDisplayScale(double s);
  // The gradation of the layer's tone for the gradation tool: the table at
  // 100 % for the layer's resolution, read at layer pixels with the layer's
  // tone origin and rotation centre (levels 0..4096).
  int BeginGradation() { return m_tone->BeginGradation(m_resolution); }
  int GetGradationValue(int x, int y) const {
    const KxPoint centre = GetRotationCentre();
    return m_tone->GetGradationValue(x, y, centre.x, centre.y, m_toneOrigin.x, m_toneOrigin.y);
  }
  void EndGradation() { m_tone->EndGradation(); }
  // Marks the cached screens of every view reduction for rebuilding.
  void InvalidateToneCaches();
  int GetCacheInvalidations() const { return m_cacheInvalidations; }

  // ---- Anchors (layer pixels) ----
  KxPoint GetToneOrigin() const { return m_toneOrigin; }
  void SetToneOrigin(int x, int y) { m_toneOrigin = KxPoint(x, y); }
  // The offset of the tone pattern, as the tone-layer commands, the tone designer and the
  // older page files give it: the pattern is anchored there, so it is the tone origin.
  void SetToneOffset(int x, int y) { SetToneOrigin(x, y); }
  // The rotation centre is the layer's pivot (PKLayer::SetPivot sets it too,
  // as the layer move tool does when it turns the pattern).
  KxPoint GetRotationCentre() const { return GetPivot(); }
  void SetRotationCentre(int x, int y) { SetPivot(x, y); }
  int GetToneAreaDisplay() const { return m_toneAreaDisplay; }
  void SetToneAreaDisplay(int flag) { m_toneAreaDisplay = flag ? 1 : 0; }

  // ---- Grey images ----
  // The layer becomes 8-bit (an empty 8-bit image of the same size and
  // resolution replaces an image of another depth), the image becomes the
  // tone's source (kind 7) and, for a layer away from (0, 0), both points
  // move to its position in layer pixels.
  void ResetGrayImage();
  // Pattern tones (kind 3): the tone area loses the blocks in which the
  // pattern leaves no mark. A failure keeps what was trimmed so far.
  void TrimToneArea();
  // Sets the image; with tone kind 7 it also becomes the tone's source (a
  // draw rebinds an image set through the base class).
  void SetImage(KxVOffscreen* image);

  // ---- Overrides of the layer model ----
  int GetKindIconIndex() const override;
  void MoveBy(KxPoint offset) override;
  PKLayer* Duplicate(int withImage, double resolution, const KxRect* whiteRect, const char* nameSuffix) override;
  using PKBitmapLayer::CloneForDocument;
  PKLayer* CloneForDocument(int withImage, const PKCloneTarget& target, const KxRect* whiteArea,
                            const char* nameSuffix) override;
  PKLayer* CopySelectedArea(PKSelectAreaBase* selection) override;
  PKLayer* CopySelectedAreaAt(PKSelectAreaBase* selection, const KxPoint& position) override;
  void DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) override;
  void DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                        const PKDrawRequest& request) override;
  void DrawThumbnailInto(KxVOffscreen* destination) override;
  int HasLayerSettings() const override { return 1; }
  int EditLayerSettings() override { return 2; }
  int GetLayerSettingsKind() const override { return 1; }
  void ReadClassData(KxArchive& ar) override;
  void WriteClassData(KxArchive& ar) override;
  // Kind 3 reads an older tone area (1-bit rows); the area is then trimmed.
  void ImportImageFile(const KxFilePath& path, int kind, const KxLength& x, const KxLength& y,
                       const KxLength& width, const KxLength& height) override;

protected:
  // The tone area shown over a screen drawn for a view (with the display
  // flag set, not in an output preview): at the layer's resolution and its
  // reductions in the tone-area colour and opacity (nothing at opacity 0),
  // magnified in the sub colour at the layer's own opacity, at a free scale
  // not at all. The layer's settings are back afterwards.
  void DrawToneArea(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view, const PKDrawRequest& request);
  // The tone, points and flag of source, which is a tone layer too.
  void CopyToneFrom(const PKToneLayer& source);

  std::unique_ptr<PKLayerTone> m_tone;
  int32_t m_toneType = 0;
  KxPoint m_toneOrigin;
  int32_t m_toneAreaDisplay = 0;
  int32_t m_cacheInvalidations = 0;
};

}  // namespace PKTOOL
