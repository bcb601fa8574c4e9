// Abstract base of every layer of a page. A layer is a document of its own
// (its layer file in the page folder's "layer" sub-folder) and holds what all
// kinds share: name, run-time id, type code, tiled image, position,
// resolution, colours, opacity, visibility, lock, selection, folder depth and
// the page it belongs to.
//
// Units: opacity in 1/256 (256 opaque); position in pixels of the base
// resolution (0.0 = the page's high resolution); image in pixels of the layer
// resolution; clip rectangle in page pixels of the page's base resolution.
// Ownership: image, thumbnail and vector data are owned; page information and
// mask layer are borrowed. User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "KxFilePath.h"
#include "KxLength.h"
#include "KxPoint.h"
#include "KxRect.h"
#include "KxString.h"
#include "KxTArray.h"
#include "PKDocument.h"
#include "PKLayerTypes.h"

class KxArchive;
class KxVOffscreen;

namespace PKTOOL {

class PKCloneTarget;
class PKPageInfo;
class PKPageViewBase;
class PKRulerObject;
class PKLayerThumbnail;
class PKLayerArray;
class PKVectorData;
struct PKLayerProperties;
struct PKDrawRequest;

class PKLayer : public PKDocument {
public:
  PKLayer();
  ~PKLayer() override;
  PKLayer(const PKLayer&) = delete;
  PKLayer& operator=(const PKLayer&) = delete;

  // ---- Document ----
  bool IsNewDocument() const override;
  void Serialize(KxArchive& ar) override;
  virtual void MarkModified() { PushModify(); }

  // ---- Kinds ----
  virtual uint32_t GetBaseKind() const;
  virtual uint32_t GetRoleKind() const { return GetBaseKind(); }
  virtual void SetRoleKind(uint32_t) {}
  // Whether its kind keeps a raster image and a colour mode (bit 0 of the type code).
  bool KeepsImage() const;
  bool IsMaskLayer() const { return m_typeCode == kLayerMask; }
  bool IsSelectionLayer() const { return m_typeCode == kLayerSelectArea; }
  bool IsRulerLayer() const;
  bool IsGuideLayer() const { return m_typeCode == kLayerGuide; }
  bool IsGroupLayer() const;
  bool CanHoldMembers() const;
  bool CanHoldRulers() const;
  bool IsAttachedRuler() const;
  bool IsFrameLineAsRaster() const { return m_typeCode == kLayerFrameLine && GetRoleKind() == kLayerRaster; }
  virtual int ContainsReverseLayer() const { return m_typeCode == kLayerReverse; }
  virtual int IsBitmapLayerClass() const { return 0; }

  // ---- Visibility, lock, selection, depth ----
  virtual int IsVisible() const { return m_visible; }
  virtual void SetVisible(int visible) { m_visible = visible; }
  virtual void SetLocked(int locked);
  virtual int IsLocked() const { return m_locked; }
  void SetLockNotSaved(int value) { m_lockNotSaved = value; }
  int GetLockNotSaved() const { return m_lockNotSaved; }
  virtual void SetFolderDepth(int depth) { m_folderDepth = depth; }
  virtual int GetFolderDepth() const { return m_folderDepth; }
  virtual int IsSelected() const { return m_selected; }
  virtual void SetSelected(int selected) { m_selected = selected; }
  virtual int GetInheritedVisible() const { return m_inheritedVisible; }
  virtual void SetInheritedVisible(int v) { m_inheritedVisible = v; }
  virtual int GetInheritedLock() const { return m_inheritedLock; }
  virtual void SetInheritedLock(int v) { m_inheritedLock = v; }
  virtual int GetInheritedSelected() const { return m_inheritedSelected; }
  virtual void SetInheritedSelected(int v) { m_inheritedSelected = v; }
  int IsSelectedEffective() const;
  int IsVisibleEffective() const;
  int IsLockedEffective() const;
  virtual int GetKindIconIndex() const;

  // ---- Position and page ----
  virtual void SetPositionLengths(const KxLength& x, const KxLength& y);
  virtual void SetPosition(int x, int y);
  virtual void MoveBy(KxPoint offset);
  // Shifts what the layer holds beside its image (vector strokes) by an
  // offset in position units; the base holds nothing of the kind.
  virtual void MoveContentBy(int, int) {}
  virtual void SetPageInfo(PKPageInfo* pageInfo);
  PKPageInfo* GetPageInfo() const { return m_pageInfo; }
  KxPoint GetPosition() const { return m_position; }
  // The rotation pivot of a tone layer, in layer pixels (the layer move tool's).
  void SetPivot(int x, int y) { m_pivot = KxPoint(x, y); }
  KxPoint GetPivot() const { return m_pivot; }
  KxPoint GetPositionInLayerPixels() const;
  void GetPositionLengths(KxLength& x, KxLength& y) const { x = m_positionX; y = m_positionY; }
  KxRect GetBounds() const;

  // ---- Collections ----
  // The child array of a group layer; null for every other kind.
  virtual PKLayerArray* GetChildArray() const { return nullptr; }
  virtual void CollectLayers(KxTArray<PKLayer*>& out) { out.Add(this); }
  virtual int CountLayers() const { return 1; }
  virtual double GetOutputResolution(int forOutput) const;
  virtual int IsPanelLayer() const { return m_typeCode == kLayerPanel; }
  virtual void CollectIfVisible(KxTArray<PKLayer*>& out, int effective);
  virtual int IsFreeOfTag(uint32_t value) const { return value != m_recordWordE; }

  // ---- Image ----
  virtual void UpdateExtent();
  // Draws a layer whose image is made from its objects (frame lines) again;
  // 1 when it did. Other kinds keep their image as it is.
  virtual int RebuildImage() { return 0; }
  KxVOffscreen* GetImage() const { return m_image; }
  void SetImage(KxVOffscreen* image) { m_image = image; }  // the old image is not freed
  virtual void DropGeneratedImage();
  virtual KxRect GetContentRect() const { return KxRect(); }
  virtual uint64_t GetImageMemorySize(int) const { return 0; }
  virtual int GrowImageToRect(const KxRect&, KxPoint*) { return 0; }
  // Clears everything outside a page rectangle (pixels of the base
  // resolution): what a copy keeps of a fully selected rectangle. Kinds with
  // nothing to clear ignore it.
  virtual void ClearOutRect(const KxRect&) {}
  void UnloadImageIfLowMemory(int force, uint64_t threshold);
  virtual int SearchPolygon(const KxPoint*, int) { return 0; }

  // ---- Copies ----
  // A new layer of the same kind with the shared properties; the base copies
  // no image and ignores its arguments.
  virtual PKLayer* Duplicate(int withImage, double resolution, const KxRect* whiteRect, const char* nameSuffix);
  virtual PKLayer* CloneForDocument(int withImage, double resolution, const KxRect* whiteRect,
                                    const char* nameSuffix);
  // A copy for the target page; the base duplicates at the page's base resolution.
  virtual PKLayer* CloneForDocument(int withImage, const PKCloneTarget& target, const KxRect* whiteRect,
                                    const char* nameSuffix);
  static void CopyLayerNames(PKLayer* target, const PKLayer* source);

  // ---- Drawing ----
  virtual void DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) = 0;
  virtual void DrawIntoOverMask(KxVOffscreen*, KxVOffscreen*, PKPageViewBase*, const PKDrawRequest&) {}
  // Draws this layer (the current one) together with the active tool's work layer, which lies
  // in front: into destination over mask when a mask is given, else into destination alone.
  // Kinds that merge the two strokes themselves override it.
  virtual void DrawWithWorkLayer(PKLayer* work, KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                                 const PKDrawRequest& request) {
    if (mask) {
      if (work) work->DrawIntoOverMask(destination, mask, view, request);
      DrawIntoOverMask(destination, mask, view, request);
    } else {
      if (work) work->DrawInto(destination, view, request);
      DrawInto(destination, view, request);
    }
  }
  virtual void DrawOverlayOnView(PKPageViewBase* view) = 0;
  virtual void DrawThumbnailInto(KxVOffscreen*) {}

  // ---- Settings ----
  virtual int HasLayerSettings() const { return 0; }
  virtual int EditLayerSettings() { return 2; }
  virtual int GetLayerSettingsKind() const { return 0; }
  // Ruler settings of kinds that can hold rulers (folder kinds override).
  virtual int GetRulerAsLayer() const { return 0; }
  virtual void SetRulerAsLayer(int) {}
  virtual int GetRulerHidden() const { return 0; }
  virtual void SetRulerHidden(int) {}
  virtual int IsOpen() const { return 1; }
  virtual int IsTemporarilyShown() const { return 0; }
  // Tone kind of tone layers (7 = grey), text kind of text layers; 0 otherwise.
  virtual int GetToneKind() const { return 0; }
  virtual int GetTextKind() const { return 0; }
  virtual int GetToneType() const { return 0; }
  virtual void SetToneType(int) {}

  // Older page layout: a substitute layer for kinds that must be converted
  // (owned by the caller; null = leave the layer out), and whether a ruler
  // kind holds ruler objects the older layout can store.
  virtual PKLayer* ConvertForOldLayout() { return nullptr; }
  virtual int HasOldLayoutRulers() const { return 0; }
  // Ruler objects of a ruler-family layer (the base holds none): appends those of
  // type key (only the selected ones with onlySelected = 1) and answers how many;
  // and selects the given object while deselecting every other.
  virtual int CollectRulerObjects(KxTArray<PKRulerObject*>& out, int key, int onlySelected) const { return 0; }
  virtual void SelectOnlyRulerObject(const PKRulerObject* object) {}

  // A ruler (kLayerRuler) or frame-line ruler (kLayerFrameLine) for this layer, or
  // null when the kind holds no rulers. The caller inserts it.
  PKLayer* CreateAttachedRuler(uint32_t type);
  // Moves the file name under pageFolder/layer (creating that folder).
  virtual void GetLayerFilePath(const KxFilePath& pageFolder);
  virtual int IsSameFile(const KxFilePath& path) const;

  // ---- Layer file ----
  void WriteRecord(KxArchive& ar);
  void ReadRecord(KxArchive& ar);
  virtual void ReadClassData(KxArchive& ar);
  virtual void WriteClassData(KxArchive& ar);
  // Gives the layer a new numbered file in folder/layer; leaves nothing
  // behind when it fails. The number is free on disk and, when claimed is
  // given, not that of any name in it (entries of the page whose files are
  // missing keep their numbers).
  void CreateLayerFile(const std::vector<KxString>* claimed = nullptr);
  // The same in the given folder (a group's children lie beside its file).
  void CreateLayerFileIn(const KxFilePath& folder, const std::vector<KxString>* claimed = nullptr);

  // ---- Plain accessors ----
  void GetName(KxString& out) const { out = m_name; }
  const KxString& GetName() const { return m_name; }
  void SetName(const char* name) { m_name = name; }
  int32_t GetId() const { return m_id; }
  void SetId(int32_t id) { m_id = id; }
  uint32_t GetTypeCode() const { return m_typeCode; }
  void SetTypeCode(uint32_t code) { m_typeCode = code; }
  int IsDrawable() const { return m_drawable; }
  uint32_t GetMainColor() const { return m_mainColor; }
  uint32_t GetSubColor() const { return m_subColor; }
  uint32_t GetToneAreaColor() const { return m_toneAreaColor; }
  uint32_t GetPaletteColor() const { return m_paletteColor; }
  void SetMainColor(uint32_t c) { m_mainColor = c; }
  void SetSubColor(uint32_t c) { m_subColor = c; }
  void SetToneAreaColor(uint32_t c) { m_toneAreaColor = c; }
  void SetPaletteColor(uint32_t c) { m_paletteColor = c; }
  int GetDrawMainColor() const { return m_drawMain; }
  int GetDrawSubColor() const { return m_drawSub; }
  void SetDrawMainColor(int v) { m_drawMain = v; }
  void SetDrawSubColor(int v) { m_drawSub = v; }
  int GetOpacity(int asPercent = 0) const;
  int GetToneAreaOpacity(int asPercent = 0) const;
  void SetOpacity(int value, int asPercent = 0);
  void SetToneAreaOpacity(int value, int asPercent = 0);
  uint32_t GetOutputAttribute() const { return m_outputAttribute; }
  void SetOutputAttribute(uint32_t v) { m_outputAttribute = v; }
  int IsActive() const { return m_active; }
  void SetActive(int v) { m_active = v; }
  int GetColorMode() const { return m_colorMode; }
  void SetColorMode(int v) { m_colorMode = v; }
  int GetRedrawRequired() const { return m_redrawRequired; }
  void SetRedrawRequired(int v) { m_redrawRequired = v; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  void SetSize(int width, int height) { m_width = width; m_height = height; }
  int GetBitDepth() const { return m_bitDepth; }
  void SetBitDepth(int depth) { m_bitDepth = depth; }
  double GetResolution() const { return m_resolution; }
  void SetResolution(double r) { m_resolution = r; }
  double GetBaseResolution() const;  // 0.0 gives the page's high resolution
  double GetStoredBaseResolution() const { return m_baseResolution; }
  void SetBaseResolution(double r) { m_baseResolution = r; }
  int GetResolutionStep(double other) const;
  const KxRect& GetStoredRect() const { return m_storedRect; }
  // The layer's rectangle in its own pixels: the stored rectangle, or the
  // frame's rectangle for a panel group layer.
  virtual KxRect GetLayerRect() const { return m_storedRect; }
  void SetStoredRect(const KxRect& r) { m_storedRect = r; }
  const KxRect& GetExtentRect() const { return m_extentRect; }
  void SetExtentRect(const KxRect& r) { m_extentRect = r; }
  // The drawing rectangle: when not empty, drawing of the layer is limited
  // to it (page pixels at the page's base resolution); empty on construction.
  // PKLockLayerSettings captures and restores it.
  const KxRect& GetDrawRect() const { return m_drawRect; }
  // Copies it into out and answers out.
  KxRect& GetDrawRect(KxRect& out) const {
    out = m_drawRect;
    return out;
  }
  void SetSettingsRect(const KxRect& r) { m_drawRect = r; }
  PKLayer* GetMaskLayer() const { return m_maskLayer; }
  void SetMaskLayer(PKLayer* mask) { m_maskLayer = mask; }
  int GetSkipImage() const { return m_skipImage; }
  void SetSkipImage(int v) { m_skipImage = v; }
  int GetGroupImage() const { return m_groupImage; }
  void SetGroupImage(int v) { m_groupImage = v; }
  int GetDrawOwnImage() const { return m_drawOwnImage; }
  void SetDrawOwnImage(int v) { m_drawOwnImage = v; }
  uint32_t GetStoredRoleKind() const { return m_roleKind; }
  uint32_t GetClassWord() const { return m_classWord; }
  int32_t GetRecordWordA() const { return m_recordWordA; }
  void SetRecordWordA(int32_t v) { m_recordWordA = v; }
  uint32_t GetPartCode() const { return m_partCode; }
  void SetPartCode(uint32_t v) { m_partCode = v; }
  uint32_t GetRecordWordC() const { return m_recordWordC; }
  uint32_t GetRecordWordD() const { return m_recordWordD; }
  uint32_t GetRecordWordE() const { return m_recordWordE; }
  void SetRecordWords(uint32_t c, uint32_t d, uint32_t e) { m_recordWordC = c; m_recordWordD = d; m_recordWordE = e; }
  const KxFilePath& GetFolderPath() const { return m_folderPath; }
  void SetFolderPath(const KxFilePath& folder) { m_folderPath = folder; }
  int IsLockable() const { return m_lockable; }
  int IsColorDisplayCapable() const { return m_colorDisplayCapable; }
  int IsThumbnailEnabled() const { return m_thumbnailEnabled; }
  int GetClassFlag() const { return m_classFlag; }

  // ---- Conversions at the layer resolution ----
  int InchToPixel(double inches) const;
  double PixelToInch(int pixels) const;
  KxRect ScaleRectToResolution(const KxRect& rect, double resolution) const;

  // ---- Properties, vector data, thumbnail ----
  void GetProperties(PKLayerProperties& out) const;
  void ApplyDefaultProperties(uint32_t mask);
  void ApplyProperties(const PKLayerProperties& props, uint32_t mask);
  virtual int GetSubtractiveMethod() const { return 0; }
  virtual int GetThreshold() const { return 127; }
  void CreateVectorData();
  PKVectorData* GetVectorData() const { return m_vectorData; }
  void CreateThumbnail(int width, int height);
  void UpdateThumbnail();
  void DeleteThumbnail();
  PKLayerThumbnail* GetThumbnail() const { return m_thumbnail; }

protected:
  // Replaces a default resolution by the page's level (150, 300, 600, 1200).
  static double PageLevelFor(double resolution, const PKPageInfo* page);
  // Copies the shared properties into a new layer of the same kind.
  void CopyBaseInto(PKLayer* copy) const;
  void DeleteVectorData();
  void RefreshPositionLengths();

  KxVOffscreen* m_image = nullptr;
  int32_t m_groupImage = 0;
  int32_t m_bitDepth = 0;
  KxRect m_storedRect;
  KxRect m_extentRect;
  KxFilePath m_folderPath;
  KxString m_name;
  int32_t m_id = 0;
  uint32_t m_typeCode = 0;
  uint32_t m_classWord = 0;
  uint32_t m_roleKind = 0;
  int32_t m_drawable = 0;
  int32_t m_recordWordA = 0;
  uint32_t m_partCode = 0;
  uint32_t m_recordWordC = 0;
  uint32_t m_recordWordD = 0;
  uint32_t m_recordWordE = 0;
  uint32_t m_mainColor = 0;
  uint32_t m_subColor = 0xffffff;
  uint32_t m_toneAreaColor = 0;
  int32_t m_drawMain = 1;
  int32_t m_drawSub = 1;
  uint32_t m_paletteColor = 0xffffff;
  int32_t m_opacity = 256;
  int32_t m_toneAreaOpacity = 256;
  int32_t m_visible = 1;
  uint32_t m_outputAttribute = 0;
  int32_t m_colorMode = 0;
  int32_t m_locked = 0;
  int32_t m_lockNotSaved = 0;
  int32_t m_redrawRequired = 0;
  int32_t m_inheritedVisible = 1;
  int32_t m_inheritedSelected = 0;
  int32_t m_inheritedLock = 0;
  int32_t m_active = 1;
  int32_t m_lockable = 1;
  int32_t m_colorDisplayCapable = 1;
  int32_t m_thumbnailEnabled = 1;
  int32_t m_classFlag = 0;
  int32_t m_drawOwnImage = 0;
  int32_t m_selected = 0;
  int32_t m_width = 0;
  int32_t m_height = 0;
  double m_resolution = 0.0;
  KxPoint m_position;
  KxPoint m_pivot;
  double m_baseResolution = 0.0;
  KxLength m_positionX;
  KxLength m_positionY;
  int32_t m_folderDepth = 0;
  PKPageInfo* m_pageInfo = nullptr;
  KxRect m_drawRect;
  PKLayer* m_maskLayer = nullptr;
  PKLayerThumbnail* m_thumbnail = nullptr;
  int32_t m_skipImage = 0;
  PKVectorData* m_vectorData = nullptr;
};

}  // namespace PKTOOL
