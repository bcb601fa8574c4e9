// Text folder (kLayerTextFolder, file "qtf"): a folder that gathers text layers
// and balloons. Open, it is an ordinary folder and its members draw themselves.
// Closed, it stands in for them: the non-text members are merged into the
// folder's own image, and the text members are kept as a list of layer ids that
// draw live, on top of that image, whenever the folder draws. For output, a
// page-sized composite of the members can be cached; without a page view the
// folder draws that composite.
#pragma once

#include <vector>

#include "KxTArray.h"
#include "PKFolderLayer.h"

namespace PKTOOL {

class PKTextFolderLayer : public PKFolderLayer {
public:
  PKTextFolderLayer();
  ~PKTextFolderLayer() override;

  // Always the raster role, whatever is asked.
  void SetRoleKind(uint32_t kind) override;
  // 25 open, 26 closed.
  int GetKindIconIndex() const override;
  // Deletes the cached composite.
  void DropGeneratedImage() override;
  void DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) override;
  // Hidden or transparent: nothing. With a view (or without a composite) an open folder or one
  // shown for editing draws nothing itself; a closed one draws its text members from the last to
  // the first at its opacity times theirs (ids no longer found are dropped from the list), then
  // its own image. Without a view and with a composite, the composite is drawn.
  void DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                        const PKDrawRequest& request) override;
  void DrawWithWorkLayer(PKLayer* work, KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                         const PKDrawRequest& request) override;
  void DrawOverlayOnView(PKPageViewBase*) override {}
  // Folder image, composite and thumbnail deleted; size and resolution 0.
  void FreeImages();
  // Replaces the folder image by the layers (bottom first) merged at depth and resolution. The
  // image covers the page and every layer's rectangle; the folder moves to its origin. On
  // failure the folder has no image and the failure is passed on.
  void MergeLayers(const KxTArray<PKLayer*>& layers, int depth, double resolution);
  // The display mode is the folder's second state (IsTemporarilyShown): 1 while a member is
  // edited, the members then draw in the layer list. Mode 1 frees the merged image and the id
  // list; another mode, with the folder closed and an array given, rebuilds from the array.
  void SetDisplayMode(int mode, PKLayerArray* array);
  int GetDisplayMode() const { return m_temporarilyShown; }
  // Editing a member on the page (the text tool's move of a balloon): on drops the merged image
  // and the cached composite so that the members draw live in the layer list (display mode 1);
  // off rebuilds from the array (display mode 0). Nothing when the state is unchanged.
  void SetEditing(int on, PKLayerArray* array);
  int IsEditing() const { return m_temporarilyShown == 1 ? 1 : 0; }
  // Marks the folder modified and toggles open. Now open: the merged image's blocks are freed
  // and the id list emptied. Now closed: the members in the array are merged (the folder shown
  // for the moment; its visibility is restored, also on failure).
  int ToggleOpenAndRebuild(PKLayerArray* array);
  int ToggleOpenInArray(PKLayerArray* array) override { return ToggleOpenAndRebuild(array); }
  int ToggleOpen() override;
  // The page-sized composite of the members at the resolution: text layers (and each balloon's
  // last text) go to the id list, everything else into the composite. Its depth follows the
  // destination's: 2 bits, or 16/32 for a destination of 16 bits or more holding raster members.
  // Only when the folder is visible. members: topmost first, as the array's folder members come.
  void BuildComposite(int destinationDepth, const KxTArray<PKLayer*>& members, double resolution);
  // The composite for an export or print: built at the page image's resolution and depth;
  // DropGeneratedImage frees it.
  void PrepareOutputImage(KxVOffscreen* pageImage, const KxTArray<PKLayer*>& members);
  // The id list from the folder's visible members in the array: text layers and each balloon's
  // last text layer.
  void CollectTextMembers(PKLayerArray* array);
  // Rebuilds the id list and the merged image from the layers of the array in the index range
  // (those visible through their folders, or all with includeHidden).
  void RebuildFromRange(PKLayerArray* array, int first, int count, int includeHidden);
  // The same from a list of layer ids (ids not found are skipped).
  void RebuildFromList(PKLayerArray* array, const KxTArray<int32_t>& ids, int includeHidden);

  const KxTArray<int32_t>& GetMemberIds() const { return m_memberIds; }
  KxVOffscreen* GetComposite() const { return m_composite; }

private:
  // Splits layers (top first) into text ids and raster layers (returned bottom first).
  void SplitAndRebuild(const std::vector<PKLayer*>& topFirst, int includeHidden);
  // Rebuilds from the members of the folder in the array that are visible.
  void RebuildFromVisibleMembers(PKLayerArray* array);
  void DrawOwnImage(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                    const PKDrawRequest& request);

  KxTArray<int32_t> m_memberIds;
  KxVOffscreen* m_composite = nullptr;
};

}  // namespace PKTOOL
