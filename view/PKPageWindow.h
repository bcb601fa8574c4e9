// The logic of a page document window: an MDI child (document window kind 2)
// that owns one page edit view and serves it as its host. It routes pointer,
// wheel, key and pen input to the view, answers the menu commands and their
// command states, keeps its 22-pixel bar of view controls up to date, attaches
// the tablet while it is active, remembers its placement and view in
// "view.pff" in the page folder, and names itself after the page. The Windows
// side (PKWPageWindow) creates the handle, the bar controls and the scroll
// bars and calls into this class from its message map.
//
// The window is also the page document's PKPageWindowBase: the page-window
// list there is kept in activation order (first = active), and it is the one
// walk over page windows: the page document, the command library, the views'
// host and the windows themselves all go through it (GetFirstPageWindow).
//
// Methods live in topic files: PKPageWindow.cpp (life cycle, view.pff,
// title, input, bar), PKPageWindowCommandUI.cpp (command states) and
// PKPageWindowCommands.cpp (menu commands, context menu, filters).
#pragma once

#include <cstdint>
#include <string>

#include "PKCommandTable.h"
#include "PKDocWindow.h"
#include "PKPageEditView.h"
#include "PKPageViewParent.h"
#include "PKPageWindowBase.h"
#include "PKPenPacket.h"

class KxFilePath;
class KxString;

namespace PKTOOL {

class PKCmdUI;
class PKLPIModule;
class PKPageDocument;
class PKStoryDocument;

class PKPageWindow : public PKDocWindow, public PKPageViewParent, public PKPageWindowBase {
public:
  enum : int { kKind = 2, kBarHeight = 22 };

  PKPageWindow();
  ~PKPageWindow() override;

  // The page windows with a live handle, top (active) first; null after the last.
  static PKPageWindow* GetFirstPageWindow();
  static PKPageWindow* GetNextPageWindow(const PKPageWindow* window);

  // ---- PKPageViewParent ----
  PKPageDocument* GetDocument() override;
  void GetViewRect(KxRect& out) override;
  void OnViewChanged(int navigatorToo) override;
  void NotifyNavigator() override;
  // The ruler manipulator's button follows the layers (it needs a shown ruler).
  void OnLayersLoaded() override { UpdateManipulatorButton(); }
  HWND GetParentHandle() override;

  // ---- Window and document window ----
  void Destroy() override;
  void InitialUpdate() override;
  void Redraw() override;
  // The whole view.
  void Update(int what) override;
  // A rectangle in page pixels (null: the whole view) drawn at once.
  void UpdatePageRect(const KxRect* pageRect);
  int OnKeyDown(int vk, int down) override;
  int OnKeyUp(int vk, int down) override;
  int Revert(int confirm) override;
  int Close() override;
  void UpdateCommandUI(PKCmdUI* ui, int group) override;
  int OnCommand(int menuId) override;
  void RedrawSiblings() override;
  void UpdateSiblings(int what) override;
  void UpdateSiblingsRect(const KxRect* pageRect);
  void OnActivate(int activated) override;
  // Raises the window (restored first when asked and minimised): the undo of
  // a change brings the window it was made in to the front.
  void Activate(int restoreIfIconic) override;
  using KxWindow::Activate;
  void OnBeforeSave() override;
  void OnDocumentSaved() override;
  // Opens the page; when some of its layers could not be read the user is
  // told (their files stay and the page goes on naming them).
  int OpenDocument(const KxFilePath& path) override;

  virtual void UpdateBar();
  virtual void UpdateManipulatorButton();

  // ---- Input from the Windows side (client pixels) ----
  void OnLButtonDown(int x, int y, int doubleClick);
  void OnLButtonUp(int x, int y);
  void OnRButtonDown(int x, int y, int doubleClick);
  void OnRButtonUp(int x, int y);
  void OnMouseMove(int x, int y);
  void OnMouseLeave();
  void OnMouseWheel(int delta);
  // count as message 1125 carries it; clamped to 0..128.
  void OnPenPackets(const PKPenPacket* packets, intptr_t count);
  // The context menu at the client point: the page view menu (610) with
  // pageMenu, else the frame rulers' menu (554) while IsOnFrameRulers, else
  // the editing menu (611); the chosen item runs.
  void ShowContextMenu(int x, int y, int pageMenu);
  // 1 when the current layer is a frame-line layer or one of its frame-line
  // layers has a selected frame.
  int IsOnFrameRulers();
  static constexpr uint16_t kFrameRulerMenu = 554;

  // ---- Commands ----
  // The command administration's answer; 0 when refused while a selection
  // transform is shown.
  int ExecuteCommand(int32_t number, int32_t value, PKLPIModule* module);
  int DeleteLayerObjects() { return ExecuteCommand(kNumLayerObjectDelete, 0, nullptr); }
  // The command a menu id runs, or 0 for an id that runs none (the toggles
  // included: they depend on the document's modes).
  static int32_t MenuIdToCommand(int32_t menuId);
  // Blur (strong: four times) and sharpen of the current raster or tone
  // layer, recorded as one undo step; 1 when the layer was changed and the
  // change recorded. A failure to record puts the layer back and answers 0.
  int ApplyBlur(int strong);
  // Effect lines (kind 1 concentration, 2 vanishing point, 3 stream lines)
  // on the current raster or tone layer: a work layer above it carries the
  // effect (a copy of the layer's own effect of the kind, when it has one),
  // shown instead of it; reset starts the effect from the kind's last-used
  // settings; interactive hands the work layer to the property palette's
  // effect page, otherwise the result goes into the current layer for good.
  // A failure removes the work layer and is passed on.
  void BeginEffectLines(int kind, int reset, int interactive);
  int ApplySharpen(int strong);

  // ---- Command states ----
  void UpdateEditMenuState(PKCmdUI* ui, int group);
  void UpdateViewMenuState(PKCmdUI* ui, int group);
  void UpdateSelectMenuState(PKCmdUI* ui, int group);
  void UpdateLayerMenuState(PKCmdUI* ui, int group);
  void UpdateRulerMenuState(PKCmdUI* ui, int group);

  // ---- view.pff and title ----
  void LoadViewState();
  void SaveViewState();
  void UpdateTitle();
  // A page of an open story window goes by its story's name and page
  // numbers, as the title shows it; other pages as any document does.
  void GetDocumentTitle(KxString& out) override;
  // 1 and the story file (".qst") in the folder above the page folder.
  int GetStoryFilePath(KxFilePath& out);
  // The same for a page file's path (story/pageNNNN/page.qpg): 1 and the story
  // file in the folder above the page's folder, 0 when there is none.
  static int FindStoryFileOfPage(const KxFilePath& page, KxFilePath& out);
  int IsInStory();
  // The open story window (kind 1) whose story file GetStoryFilePath finds,
  // when that story lists this page.
  PKDocWindow* FindStoryWindow();

  // One layer of the type (crop marks, grid, guides) is visible.
  static int IsLayerKindShown(const PKPageDocument* doc, uint32_t type);
  // Whether the page holds a layer of the type, shown or not.
  static int HasLayerKind(const PKPageDocument* doc, uint32_t type);

  PKPageEditView& GetView() { return view; }
  PKPageDocument* GetPageDocument() const;

  PKPageEditView view;

private:
  void UpdateFileMenuState(PKCmdUI* ui);
  void UpdateWindowMenuState(PKCmdUI* ui);
  void UpdateFilterMenuState(PKCmdUI* ui);
  int HandleViewCommand(int32_t menuId);
  void NewWindowOnDocument();
  int IsRulerManipulatorUsable() const;
  // Keeps the page document's view of this window in step with the shown document.
  void SyncDocumentBase();
  void StoryPageTitle(PKStoryDocument* story, PKPageDocument* doc, const char* size, const char* dpi,
                      std::string& title);
  // The name a page of the story goes by (the story's name and its page
  // numbers) and the entry's memo; false when the story does not list it.
  static bool StoryPageName(PKStoryDocument* story, PKPageDocument* doc, std::string& name, std::string& memo);
};

// The top page window's document and view; null without a page window.
PKPageDocument* GetActivePageDocument();
PKPageEditView* GetActivePageEditView();
// When the window's handle still exists, its bar is brought up to date.
void RefreshPageWindowBar(PKPageWindow* window);

}  // namespace PKTOOL
