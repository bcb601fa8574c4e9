// Building the draw list: the non-owning layer array the page renderer walks,
// bottom first, each listed layer carrying its effective opacity (folder
// opacities resolved) under a settings guard that undoes it.
#include <new>
#include <vector>

#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLockLayerSettings.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"

namespace PKTOOL {

// Slot d + 1 receives the combined opacity for the contents of a folder at depth d, and a layer at
// depth d reads slot d. A folder at depth 0 with 128 sets slot 1 to 128, and one inside it with
// 128 sets slot 2 to 64. Outer folders must therefore be handled before inner ones.
void PKLayerArray::UpdateFolderOpacity(PKLayer* l, int32_t* table) {
  int d = l->GetFolderDepth();
  // Depths from 254 up share the last slot, and slot 0 is never written, so the base value
  // survives.
  int i = d + 1 > 255 ? 255 : d + 1;
  if (i < 1) i = 1;
  if (l->CanHoldRulers()) {
    int o = l->GetOpacity();
    // Area types count double, up to full: 100 becomes 200, and 200 stops at 256.
    if (LayerTypeHas(l->GetTypeCode(), kColArea)) {
      o *= 2;
      if (o > 256) o = 256;
    }
    table[i] = o * table[i - 1] / 256;
  } else if (l->GetTypeCode() == kLayerTextFolder && l->IsOpen() == 0 && l->IsTemporarilyShown() == 0) {
    table[i] = 0;
  } else {
    table[i] = l->GetOpacity() * table[i - 1] / 256;
  }
}

namespace {

int DepthIndex(const PKLayer* l) {
  int d = l->GetFolderDepth();
  return d < 0 ? 0 : (d > 255 ? 255 : d);
}

bool DrawsAlways(const PKLayer* l) { return LayerTypeHas(l->GetTypeCode(), kColDrawsAlways); }

}  // namespace

void PKLayerArray::Build(PKPageViewBase* view, PKLayerArray* source, int mode) {
  // The guards of the last build go first, so the opacities read below are the layers' own and not
  // the ones that build had set.
  DeleteGuards();
  m_entries.RemoveAll();
  m_current = -1;
  m_ownsLayers = 0;
  if (!view) return;
  PKLayer* entered = view->enteredGroup;
  bool grouped = entered && view->suppressGroup != 1 && mode != 1;
  // With neither page flag at 1, the view's own array replaces source when there is one, and the
  // entered group gets no special treatment.
  if (grouped && view->pageDisplayFlag1 != 1 && view->pageDisplayFlag2 != 1) {
    if (view->GetLayerArray()) source = view->GetLayerArray();
    grouped = false;
  }
  if (!source) return;
  int32_t table[256];
  int32_t groupTable[256];
  table[0] = groupTable[0] = 256;
  for (int i = 1; i < 256; ++i) table[i] = groupTable[i] = 256;
  std::vector<PKLayer*> texts;
  std::vector<PKLayer*> reverses;

  auto list = [&](PKLayer* l, int opacity) {
    try {
      // The guard must exist before SetOpacity, because it holds the value to go back to.
      PKLockLayerSettings* guard = new PKLockLayerSettings(l, 0, 0, 0);
      try {
        m_guards.Add(guard);
      } catch (...) {
        delete guard;
        throw;
      }
      l->SetOpacity(opacity);
    } catch (...) {
      // The layer is drawn with its own settings when its guard cannot be kept.
    }
    try {
      // The walk runs from the top down and the list is bottom first, so each layer goes in at the
      // front.
      InsertEntry(0, _LAYERINFO{l, l->IsActive(), 0, 0});
    } catch (...) {
    }
  };

  // Walks one array from its top entry down; returns nothing. inGroup: the
  // children of the entered group (no dimming, group table).
  auto walk = [&](PKLayerArray* array, int first, int32_t* tbl, bool inGroup, auto& self) -> void {
    for (int i = array->GetCount() - 1; i >= first; --i) {
      PKLayer* l = array->GetLayer(i);
      if (!inGroup && l->GetTypeCode() == kLayerText && l->GetRoleKind() == kLayerTemplate) {
        int k = l->GetTextKind();
        bool hide = false;
        // Text of kind 0 is never hidden by these flags.
        if (!view->showAllText) {
          if ((k == 1 || k == 4 || k == 5 || k == 8) && view->textKindFlags[0] == 0) hide = true;
          if ((k == 3 || k == 7) && view->textKindFlags[1] == 0) hide = true;
          if ((k == 2 || k == 6) && view->textKindFlags[2] == 0) hide = true;
        }
        if (!hide) texts.push_back(l);
        continue;
      }
      if (l->GetTypeCode() == kLayerTombow && l->GetPageInfo() && l->GetPageInfo()->GetCropMarkDisplay() == 0) continue;
      if (!inGroup && grouped && l == entered) {
        if (PKLayerArray* children = l->GetChildArray()) {
          // The children use their own table, so folders around the entered group do not fade
          // them.
          self(children, children->First(), groupTable, true, self);
          // The group's reverse layers are entered a second time, beneath all its children and
          // with reverse mode 1. Their opacity is already set under the first entry's guard.
          for (auto it = reverses.rbegin(); it != reverses.rend(); ++it) {
            try {
              InsertEntry(0, _LAYERINFO{*it, (*it)->IsActive(), 1, 0});
            } catch (...) {
            }
          }
          reverses.clear();
        }
        continue;
      }
      if (l->CanHoldMembers()) UpdateFolderOpacity(l, tbl);
      if ((l->IsVisible() || DrawsAlways(l)) && l->GetOpacity() >= 1) {
        // Opacity 128 inside a folder at 128 gives raw 16384, an effective 64. A raw value below
        // 256 would round down to 0, so it is not listed.
        int raw = l->GetOpacity() * tbl[DepthIndex(l)];
        int effective = 0;
        bool listed = false;
        if (!grouped || inGroup) {
          effective = raw / 256;
          listed = raw > 255;
        } else {
          // Outside the entered group the view's dimming is a further factor out of 256: raw 65536
          // with dimming 128 gives 128. Layers that draw their own image are not dimmed.
          effective = l->GetDrawOwnImage() == 1 ? raw / 256 : static_cast<int>(static_cast<int64_t>(raw) * view->dimming / 65536);
          listed = effective > 0;
        }
        if (listed && mode == 1 && l->IsAttachedRuler()) {
          PKLayer* parent = array->GetParentFolder(l);
          if (parent && parent->GetRulerAsLayer() == 0 && parent->GetRulerHidden() == 1) listed = false;
        }
        if (listed) {
          list(l, effective);
          if (inGroup && l->GetTypeCode() == kLayerReverse) reverses.push_back(l);
        }
        // The closed folder itself may be listed, but its members, which lie directly below it,
        // are jumped over.
        if (l->GetTypeCode() == kLayerTextFolder && l->IsOpen() == 0 && l->IsTemporarilyShown() == 0)
          i -= array->CountFolderMembers(l, 0);
      } else if (!l->IsVisible() && !DrawsAlways(l) && l->CanHoldMembers()) {
        // A hidden folder takes its members with it. A visible folder at opacity 0 does not come
        // here: its members are still walked, and its zero slot keeps them out.
        i -= array->CountFolderMembers(l, 0);
      }
    }
  };
  walk(source, source->First(), table, false, walk);

  // The texts held back above go on top of everything else, with their own settings and no guard.
  for (PKLayer* t : texts) {
    try {
      InsertEntry(GetCount(), _LAYERINFO{t, t->IsActive(), 0, 0});
    } catch (...) {
    }
  }
  PKLayerArray* working = view->GetLayerArray();
  if (working && working->HasWorkLayer() && working->GetCount() > 0) {
    // The work layer comes from the view's array even when source is another one. It has to be
    // inserted before IndexOf runs, since it moves the other entries up by one.
    InsertEntry(0, _LAYERINFO{working->GetLayer(0), working->GetLayer(0)->IsActive(), 0, 0});
    m_hasWorkLayer = 1;
    PKLayer* cur = view->GetCurrentLayer() ? view->GetCurrentLayer() : working->GetCurrentLayer();
    int at = cur ? IndexOf(cur) : -1;
    if (at >= 0) m_current = at;
  } else {
    m_hasWorkLayer = 0;
  }
}

}  // namespace PKTOOL
