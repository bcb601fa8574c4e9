// Balloon layer (kLayerTextGroup, layer file "qtg"): a group whose children are
// the balloon's frame (raster, raster V3 or tone layers, or one ruler layer
// outlining it) below and its text layer (kLayerText) on top. Beside its children
// the balloon owns a hidden balloon, its template: the frame as designed, from
// which the visible frame is rebuilt whenever the text or the settings change
// (BuildFrame). The balloon's own settings, tails and template live in its
// class data.
//
// Units: the text area is in the balloon's own pixels relative to the group
// rectangle's top-left corner; the text offset in pixels of the page's high
// resolution; tails and corner points in millimetres on the page; the
// balloon dialogs exchange tails in whole 1/9600 inch (BalloonSettings).
//
// The layer factory makes balloons through the maker this library enters in
// the services registry (pkWireTextLayers). What a balloon asks of the page
// above the layer model (undo items, views, dialogs, the material palette)
// goes through PKBalloonHost. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

#include "KxLength.h"
#include "KxPointD.h"
#include "KxString.h"
#include "KxTArray.h"
#include "PKGroupLayer.h"

namespace PKTOOL {

class PKCloneTarget;
class PKDoItem;
class PKLayerArray;
class PKPageDocument;
class PKRulerLayer;
class PKTextGroupLayer;
class PKTextLayer;

// One balloon tail: root (where it leaves the frame), bend and tip.
struct _TAILINFO {
  KxPointD point[3];
};
static_assert(std::is_trivially_destructible_v<KxPointD>, "tail points own nothing");

// Ends a tail record (or any run of three points): the third point first,
// then the second and the first. Points own nothing, so nothing is freed.
inline void DestroyPointTriple(_TAILINFO& tail) {
  for (int i = 2; i >= 0; --i) std::destroy_at(&tail.point[i]);
}

// What the balloon dialogs (insert text frame, text dialog) and a balloon
// exchange. Tails in whole 1/9600 inch; widths in millimetres.
struct BalloonSettings {
  PKTextLayer* textLayer = nullptr;          // not owned: the balloon takes a duplicate
  PKTextGroupLayer* frameTemplate = nullptr;  // passes to the balloon when it is taken over
  int32_t frameKind = 1;                      // 0x2000001 ruler frame, else 1
  int32_t tailsUnavailable = 1;
  int32_t reserved = 0;
  int32_t fitMode = 0;
  int32_t keepAspect = 0;
  int32_t textOffsetX = 0;  // high-resolution page pixels
  int32_t textOffsetY = 0;
  double scaleX = 1.0;
  double scaleY = 1.0;
  double lineWidth = 1.0;  // mm
  double tailWidth = 1.0;  // mm
  uint32_t outlineColour = 0xFF000000u;
  int32_t fillEnabled = 1;
  uint32_t fillColour = 0xFFFFFFFFu;
  KxTArray<_TAILINFO> tails;
};

// What the balloon material dialog shows and gives back (EditFrameSettings).
struct BalloonMaterialSettings {
  int32_t reserved = 0;
  int32_t frameKind = 1;         // 0x2000001 ruler frame, else 1
  int32_t tailsUnavailable = 1;  // 0 for a ruler frame with a closed ruler
  KxRect frameRect;  // group rectangle on the page, base-resolution pixels
  KxRect textArea;   // base-resolution pixels relative to frameRect's top-left
  char name[256] = {};  // multibyte, at most 255 bytes, whole characters
  double lineWidth = 1.0;  // mm
  uint32_t outlineColour = 0xFF000000u;
  int32_t fillEnabled = 1;
  uint32_t fillColour = 0xFFFFFFFFu;
};

// What a balloon asks of the program above the layer model, entered in the
// registry (balloonHost) by the page documents' and the dialogs' wiring;
// without one a balloon keeps no undo steps, updates no views, opens no dialog
// and registers nothing.
class PKBalloonHost {
public:
  virtual ~PKBalloonHost() = default;
  // A layer-restore undo item with the layer's state before an edit (parent:
  // the group opened in the page's edit view; named "更改图层设置"); *array
  // receives the edit view's target layer array. Null without a document.
  virtual PKDoItem* BeginLayerEdit(PKLayer* layer, PKPageDocument* document, PKLayerArray** array) = 0;
  // Records the after state and hands the item to the page's undo manager,
  // which owns it from then on.
  virtual void CommitLayerEdit(PKDoItem* item, PKLayer* layer, PKLayerArray* array, PKPageDocument* document) = 0;
  // The active page document's views (UpdatePageViews).
  virtual void UpdateActivePageViews(int invalidate, int relayout) = 0;
  // The page document's nearest resolution to resolution.
  virtual double NearestResolution(PKPageDocument* document, double resolution) = 0;
  // The page document as the target of layer copies; null when none.
  virtual const PKCloneTarget* CloneTargetOf(PKPageDocument* document) = 0;
  // The register-balloon dialog over the main window: 1 (OK) with the
  // record's results filled in, anything else when cancelled.
  virtual int RunMaterialDialog(PKPageDocument* document, PKTextGroupLayer* balloon,
                                BalloonMaterialSettings& record) = 0;
  // Asks whether to register the balloon in the material palette; on yes
  // registers it in the balloon material folder and confirms. 1 registered.
  virtual int OfferMaterialRegistration(PKTextGroupLayer* balloon) = 0;
};

class PKTextGroupLayer : public PKGroupLayer {
public:
  static constexpr uint32_t kRulerFrame = 0x2000001u;

  PKTextGroupLayer();
  ~PKTextGroupLayer() override;

  // ---- Document operations: template, every child, then the balloon ----
  void SetSerializeVersion(uint16_t version) override;
  void ClearSerializeVersion() override;
  void SetSaveMode(uint16_t mode) override;
  void PushBackup() override;
  void PopBackup() override;
  void MarkModified() override;
  void SetPageInfo(PKPageInfo* pageInfo) override;
  void GetLayerFilePath(const KxFilePath& pageFolder) override;
  int IsSameFile(const KxFilePath& path) const override;
  // Any child modified or new (the balloon's own count not consulted).
  int ChildrenNeedSaving() const;

  // ---- Queries ----
  int GetKindIconIndex() const override;
  // 3; 2 with a text layer while Shift is down.
  int GetEditorKind() const;
  int GetLayerSettingsKind() const override { return GetEditorKind(); }
  int HasLayerSettings() const override { return 1; }
  int EditLayerSettings() override { return 2; }
  int SearchPolygon(const KxPoint* points, int count) override;
  // The group rectangle united with the text layer's frame, balloon pixels.
  KxRect GetBalloonRect() const;
  // The balloon rectangle in page pixels at the page's base resolution;
  // empty while the balloon has no page or resolution.
  KxRect GetBalloonPageRect() const;
  // 1 when a child is raster, raster V3 or tone; else 0x2000001 when a child
  // is of the ruler base kind; else 0.
  static uint32_t FrameKindOf(const PKLayerArray* children);
  virtual uint32_t GetFrameKind() const;
  // Ruler kind: the first child whatever n is; else the n-th raster child.
  PKLayer* GetFrameLayer(int n) const;
  int CountFrameLayers() const;
  // The topmost text layer (kLayerText) among the children; null when none.
  PKTextLayer* FindLastTextLayer() const;
  int ReturnTwo() const { return 2; }

  // ---- Fields ----
  int32_t GetFitMode() const { return m_fitMode; }
  void SetFitMode(int32_t v) { m_fitMode = v; }
  int32_t GetKeepAspect() const { return m_keepAspect; }
  void SetKeepAspect(int32_t v) { m_keepAspect = v; }
  double GetScaleX() const { return m_scaleX; }
  double GetScaleY() const { return m_scaleY; }
  void SetScale(double sx, double sy) { m_scaleX = sx; m_scaleY = sy; }
  double GetAppliedScaleX() const { return m_appliedScaleX; }
  double GetAppliedScaleY() const { return m_appliedScaleY; }
  // The text area (balloon pixels, relative to the group rectangle).
  KxRect GetFrameRect() const { return m_textArea; }
  void SetFrameRect(const KxRect& rect) { m_textArea = rect; }
  KxPoint GetTextOffset() const { return m_textOffset; }
  void SetTextOffset(KxPoint offset) { m_textOffset = offset; }
  const KxTArray<_TAILINFO>& GetTails() const { return m_tails; }
  KxTArray<_TAILINFO>& GetTails() { return m_tails; }
  int GetTailCount() const { return m_tails.GetCount(); }
  void SetTails(const KxTArray<_TAILINFO>& tails);
  const KxLength& GetLineWidth() const { return m_lineWidth; }
  void SetLineWidth(const KxLength& width) { m_lineWidth = width; }
  const KxLength& GetTailWidth() const { return m_tailWidth; }
  void SetTailWidth(const KxLength& width) { m_tailWidth = width; }
  uint32_t GetOutlineColour() const { return m_outlineColour; }
  void SetOutlineColour(uint32_t c) { m_outlineColour = c; }
  uint32_t GetFillColour() const { return m_fillColour; }
  void SetFillColour(uint32_t c) { m_fillColour = c; }
  int IsFilled() const { return (m_fillColour >> 24) != 0; }
  // The frame's corners in millimetres on the page: top-left, bottom-left,
  // bottom-right, top-right; copied into out, which is answered.
  KxPointD* GetCornerPoints(KxPointD out[4]) const;
  void SetCornerPoints(const KxPointD corners[4]);
  void ComputeCornerPoints();
  PKTextGroupLayer* GetTemplate() const { return m_template.get(); }
  // Takes the template over (the old one is deleted).
  void SetTemplate(PKTextGroupLayer* frameTemplate);
  // Balloons that continue one another share a link id; the page checks the
  // links before each save (kept while the program runs, not stored).
  int32_t GetLinkId() const { return m_linkId; }
  void SetLinkId(int32_t id) { m_linkId = id; }
  int32_t GetLinkFlag() const { return m_linkFlag; }
  void SetLinkFlag(int32_t flag) { m_linkFlag = flag; }

  // ---- Layer operations ----
  void RemoveTextLayers();
  void MoveBy(KxPoint offset) override;
  PKLayer* Duplicate(int withImage, double resolution, const KxRect* whiteRect, const char* nameSuffix) override;
  using PKGroupLayer::CloneForDocument;
  PKLayer* CloneForDocument(int withImage, const PKCloneTarget& target, const KxRect* whiteRect,
                            const char* nameSuffix) override;
  // Deletes image, children, template and pending edit item.
  void ReleaseImage() override;

  // ---- Drawing ----
  void DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) override;
  void DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                        const PKDrawRequest& request) override;
  void DrawWithWorkLayer(PKLayer* workLayer, KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                         const PKDrawRequest& request) override;
  void DrawOverlayOnView(PKPageViewBase* view) override;
  void DrawThumbnailInto(KxVOffscreen* thumbnail) override;

  // ---- Composition of the balloon's own image ----
  // A ruler frame renders into a new image with the balloon's line width and
  // colours; other frames compose as a group, the text left out.
  void ComposeFromRange(PKLayerArray* children, int first, int count, int force);
  void ComposeFromList(PKLayerArray* array, const std::vector<int32_t>& ids, int force);
  // A balloon design out of page layers: 1 when it has content (the layers
  // moved into it), 0 for an empty extent (the layers left where they were).
  int ComposeFromLayers(PKLayerArray* array, const std::vector<int32_t>& ids, int depth, double resolution,
                        const char* name);
  int RebuildImage() override;

  // ---- Layer file ----
  void ReadClassData(KxArchive& ar) override;
  void WriteClassData(KxArchive& ar) override;

  // ---- Frame fitting and settings ----
  // Rebuilds the visible frame from the template around the text. mode 1
  // keeps the stored text offset; mode 0 measures it first (fit mode 0).
  // dx, dy move the frame by (-dx, -dy) against the text and end fit mode.
  // Answers the type code.
  virtual int BuildFrame(int mode, int dx, int dy);
  void GetSettings(BalloonSettings& out) const;
  // For a balloon without a template: takes a duplicate of the settings'
  // text layer, the settings and the template; build 1 builds the frame.
  virtual void ApplySettings(const BalloonSettings& settings, PKTextGroupLayer* frameTemplate, int build);
  // The dialogs' change of an existing balloon, one undo step when an edit
  // undo item is pending.
  void ApplyTemplateAndSettings(const BalloonSettings& settings);
  virtual void SetTextLayer(PKTextLayer* text);
  // A new empty text layer: 1 when the current frame became the template.
  int AddTextLayer();
  // A new balloon for document made from this one as its template.
  virtual PKTextGroupLayer* CreateFromTemplate(const BalloonSettings& settings, PKPageDocument* document);
  void RestoreTemplateChildren(int mode);
  virtual void FinishEdit(int unused);
  virtual void CancelEdit(int removeText, int restore);

  // ---- Edit undo ----
  void BeginEditUndo(PKPageDocument* document);
  void DropEditUndo();
  int HasPendingEdit() const { return m_pendingItem != nullptr; }

  // ---- Frame settings and material registration ----
  // Balloon designs only (no text): the material dialog, the settings as one
  // undo step, then the offer to register it. Always 2.
  int EditFrameSettings(PKPageDocument* document);
  void FillMaterialSettings(BalloonMaterialSettings& out) const;
  void ApplyMaterialSettings(const BalloonMaterialSettings& record);

private:
  double HighRes() const;
  double BaseRes() const;
  // The copy's balloon settings and its frame template: the template's copy
  // (null for none), which takes this layer's document path.
  void CopyBalloonInto(PKTextGroupLayer* copy, PKLayer* templateCopy) const;
  void BuildRulerFrame(PKTextLayer* text, int childCount);
  void BuildRasterFrame(PKTextLayer* text, int childCount);
  void RecomposeToExtent();
  void ReplaceTailsFromDialogUnits(const KxTArray<_TAILINFO>& tails);

  int32_t m_fitMode = 0;
  int32_t m_keepAspect = 0;
  double m_scaleX = 1.0;
  double m_scaleY = 1.0;
  double m_appliedScaleX = 0.0;
  double m_appliedScaleY = 0.0;
  KxRect m_textArea;
  KxPoint m_textOffset;
  KxTArray<_TAILINFO> m_tails;
  KxLength m_lineWidth;
  KxLength m_tailWidth;
  uint32_t m_outlineColour = 0xFF000000u;
  uint32_t m_fillColour = 0xFFFFFFFFu;
  KxPointD m_corners[4];
  std::unique_ptr<PKTextGroupLayer> m_template;
  PKDoItem* m_pendingItem = nullptr;  // owned
  PKLayerArray* m_pendingArray = nullptr;
  PKPageDocument* m_pendingDocument = nullptr;
  int32_t m_linkId = 0;
  int32_t m_linkFlag = 0;
  int32_t m_composing = 0;  // 1 while the own image is composed: moves leave the children
};

// The registry's balloon host; null when none is wired.
PKBalloonHost* pkBalloonHost();

}  // namespace PKTOOL
