// Redistributing the layers of page files when two single pages of a story
// become one spread or one spread becomes two single pages. The targets are
// filled here; the caller saves them.
//
// Offsets are in page pixels of the page's base resolution; each layer is
// moved in its own position unit (dx x layer base resolution / page base
// resolution, truncated). Vector layers (kLayerVector) also shift their strokes in
// 1/4800 inch. Story-information texts (text kinds 1-4 single or left page,
// 5-8 right page) change side with the page they land on.
#pragma once

#include "KxPoint.h"

class KxFilePath;

namespace PKTOOL {

class PKLayer;
class PKLayerArray;
class PKPageDocument;
class PKPageInfo;

// Fills target with a spread made of the two files' layers; a null or missing
// file leaves its half empty. Empty raster layers, crop marks and grids are
// not carried over.
void CombinePageFiles(PKPageDocument& target, const PKPageInfo& storyPageInfo, const KxFilePath* leftFile,
                      const KxFilePath* rightFile);
// Fills two single pages with the layers of a spread; a layer straddling the
// middle goes to both.
void SplitPageFile(PKPageDocument& left, PKPageDocument& right, const PKPageInfo& storyPageInfo,
                   const KxFilePath& spreadFile);
// The stroke shift of a vector layer for a move by offset (layer pixels); other
// kinds are left alone.
void OffsetVectorLayer(PKLayer* layer, KxPoint offset);
// OffsetVectorLayer on every member, descending into group layers.
void OffsetVectorLayersIn(PKLayerArray* members, KxPoint offset);
// The information kind a story-information text takes on a page side:
// kinds 1-4 on a single or left page, 5-8 on a right page; others unchanged.
int StoryInfoKindForSide(int kind, int rightPage);
// 1 when a layer above the paper is of base kind 1 and not a story-information text.
int HasContentLayer(const PKPageDocument& doc);

}  // namespace PKTOOL
