// Undo item of grouping layers into a group layer, or of dissolving one. It
// keeps the group's members (ids, visibility and depths inside the group),
// the group's id, depth and place in the array that holds it. While the
// group is dissolved the item owns the emptied group object itself, so that
// putting it back restores everything the group carries (its composite
// image, panel area, conversion records) exactly.
#pragma once

#include <vector>

#include "PKDoItem.h"

namespace PKTOOL {

class PKGroupLayer;
class PKLayer;
class PKLayerArray;
class PKPageDocument;

class PKDoItemGroupLayer : public PKDoItem {
public:
  enum : int { kModeGrouped = 0, kModeDissolved = 1 };

  PKDoItemGroupLayer() : PKDoItem(kKindPlain) {}
  ~PKDoItemGroupLayer() override;

  void SetMode(int mode) { m_mode = mode; }
  int GetMode() const { return m_mode; }
  // The group layer the view had entered (or whose window it is), whose
  // child array holds the group; -1 for the page's own array.
  void SetParentId(int id) { m_parentId = id; }
  // Records the group's state as it stands in array; 0 without a group.
  int SaveGroup(PKLayer* group, PKLayerArray* array);

  // Puts the recorded group's members back into array in its place (a panel
  // group with clip 1 first clears its members outside the panel) and keeps
  // the emptied group. The group's top member becomes current when the group
  // was. 0, changing nothing, when the group is not in array or a frame
  // window shows it.
  int Dissolve(PKPageDocument* page, PKLayerArray* array, int clip);
  // The kept group takes its members back and returns to its place. 0,
  // changing nothing, without a kept group or when a member is missing.
  int Recreate(PKLayerArray* array);

  int Undo(PKEditContext* context) override;
  int Redo(PKEditContext* context) override;
  int RefersToLayer(int layerId) const override;
  uint64_t GetUsedMemory(int residentOnly) const override;

private:
  struct Member {
    int id;
    int visible;
    int depth;
  };
  PKLayerArray* TargetArray(PKPageDocument* page) const;
  int Apply(PKEditContext* context, int dissolve);

  int m_mode = kModeGrouped;
  int m_parentId = -1;
  int m_groupId = -1;
  int m_index = -1;
  int m_depth = 0;
  std::vector<Member> m_members;  // bottom up
  PKGroupLayer* m_kept = nullptr;  // owned while the group is dissolved
};

}  // namespace PKTOOL
