// One ruler-family layer changed as an undo item of its own, the way the
// ruler menu's edits and the frame commands change their layers: the page's
// edit context begun, the layer's rulers copied, the edit run and, when the
// change is kept, the layer marked modified, a frame-line layer's frames drawn
// again and the rulers copied once more.
#pragma once

#include <functional>
#include <memory>

#include "PKDoItemRuler.h"

namespace PKTOOL {

class PKLayer;
class PKPageDocument;

struct PKRulerEditStep {
  // The undo item, not yet named; null when the change was let go, or when
  // the rulers after it could not be copied (such a change cannot be redone).
  std::unique_ptr<PKDoItemRuler> item;
  int kept = 0;     // the change was kept and the layer marked modified
  int redrawn = 0;  // a frame-line layer drew its frames again
};

// edit answers whether it changed the layer; with keepUnchanged the change is
// kept whatever it answers.
PKRulerEditStep EditRulerLayer(PKPageDocument& page, PKLayer& layer, int keepUnchanged,
                               const std::function<int()>& edit);

}  // namespace PKTOOL
