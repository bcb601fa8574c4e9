// The user-interface layer kinds: choices, flags, names and thumbnails.
#include <algorithm>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "LayerTestSupport.h"
#include "PKAppHost.h"
#include "PKBitmapLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerKindTable.h"
#include "PKLayerProperties.h"
#include "PKLayerThumbnail.h"
#include "KxVOffscreen.h"
#include "PKServices.h"
#include "PKToneLayer.h"
#include "win32/user.h"

using namespace PKTOOL;
using namespace layertest;

namespace {

// An application host with fixed resolutions. It puts itself into the services as their app for as
// long as it lives, so a test declares one first and the kind functions called after it see 600
// for both values unless the test changes the public fields.
class LevelsApp : public PKAppHost {
public:
  // The lambda keeps a bare this, so the object has to stay where it was built; a copy would leave
  // the services pointing at the first one.
  LevelsApp() : m_wiring(pkServicesChanged([this](PKServices& s) { s.app = this; })) {}
  double GetPageResolutionStandard() const override { return standard; }
  double GetPageResolution() const override { return page; }
  double standard = 600, page = 600;

private:
  // Declared last, so it is built after the two resolutions and destroyed before them: the scope
  // ends while the values that the overrides read still exist.
  PKServicesScope m_wiring;
};

// A column and the kinds whose rows have it.
struct ColumnKinds {
  PKLayerTypeColumn column;
  bool ofBase;  // asked of a base or role kind: every kind listed is a base kind
  std::vector<uint32_t> kinds;
};

// Compares each given column with the whole type table in both directions: a listed kind whose row
// lacks the column fails, and so does a row that has the column without being listed. N is deduced
// from the array, so the lists need no separate count.
template <std::size_t N>
void ExpectColumns(const ColumnKinds (&columns)[N]) {
  int count = 0;
  const PKLayerTypeRow* rows = LayerTypeRows(count);
  for (const ColumnKinds& c : columns) {
    SCOPED_TRACE(testing::Message() << "column " << int(c.column));
    for (int i = 0; i < count; ++i) {
      // The expected answer for this row. Comparing it with the table's answer, and not just
      // walking the listed kinds, is what catches a column set on one row too many.
      const bool listed = std::find(c.kinds.begin(), c.kinds.end(), rows[i].type) != c.kinds.end();
      EXPECT_EQ(LayerTypeHas(rows[i].type, c.column), listed) << rows[i].type;
      // For a column asked of a base kind, a listed kind must be its own base. A mark on a derived
      // kind's row would never be reached by a caller that asks with the base.
      if (c.ofBase && listed) { EXPECT_EQ(rows[i].base, rows[i].type) << rows[i].type; }
    }
    // 0x7003 has no row, so these columns must answer false for it. kColKeepsImage can't be passed
    // through this helper: it is answered from bit 0 for a kind without a row, and 0x7003 is odd.
    EXPECT_FALSE(LayerTypeHas(0x7003, c.column));
  }
}

// Collects just the resolutions of a kind's choices up to max. The buffer holds four, and
// GetLayerKindChoices answers 0 when the capacity is too small, so a kind that grew a fifth choice
// would show up here as an empty list.
std::vector<int> Resolutions(int kind, double max) {
  PKLayerKindChoice c[4];
  int n = GetLayerKindChoices(kind, max, c, 4);
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(c[i].resolution);
  return out;
}

}  // namespace

// The type table's rows agree with the layers the factory makes and with the file
// rules the columns stand for.
TEST(PKLayerTypeTable, RowsAgreeWithTheFactoryAndTheFileRules) {
  int count = 0;
  const PKLayerTypeRow* rows = LayerTypeRows(count);
  // Asserted, not expected: a changed number of rows stops the test here, as a reminder that a new
  // kind also has to be placed in the column lists of the tests below.
  ASSERT_EQ(count, 25);
  for (int i = 0; i < count; ++i) {
    const PKLayerTypeRow& r = rows[i];
    SCOPED_TRACE(r.type);
    // Strictly rising codes rule out duplicates as well as disorder.
    if (i > 0) { EXPECT_LT(rows[i - 1].type, r.type); }  // code order, one row each
    // Bit 0 of a type code marks a kind that keeps a raster image.
    EXPECT_EQ(LayerTypeHas(r.type, kColKeepsImage), (r.type & 1) != 0);
    // Compares addresses: the lookup has to hand back the table's own row, not an equal copy or
    // another row.
    EXPECT_EQ(FindLayerType(r.type), &r);
    // Made with no page and with -1 as the second argument, so the checks below see what the type
    // alone gives a layer.
    std::unique_ptr<PKLayer> made(CreateLayer(r.type, -1, nullptr));
    if (r.type == kLayerBitmapFolder || r.type == kLayerColor) {
      EXPECT_EQ(made, nullptr);  // never made by type alone
    } else {
      ASSERT_NE(made, nullptr);
      // The table's base, ruler and holds-rulers answers repeat what the layer classes say of
      // themselves. A change to one of those overrides needs the matching row changed too, or
      // callers that ask the table and callers that ask the layer disagree.
      EXPECT_EQ(made->GetBaseKind(), r.base);
      EXPECT_EQ(made->IsRulerLayer(), LayerTypeHas(r.type, kColRuler));
      EXPECT_EQ(made->CanHoldRulers(), LayerTypeHas(r.type, kColHoldsRulers));
    }
    // Rows without an extension skip the file round trip.
    if (r.extension) {
      KxString ext;
      GetLayerFileExtensionForType(r.type, ext);
      EXPECT_STREQ(static_cast<const char*>(ext), r.extension);
      // The radial and parallel rulers are read back as perspective rulers.
      const std::string path = std::string("/pages/layer/0001.") + r.extension;
      // The way back from type to extension to type, through a full path, so the lookup has to
      // find the extension behind directories and a numbered file name. Two of the ruler kinds
      // don't survive it: a kLayerRulerRadial comes back as kLayerRulerVanish.
      const uint32_t back = GetLayerTypeFromExtension(path.c_str());
      EXPECT_EQ(back, r.type == kLayerRulerRadial || r.type == kLayerRulerParallel ? uint32_t(kLayerRulerVanish)
                                                                                     : uint32_t(r.type));
    }
  }
  // A code between or before the known ones finds no row; the answer is null, so callers must test
  // it before they read a column or the base.
  EXPECT_EQ(FindLayerType(2), nullptr);
  EXPECT_TRUE(LayerTypeHas(0x7003, kColKeepsImage));  // a plug-in's kind, by bit 0
  EXPECT_FALSE(LayerTypeHas(0x7002, kColKeepsImage));
  EXPECT_FALSE(LayerTypeHas(0x7003, kColHoldsMembers));
  // Every member-holding kind that carries rulers also holds members.
  for (int i = 0; i < count; ++i)
    if (rows[i].columns & kColHoldsRulers) { EXPECT_TRUE(rows[i].columns & kColHoldsMembers) << rows[i].type; }
}

// The tool and panel columns hold exactly the kinds the tools and the opened panel
// treat so; those asked of a base kind sit only on base kinds' rows, so a layer of
// a kind without a row (its base is raster) is answered by the raster row.
TEST(PKLayerTypeTable, ToolAndPanelColumns) {
  // Here false means the column is asked of the layer's exact type, so derived kinds such as
  // kLayerTone are listed by themselves. True means the caller asks with the base kind, and kinds
  // that share the raster base are covered by kLayerRaster.
  const ColumnKinds columns[] = {
      {kColWandSource, false,
       {kLayerRaster, kLayerRasterV3, kLayerTone, kLayerVector, kLayerColor, kLayerMask, kLayerReverse,
        kLayerFrameLine, kLayerSelectArea}},
      {kColFillTarget, false,
       {kLayerRaster, kLayerRasterV3, kLayerTone, kLayerMask, kLayerReverse, kLayerSelectArea}},
      {kColLayerMove, true, {kLayerRaster, kLayerGrid, kLayerTemplate, kLayerMask, kLayerSelectArea, kLayerRuler}},
      {kColMoveTakesWorkLayer, true, {kLayerRaster, kLayerTemplate, kLayerMask, kLayerSelectArea}},
      {kColWorkLayerMirrors, true, {kLayerRaster, kLayerMask, kLayerSelectArea}},
      {kColPanelContent, true, {kLayerRaster, kLayerMask, kLayerSelectArea}},
      {kColPanelMember, true, {kLayerRaster, kLayerMask}},
  };
  ExpectColumns(columns);
}

// Every question the program asks of a kind is a column, and each holds exactly the
// kinds its callers ask about; those asked of a base or a role hold base kinds only.
TEST(PKLayerTypeTable, EveryColumnHoldsTheKindsItsCallersAsk) {
  // To give a kind a new ability, add it to the column's row in the table and to the list here.
  // The exact-type lists name every kind in full: kColDustFilter holds kLayerRaster,
  // kLayerRasterV3 and kLayerColor but leaves out kLayerTone, though other raster tools take it.
  const ColumnKinds columns[] = {
      {kColRuler, false, {kLayerFrameLine, kLayerRuler, kLayerRulerVanish, kLayerRulerRadial, kLayerRulerParallel,
        kLayer3DRuler}},
      {kColGroup, false, {kLayerGroup, kLayerPanel, kLayerTextGroup}},
      {kColPlainGroup, false, {kLayerGroup, kLayerPanel}},
      {kColFolder, false, {kLayerFolder, kLayerTextFolder}},
      {kColHoldsMembers, false, {kLayerBitmapFolder, kLayerRasterV3, kLayerTone, kLayerVector, kLayerFolder,
        kLayerTextFolder, kLayerMask, kLayerReverse, kLayerSelectArea}},
      {kColHoldsRulers, false, {kLayerBitmapFolder, kLayerRasterV3, kLayerTone, kLayerVector, kLayerMask,
        kLayerReverse, kLayerSelectArea}},
      {kColPlainRaster, false, {kLayerRaster, kLayerRasterV3}},
      {kColToneSettings, false, {kLayerRasterV3, kLayerTone}},
      {kColArea, false, {kLayerMask, kLayerSelectArea}},
      {kColOneBit, false, {kLayerMask, kLayerReverse, kLayerSelectArea}},
      {kColRulerObjects, false, {kLayerFrameLine, kLayerRuler, kLayer3DRuler}},
      {kColRulerEdits, false, {kLayerFrameLine, kLayerRuler}},
      {kColRetiredRuler, false, {kLayerRulerVanish, kLayerRulerRadial, kLayerRulerParallel}},
      {kColPageMark, false, {kLayerTombow, kLayerGrid}},
      {kColTextArea, false, {kLayerText, kLayerTextGroup}},
      {kColShowsArea, false, {kLayerText, kLayerPanel, kLayerTextGroup}},
      {kColDrawnAtOutput, false, {kLayerVector, kLayerText, kLayerFrameLine, kLayerRuler, kLayerRulerVanish,
        kLayerRulerRadial, kLayerRulerParallel, kLayer3DRuler}},
      {kColContentRect, false, {kLayerText, kLayerFrameLine}},
      {kColOutputImage, false, {kLayerVector, kLayerTextFolder}},
      {kColFixedColours, false, {kLayerGrid, kLayerTextGroup, kLayerMask, kLayerSelectArea}},
      {kColTemplateRole, true, {kLayerTombow, kLayerGrid, kLayerTemplate}},
      {kColDrawingRole, true, {kLayerRaster, kLayerMask}},
      {kColPixelRole, true, {kLayerRaster, kLayerTemplate, kLayerMask, kLayerSelectArea}},
      {kColRulerRole, true, {kLayerGuide, kLayerGrid, kLayerRuler}},
      {kColMatchedAsRaster, true, {kLayerTombow, kLayerGuide, kLayerGrid, kLayerRuler}},
      {kColPreviewCaptured, true, {kLayerRaster, kLayerMask, kLayerSelectArea, kLayerRuler}},
      {kColGoesAboveCurrent, true, {kLayerRaster, kLayerGuide, kLayerMask, kLayerSelectArea, kLayerRuler}},
      {kColAttachesRulers, true, {kLayerRaster, kLayerMask, kLayerSelectArea}},
      {kColSearchesPixels, false, {kLayerRaster, kLayerRasterV3, kLayerTone, kLayerVector, kLayerText, kLayerTemplate,
        kLayerGroup, kLayerPanel, kLayerTextGroup, kLayerColor, kLayerMask, kLayerReverse, kLayerFrameLine,
        kLayerSelectArea, kLayer3DRuler}},
      {kColEditable, false, {kLayerRaster, kLayerRasterV3, kLayerTone, kLayerVector, kLayerColor, kLayerMask,
        kLayerReverse, kLayerSelectArea}},
      {kColPaintTarget, false, {kLayerRaster, kLayerRasterV3, kLayerTone, kLayerVector, kLayerMask, kLayerReverse,
        kLayerSelectArea}},
      {kColDrawTools, false, {kLayerRaster, kLayerRasterV3, kLayerTombow, kLayerTone, kLayerVector, kLayerColor,
        kLayerMask, kLayerReverse, kLayerSelectArea}},
      {kColPencil, false, {kLayerRaster, kLayerRasterV3, kLayerTombow, kLayerTone, kLayerColor, kLayerMask,
        kLayerReverse, kLayerSelectArea}},
      {kColAirbrush, false, {kLayerRaster, kLayerRasterV3, kLayerTombow, kLayerTone, kLayerMask, kLayerReverse,
        kLayerSelectArea}},
      {kColFillTool, false, {kLayerRaster, kLayerRasterV3, kLayerTombow, kLayerTone, kLayerColor, kLayerMask,
        kLayerReverse, kLayerSelectArea}},
      {kColTakesRulerLine, false, {kLayerRasterV3, kLayerTone, kLayerVector, kLayerMask, kLayerReverse,
        kLayerSelectArea}},
      {kColColourSelection, false, {kLayerRaster, kLayerRasterV3, kLayerTone, kLayerMask, kLayerReverse,
        kLayerSelectArea}},
      {kColPanelCutFills, false, {kLayerRaster, kLayerRasterV3, kLayerTone, kLayerColor, kLayerMask,
        kLayerSelectArea}},
      {kColDustFilter, false, {kLayerRaster, kLayerRasterV3, kLayerColor}},
      {kColEffectLines, false, {kLayerRaster, kLayerRasterV3, kLayerTone, kLayerReverse}},
      {kColGreyFilters, false, {kLayerRaster, kLayerRasterV3, kLayerTone}},
      {kColBalloonImage, false, {kLayerRaster, kLayerRasterV3, kLayerTone}},
      {kColNoBalloonTemplate, false, {kLayerVector, kLayerText, kLayerReverse}},
      {kColWandStep, false, {kLayerRaster, kLayerRasterV3, kLayerTone, kLayerVector, kLayerColor, kLayerMask,
        kLayerSelectArea}},
      {kColVectorSource, false, {kLayerRaster, kLayerRasterV3, kLayerTone, kLayerVector, kLayerText}},
      {kColTracedDirectly, false, {kLayerRaster, kLayerRasterV3, kLayerMask}},
      {kColToolsSeeGroup, false, {kLayerBitmapFolder, kLayerGroup, kLayerPanel, kLayerTextGroup, kLayerFolder}},
      {kColWholeInSelection, false, {kLayerVector, kLayerReverse}},
      {kColDrawsAlways, false, {kLayerTombow, kLayerGrid}},
      {kColNeverRendered, false, {kLayerTombow, kLayerGuide, kLayerGrid, kLayerRuler}},
      {kColMakesImage, false, {kLayerRaster, kLayerRasterV3, kLayerVector, kLayerTemplate, kLayerFolder,
        kLayerTextFolder, kLayerMask, kLayerReverse, kLayerSelectArea}},
      {kColBaseResolution, false, {kLayerVector, kLayerMask, kLayerReverse, kLayerSelectArea}},
      {kColPageLevel, false, {kLayerFrameLine, kLayerRulerVanish, kLayerRulerRadial, kLayerRulerParallel}},
      {kColDroppedInOldLayout, false, {kLayerFolder, kLayerTextFolder, kLayerReverse, kLayer3DRuler}},
      {kColFinishedLine, false, {kLayerRaster, kLayerRasterV3, kLayerVector, kLayerFrameLine, kLayerRuler,
        kLayer3DRuler}},
      {kColCloneAtBase, false, {kLayerTone, kLayerVector, kLayerMask, kLayerReverse, kLayerSelectArea}},
      {kColCloneComposed, false, {kLayerTone, kLayerMask, kLayerSelectArea}},
      {kColDuplicateComposed, false, {kLayerTone, kLayerSelectArea}},
      {kColDroppedWhenCombining, false, {kLayerTombow, kLayerGrid}},
      {kColNoLayerCopy, false, {kLayerTombow, kLayerGrid, kLayerMask}},
      {kColNoMaterial, false, {kLayerTombow, kLayerGuide, kLayerGrid, kLayerTemplate}},
      {kColRelayoutOnPaste, false, {kLayerRasterV3, kLayerText, kLayerPanel}},
      {kColCopiedWhole, false, {kLayerGuide, kLayerText, kLayerTemplate, kLayerGroup, kLayerPanel, kLayerTextGroup,
        kLayerFrameLine, kLayerRuler, kLayerRulerVanish, kLayerRulerRadial, kLayerRulerParallel, kLayer3DRuler}},
      {kColNoCut, false, {kLayerTombow, kLayerGuide, kLayerText, kLayerGrid, kLayerTemplate, kLayerGroup, kLayerPanel,
        kLayerTextGroup, kLayerRulerVanish, kLayerRulerRadial, kLayerRulerParallel}},
      {kColTransforms, false, {kLayerRaster, kLayerRasterV3, kLayerTone, kLayerVector, kLayerFolder, kLayerMask,
        kLayerReverse, kLayerSelectArea}},
      {kColTypeChanges, false, {kLayerRaster, kLayerRasterV3, kLayerTone, kLayerVector, kLayerText, kLayerGroup,
        kLayerPanel, kLayerTextGroup, kLayerMask, kLayerReverse, kLayerFrameLine, kLayerRuler, kLayer3DRuler}},
      {kColMerges, false, {kLayerRaster, kLayerRasterV3, kLayerTone, kLayerVector, kLayerGuide, kLayerText,
        kLayerGroup, kLayerPanel, kLayerTextGroup, kLayerReverse, kLayerFrameLine, kLayerSelectArea, kLayerRuler,
        kLayer3DRuler}},
      {kColMergesAlike, false, {kLayerVector, kLayerReverse}},
      {kColNoMergeAlike, false, {kLayerTombow, kLayerGrid, kLayer3DRuler}},
      {kColNoRulerMerge, false, {kLayerRulerVanish, kLayerRulerRadial, kLayerRulerParallel, kLayer3DRuler}},
      {kColMergesToOneBit, false, {kLayerReverse, kLayerSelectArea}},
      {kColRulerMergeResult, false, {kLayerFrameLine, kLayerRuler}},
      {kColClosedRulersOnly, false, {kLayerFrameLine}},
      {kColHasSettingsPage, false, {kLayerRasterV3, kLayerTombow, kLayerTone, kLayerText, kLayerGrid, kLayerTemplate,
        kLayerPanel, kLayerTextGroup}},
      {kColPropertiesReachWorkLayer, true, {kLayerRaster, kLayerSelectArea}},
  };
  ExpectColumns(columns);
  // Bit 0 (the first test) and the tool and panel columns (the second) are held above.
  std::set<int> covered = {kColKeepsImage, kColWandSource, kColFillTarget, kColLayerMove, kColMoveTakesWorkLayer,
                           kColWorkLayerMirrors, kColPanelContent, kColPanelMember};
  // The set drops repeats, so a column listed twice can't make up for one that is missing.
  for (const ColumnKinds& c : columns) covered.insert(c.column);
  // The total must reach kLayerColumnCount, so a column added to the enumeration without a list in
  // either test fails here even if its rows are right.
  EXPECT_EQ(covered.size(), std::size_t(kLayerColumnCount)) << "a new column gets a row here";
}

TEST(PKLayerKindTable, ResolutionChoices) {
  // The host must exist before the first call, since the choices depend on its resolutions as well
  // as on the arguments.
  LevelsApp app;
  EXPECT_EQ(Resolutions(257, 1200), (std::vector<int>{150, 300, 600, 1200}));
  // The maximum is inclusive: with 300 the list keeps 150 and 300 and drops 600 and 1200.
  EXPECT_EQ(Resolutions(257, 300), (std::vector<int>{150, 300}));
  // A kind can have its own ceiling below the maximum passed in: 258 stops at 600 although 1200 is
  // allowed.
  EXPECT_EQ(Resolutions(258, 1200), (std::vector<int>{150, 300, 600}));
  EXPECT_EQ(Resolutions(265, 1200), (std::vector<int>{300, 600}));  // limited by the standard level
  PKLayerKindChoice c[4];
  // A kind without a resolution still has one choice, with resolution 0, so a caller can't take an
  // empty list to mean "no resolution".
  ASSERT_EQ(GetLayerKindChoices(769, 1200, c, 4), 1);
  EXPECT_EQ(c[0].resolution, 0);
  EXPECT_EQ(c[0].depth, 1);
  EXPECT_EQ(c[0].fixed, 1);
  EXPECT_EQ(c[0].type, kLayerRuler);
  // Kind 257 has four choices at this maximum. With room for three the answer is 0, not the first
  // three, so a short buffer can't be mistaken for a short list.
  EXPECT_EQ(GetLayerKindChoices(257, 1200, c, 3), 0);  // capacity too small
  // Answers whether a resolution is among the kind's choices: 1200 is offered for 257 but not for
  // 258, as in the lists above.
  EXPECT_EQ(FindLayerKindChoice(1200, 257, 1200), 1);
  EXPECT_EQ(FindLayerKindChoice(1200, 258, 1200), 0);
  int depths[3];
  ASSERT_EQ(GetLayerKindDepths(269, depths), 3);
  EXPECT_EQ(depths[2], 8);
}

// The flag word depends on the depth as well as the kind. Kind 269 has 0x3FFF at depth 8 and
// 0x2F7F at depth 2, a difference of 0x1080, so a caller has to ask again after the depth changes.
TEST(PKLayerKindTable, DialogFlagWords) {
  struct Case {
    int kind, depth;
    uint32_t flags;
  } cases[] = {{257, 2, 0x2177}, {258, 1, 0x2137}, {259, 1, 0x2DB4}, {260, 1, 0x2174}, {261, 2, 0x210F},
               {262, 2, 0x210F}, {263, 2, 0x2D75}, {264, 32, 0x210D}, {265, 8, 0x21B7}, {266, 8, 0x2127},
               {267, 2, 0x2105}, {268, 2, 0x210D}, {269, 8, 0x3FFF}, {269, 2, 0x2F7F}, {272, 1, 0x0D05},
               {513, 1, 0x2D25}, {1537, 1, 0x2D25}, {769, 1, 0x2125}, {774, 1, 0x2125}, {1025, 1, 0x2125},
               {1282, 0, 0x2125}, {1281, 0, 0x2165}, {1283, 32, 0x2104}};
  for (const Case& c : cases) EXPECT_EQ(GetLayerKindFlags(c.kind, c.depth), c.flags) << c.kind << "/" << c.depth;
}

TEST(PKLayerKindTable, KindsColourFlagsAndIcons) {
  // The second argument decides the kind of a raster layer: with 2 it is kind 258 and icon 1, with
  // 1 it is icon 0, though both have the type kLayerRaster.
  std::unique_ptr<PKLayer> draft(CreateLayer(kLayerRaster, 2, nullptr));
  draft->SetBitDepth(2);
  EXPECT_EQ(GetLayerColorFlags(draft.get()), 0x10005u);
  EXPECT_EQ(GetLayerUiKind(draft.get()), 258);
  // Only the depth changes, from 2 to 8, and the colour flags go from 0x10005 to 0x20005: the low
  // word stays and the high word follows the depth. The flags are worked out from the layer's
  // present state.
  draft->SetBitDepth(8);
  EXPECT_EQ(GetLayerColorFlags(draft.get()), 0x20005u);
  EXPECT_EQ(draft->GetKindIconIndex(), 1);
  std::unique_ptr<PKLayer> finished(CreateLayer(kLayerRaster, 1, nullptr));
  EXPECT_EQ(GetLayerColorFlags(finished.get()), 7u);
  EXPECT_EQ(finished->GetKindIconIndex(), 0);
  std::unique_ptr<PKLayer> tone(CreateLayer(kLayerTone, -1, nullptr));
  EXPECT_EQ(GetLayerUiKind(tone.get()), 259);
  // The tone kind alone moves the layer from user-interface kind 259 to 265 while its type stays
  // kLayerTone, so the type is not enough to tell the kind.
  static_cast<PKToneLayer*>(tone.get())->SetToneKind(7);
  EXPECT_EQ(GetLayerUiKind(tone.get()), 265);
  EXPECT_EQ(GetLayerColorFlags(tone.get()), 0x20005u);
  EXPECT_EQ(tone->GetKindIconIndex(), 3);
  std::unique_ptr<PKLayer> folder(CreateLayer(kLayerFolder, -1, nullptr));
  EXPECT_EQ(folder->GetKindIconIndex(), 23);
  EXPECT_EQ(GetUiKindFromType(kLayerRulerParallel, 0, nullptr), 773);
  // A type without a user-interface kind answers 0, which is no kind in the list.
  EXPECT_EQ(GetUiKindFromType(77, 0, nullptr), 0);
  int a, b, c;
  // The three text ids come back through reference arguments and needn't be consecutive: 3709,
  // 3710, then 3700.
  GetLayerKindTextIds(1281, a, b, c);
  EXPECT_EQ(a, 3709);
  EXPECT_EQ(b, 3710);
  EXPECT_EQ(c, 3700);
}

// What each kind of the list brings besides its choices: the output attribute a new
// layer of it takes, the type the new-layer panel makes for it (0: none, a kind of
// existing layers only) and its bitmap in the layer palette. A layer the panel makes
// is of that kind again and takes that output attribute.
TEST(PKLayerKindTable, OutputNewLayerTypeAndBitmapOfEveryKind) {
  // The kind and newType columns are separate number spaces that overlap. 257 in the first column
  // is a kind, while the 257 in the row of kind 259 is a layer type, so the two must not be passed
  // for one another.
  const struct {
    int kind;
    uint32_t output, newType;
    int bitmap;
  } kinds[] = {
      {257, 1, 0, 431},         {258, 2, 0, 536},           {259, 1, 257, 437},       {260, 1, 0, 435},
      {261, 0, 0, 428},         {262, 0, 0, 425},           {263, 1, 513, 614},       {264, 0, 0, 664},
      {265, 1, 0, 713},         {266, 3, 0, 839},           {267, 0, 0x10001, 848},   {268, 0, 0x20001, 850},
      {269, 1, 5, 431},         {272, 0, 0x200001, 847},    {513, 3, 0x1000001, 433}, {769, 3, 0x2000001, 432},
      {770, 3, 0x400001, 426},  {771, 3, 0, 667},           {772, 3, 0, 668},         {773, 3, 0, 669},
      {774, 3, 0, 1070},        {1025, 3, 1024, 429},       {1281, 0, 0, 427},        {1282, 0, 0, 436},
      {1283, 2, 2049, 434},     {1537, 0, 0x100001, 615},
  };
  int listed = 0;
  // Walks every number below 0x800, which lies above the largest listed kind, 1537, and counts
  // those with a name. GetUiKindName answers 0 when it knows the kind.
  for (int kind = 0; kind < 0x800; ++kind) {
    KxString name;
    if (GetUiKindName(name, kind) == 0) ++listed;
  }
  EXPECT_EQ(listed, int(std::size(kinds)));  // a new kind gets a row here too
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    EXPECT_EQ(GetLayerKindOutput(k.kind), k.output);
    EXPECT_EQ(GetNewLayerType(k.kind), k.newType);
    EXPECT_EQ(GetLayerKindBitmap(k.kind), k.bitmap);
    PKLayerProperties defaults;
    pkGetAppHost()->CopyLayerKindSettings(defaults, k.kind);
    // The host's default settings carry the output attribute too, so it is checked at both places:
    // the settings must match the kind table.
    EXPECT_EQ(defaults.outputAttribute, k.output);
    // Type 0 means the panel makes no such layer, so there is nothing to build and compare.
    if (!k.newType) continue;
    std::unique_ptr<PKLayer> made(CreateLayer(k.newType, -1, nullptr));
    if (!made) {
      EXPECT_TRUE(FindLayerType(k.newType)->base == kLayerRuler || k.newType == kLayerGuide)
          << "only the ruler family is made above the layer model";
      continue;
    }
    // The round trip from kind to type and back. For kind 259 the panel's type is 257, and a layer
    // of type 257 must report kind 259 again with output attribute 1.
    EXPECT_EQ(GetLayerUiKind(made.get()), k.kind);
    EXPECT_EQ(made->GetOutputAttribute(), k.output);
  }
  // The fallbacks for an unknown kind differ by function: output attribute 1, type 0 and bitmap
  // -1. An output of 1 therefore doesn't prove that the kind exists.
  EXPECT_EQ(GetLayerKindOutput(999), 1u);
  EXPECT_EQ(GetNewLayerType(999), 0u);
  EXPECT_EQ(GetLayerKindBitmap(999), -1);
}

TEST(PKLayerKindTable, NamesAndLabels) {
  std::unique_ptr<PKLayer> draft(CreateLayer(kLayerRaster, 2, nullptr));
  // The starting text shows that the name is really replaced and not appended to or left alone.
  KxString name = "untouched", expected;
  // Mind the result: GetLayerKindName answers 1 here with the name filled in, while GetUiKindName
  // answers 0 for a known kind and 1 for an unknown one.
  ASSERT_EQ(GetLayerKindName(name, draft.get()), 1);
  LoadLayerString(expected, 3121);
  EXPECT_EQ(name, expected);
  // Without this the comparison above would also pass if the string failed to load on both sides
  // and left two empty texts.
  EXPECT_FALSE(name.IsEmpty());
  KxString depth;
  GetDepthLabel(depth, 24);
  LoadLayerString(expected, 3737);
  EXPECT_EQ(depth, expected);
  // The string still holds the label for 24. A depth without a label must clear it, or a caller
  // that reuses the string would show the previous depth.
  GetDepthLabel(depth, 3);
  EXPECT_TRUE(depth.IsEmpty());
  KxString print;
  GetPrintAttributeLabel(print, 2);
  LoadLayerString(expected, 11518);
  EXPECT_EQ(print, expected);
  KxString category;
  // 0x301 is 769 in decimal, so the category is asked for with a full kind number.
  GetCategoryName(category, 0x301);
  LoadLayerString(expected, 3102);
  EXPECT_EQ(category, expected);
  EXPECT_EQ(GetUiKindName(name, 999), 1);
}

TEST(PKLayerThumbnail, DrawsOnlyEnabledLayersWithImages) {
  EnsurePool();
  std::unique_ptr<PKLayer> text(CreateLayer(kLayerText, -1, nullptr));  // no thumbnail for texts
  // The text layer gets an image on purpose: the missing thumbnail below is then due to the
  // layer's kind and not to a lack of pixels.
  static_cast<PKBitmapLayer*>(text.get())->CreateImage(10, 10, 2, 600, "t");
  text->CreateThumbnail(32, 32);
  EXPECT_EQ(text->GetThumbnail(), nullptr);
  PKLayerThumbnail thumb;
  thumb.Resize(32, 32);
  EXPECT_EQ(thumb.Update(text.get()), 0);
  // A refused update leaves no layer id behind; -1 means the thumbnail shows no layer.
  EXPECT_EQ(thumb.GetLayerId(), -1);
  std::unique_ptr<PKLayer> raster(CreateLayer(kLayerRaster, 1, nullptr));
  EXPECT_EQ(thumb.Update(raster.get()), 0);  // no image yet
  static_cast<PKBitmapLayer*>(raster.get())->CreateImage(10, 10, 2, 600, "r");
  // The same call on the same layer now succeeds. The image was the one thing missing, and the id
  // is taken over with the drawing.
  EXPECT_EQ(thumb.Update(raster.get()), 1);
  EXPECT_EQ(thumb.GetLayerId(), raster->GetId());
  // The layer's own thumbnail, made through the layer and separate from the PKLayerThumbnail
  // object used above.
  raster->CreateThumbnail(16, 8);
  ASSERT_TRUE(raster->GetThumbnail());
  EXPECT_EQ(raster->GetThumbnail()->GetImage()->GetBitCount(), 32);
}

namespace {

// One list entry as the control holds it. What data means depends on who filled the combo: a
// pointer to a PKLayerKindChoice after FillResolutionCombo, the depth itself after
// FillColorDepthCombo.
struct ComboItem {
  std::string text;
  LRESULT data;
};

// Takes a snapshot of the combo. The texts are copied, but a pointer in data still belongs to the
// combo's records, so the list has to be read again after each refill.
std::vector<ComboItem> Items(HWND combo) {
  std::vector<ComboItem> out;
  int n = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    // CB_GETLBTEXT is given no buffer size, so labels must stay below 128 characters including the
    // ending zero.
    char text[128] = "";
    SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    out.push_back({text, SendMessageA(combo, CB_GETITEMDATA, i, 0)});
  }
  return out;
}

// Valid only for entries of the resolution combo, and only until it is refilled or cleared, which
// frees the records. On an entry of the depth combo it would treat a number such as 8 as an
// address.
const PKLayerKindChoice& Choice(const ComboItem& item) {
  return *reinterpret_cast<const PKLayerKindChoice*>(item.data);
}

std::string Str(uint32_t id) {
  KxString s;
  LoadLayerString(s, id);
  return static_cast<const char*>(s);
}

}  // namespace

TEST(PKLayerKindTable, ResolutionAndDepthCombos) {
  LevelsApp app;
  HWND combo = CreateWindowExA(0, "COMBOBOX", "", CBS_DROPDOWNLIST, 0, 0, 80, 100, 0, 0, 0, 0);
  ASSERT_TRUE(combo);
  PKLayerKindChoice current{1, 0, 500, 8};
  // The last argument chooses the labels: 0 writes the resolutions in dpi, 1 writes level names.
  FillResolutionCombo(combo, 257, 1200, current, 0);
  auto items = Items(combo);
  ASSERT_EQ(items.size(), 4u);
  // The number is padded to four places, so 150 gets a leading space and lines up with 1200.
  EXPECT_EQ(items[0].text, " 150dpi");
  EXPECT_EQ(items[3].text, "1200dpi");
  EXPECT_EQ(Choice(items[3]).resolution, 1200);
  EXPECT_EQ(Choice(items[3]).type, Choice(items[0]).type);
  // The choices are 150, 300, 600 and 1200. The current 500 is not among them, so the selection
  // rounds up to 600 at index 2 and not down to 300.
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);  // first at least 500: 600
  current.resolution = 5000;
  FillResolutionCombo(combo, 257, 1200, current, 0);  // refilling frees the old records (ASan)
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 3);  // none reaches it: the last

  // Level names: four fixed resolutions from the kind's first choice.
  current.resolution = 300;
  // With level names the list isn't cut to the kind's own ceiling: 258 offers no 1200 in the
  // ResolutionChoices test, yet the fourth entry here is 1200.
  FillResolutionCombo(combo, 258, 1200, current, 1);
  // The earlier entries point to records that the refills have freed, so they are read anew before
  // Choice looks at them.
  items = Items(combo);
  ASSERT_EQ(items.size(), 4u);
  // The string ids run against the list: the lowest resolution has 22015 and the highest 22012.
  EXPECT_EQ(items[0].text, Str(22015));
  EXPECT_EQ(items[3].text, Str(22012));
  EXPECT_EQ(Choice(items[3]).resolution, 1200);
  // An exact match selects itself: 300 is the second of the four.
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);

  // A kind without resolution: one item with an empty label.
  FillResolutionCombo(combo, 769, 1200, current, 0);
  items = Items(combo);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, "");
  EXPECT_EQ(Choice(items[0]).depth, 1);
  // Clears the entries while their data are still pointers to choice records; the fill that
  // follows stores plain numbers in the same combo.
  ClearComboWithData(combo);
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);

  FillColorDepthCombo(combo, 269, 2);
  items = Items(combo);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].text, Str(11507));
  EXPECT_EQ(items[2].text, Str(11509));
  // The item data is the depth value itself, so a caller reads it directly and there is no record
  // behind it to free.
  EXPECT_EQ(items[2].data, 8);
  // Depth 2 is the second of the three, so index 1 is selected.
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
  FillColorDepthCombo(combo, 269, 32);
  // No depth of this kind reaches 32, so the last entry, depth 8, is selected, the same rule as
  // for a resolution that is too high.
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
  DestroyWindow(combo);
}
