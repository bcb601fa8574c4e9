/*
 * Ties the numbers of menu commands to persistent names and works out readable menu paths. The
 * constructor copies the two static tables into heap items, in table order; the lookups by id or
 * name scan that array and the first match wins, so the order of rows matters where numbers
 * repeat. GetMenuPath does not use the command rows: it loads the menu resource of one category
 * after another and searches the real menus, cleaning the titles with StripMenuText. The lookups
 * leave their outputs alone when they answer false.
 */
#include "PKMapResource.h"

#include <strings.h>

#include "win32/resources.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// menuId serves twice: command rows name their category by it, and GetMenuPath loads the menu
// resource with that number.
struct CategoryRow {
  int32_t menuId;
  const char* name;
};

// kind and id belong together when reading a row. Rows of kind 1 carry numbers such as 30002 or
// 847; rows of kind 0 carry small numbers that repeat between categories, as 15 does for FileRead
// and ViewOption. The lookups by id do not look at kind and stop at the first match, so 15 answers
// FileRead.
struct CommandRow {
  // A menuId of kCategories. It is not implied by the name: LayerToneAuto is filed under 293, the
  // View category.
  int32_t category;
  int32_t kind;
  int32_t id;
  const char* name;
};

// The order is the order in which GetMenuPath searches the menus, so a command found in two of
// them gets the path of the earlier one. Nothing checks that a command row's category is listed
// here; a new category has to be entered in both tables by hand.
const CategoryRow kCategories[] = {
    {269, "File"},
    {301, "Story"},
    {292, "Edit"},
    {293, "View"},
    {331, "Select"},
    {294, "Layer"},
    {481, "Ruler"},
    {581, "Filter"},
    {555, "Tone"},
    {613, "Material"},
    {918, "Action"},
    {470, "Window"},
    {296, "Help"},
    {1000, "ToolAccel"},
    {1003, "SelectAccel"},
    {1001, "RulerAccel"},
};

// The names are the persistent keys of every saved reference to a command and
// are kept letter for letter, misspellings included.
const CommandRow kCommands[] = {
    // File
    {269, 0, 0, "FileNew"},
    {269, 1, 30000, "FileOpen"},
    {269, 1, 30001, "FileClose"},
    {269, 1, 30002, "FileSave"},
    {269, 1, 30003, "FileSaveAll"},
    {269, 1, 30004, "FileSaveAs"},
    {269, 1, 32874, "FileRevert"},
    {269, 1, 30005, "FileRegistTemplate"},
    {269, 1, 30006, "FileRegistMaterial"},
    {269, 1, 30007, "FileConvert"},
    {269, 1, 30008, "FileRead2DRX"},
    {269, 1, 30009, "FileRead3DRX"},
    {269, 0, 15, "FileRead"},
    {269, 0, 16, "FileWrite"},
    {269, 1, 30010, "FilePrintSetting"},
    {269, 1, 30011, "FilePrintDetailsSetting"},
    {269, 1, 30012, "FilePrint"},
    {269, 1, 30013, "FilePreference"},
    {269, 1, 30014, "FileCustomize"},
    {269, 1, 32843, "FileShortcut"},
    {269, 1, 30015, "FileExit"},
    {269, 1, 30050, "FileNewStory"},
    {269, 1, 30051, "FileNewPage"},
    {269, 1, 30100, "FileReadPage"},
    {269, 1, 30101, "FileReadLayer"},
    {269, 1, 30102, "FileReadFile"},
    {269, 1, 30103, "FileReadText"},
    {269, 1, 30104, "FileReadTwain"},
    {269, 1, 30105, "FileReadTwainSelect"},
    {269, 1, 32870, "FileReadAutoScan"},
    {269, 1, 30150, "FileWriteImage"},
    {269, 1, 30151, "FileWriteImage2"},
    {269, 1, 30152, "FileWriteWeb"},
    {269, 1, 30153, "FileWriteNoncom"},
    {269, 1, 30154, "FileWriteText"},
    {269, 1, 847, "FileReadPSD"},
    // Story
    {301, 1, 37000, "StoryPageOpen"},
    {301, 1, 37002, "StoryPageClear"},
    {301, 1, 37001, "StoryPageInset"},
    {301, 1, 37003, "StoryPageDelete"},
    {301, 1, 37100, "StoryCombine"},
    {301, 1, 37101, "StorySplit"},
    {301, 1, 37004, "StorySetting"},
    {301, 1, 37005, "StoryChangeTombow"},
    {301, 1, 37006, "StoryMemo"},
    {301, 0, 8, "StoryView"},
    {301, 1, 37050, "StoryViewNormal"},
    {301, 1, 37051, "StoryViewForme"},
    // Edit
    {292, 1, 31000, "EditUndo"},
    {292, 1, 31001, "EditRedo"},
    {292, 1, 31002, "EditCut"},
    {292, 1, 31003, "EditCopy"},
    {292, 1, 31004, "EditPaste"},
    {292, 1, 31005, "EditPasteTransparent"},
    {292, 1, 31006, "EditClear"},
    {292, 1, 31007, "EditFilterPaint"},
    {292, 1, 32875, "EditFilterCurrentPaint"},
    {292, 1, 32869, "EditEdgeDraw"},
    {292, 0, 13, "EditTransform"},
    {292, 1, 31008, "EditRegistTone"},
    {292, 1, 31009, "EditRegistTextframe"},
    {292, 1, 880, "EditRegistBrush"},
    {292, 1, 31010, "EditTombowMerge"},
    {292, 1, 31011, "EditTombowSeparate"},
    {292, 1, 31050, "EditZoom"},
    {292, 1, 31051, "EditRotate"},
    {292, 1, 31053, "EditShear"},
    {292, 1, 31052, "EditFree"},
    {292, 1, 31054, "EditPerspective"},
    {292, 1, 31055, "EditReverseHorz"},
    {292, 1, 31056, "EditReverseVert"},
    // View
    {293, 1, 32000, "ViewFinishPrint"},
    {293, 0, 2, "ViewRotate"},
    {293, 1, 32001, "ViewRuler"},
    {293, 1, 32002, "ViewFrameArea"},
    {293, 1, 32003, "ViewTextArea"},
    {293, 1, 32009, "ViewStoryName"},
    {293, 1, 32010, "ViewPageNumber"},
    {293, 1, 32011, "ViewNombre"},
    {293, 1, 32004, "ViewTransmitArea"},
    {293, 1, 32005, "ViewOtherLayer"},
    {293, 1, 32006, "ViewOutside"},
    {293, 0, 15, "ViewOption"},
    {293, 1, 32007, "ViewSnap"},
    {293, 0, 17, "ViewSnapPoint"},
    {293, 1, 32008, "ViewRulerManipulator"},
    {293, 1, 32050, "ViewNormal"},
    {293, 1, 32051, "ViewRotate90"},
    {293, 1, 32052, "ViewRotate180"},
    {293, 1, 32053, "ViewRotate270"},
    {293, 1, 32054, "ViewReverseHorz"},
    {293, 1, 32055, "ViewReverseVert"},
    {293, 1, 32100, "ViewTombow"},
    {293, 1, 32102, "ViewGuide"},
    {293, 1, 32101, "ViewGrid"},
    {293, 1, 32150, "ViewSnapRuler"},
    {293, 1, 32151, "ViewSnapRulerVanish"},
    {293, 1, 32152, "ViewSnapRulerConcentrate"},
    {293, 1, 32153, "ViewSnapRulerParallel"},
    {293, 1, 32154, "ViewSnapGuide"},
    {293, 1, 32155, "ViewSnapGrid"},
    {293, 1, 32896, "LayerToneAuto"},
    {293, 1, 32897, "LayerTonePoint"},
    {293, 1, 32898, "LayerToneGray"},
    {293, 1, 32901, "LayerToneMaskOn"},
    {293, 1, 32900, "LayerToneMaskOff"},
    // Select
    {331, 1, 33000, "SelectAll"},
    {331, 1, 33001, "SelectDeselect"},
    {331, 1, 33002, "SelectInvert"},
    {331, 1, 33003, "SelectExpand"},
    {331, 1, 33004, "SelectReduce"},
    {331, 1, 33005, "SelectCurrentColor"},
    {331, 1, 33006, "SelectToLayer"},
    {331, 1, 33007, "SelectToSelect"},
    {331, 1, 33008, "SelectAddSelect"},
    {331, 1, 33009, "SelectDelSelect"},
    {331, 1, 810, "SelectToFrame"},
    {331, 1, 875, "SelectQuickMaskOn"},
    {331, 1, 877, "SelectExclusionOn"},
    {331, 1, 33010, "SelectVectorCut"},
    {331, 1, 33011, "SelectVectorAny"},
    {331, 1, 33012, "SelectVectorInclude"},
    // Layer
    {294, 1, 34000, "LayerNew"},
    {294, 1, 34001, "LayerCopy"},
    {294, 1, 34002, "LayerDelete"},
    {294, 1, 34003, "LayerGrouping"},
    {294, 1, 34004, "LayerGroupCancel"},
    {294, 1, 821, "TextLayerTypeChange"},
    {294, 1, 34005, "LayerTypeChange"},
    {294, 1, 34006, "LayerMerge"},
    {294, 1, 34007, "LayerMergeLower"},
    {294, 1, 34008, "LayerFrameOpen"},
    {294, 1, 34009, "LayerFrameResize"},
    {294, 1, 34010, "LayerColorize"},
    {294, 1, 34011, "LayerLock"},
    // Ruler
    {481, 1, 35007, "RulerCut"},
    {481, 1, 35008, "RulerCopy"},
    {481, 1, 35009, "RulerPaste"},
    {481, 1, 35002, "RulerDrawLine"},
    {481, 1, 35000, "RulerDeleteRulerPoint"},
    {481, 1, 35001, "RulerInsertRulerPoint"},
    {481, 1, 35004, "RulerAlignHorz"},
    {481, 1, 35003, "RulerAlignVert"},
    {481, 1, 35005, "RulerAlignSide"},
    {481, 1, 35006, "RulerAlignParallel"},
    {481, 0, 12, "RulerFrameLine"},
    {481, 1, 35050, "RulerFrameLineSeparate"},
    {481, 1, 35051, "RulerFrameLineExpand"},
    {481, 1, 35052, "RulerCreateFrameGroup2"},
    {481, 1, 35053, "RulerRenderFrameLine"},
    {481, 1, 35055, "RulerMergeFrameLine"},
    {481, 1, 35054, "RulerChangeFrameLineWidth"},
    {481, 1, 35010, "RulerCreateVanish"},
    {481, 1, 35011, "RulerCreateConcentrate"},
    {481, 1, 35012, "RulerCreateParallel"},
    // Filter
    {581, 1, 36001, "FilterVanishingPoint"},
    {581, 1, 36000, "FilterConcentrateLine"},
    {581, 1, 36002, "FilterStreamLine"},
    {581, 1, 36013, "FilterCloud"},
    {581, 1, 32849, "FilterPolarcd"},
    {581, 1, 32850, "FilterSimpleWave"},
    {581, 1, 32909, "FilterWaveform"},
    {581, 1, 32851, "FilterSpiral"},
    {581, 1, 32852, "FilterZigzag"},
    {581, 1, 36005, "FilterContrast"},
    {581, 1, 36006, "FilterToneCurve"},
    {581, 1, 36009, "FilterLevel"},
    {581, 1, 36007, "FilterThreshold"},
    {581, 1, 36008, "FilterDust"},
    {581, 1, 32871, "FilterModifyLine"},
    {581, 1, 32872, "FilterLineValume"},
    {581, 1, 36004, "FilterMosaic"},
    {581, 1, 841, "FilterSharpOff"},
    {581, 1, 842, "FilterSharpOffForce"},
    {581, 1, 843, "FilterGaussBlur"},
    {581, 1, 844, "FilterSharp"},
    {581, 1, 845, "FilterSharpForce"},
    {581, 1, 846, "FilterPosterize"},
    {581, 1, 36003, "FilterInvert"},
    {581, 1, 36011, "FilterSHD"},
    {581, 1, 36012, "Filter2DRX"},
    // Tone
    {555, 1, 38000, "TonePut"},
    {555, 1, 38001, "ToneChange"},
    {555, 1, 38002, "ToneCut"},
    {555, 1, 38003, "ToneCopy"},
    {555, 1, 38004, "TonePaste"},
    {555, 1, 38005, "ToneParent"},
    {555, 1, 38006, "ToneChild"},
    {555, 1, 38007, "ToneOpen"},
    {555, 1, 38008, "ToneOpenExplorer"},
    {555, 0, 13, "ToneSort"},
    {555, 0, 14, "ToneView"},
    {555, 1, 38200, "ToneAddUploadTray"},
    {555, 0, 18, "ToneNew"},
    {555, 1, 38011, "ToneProperty"},
    {555, 1, 38012, "ToneRename"},
    {555, 1, 38013, "ToneDelete"},
    {555, 1, 38014, "ToneAddV2Folder"},
    {555, 1, 38050, "ToneSortName"},
    {555, 1, 38051, "ToneSortType"},
    {555, 1, 38052, "ToneSortDensity"},
    {555, 1, 38053, "ToneSortLine"},
    {555, 1, 38054, "ToneSortAngel"},
    {555, 1, 38055, "ToneSortReverse"},
    {555, 1, 38100, "ToneViewTree"},
    {555, 1, 38101, "ToneViewPreview"},
    {555, 1, 38102, "ToneViewFavorite"},
    {555, 1, 38103, "ToneViewRecord"},
    {555, 1, 38104, "ToneViewIcon"},
    {555, 1, 38105, "ToneViewDetail"},
    {555, 1, 38150, "ToneNewTone"},
    {555, 1, 38152, "ToneNewFolder"},
    {555, 1, 38009, "ToneImportFolder"},
    {555, 1, 38010, "ToneExportFolder"},
    // Material
    {613, 1, 44000, "MaterialCut"},
    {613, 1, 44001, "MaterialCopy"},
    {613, 1, 44002, "MaterialPaste"},
    {613, 0, 4, "MaterialSort"},
    {613, 0, 5, "MaterialView"},
    {613, 1, 44150, "MaterialNext"},
    {613, 1, 44151, "MaterialPrev"},
    {613, 1, 44152, "MaterialRefresh"},
    {613, 1, 44003, "MaterialAddSend"},
    {613, 1, 44005, "MaterialDeleteSendEntry"},
    {613, 1, 44006, "MaterialUpload"},
    {613, 1, 44007, "MaterialDownload"},
    {613, 1, 44008, "MaterialNetworkSetting"},
    {613, 0, 10, "MaterialFetchway"},
    {613, 0, 11, "MaterialExtranet"},
    {613, 1, 44153, "MaterialAddUploadTray"},
    {613, 1, 44009, "MaterialNewFolder"},
    {613, 1, 44010, "MaterialOpen"},
    {613, 1, 44011, "MaterialAddFolder"},
    {613, 1, 44012, "MaterialDeleteFolder"},
    {613, 1, 44013, "MaterialRegist"},
    {613, 1, 44014, "MaterialExport"},
    {613, 1, 44015, "MaterialImportFolder"},
    {613, 1, 44016, "MaterialExportFolder"},
    {613, 1, 44017, "MaterialProperty"},
    {613, 1, 44018, "MaterialRename"},
    {613, 1, 44019, "MaterialDelete"},
    {613, 1, 44020, "MaterialAddV2Folder"},
    {613, 1, 44051, "MaterialSortName"},
    {613, 1, 44050, "MaterialSortType"},
    {613, 1, 44052, "MaterialSortDescription"},
    {613, 1, 44053, "MaterialSortReverse"},
    {613, 1, 44100, "MaterialViewTree"},
    {613, 1, 44101, "MaterialViewIcon"},
    {613, 1, 44102, "MaterialViewDetail"},
    // Action
    {918, 1, 731, "ActionSetNew"},
    {918, 1, 732, "ActionSetDelete"},
    {918, 1, 730, "ActionSetRename"},
    {918, 1, 734, "ActionSetCopy"},
    {918, 1, 32822, "ActionActionNew"},
    {918, 1, 32823, "ActionActionDelete"},
    {918, 1, 32824, "ActionActionRename"},
    {918, 1, 32825, "ActionActionCopy"},
    {918, 1, 32838, "ActionCommandDelte"},
    {918, 1, 32839, "ActionCommandCopy"},
    {918, 1, 32840, "ActionCommandSettings"},
    {918, 1, 32827, "ActionRecording"},
    {918, 1, 32855, "ActionMenuInsert"},
    {918, 1, 32834, "ActionPlay"},
    {918, 1, 32853, "ActionLoop"},
    {918, 1, 733, "ActionSetSave"},
    {918, 1, 32832, "ActionSetImport"},
    {918, 1, 32830, "ActionRegistMaterial"},
    {918, 1, 32854, "ActionNextPageCommand"},
    {918, 1, 32914, "ActionUpperLayerCommand"},
    {918, 1, 32915, "ActionLowerLayerCommand"},
    {918, 1, 32916, "ActionUpperChangeLayerCommand"},
    {918, 1, 32917, "ActionLowerChangeLayerCommand"},
    {918, 1, 32918, "ActionTopMoveLayerCommand"},
    {918, 1, 32919, "ActionBottomMoveLayerCommand"},
    {918, 1, 32857, "ActionSelect"},
    // Window
    {470, 1, 39000, "WindowNewWindow"},
    {470, 1, 39001, "WindowZoomIn"},
    {470, 1, 39002, "WindowZoomOut"},
    {470, 1, 39003, "WindowPixelSize"},
    {470, 1, 39004, "WindowWholeSize"},
    {470, 1, 39005, "WindowPrintSize"},
    {470, 1, 39006, "WindowTogglePalette"},
    {470, 1, 39007, "WindowInitPalette"},
    {470, 1, 39008, "WindowToolBar"},
    {470, 1, 39009, "WindowStatusBar"},
    {470, 1, 39010, "WindowToolPalette"},
    {470, 1, 39011, "WindowToolOptionPalette"},
    {470, 1, 39012, "WindowLayerPalette"},
    {470, 1, 39013, "WindowNavigatorPalette"},
    {470, 1, 39019, "WindowPropertyPalette"},
    {470, 1, 39014, "WindowTonePalette"},
    {470, 1, 39015, "WindowMaterialPalette"},
    {470, 1, 39020, "WindowColorPalette"},
    {470, 1, 39017, "WindowHistoryPalette"},
    {470, 1, 39018, "WindowCustomToolPalette"},
    {470, 1, 39050, "WindowCascade"},
    {470, 1, 39051, "WindowTileHorz"},
    {470, 1, 39052, "WindowTileVert"},
    {470, 1, 32816, "WindowActionPalette"},
    // Help
    {296, 1, 40000, "HelpHomePage"},
    {296, 1, 40001, "HelpVersion"},
    // ToolAccel
    {1000, 1, 51105, "ToolCheckViewDetails"},
    {1000, 1, 51114, "ToolCheckCreateRuler"},
    {1000, 1, 51113, "ToolCheckDecideRotate"},
    {1000, 1, 51106, "ToolCheckSmoothIn"},
    {1000, 1, 51107, "ToolCheckSmoothOut"},
    {1000, 1, 51108, "ToolCheckSampling"},
    {1000, 1, 51109, "ToolCheckMagnet"},
    {1000, 1, 51110, "ToolCheckRemoveVector"},
    {1000, 1, 51117, "ToolBrushSizePlus"},
    {1000, 1, 51124, "ToolBrushSizeMinus"},
    {1000, 1, 51118, "ToolBrushOpacityPlus"},
    {1000, 1, 51119, "ToolBrushOpacityMinus"},
    {1000, 1, 51120, "ToolBrushIntervalPlus"},
    {1000, 1, 51121, "ToolBrushIntervalMinus"},
    {1000, 1, 51122, "ToolBrushSprayPlus"},
    {1000, 1, 51123, "ToolBrushSprayMinus"},
    {1000, 1, 51115, "ToolBrushDensityPlus"},
    {1000, 1, 51116, "ToolBrushDensityMinus"},
    // SelectAccel
    {1003, 1, 51129, "ToolSelectNew"},
    {1003, 1, 51130, "ToolSelectAdd"},
    {1003, 1, 51131, "ToolSelectSubtract"},
    {1003, 1, 51132, "ToolSelectMultiply"},
    {1003, 1, 51125, "ToolShrinkNo"},
    {1003, 1, 51126, "ToolShrinkBoth"},
    {1003, 1, 51127, "ToolShrinkTrans"},
    {1003, 1, 51128, "ToolShrinkBlack"},
    {1003, 1, 51133, "ToolCheckSelectCloseGap"},
    {1003, 1, 51111, "ToolCheckTargetAllLayer"},
    {1003, 1, 51112, "ToolCheckRulerContinuous"},
    // RulerAccel
    {1001, 1, 51100, "RulerScalePlus"},
    {1001, 1, 51101, "RulerScaleMinus"},
    {1001, 1, 51102, "RulerRotatePlus"},
    {1001, 1, 51103, "RulerRotateMinus"},
    {1001, 1, 51104, "RulerOriginMove"},
};

// Removes count bytes at index (fewer at the end of the text).
void RemoveBytes(KxString& text, int index, int count) {
  int length = text.GetLength();
  // Without the cut, rest would start past the terminating null: "Cut(&" with 4 bytes to remove at
  // 3 has just 2 left, so count becomes 2 and rest is empty.
  if (index + count > length) count = length - index;
  // Copied before SetLength cuts the text, because the tail would be lost afterwards.
  KxString rest(text.GetStr() + index + count);
  text.SetLength(index);
  text += rest;
}

// Depth-first search of a popup for the command; path holds the levels so far.
bool FindMenuItemPath(HMENU menu, int32_t commandId, const KxString& path, KxString& out) {
  // Win32 answers -1 for a menu it cannot read, and the loop then does not run.
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU;
    if (!GetMenuItemInfoA(menu, (UINT)i, TRUE, &info)) continue;
    // Separators, bitmaps and owner-drawn entries have no text to put in a path, so they are
    // passed over, even if the wanted command sits behind one.
    if (info.fType & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) continue;
    // Starts empty, so an entry whose text cannot be read gives an empty level instead of stray
    // bytes. Text beyond 255 bytes is cut.
    char buffer[256] = "";
    GetMenuStringA(menu, (UINT)i, buffer, sizeof buffer, MF_BYPOSITION);
    KxString text(buffer);
    StripMenuText(text);
    // A fresh copy for each entry, as siblings must not add to each other's path. Starting from
    // "File", an entry "Read" with the item "Page" below it builds "File/Read" and then
    // "File/Read/Page".
    KxString here(path);
    here += "/";
    here += text;
    // An entry with a popup is only descended into and its own id is never compared, so the search
    // finds commands at the leaves.
    if (info.hSubMenu) {
      // The first hit ends the search on every level at once; out is written only there, so a
      // failed branch leaves it as it was.
      if (FindMenuItemPath(info.hSubMenu, commandId, here, out)) return true;
    } else if ((int32_t)info.wID == commandId) {
      out = here;
      return true;
    }
  }
  return false;
}

}  // namespace

PKMapResource::PKMapResource() {
  // Both arrays keep the order of the tables, on which the first-match searches depend. Nothing is
  // checked for duplicates: a second row with a number already present is stored, but the lookups
  // by id do not reach it.
  for (const CategoryRow& row : kCategories) AddCategory(row.menuId, row.name);
  for (const CommandRow& row : kCommands) AddMenuItem(row.category, row.kind, row.id, row.name);
}

PKMapResource::~PKMapResource() {
  // The arrays hold plain pointers, so the items made in AddCategory and AddMenuItem have to be
  // deleted one by one here.
  for (MapMenuItem* item : m_items) delete item;
  for (MapCategoryItem* category : m_categories) delete category;
}

void PKMapResource::AddCategory(int32_t menuId, const char* name) {
  m_categories.Add(new MapCategoryItem{menuId, KxString(name)});
}

void PKMapResource::AddMenuItem(int32_t category, int32_t kind, int32_t id, const char* name) {
  // The braces fill the fields by position. The three leading values are all int32_t, so a changed
  // field order in MapMenuItem would mix them up without a compile error.
  m_items.Add(new MapMenuItem{category, kind, id, KxString(name)});
}

bool PKMapResource::GetCommandName(int32_t id, KxString& name) const {
  for (const MapMenuItem* item : m_items)
    if (item->id == id) {
      name = item->name;
      return true;
    }
  return false;
}

// The case of the name does not matter: "filesave" gives category 269 and id 30002. For a kind 0
// row the id alone does not identify the row, so the category has to be kept with it.
bool PKMapResource::FindCommandByName(const char* name, int32_t& category, int32_t& id) const {
  if (!name) return false;
  for (const MapMenuItem* item : m_items)
    if (strcasecmp(item->name.GetStr(), name) == 0) {
      category = item->category;
      id = item->id;
      return true;
    }
  return false;
}

bool PKMapResource::GetCommandCategory(int32_t id, int32_t& category) const {
  for (const MapMenuItem* item : m_items)
    if (item->id == id) {
      category = item->category;
      return true;
    }
  return false;
}

// Builds the path from the menus of module, so it follows the wording of those resources while the
// names in the table stay fixed. A command does not have to be in kCommands to be found, and one
// that is listed there but sits in none of the menus answers false.
bool PKMapResource::GetMenuPath(KxString& path, int32_t commandId, HMODULE module) const {
  // With a null name GetModuleHandleA answers the handle of the program's own executable.
  if (!module) module = GetModuleHandleA(nullptr);
  for (const MapCategoryItem* category : m_categories) {
    HMENU bar = LoadMenuA((HINSTANCE)module, MAKEINTRESOURCEA(category->menuId));
    // A category without a menu resource of that number in module is passed over, and the search
    // goes on.
    if (!bar) continue;
    bool found = false;
    // The resource is read as a bar whose first entry is the category's popup; later entries of
    // the bar are not searched.
    HMENU popup = GetSubMenu(bar, 0);
    if (popup) {
      char buffer[256] = "";
      // The popup's title belongs to its entry in the bar, so it is read from bar at position 0
      // rather than from popup. It becomes the first level of the path.
      GetMenuStringA(bar, 0, buffer, sizeof buffer, MF_BYPOSITION);
      KxString title(buffer);
      StripMenuText(title);
      found = FindMenuItemPath(popup, commandId, title, path);
    }
    // A loaded menu that is attached to no window has to be destroyed by the program; this takes
    // its popups along, so popup needs no call of its own. It comes before the return so that a
    // hit frees the menu too.
    DestroyMenu(bar);
    if (found) return true;
  }
  return false;
}

// Brings a menu text to its bare words by removing one access key mark and the shortcut after the
// tab: "Copy(&C)", a tab and "Ctrl+C" together become "Copy". The answer tells whether anything
// was removed.
bool StripMenuText(KxString& text) {
  bool changed = false;
  // The longest mark is tried first, as the tests below would also match it and remove too little:
  // three bytes from "Open(&O)" would leave "Open)".
  int at = text.Find("(&");
  if (at >= 0) {
    // Four bytes are the bracket, the ampersand, one letter and the closing bracket; text after
    // them stays, so "Open(&O)..." becomes "Open...".
    RemoveBytes(text, at, 4);
    changed = true;
  } else if ((at = text.Find("(")) >= 0) {
    // Three bytes for a mark without the ampersand, as in "Copy(C)"; a single one-byte letter in
    // the brackets is taken for granted.
    RemoveBytes(text, at, 3);
    changed = true;
  } else if ((at = text.Find("&")) >= 0) {
    // Only the sign goes, as the letter after it is part of the word: "&Open" becomes "Open".
    RemoveBytes(text, at, 1);
    changed = true;
  }
  // Searched after the removal, because the bytes taken out shift the tab: in "Copy(&C)" followed
  // by a shortcut it moves from 8 to 4.
  int tab = text.Find("\t");
  if (tab >= 0) {
    text.SetLength(tab);
    changed = true;
  }
  return changed;
}

}  // namespace PKTOOL
