// Text layer (kLayerText): one text block, the 1-bit image of the block as last
// laid out and drawn at the layer resolution (a set bit is background, a clear
// bit ink), an optional 1-bit white-edge mask of the same size, and the extent
// of the last layout. The layer's resolution and the block's are always equal.
// Layer positions are pixels of the base resolution; the images, the extent
// and the text rectangle are layer pixels. User-interface thread only.
//
// The layer factory makes text layers (and balloons) through the maker this
// library enters in the services registry (pkWireTextLayers).
#pragma once

#include <cstdint>
#include <memory>

#include "KxBitmap.h"
#include "KxString.h"
#include "PKBitmapLayer.h"
#include "PKText.h"

struct PKServices;

namespace PKTOOL {

class PKTextLayer : public PKBitmapLayer {
public:
  // What a text layer shows of the story at output time (0: its own text).
  enum InfoKind : int32_t {
    kInfoNone = 0,
    kInfoWorkLeft = 1, kInfoPageNumberLeft = 2, kInfoSequenceLeft = 3, kInfoAuthorLeft = 4,
    kInfoWorkRight = 5, kInfoPageNumberRight = 6, kInfoSequenceRight = 7, kInfoAuthorRight = 8,
  };

  PKTextLayer();
  ~PKTextLayer() override;

  // Template-role texts (role 2049) float above the page in the draw list.
  uint32_t GetRoleKind() const override { return m_roleKind ? m_roleKind : GetBaseKind(); }
  void SetRoleKind(uint32_t kind) override { m_roleKind = kind; }
  // The story information shown (infoKind, 0-8).
  int GetTextKind() const override { return m_infoKind; }
  void SetTextKind(int kind) { m_infoKind = kind; }
  // The extent of the last layout (empty when it failed).
  KxRect GetLastTextBounds() const { return m_textBounds; }

  // ---- Layer operations ----
  void MoveBy(KxPoint offset) override;
  // Polygon points relative to the layer: 1 when the drawn text meets the polygon.
  int SearchPolygon(const KxPoint* points, int count) override;
  KxRect GetContentRect() const override;
  PKLayer* Duplicate(int withImage, double resolution, const KxRect* whiteRect, const char* nameSuffix) override;
  using PKBitmapLayer::CloneForDocument;
  PKLayer* CloneForDocument(int withImage, const PKCloneTarget& target, const KxRect* whiteRect,
                            const char* nameSuffix) override;
  // A text layer is always copied whole.
  PKLayer* CopySelectedArea(PKSelectAreaBase* selection) override;
  void DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) override;
  void DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                        const PKDrawRequest& request) override;
  void DrawOverlayOnView(PKPageViewBase* view) override;
  void DrawThumbnailInto(KxVOffscreen* thumbnail) override;
  // Black or white ink at full opacity and at the image's resolution: its 2-bit draw
  // (ink only where the image is transparent) is what the work image's gives.
  bool CanComposeTwoTone(double resolution) override;
  void ComposeTwoToneUnder(KxVOffscreen* destination, const PKDrawRequest& request) override;
  // The editor the edit-contents command opens: 2, or 3 while Shift is down.
  int GetEditorKind() const;
  void ReadClassData(KxArchive& ar) override;
  void WriteClassData(KxArchive& ar) override;
  // Reads a text layer file of the earlier program generation (kind 4 has two
  // more header values) into the empty block and relays out.
  void ImportImageFile(const KxFilePath& path, int kind, const KxLength& x, const KxLength& y,
                       const KxLength& width, const KxLength& height) override;
  // Layer and text resolution; the position too when one is given.
  void SetResolutionAndPosition(double resolution, const KxPoint* position);
  int ReturnTwo() const { return 2; }
  int GetUserFlag() const { return m_userFlag; }
  void SetUserFlag(int flag) { m_userFlag = flag; }

  // ---- Text ----
  PKText& GetTextBlock() { return m_text; }
  const PKText& GetTextBlock() const { return m_text; }
  // Re-creates the image from the text: 1 when the text has an extent; else 0,
  // an empty text rectangle and the image left as it was.
  int Relayout();
  // Lays the text out (without drawing) and answers its extent.
  void GetTextBounds(KxRect& out);
  // Layer pixels: the position at the layer resolution and the layer size.
  void GetFrameRect(KxRect& out) const;
  // Page pixels of the page resolution.
  void GetPageFrameRect(KxRect& out) const;
  // The layer name: the text followed by the label of the information shown.
  void SetNameWithInfoKind(const char* text);
  void GetPlainText(KxString& out) const;
  // The words' text with "\r\n" per line break (empty without words).
  KxString GetText() const;
  // Letters' colour and the colour behind them by the block's colour bits.
  void GetTextColours(uint32_t& text, uint32_t& back) const;
  void SetText(const char* text);
  void SetTextWithFlags(const char* text, int32_t flags);
  void SetTextWithFont(const char* text, const char* face, double size);
  void SetTextWithFontAndFlags(const char* text, const char* face, double size, int32_t flags);
  // Writing direction: 1 vertical columns, 0 horizontal lines.
  void SetVertical(int vertical);

  // ---- Editing (the text dialogs) ----
  void BeginEditing(int centreOnAnchor);
  // returnToAnchor: the layer goes back to where editing began.
  void EndEditing(int returnToAnchor);
  int IsEditing() const { return m_editing; }
  // Where editing began, moved along with the layer since; (0, 0) when not editing.
  KxPoint GetEditAnchor() const { return m_anchorPosition; }
  // The text page's edit state: on begins editing (the layer keeps its
  // anchor edge while the text grows); off ends it, back at the origin it
  // began at when restore is set.
  void SetEditing(int on, int restore) {
    if (on) BeginEditing(0);
    else EndEditing(restore);
  }
  // The text settings' white-edge preview switch for this editing.
  void SetWhiteEdgePreview(int on) { m_whiteEdgePreview = on; }
  void SetRelayoutPending(int v) { m_relayoutPending = v; }
  void SetFrameNotify(int v) { m_frameNotify = v; }
  int GetNewLayerMark() const { return m_newLayerMark; }
  int GetNewLayerParam() const { return m_newLayerParam; }
  void SetNewLayerMark(int mark, int param) { m_newLayerMark = mark; m_newLayerParam = param; }

  // ---- Images ----
  const KxBitmap& GetTextImage() const { return m_image1; }
  const KxBitmap& GetEdgeImage() const { return m_edge; }
  // Builds the white-edge mask from the image; on failure there is none.
  void BuildWhiteEdge();
  // 1 when the image pixel is ink (a clear bit); 0 outside the image.
  static int IsInk(const KxBitmap& image, int x, int y);

  // ---- Drawing pieces ----
  // The layer finer than the destination by a ratio that is not a power of
  // two, and a destination finer than the layer; textRect in layer pixels.
  void DrawReduced(KxVOffscreen* destination, KxVOffscreen* mask, const KxRect& render, const KxRect& textRect);
  void DrawMagnified(KxVOffscreen* destination, KxVOffscreen* mask, const KxRect& render, const KxRect& textRect);
  // One pixel at the destination's cursor: coverage 0-255, mask value, colour word, opacity 1/256.
  static void BlendTextPixel(KxVOffscreen* destination, int coverage, int maskValue, uint32_t colour, int opacity);

private:
  // The layer position in layer pixels (truncated).
  KxPoint PositionInLayerPixels() const;
  // The colour the letters are drawn in (by the block's colour bits).
  uint32_t DrawColour() const;
  void DrawIntegerFactor(KxVOffscreen* destination, KxVOffscreen* mask, const KxRect& render, const KxRect& textRect,
                         int factor);
  // One destination pixel of the reduction paths.
  void PutReduced(KxVOffscreen* destination, KxVOffscreen* mask, int x, int y, int ink, int edge, uint32_t colour);
  void CopyTextTo(PKTextLayer& copy) const;
  // Older files of this program: a tagged record with the text as one string.
  bool ReadTaggedTextRecord(KxArchive& ar);

  PKText m_text;
  KxBitmap m_image1;
  KxBitmap m_edge;
  KxRect m_textBounds;
  int32_t m_editing = 0;
  int32_t m_centreOnAnchor = 0;
  int32_t m_relayoutPending = 0;
  KxPoint m_anchorPosition;
  KxRect m_anchorBounds;
  int32_t m_anchorVertical = 0;
  int32_t m_userFlag = 1;
  int32_t m_frameNotify = 0;
  int32_t m_newLayerMark = 0;
  int32_t m_newLayerParam = 0;
  int32_t m_infoKind = 0;
  int32_t m_whiteEdgePreview = 1;
};

// A new text layer for kLayerText, a balloon (PKTextGroupLayer) for kLayerTextGroup,
// null for any other code.
PKLayer* pkMakeTextLayer(uint32_t typeCode);
// Enters pkMakeTextLayer as the registry's text-layer maker.
void pkWireTextLayers(PKServices& services);

}  // namespace PKTOOL
