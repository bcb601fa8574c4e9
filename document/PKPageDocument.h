// One manuscript page: its geometry, its stack of layers (entry 0 the paper
// layer "DummyLayer", never saved), its selection, the four on-canvas
// controls, the pixel backup used by undo, its undo manager, a private work
// folder and its own print settings. Every edit of a page goes through it: it
// decides which layer array an operation works on (its own list, or the
// working copy of the first page view that shows it), maps rectangles between
// page pixels and layer pixels and hands pointer input to its controls.
//
// Units: page pixels are pixels of the page's base resolution; layer
// positions are pixels of the page's high resolution; layer rectangles are in
// the layer's own pixels.
// Ownership: the selection, the controls, the pixel backup, the undo manager
// and an open transform job are owned by the document and reached through
// accessors. The geometry and the layer list are the document's data, reached
// inline (the renderer asks for them per block). What only the document's own
// sources use (the page file's unread entries, a save's new layer files, the
// print layout, the work folder) lives in PKPageDocumentImpl.h.
// User-interface thread only.
//
// The methods live in topic files:
//   PKPageDocument.cpp          construction, backup, page windows, active layer
//                               array, undo, coordinates, on-canvas controls, keys
//   PKPageDocumentLayers.cpp    adding, placing, inserting and removing layers
//   PKPageDocumentQuickMask.cpp quick mask, exclusion mode, selection layers
//   PKPageDocumentFile.cpp      page file reading and writing, saving, page information
//   PKPageDocumentNew.cpp       new page (OnNewDocument)
//   PKPageDocumentSaveAs.cpp    the save-as dialog (FileSaveDialog)
//   PKPageDocumentPrint.cpp     print and output settings
//   PKPageDocumentPreview.cpp   RenderPreview, RenderFramePreview
//   PKPageDocumentSetup.cpp     new-page set-up, guides, text import, group, panel
//                               and frame layers, tone display settings
//   PKPageDocumentOutput.cpp    output layer lists and their order
//   PKPageDocumentRender.cpp    RenderToOffscreen, SplitByThresholds
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "KxFilePath.h"
#include "KxLength.h"
#include "KxPointD.h"
#include "KxRect.h"
#include "KxRectD.h"
#include "PKDocument.h"
#include "PKLayerArray.h"
#include "PKCloneTarget.h"
#include "PKEditPage.h"
#include "PKPageInfo.h"
#include "win32/base.h"

class KxFile;
class KxFileStamp;
class KxString;
class KxVOffscreen;

namespace PKTOOL {

class PKBitmap;
class PKBitmapControl;
class PKBitmapLayer;
class PKBitmapLayerBackup;
class PKDoItemMulti;
class PKRulerObject;
class PKUndoManager;
class PKDoItem;
class PKFilterControl;
class PKGroupLayer;
class PKImageTransformer;
class PKLayer;
class PKPageEditViewBase;
class PKPageViewBase;
class PKPageWindowBase;
class PKPrintControl;
class PKRulerManipulator;
class PKConvertProgress;
class PKSelectArea;
class PKStoryDocument;
class PKTemplateLayer;
class PKTextFrameControl;
struct PKEditContext;
struct PKKeptLayerEntry;
struct PKOutputDetails;
struct PKOutputSettings;
struct PKPagePrintSettings;
struct PKPrintSettings;

class PKPageDocument : public PKDocument, public PKCloneTarget, public PKEditPage {
public:
  static constexpr uint32_t kKind = 0x504B5047u;  // 'PKPG'
  static constexpr uint16_t kVersion = 1024;

  // Makes the work folder (throws when it cannot be made) and the controls.
  PKPageDocument();
  ~PKPageDocument() override;
  PKPageDocument(const PKPageDocument&) = delete;
  PKPageDocument& operator=(const PKPageDocument&) = delete;

  // ---- Document ----
  // Every layer from index 1 pushes (pops) its own backup, then the base.
  void PushBackup() override;
  void PopBackup() override;
  // Counter above 0, or a layer 1..n-1 modified or never saved; the paper
  // layer never counts.
  bool IsModified() const override;
  // Sum of the layers' own counts (a group counts with its children).
  virtual int CountAllLayers() const;
  // Largest output resolution of the layers 1..n-1; 0 when there are none.
  virtual double GetMaxLayerResolution() const;
  // 1 when any entry holds a panel group layer.
  virtual int HasFrameLayer() const;

  // ---- Page windows showing a document (null when none) ----
  static PKPageEditViewBase* FindPageEditView(const PKPageDocument* doc);
  static PKPageWindowBase* FindPageWindow(const PKPageDocument* doc);
  // The view of the next window after the one holding view that shows doc.
  static PKPageEditViewBase* FindNextPageEditView(const PKPageDocument* doc, const PKPageViewBase* view);
  // First window showing doc with no frame opened; activate restores and activates it.
  static PKPageWindowBase* FindWholePageWindow(const PKPageDocument* doc, int activate);
  // The window showing doc with exactly this frame (a panel group layer) opened.
  static PKPageWindowBase* FindFrameWindow(const PKPageDocument* doc, const PKLayer* frame, int activate);

  // ---- Active layer array: the first view's working copy, else layers ----
  PKLayerArray* GetActiveLayerArray();
  const PKLayerArray* GetActiveLayerArray() const;
  PKLayer* GetActiveLayerAt(int index) const;
  PKLayer* GetCurrentLayer() const;  // null when the current index is negative
  int GetActiveLayerCount() const;
  void SetCurrentLayer(PKLayer* layer);

  // ---- Layer backup, edit context, undo ----
  // Backs up a layer that accepts a backup; otherwise clears the backup.
  void BackupLayer(PKLayer* layer);
  void BeginLayerEdit(PKEditContext& context);
  // 1 when the undo manager undid (redid) something.
  int Undo();
  int Redo();

  // ---- Coordinates (results truncated toward zero) ----
  KxRect PageRectToLayer(const KxRect& rect, const PKLayer* layer) const;
  KxRect LayerRectToPage(const KxRect& rect, const PKLayer* layer) const override;
  // The layer model's view of the page (PKEditPage): its layers, and the page
  // services told that the layer list changed.
  PKLayerArray& EditLayers() override { return m_layers; }
  void LayerListChanged() override;
  // unit 0: the values themselves; else base-resolution pixels in that unit.
  KxPointD MapPointD(double x, double y, int unit) const;
  KxRectD MapRectD(const KxPoint& p1, const KxPoint& p2, int unit) const;
  // The opened frame's content in page pixels, else the whole page.
  KxRect GetFrameRect() const;
  // The candidate (base, reduced 1-3) nearest to r; exact matches answer r.
  double NearestResolution(double r) const override;
  // The page's geometry, for layers copied into this page. Layers keep a
  // pointer to the record the document owns, hence not const.
  PKPageInfo* GetPageInfo() const override { return const_cast<PKPageInfo*>(&m_pageInfo); }
  // 0 for a single page; for a spread the side, swapped when merged.
  int GetSpreadSide(int side) const;

  // ---- On-canvas controls: filter, print, text frame, ruler manipulator ----
  int ControlsDraw(PKBitmap* bitmap, PKPageViewBase* view, void* data);
  int ControlsPointerDown(const KxPoint& point, uint32_t flags);
  int ControlsPointerUp(const KxPoint& point, uint32_t flags);
  int ControlsPointerHover(const KxPoint& point, int* cursor, uint32_t flags);
  // The controls in the order they are offered input (a view offers them the
  // pointer's drags itself).
  int GetControls(PKBitmapControl* out[4]) const;

  // ---- Keys of the page edit view ----
  // The ruler manipulator's rotate (codes 10, 11) and scale (12, 13) steps;
  // down is the key's state: each press steps, the release closes the key's
  // undo step. 1 when the manipulator acted (the window then rebuilds the
  // rulers at the key's release).
  int RotateRulerByKey(int key, int down, int code);
  int ScaleRulerByKey(int key, int down, int code);
  // Code 9: with a selected ruler layer on the page, the ruler manipulator
  // moves the centre of its rulers to the cursor; the views are redrawn when
  // it did.
  void MoveRulerCentreToCursor(int key, int down, int code);
  // An arrow key (flags: its down state): with the view's ruler snapping on,
  // the ruler manipulator moves the rulers a step on screen; else a selection
  // moves. 1 when something moved.
  int NudgeByArrowKey(int vk, uint32_t flags, PKPageEditViewBase* view);

  // ---- Other services ----
  void PumpPaintMessages();
  void UpdateWindowTitles(PKLayer* frame);
  int HasInfoTextAorD() const;
  int HasPageNumberText() const;
  int HasPageSequenceText() const;
  // ---- Story-information texts (kinds 1-4 single or left page, 5-8 right page) ----
  // Makes the missing texts of every side, refills the existing ones whose
  // flag is 1 and places the new ones. Without a story only the right-side
  // texts of a single page are removed.
  void UpdateStoryInfoTexts(const PKStoryDocument* story, int refreshWork, int refreshSequence, int refreshNumber,
                            int refreshAuthor);
  // Moves the texts of one side (0 left or single, 1 right) whose flag is 1 to
  // their places below the finish frame. The texts are marked modified; the
  // page's next save writes them.
  void PlaceStoryInfoTexts(const PKStoryDocument* story, int side, int placeWork, int placeSequence,
                           int placeNumber, int placeAuthor);
  // side 0: the left texts become right ones; side 1: the other way round.
  void MoveStoryInfoTextsToSide(int side, int renameOnly);
  // Fills this new, empty page from a page file of the older version; a
  // damaged file throws and the caller discards the page.
  void ImportOlderPageFile(const KxFilePath& file, PKConvertProgress* progress);
  // Fills a panel group made from an older page's frame with the children of
  // the frame's older panel file (PKOlderPanelImport.cpp); x, y, width and
  // height are the frame's. A damaged file throws; the layers already added stay.
  void ImportOlderPanelFile(const KxFilePath& file, PKGroupLayer* group, const KxLength& x, const KxLength& y,
                            const KxLength& width, const KxLength& height);
  // Reads count child entries into group; nesting counts the nested groups
  // around them (a deeper nesting than the converter allows is refused).
  void ImportOlderPanelChildren(KxArchive& ar, uint64_t version, const KxFilePath& folder, uint32_t count,
                                PKGroupLayer* group, const KxLength& x, const KxLength& y, const KxLength& width,
                                const KxLength& height, int nesting);
  // The page number of one side of this page in the story (1 when the story
  // does not hold it); for a spread the page read second counts one more.
  int PageNumberInStory(const PKStoryDocument* story, int side) const;
  // Recomputes balloonLinkFlag from the balloon layers (before each save).
  void CheckBalloonLinks();
  void* GetRulerObjectRefA() const { return m_rulerObjectRefA; }
  void* GetRulerObjectRefB() const { return m_rulerObjectRefB; }

  // ---- Ruler menu edits (PKPageDocumentRulerEdit.cpp) ----
  // On the ruler-family layers attached to the current layer of the page's
  // active layer array. With test 1 each answers whether its command can run
  // now (the menu state); with 0 it runs: every visible, unlocked one of those
  // layers is edited, each with a ruler undo item, all in one undo group, and
  // the views are redrawn; 1 when it ran. Failures are shown and answer 0.
  // Deleting points tells the user once when some had to stay (an edge or face
  // would fall apart), also when none could go (then answering 0, nothing
  // changed); the test does not look at locks.
  int RulerDeletePoint(int test);
  int RulerInsertPoint(int test);
  // Straightening the selected sides; a layer where nothing changed keeps no
  // item. The test also counts a selected vanishing point or guide line of the
  // first three points, and a selected parallel ruler.
  int RulerVertical(int test);
  int RulerHorizontal(int test);
  // Two or more selected sides on the editable layers: the side or parallel
  // dialog of the program (PKPageServices) aligns them and records its own undo.
  int RulerAlignEdge(int test);
  int RulerAlignParallel(int test);
  // Whether a visible ruler-family layer of the current layer has a selected
  // ruler object. Drawing lines along the selected rulers is the command's
  // own: RulerDrawLine only answers this in its test form (0 otherwise).
  int HasSelectedRulers();
  int RulerDrawLine(int test);
  // Joins the two selected frame rulers of the frame-line layers that belong
  // to the current layer (PKPageDocumentFrameLines.cpp): one undo step; the
  // alert that says why otherwise. 1 when merged.
  int RulerFrameLineMerge();

  // ---- Quick mask and exclusion modes ----
  int IsQuickMaskMode() const { return m_quickMaskMode; }
  void SetQuickMaskState(int value);
  int32_t GetQuickMaskLayerId() const { return m_quickMaskLayerId; }
  void SetQuickMaskLayerId(int32_t id) { m_quickMaskLayerId = id; }
  PKLayer* GetQuickMaskLayer(int clearIfGone);
  // Mode switches pass failures on; parent, when given, receives the undo item.
  void SetQuickMaskMode(int on, int withUndo, PKDoItemMulti* parent);
  int IsExclusionMode() const { return m_exclusionMode; }
  int IsExclusionModeOff() const { return m_exclusionMode != 1; }
  void SetExclusionState(int value);
  void SetExclusionMode(int on, int withUndo, PKDoItemMulti* parent);
  int CanUseSelectionLayers() const;
  int SelectExclusionLayer(PKLayer* layer, int select);
  // A new selection layer holding the selection, or null (errors are shown).
  PKLayer* SelectionToLayer(int temporary);
  // 1 when a selection was computed; 0 when none was (errors are shown).
  int SelectionFromLayers(int keepCurrent, int withUndo, int refresh);
  int SubtractLayersFromSelection(int withUndo, int refresh);
  void UnionSelectionLayers(KxRect* changed);
  void CutSelectionByLayers(KxRect* changed);

  // ---- Layer list operations ----
  // A new layer of the type for this page (the caller's), or null.
  PKLayer* AddLayer(int width, int height, int bitsPerPixel, double resolution, const char* name,
                    uint32_t type, int rasterKind);
  // A new layer made for this page and inserted, current (PKPageDocumentNewLayer.cpp):
  // drawing, mask, selection, ruler, guide and colour layers go directly above
  // the current layer, the other kinds where the array ranks them, selected.
  // outputAttribute 1 (final) or 2 (sketch) for raster layers, else -1. role 1
  // with the frame-line type makes a 2-bit drawing layer at the base resolution
  // carrying an attached frame-line layer; a ruler-kind layer made while the
  // current layer holds rulers is attached to it under role (1, mask or
  // selection). Folders get role 1. Null after the failure was shown; a layer
  // that was already inserted is then taken out again. Makes no undo items.
  PKLayer* NewLayer(int bitsPerPixel, double resolution, const char* name, uint32_t type, int outputAttribute,
                    int role);
  // A new 3D group (a 32-bit group image of the page's size at the reduced
  // resolution 3, its 3D record valid and empty, the 3D file's path kept when
  // it exists) above the current layer, selected alone. 1 when inserted;
  // failures pass on. Makes no undo items.
  int Add3DRXLayer(const char* modelPath);
  // Runs the plug-in attached to layer again (PKPageDocumentEffect.cpp); a run
  // that changed the layer is one undo step. Failures are not passed on.
  void RerunEffectPlugIn(PKBitmapLayer* layer);
  // The check before the selected layers of list (the array being edited) are
  // deleted (PKPageDocumentDelete.cpp): refuses with an alert grids, crop
  // marks, locked layers, panels holding locked layers, every drawing layer at
  // once and the quick-mask layer; then, unless noConfirm, asks. 1 when they
  // may go; a No during playback throws the user abort.
  int ConfirmDeleteLayers(PKLayerArray* list, int noConfirm);
  // Removes and deletes every selected layer of list and makes the nearest
  // unselected layer current (below first when it is of the old current
  // layer's kind; the outermost closed folder holding it instead). Failures
  // are shown, not passed on. Records no undo.
  void DeleteSelectedLayers(PKLayerArray* list);
  // The check before the selected guides and ruler points of list go: refuses
  // when one lies on a locked layer, asks when there are any. 1 to go on.
  int ConfirmDeleteLayerObjects(PKLayerArray* list);
  // Deletes the selected points of the rulers attached to the current layer
  // and the selected guides of every guide layer; tells the user once when
  // some points had to stay. Records no undo.
  void DeleteLayerObjects(PKLayerArray* list);
  // Inserts copies of layers of another page, a material or a layer file into this page
  // (PKPageDocumentInsertCopies.cpp), above the current layer in list order, as one undo
  // step; the first copy becomes current. Copies finer than the page ask once; false when
  // the user refused (nothing changed). Without offset and without Shift, copies that lie
  // off the canvas are centred on it. Failures delete the copies made and pass on.
  bool InsertLayerCopies(const std::vector<PKLayer*>& layers, const KxPoint* offset);
  // A new layer of the record's type made from its source (PKPageDocumentConvert.cpp):
  // the source drawn into a raster, mask, reverse, selection or tone layer at full
  // opacity, the source's settings carried over where the roles match. Not inserted;
  // the source keeps its settings. Null for a type it does not make; failures pass on.
  PKLayer* ConvertLayer(struct _CONVERTLAYERINFO info);
  // A new text layer (the text tool's click) at (x, y) in position units, laid out from the
  // application's text settings, inserted just above the current layer (inside the current
  // layer's folder when it has one) and made current, marked as a new text holding the tool's
  // text-folder value. Null when it could not be made (the failure was shown); a layer
  // already inserted is taken out again. Makes no undo items: the text page records the
  // creation when it applies.
  PKLayer* AddTextLayerAt(int x, int y, int textFolder);
  // The index to insert at; sets the layer's folder depth.
  int PlaceLayerAboveCurrent(PKLayer* layer);
  int InsertLayer(PKLayer* layer, int index, int select);
  // 1 when found and removed; delete 0 hands the layer back to the caller.
  int RemoveLayer(PKLayer* layer, int deleteLayer);
  // Frame-line and 3D ruler layers stay in the page's own list while a frame is open.
  static int IsPageLevelLayer(const PKLayer* layer);

  // ---- New perspective rulers ----
  // With test 1: whether a ruler layer would take one. Otherwise a new
  // vanishing-point ruler laid out for the page's edit view goes to the
  // current ruler layer (or the first plain ruler layer attached to a current
  // layer that holds rulers, shown and not locked through its folders) as one
  // undo step, becomes the view's active and selected perspective ruler; 1
  // when made. Failures are shown and answer 0.
  int RulerCreateVanish(int test);
  // The same with a concentration ruler and with a parallel ruler.
  int RulerCreateConcentrate(int test);
  int RulerCreateParallel(int test);

  // ---- Deferred layer images (deferLayerImages) ----
  // 1 while a layer read without its image has not loaded it: such a layer's
  // file must be kept and never overwritten from the empty layer.
  static int IsLayerImageDeferred(const PKLayer* layer);
  // Reads the image of a deferred layer from its layer file. Throws when the
  // file cannot be read; the layer then stays deferred and unchanged.
  void LoadDeferredLayerImage(PKLayer* layer);

  // ---- Page file, saving and print settings (PKPageDocumentFile.cpp, ...New.cpp,
  // ...SaveAs.cpp, ...Print.cpp, ...Preview.cpp) ----
  // Page file (kind 'PKPG', version 1024; 768 for an older-format copy):
  // version header, page information section, layer list section, print
  // settings section. Reading in load mode, else writing.
  void Serialize(KxArchive& ar) override;
  // A damaged file throws (0x2001000B and friends) and leaves the page's
  // layers, geometry and print settings as they were. Layer files that are
  // missing or unreadable are not loaded but kept as entries (see below).
  void ReadPageFile(KxArchive& ar);
  // Writes new, moved and modified layer files into the "layer" sub-folder
  // of the target's folder; a layer whose image was deferred is loaded first
  // so that no layer file loses its image.
  void WritePageFile(KxArchive& ar);
  // Refuses (access denied) a read-only file of the layer folder that a plain
  // save would replace or sweep away.
  void CheckLayerFilesReplaceable(const KxFilePath& layerFolder) const;
  // Removes the layer files a save cut short left in the layer folder: files
  // of a layer kind's extension with a numbered name (as the page names its
  // files) that neither the page file's entries (named) nor a layer or a
  // group's child list names; regular files of this user only, and only
  // while no save holds the page folder. Never throws.
  // pageFile: the page file those entries were read from, still as read
  // stamps it.
  void RemoveOrphanLayerFiles(const KxFilePath& pageFile, const KxFileStamp& read, const KxFilePath& pageFolder,
                              const KxFilePath& layerFolder, const std::vector<KxString>& named) const noexcept;
  // Whether a layer of the page, a member of one or a group's kept child
  // entry names the file (name: its name in the layer folder).
  bool NamesLayerFile(const KxFilePath& file, const KxString& name) const;
  // Saves through the base (temporary file, rename), then, for a plain save
  // (path null), deletes the files of the layer folder that no layer or kept
  // entry claims, then writes the thumbnail. Returns 1; a failure of the base
  // save is thrown on and nothing is tidied. A read-only file that the save
  // would replace or delete (the page file or a layer file) is refused before
  // anything is written. Failures after the new page file is in place
  // (removing replaced files, the thumbnail) are thrown once the rest is
  // done: the page is saved and bound to its new files. Changed
  // layers go to new numbered files and the files they replace are removed
  // only once the page file naming the new ones is in place, so a crash at
  // any moment leaves the old page or the new one; a failed save removes its
  // new files and leaves the page bound to its old ones.
  // Reads the page file at path (see ReadPageFile).
  int OnOpenDocument(KxFilePath& path) override;
  int OnSaveDocument(KxFilePath* path) override;
  // A new page from the new-page dialog, a template or the defaults; 0 when
  // the dialog is cancelled (during action playback the cancel throws the
  // user-abort code instead).
  int OnNewDocument() override;
  // The page save-as dialog: IDOK with path = folder/name/name.qpg (both
  // folders made), or the dialog's other answer. withOptions offers the copy
  // and older-format choices, which set the save mode and version.
  int FileSaveDialog(KxFilePath& path, int withOptions) override;
  // The page information record of a page file, without opening the page.
  static void ReadPageInfoFromFile(PKPageInfo& out, const KxFilePath& path);
  // Replaces the record and keeps the rest of the file byte for byte; the
  // file is replaced in one step (temporary file, rename).
  static void ReplacePageInfoInFile(const PKPageInfo& info, const KxFilePath& path);

  // Entries of the page file that were not loaded, kept for writing back.
  int GetKeptEntryCount() const;
  const PKKeptLayerEntry& GetKeptEntry(int index) const;
  // Of those, the layers whose file is there but could not be read (a kind
  // this program does not know, a damaged file) at the last read: the page
  // window tells the user; the files stay and the entries are written back.
  int GetUnreadLayerCount() const;
  // Of those, the layers whose file was missing at the last read (the layer
  // folder gone, a file deleted, the page file moved away from its folder): the
  // page window names them to the user.
  int GetMissingLayerCount() const;

  // Print settings of the page, or of the frame a page window has opened.
  void GetOutputSettings(PKPrintSettings& out);
  void SetOutputSettings(const PKPrintSettings& settings);
  // Sets the printer page and clears both page areas and all sheets.
  void SetPrinterPage(int32_t width, int32_t height, double resolution);
  static void LoadDefaultOutputSettings(PKOutputSettings& out);
  static void StoreDefaultOutputSettings(const PKOutputSettings& in);
  static void SetPrintSettingsA(const PKOutputDetails& details);
  static void SetPrintSettingsB(const PKOutputDetails& details);
  // A new 32-bit image of the page (or of rect, page pixels) at resolution
  // dpi on white; the caller's (KxVOffscreen::DeleteOffscreen).
  KxVOffscreen* RenderPreview(double resolution, const KxRect* rect, int layerChoice, int selectionClip,
                              int useActiveArray, int lastChoice);
  // A new 32-bit picture of area (page pixels) at resolution dpi on empty
  // paper, with the balloon frames of the visible layers drawn by the layers
  // (PKFramePreviewPainter) with the option, the value and the two colours.
  // Throws on a resolution that is not positive, an empty area or a picture
  // too large to make. The caller's (KxVOffscreen::DeleteOffscreen).
  KxVOffscreen* RenderFramePreview(double resolution, const KxRect& area, int option, double value,
                                   uint32_t lineColour, uint32_t fillColour);

  // The page's own print settings, in force when HasOwnPrintSettings is 1;
  // setting them puts them in force.
  int32_t HasOwnPrintSettings() const;
  const PKPagePrintSettings& GetPagePrintSettings() const;
  void SetPagePrintSettings(const PKPagePrintSettings& settings);

  // ---- New page set-up and layer builders (PKPageDocumentSetup.cpp) ----
  // Builds an empty page from the geometry: paper, grid, crop marks and a
  // drawing layer (current and selected) with its ruler. On a failure every
  // layer is deleted and the failure passed on.
  void SetupNewPage(const PKPageInfo& info);
  // Appends a guide to the current guide layer, else to a new guide layer;
  // one undo step. 1 when a guide was added.
  int AddGuide(const struct PKGuideRequest& request);
  // One text layer per non-empty line, asking before every further hundred;
  // one undo step. Answers the number of layers made; failures are passed on.
  int ImportTextFile(const KxFilePath& file);
  // A text layer at a point in high-resolution pixels, above the current
  // layer and being edited; null on a failure.
  PKLayer* CreateTextLayerAt(const KxPoint& position, int direction);
  // A group (or panel) layer that has taken the record's members and composed
  // its image from them, not inserted. A failure leaves the members the
  // caller's and is passed on.
  PKLayer* CreateGroupLayer(const struct PKGroupRecord& record);
  // The bits of a group's preview image for a preview colour: 1 black (1 bit),
  // 2 black and white (2 bits), any other value grey (8 bits).
  static int PreviewDepth(int32_t previewColor);
  // A group that has taken the request's layers out of its array, not
  // inserted; null when none could be made (the array unchanged).
  PKLayer* CreateGroupLayer(const struct PKGroupingRequest& request);
  // The layers of a line-and-tone conversion gathered into a new compressed
  // group that keeps the settings (PKPageDocumentLineTone.cpp): inserted,
  // current, one undo step (with a replaced group: it and its members go in
  // the same step). Null when the dialog was cancelled or a failure was shown.
  PKLayer* CreateLineToneGroup(struct _LINETONEGROUPINFO info);
  // The images a 3D render left in the current layer (a 3D group being
  // edited) made into a new 3D group of line and tone layers that takes the
  // place of the edited layer and of the group the edit started from, as one
  // undo step (PKPageDocument3DRX.cpp). 1 when made: the edited layer is then
  // deleted. 0 when the current layer is no 3D group being edited from a
  // group. In every case the images are deleted and the levels emptied;
  // failures pass on with the page unchanged.
  int Commit3DRXGroup(struct PK3DRXOutputSettings* settings, int unused);
  // A panel frame of the page's size with a drawing member (and its ruler,
  // and a mask member when asked), inserted on top; null on a failure.
  PKLayer* CreatePanelLayer(const struct PKPanelRecord& record);
  // Panel frames made from the frames of the frame-line layers that belong to
  // the current layer (PKPageDocumentFrameLines.cpp): one per frame, or one
  // around all of them, each inserted and listed in the request's result
  // list. 1 when made; 0 when one could not be made, and the page is then
  // as it was.
  int CreatePanelsFromFrameLines(const struct _FRAMEGROUPINFO& info);
  // The frame-ruler command's form: the selected frames of every frame-line
  // layer shown, without content; the new panels in made.
  int ConvertFrameRulersToPanels(int single, const KxLength& margin, int previewColour, double previewResolution,
                                 const char* name, KxTArray<PKLayer*>& made);
  // The layer type change's form: every frame of the current frame-line
  // layer; with drawFrameLines each panel also holds the frame's lines in a
  // drawing layer of contentKind (kUiKindRasterV3 or kUiKindVector) at
  // contentResolution named contentName, and the frame's area as its mask.
  int ConvertFrameRulersToPanels(int single, const KxLength& margin, int previewColour, double previewResolution,
                                 const char* name, int drawFrameLines, int contentKind, double contentResolution,
                                 const char* contentName, KxTArray<PKLayer*>& made);
  // -1 not a panel frame, locked, or no page window to open it in; 0 refused
  // with an alert or already open (shown); 1 opened in a new window.
  int OpenFrameLayer(PKLayer* layer);
  // ---- Panels from the selection, panel resize (PKPageDocumentPanels.cpp) ----
  // With exactly two selected raster layers in the active array, the current
  // one and another: the current layer's selected pixels (all of them when the
  // selection is empty or being transformed) move into the other layer, and
  // outline gets the corners of the moved area (page pixels, clipped to the
  // page; top-left, bottom-left, bottom-right, top-right). 0, nothing changed,
  // when no outline was made.
  int SplitSelectedArea(std::vector<KxPoint>& outline);
  // The free transform's panel mode on the current panel layer of the active
  // array, in view; 0 without a panel layer or a free transform tool.
  int StartPanelResize(PKPageEditViewBase* view);
  // Every tone and type-5 layer of the list (groups entered) gets the value;
  // each change is an undo child of parent (dropped without one).
  void ApplyToneDisplayMode(int value, PKLayerArray* list, PKDoItemMulti* parent);
  void ApplyToneMask(int value, PKLayerArray* list, PKDoItemMulti* parent);

  // ---- Snap targets of the drawing tools (PKPageDocumentSnap.cpp) ----
  // Both follow the snap switches of the top page edit view; rect is in page pixels at
  // the base resolution, canvas coordinates.
  struct _SNAPLINE_DATA {
    double position = 0.0;  // inches from the opened frame's origin (the page's without one)
    int32_t vertical = 0;   // 1 an x position, 0 a y position
  };
  // Appends the ruler objects of the current layer's rulers whose bounds, grown by one
  // ruler unit, touch rect: all (which 0) or the selected ones (1). Answers how many.
  int CollectRulerObjectsInRect(KxTArray<PKRulerObject*>& out, const RECT& rect, int which);
  // Appends the guide and grid lines crossing rect. Answers how many.
  int CollectSnapLines(KxTArray<_SNAPLINE_DATA>& out, const RECT& rect);

  // ---- Display toggles and tone display (PKPageDocumentDisplay.cpp) ----
  // 1 when a crop-mark (grid, guide) layer of the page's own list is visible;
  // the toggles show or hide every such layer, the opposite of the query.
  int IsCropMarkShown() const;
  int IsGridShown() const;
  int IsGuideShown() const;
  void ToggleCropMarks();
  void ToggleGrid();
  void ToggleGuides();
  // Tone display mode (1 auto, 2 grey, 3 point) or tone-mask flag of every tone
  // and type-5 layer of the opened frame (null: the page), as one undo step;
  // none when no layer is of those kinds.
  void SetToneDisplayMode(int mode, PKLayer* frame);
  void SetToneMask(int on, PKLayer* frame);

  // ---- Output lists and rendering into an image (PKPageDocumentOutput.cpp, ...Render.cpp) ----
  // Appends src's output layers to dst, a list that does not own them: visible layers that
  // may be output, groups flattened (the group itself after its members when withGroups is
  // 1), each with its mask link, panel members with the panel's clip rectangle, one reverse
  // mode 1 entry at the start of a group's range per reverse layer of the group, and a text
  // folder's entry (text-folder data 1) just below its topmost member. keep (with src the
  // page's own array): the only raster layer output; the others are hidden for the run only.
  void BuildOutputLayerList(PKLayerArray& dst, PKLayerArray& src, PKLayer* keep, int withGroups);
  // Reorders a flat list: grids first, crop marks next (or just below the story-information
  // texts when cropMarksOnTop is 1), the other entries as they were, story-information texts
  // last.
  void OrderLayersForOutput(PKLayerArray& list, int cropMarksOnTop);
  // What RenderToOffscreen draws and how.
  struct PKRenderOptions {
    const KxRect* pageRect = nullptr;  // page pixels; null: the whole page. Drawn to the image's (0, 0)
    // 0 all layers, 1 visible, 2 selected (and members of selected folders), 3 all but the
    // selected ones outside selected folders, 4 visible except the current one.
    int32_t layerFilter = 0;
    int32_t selectionMode = 0;    // 1: the page's selection takes part
    int32_t arrayChoice = 0;      // 1: draws the active layer array
    int32_t viewChoice = 0;       // 1: draws with the view of the window showing the whole page
    int32_t selectionOnly = 0;    // 1: each layer only inside the selection's rectangle
    int32_t dimOutsideFrame = 0;  // 1: halves the colours outside an opened panel frame
    PKLayer* target = nullptr;    // the layer the result is for
  };
  // Draws the page into a 32-bit image whose resolution is the output resolution.
  void RenderToOffscreen(::KxVOffscreen* destination, const PKRenderOptions& options);
  // How an 8-bit image is split: modes 4, 5, 8, 9, 13 and 14 copy (or resample) the source into
  // the target; any other mode sets output k's ink where the source value >= thresholds[k].
  struct PKThresholdSplit {
    int32_t mode = 0;
    int32_t count = 0;  // 0..10 outputs
    int32_t thresholds[10] = {};
  };
  // outputs: `count` 1-bit images at least the source's size. Throws KXERR_INVALID_PARAMETER
  // for a missing or unfit output or a source that is not 8-bit.
  static void SplitByThresholds(::KxVOffscreen* const* outputs, ::KxVOffscreen* target, ::KxVOffscreen* source,
                                const PKThresholdSplit& settings);

  // ---- Output check and text files (PKPageDocumentTextFiles.cpp) ----
  // 1 when the settings leave a layer to output: 0 when none would be, or when
  // the only one is the crop-mark layer and crop marks and basic frame are off.
  int HasOutputLayers(const PKPrintSettings& settings);
  // The text of every visible plain text layer that output would draw,
  // topmost first, each followed by "\r\n".
  void WriteTextLayers(KxFile& file);
  // Asks for a text file and writes the page's texts into it; 1 when written.
  // Failures are shown, not passed on.
  int ExportTextFile();
  // Asks for a text file and makes a text layer of each of its lines
  // (ImportTextFile); 0 without a page window, when cancelled or failed
  // (failures are shown; a cancel during playback throws the user abort).
  int ImportTextFileFromDialog();

  // Asks for a layer file or a layer link file (the program's remembered
  // folder of page files) and inserts copies of its layers above the current
  // layer as one undo step (InsertLayerCopies); 1 when inserted. 0 when
  // cancelled (the user abort during playback) or refused; failures are shown.
  // (PKPageDocumentLayerFiles.cpp)
  int ImportLayerFile();

  // ---- Material (PKPageDocumentMaterial.cpp) ----
  // Registers the selected layers of the active array (each with its folder
  // members; a layer whose folder is selected comes with the folder) into the
  // material palette's folder. 0 after an alert: palette hidden, folder taking
  // no material, or some layers of kinds that cannot be material (the others
  // stay registered).
  int RegisterSelectedLayersAsMaterial();
  // (PKPageDocumentBalloonMaterial.cpp) A balloon template from the selected
  // ruler outlines of the current layer, else from the selected images (cut
  // down to the selection), through the register-balloon dialog into the
  // balloon material folder: 1 when registered. Without either, a current
  // balloon design edits its own settings (0), else an alert (0).
  int RegisterTextFrame();

  // ---- Owned parts ----
  PKSelectArea* GetSelectArea() const { return m_selectArea.get(); }
  PKRulerManipulator* GetRulerManipulator() const { return m_rulerManipulator.get(); }
  // Null when no undo manager is wired (the page then keeps no history).
  PKUndoManager* GetUndoManager() const { return m_undoManager.get(); }
  // Hands a finished change to the undo manager with the view that made it;
  // without a manager the item is deleted.
  void AddUndoItem(PKDoItem* item, PKPageViewBase* view);
  PKBitmapLayerBackup* GetLayerBackup() const { return m_layerBackup.get(); }
  // The open transform job, or null. A new job replaces (and ends) the previous one;
  // the destructor ends the last.
  PKImageTransformer* GetTransformer() const { return m_transformer.get(); }
  void SetTransformer(std::unique_ptr<PKImageTransformer> transformer);

  // ---- Placement jobs (PKPageDocumentPlacement.cpp) ----
  // Ends and frees the open job and opens a fresh, empty one.
  void ResetImageTransformer();
  // Brings a decoded picture (handed over, freed here or by the job) into
  // the page through a new placement job: mode 0 places it as a raster or
  // template layer, 3 likewise from a layered file, 1 and 2 convert its grey
  // image to line and tone. The user's defaults, a played-back action step
  // or the automatic scan give the settings and decide whether the user
  // places it or it is committed at once. Non-zero when the job took it.
  int ImportImageAsLayer(int mode, KxVOffscreen* picture, const char* name);
  // Begins the conversion of a line-and-tone group again from its 2D record
  // (mode 1 or 2) and the placement of a template from its source: the job
  // shows the source where its corners put it, with the layer's steps. 1
  // when the job began; 0 when there was nothing to place.
  int ReapplyConversion(PKGroupLayer* group, int mode);
  int BeginTemplateTransform(PKTemplateLayer* layer);
  // Replaces the four on-canvas controls (any may be null).
  void SetControls(std::unique_ptr<PKFilterControl> filter, std::unique_ptr<PKPrintControl> print,
                   std::unique_ptr<PKTextFrameControl> textFrame, std::unique_ptr<PKRulerManipulator> ruler);
  // The effect-line filter control and the balloon frame control (null when replaced by none).
  PKFilterControl* GetFilterControl() const { return m_filterControl.get(); }
  PKTextFrameControl* GetTextFrameControl() const { return m_textFrameControl.get(); }
  // The print-layout control the print dialog shows its layout with.
  PKPrintControl* GetPrintControl() const { return m_printControl.get(); }

  // ---- Page data ----
  // The page's own layer array.
  PKLayerArray& GetLayers() { return m_layers; }
  const PKLayerArray& GetLayers() const { return m_layers; }
  // 1: saving writes no thumbnail.
  int32_t GetNoThumbnail() const { return m_noThumbnail; }
  void SetNoThumbnail(int32_t on) { m_noThumbnail = on; }
  // Made at construction, deleted with its contents at destruction.
  const KxFilePath& GetWorkFolder() const;
  // 1: layers read from the page file load their image on demand.
  int32_t GetDeferLayerImages() const { return m_deferLayerImages; }
  void SetDeferLayerImages(int32_t on) { m_deferLayerImages = on; }
  int32_t GetBalloonLinkFlag() const { return m_balloonLinkFlag; }

private:
  // The state only the page document's own sources see (PKPageDocumentImpl.h):
  // the page file's unread entries, a save's new layer files, the print layout
  // and the work folder.
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  PKPageInfo m_pageInfo;
  PKLayerArray m_layers;
  int32_t m_noThumbnail = 0;
  int32_t m_deferLayerImages = 0;
  int32_t m_balloonLinkFlag = 0;
  int32_t m_quickMaskMode = 0;
  int32_t m_quickMaskLayerId = -1;
  int32_t m_exclusionMode = 0;
  void* m_rulerObjectRefA = nullptr;  // not owned; nothing here sets them
  void* m_rulerObjectRefB = nullptr;

  void DestroyParts();

  std::unique_ptr<PKSelectArea> m_selectArea;
  std::unique_ptr<PKRulerManipulator> m_rulerManipulator;
  std::unique_ptr<PKFilterControl> m_filterControl;
  std::unique_ptr<PKPrintControl> m_printControl;
  std::unique_ptr<PKTextFrameControl> m_textFrameControl;
  std::unique_ptr<PKUndoManager> m_undoManager;
  std::unique_ptr<PKBitmapLayerBackup> m_layerBackup;
  std::unique_ptr<PKImageTransformer> m_transformer;
};

}  // namespace PKTOOL
