// Group (4097) and panel (8193) layers: a raster layer that takes its child
// layers out of the page's array into a layer array of its own, bottom first.
// The group keeps a composite image of its children, drawn in their place
// while the group is not being edited. Document operations (backup, save
// mode, serialise version, page, position) reach every child; the children
// are stored in layer files of their own, listed in the group's class data.
//
// A group made by the image-to-line-and-tone conversion carries its 2D
// record and eight pixel-filter steps; one made by the 3D conversion its 3D
// record (information flags 0x1 and 0x2). Ownership: the children, both 2D
// images and the 3D bytes are the group's. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "KxLength.h"
#include "PK2DRXInfo.h"
#include "PK3DLayerView.h"
#include "PK3DRXInfo.h"
#include "PKBitmapLayer.h"
#include "PKGroupOutputSettings.h"
#include "PKLineToneStep.h"

namespace PKTOOL {

struct PKLayerProperties;

// What a 3D group keeps while the 3D layer property page edits it: the group
// the edit started from (null for a new 3D layer), the page that edits it,
// and the four images the render leaves for the page document to turn into
// layers (each null until rendered; owned here until taken).
struct PK3DRXEditContext {
  enum { kLineImage = 0, kToneImage = 1, kColourImage = 2, kSourceImage = 3, kImageCount = 4 };
  PKLayer* baseGroup = nullptr;
  void* view = nullptr;
  KxVOffscreen* outImages[kImageCount] = {};
};

// What MakeGroup builds a group from.
struct PKMakeGroupRecord {
  PKLayerArray* layers = nullptr;  // the page's layer array
  std::vector<int32_t> ids;        // the layers to group, bottom first
  int depth = 0;
  double resolution = 0.0;
  const char* name = "";
  int panelFlag = 0;  // 1: a panel group
  KxRect rect;        // the panel rectangle (layer pixels) when not empty
  const KxLength* margin = nullptr;  // around the composed content when rect is empty
};

class PKGroupLayer : public PKBitmapLayer {
public:
  static constexpr uint32_t kInfo2D = 0x1;
  static constexpr uint32_t kInfo3D = 0x2;

  PKGroupLayer();
  ~PKGroupLayer() override;

  PKLayerArray* GetChildArray() const override { return m_children; }

  // ---- Document operations: children first, the group last ----
  void SetSerializeVersion(uint16_t version) override;
  void ClearSerializeVersion() override;
  void SetSaveMode(uint16_t mode) override;
  void PushBackup() override;
  void PopBackup() override;
  bool IsModified() const override;
  void MarkModified() override;

  // ---- Position and page ----
  void SetPositionLengths(const KxLength& x, const KxLength& y) override;
  void SetPosition(int x, int y) override;
  void MoveContentBy(int dx, int dy) override;
  void SetPageInfo(PKPageInfo* pageInfo) override;
  // The group's own position, children untouched.
  void SetOwnPosition(KxPoint point);

  // ---- Collections and queries ----
  int ContainsReverseLayer() const override { return m_containsReverse; }
  void CollectLayers(KxTArray<PKLayer*>& out) override;
  int CountLayers() const override;
  double GetOutputResolution(int forOutput) const override;
  int IsPanelLayer() const override;
  void CollectIfVisible(KxTArray<PKLayer*>& out, int effective) override;
  int IsFreeOfTag(uint32_t value) const override;
  uint64_t GetImageMemorySize(int flag) const override;
  int HasLayerSettings() const override;
  int EditLayerSettings() override;
  int GetLayerSettingsKind() const override;
  void GetLayerFilePath(const KxFilePath& pageFolder) override;
  int IsSameFile(const KxFilePath& path) const override;

  // ---- Drawing ----
  // Outside editing (a view given, not editing this group, no output preview,
  // the use-own-image switch 1) the composite image is drawn; otherwise the
  // children, the group's opacity multiplied into theirs. A panel draws only
  // inside its panel rectangle.
  void DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) override;
  void DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                        const PKDrawRequest& request) override;
  void DrawWithWorkLayer(PKLayer* workLayer, KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                         const PKDrawRequest& request) override;
  // The panel frame on the view's display bitmap.
  void DrawOverlayOnView(PKPageViewBase* view) override;
  // Page pixels (the page's base resolution).
  KxRect GetContentRect() const override;
  int SearchPolygon(const KxPoint* points, int count) override;
  int GrowImageToRect(const KxRect& area, KxPoint* shift) override;
  // Every child's; the group's own image is not touched.
  void ClearOutRect(const KxRect& pageRect) override;
  // A copy of the whole group (the selection is not looked at).
  PKLayer* CopySelectedArea(PKSelectAreaBase* selection) override;
  // Each child's own operation, in index order, after the page backed the child up;
  // the group's own image is not edited and erased or kept is not written.
  void EraseSelectedArea(PKSelectAreaBase* selection, PKRasterEditRecorder* undo, KxRect* erased) override;
  void TrimOutsideSelection(PKSelectAreaBase* selection, PKRasterEditRecorder* undo, KxRect* kept) override;
  void ClipChildrenToPanel();

  // ---- Moving and copies ----
  // Moves the children, and the composite image so that it still covers the
  // page; a 2D or 3D record moves with it.
  void MoveBy(KxPoint offset) override;
  void MoveImageCoveringPage(KxPoint offset, int foldPosition);
  PKLayer* Duplicate(int withImage, double resolution, const KxRect* whiteRect, const char* nameSuffix) override;
  using PKBitmapLayer::CloneForDocument;
  PKLayer* CloneForDocument(int withImage, const PKCloneTarget& target, const KxRect* whiteRect,
                            const char* nameSuffix) override;

  // ---- Layer file: class data with the child list ----
  void ReadClassData(KxArchive& ar) override;
  void WriteClassData(KxArchive& ar) override;

  // Deletes the image, every child and both 2D images; size and resolution 0.
  void ReleaseImage() override;

  // ---- Grouping ----
  // Moves the listed layers of pageArray into the group; the group's depth
  // becomes the lowest of theirs. The name is not used.
  void AdoptLayers(PKLayerArray* pageArray, const std::vector<int32_t>& ids, const char* name);
  void MakeGroup(const PKMakeGroupRecord& record);
  // A new panel group of the layers listed in array (taken out of it): the
  // stored settings of the panel kind give its name (empty: the group's own),
  // preview depth, opacity and colours; rect is the panel area in the group's
  // pixels, or, when empty, the members' content grown by margin.
  void InitPanel(PKLayerArray* array, const std::vector<int32_t>& ids, const PKLayerProperties& settings,
                 double resolution, const KxLength& margin, const KxRect& rect);
  // Puts the children back into pageArray where the group stands (the group's
  // entry is removed, not deleted; the caller owns the group); mask layers
  // among the children are deleted.
  void Ungroup(PKLayerArray* pageArray);
  void MoveLayersIntoGroup(PKLayerArray* pageArray, const std::vector<int32_t>& ids);
  int InsertChildAtBottom(PKLayer* layer);
  int AddChildOnTop(PKLayer* layer);
  int NeedsRebuild() const;
  void SetNeedsRebuild(int value) { m_needsRebuild = value; }

  // ---- Composite image ----
  // The group's image from the layers of array positions first .. first +
  // count - 1 (mask layers left out) or from the listed ids (masks taken).
  void ComposeImageFromRange(PKLayerArray* array, int first, int count, int includeHidden);
  void ComposeImageFromList(PKLayerArray* array, const std::vector<int32_t>& ids, int includeHidden);
  int RebuildImage() override;
  void CreateGroupImage(int width, int height, int depth, double resolution, const char* name, int panelFlag);
  void CreatePanelImage(int width, int height, int depth, double resolution, const char* name,
                        const KxRect& panelRect);

  // ---- Plain accessors ----
  const KxRect& GetPanelRect() const { return m_panelRect; }
  KxRect GetLayerRect() const override;
  void SetPanelRect(const KxRect& rect) { m_panelRect = rect; }
  // rect grown evenly on both sides, where it is narrower or lower than a
  // panel's least size of 10 mm at resolution, by half the shortfall.
  static KxRect WithMinimumPanelSize(const KxRect& rect, double resolution);
  int GetUseOwnImage() const { return m_useOwnImage; }
  void SetUseOwnImage(int value) { m_useOwnImage = value; }
  uint32_t GetInfoFlags() const { return m_infoFlags; }
  void SetInfoFlags(uint32_t flags) { m_infoFlags = flags; }
  PK2DRXInfo& Get2DInfo() { return m_info2D; }
  PK3DRXInfo& Get3DInfo() { return m_info3D; }
  // ---- 3D editing context ----
  // Starts (or restarts) an edit: the base group and the editing page are
  // kept, images of an earlier edit are deleted.
  void Begin3DEdit(PKLayer* baseGroup, void* view);
  // Null while the group is not being edited.
  PK3DRXEditContext* Get3DEditContext() { return m_edit3D.get(); }
  // Ends the edit; images still in the slots are deleted.
  void End3DEdit();
  // Deletes the images in the slots and clears them (the edit goes on).
  void Free3DEditImages();
  // The 2D record's source picture when the 2D flag is set, else null.
  KxVOffscreen* GetSourceImage() const { return (m_infoFlags & kInfo2D) ? m_info2D.sourceImage : nullptr; }
  // Places a copy of the image's used area as the source picture (the
  // application's default conversion settings with it) and sets the 2D flag;
  // null removes the picture and clears the flag. The image stays the caller's.
  void SetSourceImage(KxVOffscreen* image);
  // Runs the line-and-tone conversion again from the 2D record: the active
  // page begins a placement job of the source picture where it was placed,
  // with this group as its target (mode 1 from the group's property dialog,
  // mode 2 only when the 2D flag is set). 1 when the job began.
  int ReapplyConversion(int mode);
  void GetLineToneEntry(int index, int32_t& kind, PKLineToneStep& record) const;
  void SetLineToneEntry(int index, int32_t kind, const PKLineToneStep& record);

  // The 3D source of a 3D group: the 3D flag set, the two numbers stored
  // after the model cleared, the model file's name (null: none) and a copy of
  // the model data (size 0: none) in place of the old.
  void Set3DModelData(const char* modelPath, uint32_t size, const void* data);

  // ---- The 3D view editing this group ----
  // Binds the 3D view to this (working) group: the view gets the group's
  // image and output slots, the room for new layers, the page size and the
  // model file to import, and reads the group's stored 3D stream. Null
  // without an active page document or an image (alert 2122), or when the
  // stream cannot be read (alert 7762; the view is deleted). On success the
  // view is the group's until Detach3DView, and draws over the group.
  // pageLayerCount: the page document's count of all layers (the view's room
  // for new layers is 9999 minus it).
  PK3DLayerView* Start3DRender(PK3DLayerView* view, int pageLayerCount);
  PK3DLayerView* Attach3DView(PK3DLayerView* view, int pageLayerCount) { return Start3DRender(view, pageLayerCount); }
  void Detach3DView() {
    m_3dView = nullptr;
    if (m_edit3D) m_edit3D->view = nullptr;
  }
  PK3DLayerView* Get3DView() const { return m_3dView; }

  // ---- Output settings of a panel group open in its own window ----
  int HasOutputSettings() const { return m_outputStored; }
  void GetOutputSettings(PKGroupOutputSettings& record) const;
  void SetOutputSettings(const PKGroupOutputSettings& record);
  void ResetOutputSettings(int32_t printerWidth, int32_t printerHeight, double scale);

  // Child list entries whose file was missing or could not be read when the
  // group was opened: written back where they stood, so that a file that
  // comes back (or a newer program) still finds them.
  struct KeptEntry {
    uint32_t type = 0;
    KxString fileName;
    int32_t belowChildId = 0;  // the child under the entry; 0: at the bottom
  };
  const std::vector<KeptEntry>& GetKeptEntries() const { return m_keptEntries; }

private:
  double HighResolution() const;
  // Copies the group's own fields after the copy of the raster layer.
  void CopyGroupInto(PKGroupLayer* copy) const;
  // 0 when nothing is to be drawn; limits a panel's block to its panel.
  int PrepareDraw(KxVOffscreen* destination, PKPageViewBase* view, PKDrawRequest& block) const;
  // Whether the group draws its composite image into the destination rather
  // than its children.
  bool DrawsOwnImage(const KxVOffscreen* destination, PKPageViewBase* view) const;
  // A child (or a child of a child group) screens a tone.
  bool HoldsScreenedTone() const;
  void DrawChildren(PKLayer* workLayer, KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                    const PKDrawRequest& block, bool withWork);
  void ApplyMinimumPanelSize();
  void ReadChildList(KxArchive& ar);
  void WriteChildList(KxArchive& ar);
  void Delete2DImages();

  PKLayerArray* m_children;  // owned, owns its layers
  int32_t m_useOwnImage = 1;
  KxRect m_panelRect;
  int32_t m_containsReverse = 0;
  int32_t m_needsRebuild = 0;
  uint32_t m_infoFlags = 0;
  PK2DRXInfo m_info2D;
  PK3DRXInfo m_info3D;
  std::unique_ptr<PK3DRXEditContext> m_edit3D;
  int32_t m_stepKinds[8] = {};
  PKLineToneStep m_steps[8];
  int32_t m_outputStored = 0;
  PKGroupOutputSettings m_output;
  std::vector<KeptEntry> m_keptEntries;
  PK3DLayerView* m_3dView = nullptr;  // not owned
};

}  // namespace PKTOOL
