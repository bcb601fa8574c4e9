// The page's layers in their output state: before a page is rendered for an
// export or a print, whole classes of layers are hidden or shown, forced to
// black or cyan, made opaque, folder opacities are folded into each member and
// the tone and reduction settings adjusted, as the output details ask. The
// captured state gives every layer its own settings back afterwards.
//
// Between ApplyOutputSettingsToLayers and RestoreLayersAfterOutput the page
// must not be edited, saved or shown as it is; every path out of a render
// (done, cancelled, failed) restores exactly once.
#pragma once

#include <cstdint>
#include <memory>

#include "PKOutputDetails.h"

namespace PKTOOL {

class PKLayerArray;
class PKLockLayerSettings;
class PKPageDocument;

// The captured settings of a page's non-group layers, one element per layer
// (members of group layers included, the reserved entry 0 of every layer
// array left out). Destroying it writes each layer's settings back.
class PKOutputLayerState {
public:
  explicit PKOutputLayerState(int count);
  ~PKOutputLayerState();
  PKOutputLayerState(const PKOutputLayerState&) = delete;
  PKOutputLayerState& operator=(const PKOutputLayerState&) = delete;

  int GetCount() const { return m_count; }
  PKLockLayerSettings& At(int index);

private:
  int m_count;
  std::unique_ptr<PKLockLayerSettings[]> m_items;
};

// Colour words of the forced output colours (0xAABBGGRR).
constexpr uint32_t kOutputWhite = 0xFFFFFFFFu;

// Puts the page's layers in the output state the details describe. printing is
// 1 for the print renderer, 0 for exports; reserved is not read. Never answers
// null; an exception restores what was captured and passes on.
std::unique_ptr<PKOutputLayerState> ApplyOutputSettingsToLayers(PKPageDocument* page, int printing, int reserved,
                                                               PKOutputDetails details);
// Lets the images generated for the output go (crop marks, grids, vector
// layers, text folders of the top-level array) and gives every captured layer
// its settings back. A null state only drops the generated images.
void RestoreLayersAfterOutput(PKPageDocument* page, std::unique_ptr<PKOutputLayerState> state);

// The non-group layers of the array, group layers entered (each array's
// reserved entry not counted).
int CountOutputLayers(const PKLayerArray& array);
// Captures the layers in array order from index on (with their folder depth),
// entering group layers; index ends after the last one captured.
void CaptureLayerSettings(PKLayerArray& array, PKOutputLayerState& state, int& index);
// Gives every non-group layer of a group's child array the folder depth, and
// members of nested groups depth + 1, recursively.
void SetMemberFolderDepths(PKLayerArray& children, int depth);

}  // namespace PKTOOL
