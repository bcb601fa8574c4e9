/*
 * Moves the current layer within the list of layers that share its role kind. Execute collects
 * that list and finds the layer's index, FindTarget works out the new index from folder depths
 * alone, and the move is then made with undo. Index 0 is the bottom, and a folder stands above its
 * members.
 */
#include "PKCommandExtraLayerOrder.h"

#include "KxTArray.h"
#include "PKCommandContext.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKLayerUndoRecorders.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"

namespace PKTOOL {

PKCommandExtraLayerOrder::PKCommandExtraLayerOrder(int32_t number, Move move) : m_move(move) {
  SetupFromTable(number, 0, kKindExtra);
}

int PKCommandExtraLayerOrder::IsEnabled() { return pkTopWindowIsPage(); }

int PKCommandExtraLayerOrder::FindTarget(const std::vector<PKLayer*>& layers, int j, Move move) {
  const int n = static_cast<int>(layers.size());
  if (j < 0 || j >= n) return -1;
  const int depth = layers[static_cast<size_t>(j)]->GetFolderDepth();
  auto depthAt = [&](int i) { return layers[static_cast<size_t>(i)]->GetFolderDepth(); };
  switch (move) {
    case kSwapUp: {
      if (j == n - 1) return -1;
      const int above = depthAt(j + 1);
      if (above < depth) return -1;  // the topmost member of its folder
      if (above > depth) {
        // A folder's members lie above: the move passes the whole folder.
        for (int i = j + 2; i < n; ++i)
          if (depthAt(i) == depth) return i;
      }
      return j + 1;
    }
    case kSwapDown: {
      int s = j - 1;
      if (layers[static_cast<size_t>(j)]->CanHoldMembers()) {
        s = -1;  // below its own members
        for (int i = j - 1; i >= 0; --i)
          if (depthAt(i) == depth) {
            s = i;
            break;
          }
      }
      if (s < 0) return -1;
      if (layers[static_cast<size_t>(s)]->CanHoldMembers()) {
        // Passes the folder below and its members: with depths 0, 1, 1, 0, 0 and j 4, the search
        // stops at index 0 and gives 1, the slot of the lowest member.
        for (int i = s - 1; i >= 0; --i)
          if (depthAt(i) == depth) return i + 1;
        return 0;
      }
      if (depthAt(s) < depth) return -1;  // the bottom member of its folder
      return s;
    }
    case kToTop:
      return n - 1 == j ? -1 : n - 1;
    case kToBottom:
      return j == 0 ? -1 : 0;
  }
  return -1;
}

int PKCommandExtraLayerOrder::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  PKLayerArray* active = page->GetActiveLayerArray();
  PKLayer* current = active ? active->GetCurrentLayer() : nullptr;
  // Nothing to move still counts as done, so the result is 1.
  if (!current || !current->IsSelected()) return 1;
  const uint32_t role = current->GetRoleKind();
  if (LayerTypeHas(role, kColTemplateRole)) return 1;
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  PKLayerArray* list = view && view->GetLayerArray() ? view->GetLayerArray() : active;
  KxTArray<PKLayer*> ofKind;
  list->CollectByRoleKind(ofKind, role);
  std::vector<PKLayer*> layers;
  int j = -1;
  for (int i = 0; i < ofKind.GetCount(); ++i) {
    if (ofKind[i] == current) j = i;
    layers.push_back(ofKind[i]);
  }
  // If the current layer is not in the collected list, j is still -1; FindTarget then answers -1
  // and nothing moves.
  const int t = FindTarget(layers, j, m_move);
  if (t >= 0 && t != j) MoveLayerWithUndo(page, role, t, j);
  return 1;
}

}  // namespace PKTOOL
