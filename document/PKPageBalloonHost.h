// The page side of balloon editing: a balloon's edit as one layer-restore
// undo step of its page, the page views updated, the page's resolutions.
// The register-balloon dialog lives above the page documents: this host opens
// no dialog (the edit is cancelled); the application's host overrides it. A
// balloon design is offered to the material palette through the story host.
#pragma once

#include "PKServices.h"
#include "PKTextGroupLayer.h"

namespace PKTOOL {

class PKPageBalloonHost : public PKBalloonHost {
public:
  PKDoItem* BeginLayerEdit(PKLayer* layer, PKPageDocument* document, PKLayerArray** array) override;
  void CommitLayerEdit(PKDoItem* item, PKLayer* layer, PKLayerArray* array, PKPageDocument* document) override;
  void UpdateActivePageViews(int invalidate, int relayout) override;
  double NearestResolution(PKPageDocument* document, double resolution) override;
  const PKCloneTarget* CloneTargetOf(PKPageDocument* document) override;
  int RunMaterialDialog(PKPageDocument*, PKTextGroupLayer*, BalloonMaterialSettings&) override { return 2; }
  // The question 0xD0000833; on yes the story host registers the balloon in
  // the balloon material folder and 0x82000835 confirms. 1 when registered.
  int OfferMaterialRegistration(PKTextGroupLayer* balloon) override;
};

// Enters the page documents' balloon host (one shared instance) as the
// registry's balloon host; the dialogs' wiring, which runs later, puts its own
// in its place.
void pkWirePageBalloonHost(PKServices& services);

}  // namespace PKTOOL
