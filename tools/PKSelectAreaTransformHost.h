// What the free transform tool asks of the page while the selected content
// of a page is transformed: the selection area's pending transform as the
// tool's frame, rendering the mask and the layers through it, and its end
// (kept as one undo entry, or taken back), and the transform step recorded
// for an action. Palettes and the keyboard steps keep the base answers.
#pragma once

#include <algorithm>
#include <iterator>

#include "PKImageTransformer.h"
#include "PKSelectAreaTransformFrame.h"
#include "PKTransformHost.h"
#include "PKTransformOwnerView.h"

namespace PKTOOL {

class PKImageTransformer;
class PKSelectArea;

class PKSelectAreaTransformHost : public PKTransformHost {
public:
  PKSelectAreaTransformHost();
  ~PKSelectAreaTransformHost() override;

  // The page's selection transform while one is pending; null otherwise.
  PKTransformFrame* GetPendingTransform(PKPageDocument* page) override;

  // The transform palette's numeric view while the palette owns the
  // transform (owner 1); null when no palette does.
  void SetOwnerView(PKTransformOwnerView* view) { m_ownerView = view; }
  PKTransformOwnerView* GetOwnerView() const { return m_ownerView; }
  int HasOwnerView(int owner) override { return owner == 1 && m_ownerView ? 1 : 0; }
  void SetOwnerStartFrame(int owner, const KxPoint corners[4]) override {
    if (HasOwnerView(owner)) m_ownerView->OwnerStartFrame(corners);
  }
  void RefreshOwnerView(int owner, const int groups[5]) override {
    if (HasOwnerView(owner)) m_ownerView->OwnerRefresh(groups);
  }
  int ConfirmOwner(int owner, int commit) override {
    return HasOwnerView(owner) ? m_ownerView->OwnerConfirm(commit) : 0;
  }
  // Redraws the mask and each target layer from its starting content
  // through the frame; redrawRect grows by the layers' changed areas. At
  // preview quality only the floating picture of the page is redrawn.
  void RenderPreview(PKPageEditView* view, PKTransformFrame* frame, KxRect& redrawRect) override;
  // Renders the frame as it stands last, then ends the transform. An image
  // being placed on the page is committed into its new layer instead.
  void CommitContent(PKPageEditView* view) override;
  // Ends the transform as it began; an image being placed is taken away.
  void CancelContent(PKPageEditView* view) override;
  // Hands a transform step holding the steps to the action being recorded.
  void RecordTransformCommand(const std::vector<_TRANSFORM_ITEM>& steps) override;
  // The import that began the committed placement: the scan import by its
  // number, an image file or Photoshop file with its record, a line-and-tone
  // placement with its conversion command (none while that command has no
  // class); a placement not to be recorded records nothing.
  int RecordPlacementCommand(const std::vector<_TRANSFORM_ITEM>& steps) override;

private:
  // The page and area of the frame handed out last, when still pending.
  PKSelectArea* PendingArea() const;
  // The page's image placement when the pending transform is its frame.
  PKImageTransformer* Placement() const;
  // The view's page's line-and-tone job whose conversion was made (its
  // transform is over), with its page; null when there is none.
  PKImageTransformer* ConvertedJob(PKPageEditView* view, PKPageDocument** page) const;
  void Render(KxRect& redrawRect);
  void End(int commit);

  PKSelectAreaTransformFrame m_frame;
  PKTransformOwnerView* m_ownerView = nullptr;
  PKPageDocument* m_page = nullptr;
  // What the last committed placement leaves for its record; kept until the
  // next commit or cancel.
  struct Committed {
    int32_t valid = 0;
    int32_t kind = 0;
    int32_t recordable = 0;
    int32_t scanned = 0;
    int32_t baseResolution = 0;
    _IMPORTSETTINGS words;
    int32_t modes[8] = {};
    _ADJUSTPARAM slots[8];
    PK2DRXInfo lineTone;  // a conversion's settings, without images or layers
    Committed() = default;
    Committed& operator=(const Committed& other) {
      if (this == &other) return *this;
      valid = other.valid;
      kind = other.kind;
      recordable = other.recordable;
      scanned = other.scanned;
      baseResolution = other.baseResolution;
      words = other.words;
      std::copy(std::begin(other.modes), std::end(other.modes), modes);
      std::copy(std::begin(other.slots), std::end(other.slots), slots);
      PK2DRXInfo::SetLineToneInfo(lineTone, other.lineTone);
      return *this;
    }
    Committed(const Committed& other) { *this = other; }
  };
  // A line-and-tone placement's step: its conversion command with the
  // settings, the steps and the slots.
  int RecordConversionCommand(const Committed& placed, const std::vector<_TRANSFORM_ITEM>& steps);
  Committed m_committed;
};

}  // namespace PKTOOL
