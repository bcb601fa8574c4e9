// Making a new layer for the new-layer commands: the factory's layer sized for
// the page, its role, its place in the list and its attached ruler.
#include <memory>
#include <new>

#include "KxException.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "KxFilePath.h"
#include "PKDocumentStrings.h"
#include "PKGroupLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKLayer.h"
#include "PKLayerKindTable.h"
#include "PKPageDocument.h"
#include "PKPageTone.h"
#include "PKToneLayer.h"
#include "KxVOffscreen.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKAppHost.h"

namespace PKTOOL {

namespace {

// Base kinds that go directly above the current layer; every other kind goes
// where the array ranks it.
bool GoesAboveCurrent(uint32_t baseKind) { return LayerTypeHas(baseKind, kColGoesAboveCurrent); }

bool IsAttachRole(int role) { return LayerTypeHas(static_cast<uint32_t>(role), kColAttachesRulers); }

}  // namespace

PKLayer* PKPageDocument::NewLayer(int bitsPerPixel, double resolution, const char* name, uint32_t type,
                                  int outputAttribute, int role) {
  std::unique_ptr<PKLayer> owned;
  PKLayer* inserted = nullptr;  // in a list, not owned
  PKLayer* attachedInserted = nullptr;
  try {
    int bits = bitsPerPixel;
    double r = resolution;
    uint32_t t = type;
    const bool frameLinesOnRaster = type == kLayerFrameLine && role == 1;
    if (frameLinesOnRaster) {
      // The frame lines live in a layer attached to a drawing layer.
      t = kLayerRasterV3;
      bits = 2;
      r = m_pageInfo.GetBaseResolution();
    }
    owned.reset(AddLayer(0, 0, bits, r, name, t, outputAttribute));
    if (!owned) {
      pkGetPageServices()->ShowErrorCode(8);
      return nullptr;
    }
    PKLayer* layer = owned.get();
    // A new tone layer carries its tone over the selection, else the page; a
    // grey one screens its own 8-bit image (made so by AddLayer).
    if (auto* tone = dynamic_cast<PKToneLayer*>(layer); tone && t == kLayerTone && tone->GetImage() &&
                                                        tone->GetImage()->GetBitCount() != 8) {
      pkFillToneAreaFromSelection(*this, *tone);
      tone->GetLayerTone().EnsureImages();
    }

    if (layer->CanHoldMembers()) {
      if (LayerTypeHas(t, kColFolder)) layer->SetRoleKind(1);
    } else if (IsAttachRole(role) && layer->GetBaseKind() == kLayerRuler) {
      PKPageEditViewBase* view = FindPageEditView(this);
      PKLayer* current = view ? view->GetCurrentLayer() : GetCurrentLayer();
      if (current && (current->CanHoldRulers() || current->IsAttachedRuler())) {
        layer->SetMainColor(pkGetAppHost()->GetDefaultRulerColor() | 0xff000000u);
        layer->SetRoleKind(static_cast<uint32_t>(role));
        if (t == kLayerFrameLine) layer->SetOpacity(256);
      }
    }

    int at;
    if (GoesAboveCurrent(layer->GetBaseKind())) {
      at = InsertLayer(layer, PlaceLayerAboveCurrent(layer), 1);
    } else {
      layer->SetSelected(1);
      at = InsertLayer(layer, -1, 1);
    }
    inserted = owned.release();

    std::unique_ptr<PKLayer> attached(layer->CreateAttachedRuler(frameLinesOnRaster ? kLayerFrameLine : kLayerRuler));
    if (attached) {
      if (frameLinesOnRaster) layer->SetRulerAsLayer(1);
      attached->SetFolderDepth(layer->GetFolderDepth() + 1);
      InsertLayer(attached.get(), at, 0);
      attachedInserted = attached.release();
      SetCurrentLayer(layer);
    }
    return layer;
  } catch (const KxException& error) {
    if (error.GetErrorCode() != 0) pkGetPageServices()->ShowError(error);
  } catch (const std::bad_alloc&) {
    pkGetPageServices()->ShowErrorCode(8);
  }
  // Nothing of a failed creation stays in the page.
  if (attachedInserted) RemoveLayer(attachedInserted, 1);
  if (inserted) RemoveLayer(inserted, 1);
  return nullptr;
}

int PKPageDocument::Add3DRXLayer(const char* modelPath) {
  constexpr uint32_t kThreeDGroupName = 3140;
  if (PKPageEditViewBase* view = FindPageEditView(this))
    if (PKLayerArray* shown = view->GetLayerArray())
      for (int i = 0; i < shown->GetCount(); ++i) shown->GetLayer(i)->SetSelected(0);
  const double reduced = m_pageInfo.GetReducedResolution(3);
  const int width = m_pageInfo.GetPageWidth().GetAsPixel(reduced);
  const int height = m_pageInfo.GetPageHeight().GetAsPixel(reduced);
  KxString name;
  LoadDocumentString(name, kThreeDGroupName);

  std::unique_ptr<PKLayer> made(CreateLayer(kLayerGroup, -1, &m_pageInfo));
  auto* group = dynamic_cast<PKGroupLayer*>(made.get());
  if (!group) kxThrowError(KXERR_OUT_OF_MEMORY);
  group->CreateImage(width, height, 32, reduced, name.GetStr());
  // Only a file that is there is remembered: the 3D view loads it by this path.
  const char* kept = nullptr;
  if (modelPath && *modelPath) {
    KxFilePath path(modelPath);
    if (path.IsExistence() && !path.IsFolder()) kept = modelPath;
  }
  group->Set3DModelData(kept, 0, nullptr);
  group->SetSelected(1);
  InsertLayer(group, PlaceLayerAboveCurrent(group), 1);
  made.release();
  // The property palette comes up with the new layer's 3D page, where its
  // model is chosen.
  constexpr int32_t kThreeDPage = 5;
  pkGetAppHost()->ShowLayerSettings(group, kThreeDPage);
  // A played-back step waits for the user to set the new layer up.
  if (pkGetAppHost()->IsPlayingActions()) pkGetPageServices()->SetActionWait();
  pkGetPageServices()->UpdatePageViews(this, PageViewUpdate::Invalidate | PageViewUpdate::Palettes);
  return 1;
}

}  // namespace PKTOOL
