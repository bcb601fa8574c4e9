// The layer page of the property palette: the current layer's properties on
// tabs of their own, the attribute page first (simple or detailed, as the
// display mode says), then a tab for each further kind of data the layer has
// (tone, text, balloon, 2DRX, 3DRX, effect lines, crop marks, grid, template
// settings, attached filter). Editor tabs are finished with OK or Cancel and
// hold the program in its modal state while they show; on the attribute tab
// OK keeps the changes made so far as one undo step and Cancel takes them
// back. The page owns its inner pages. User-interface thread only.
#pragma once

#include <cstdint>

#include "PKPropertyViewImage.h"
#include "PKWPropertyContainerDlg.h"

namespace PKTOOL {

class PKPageDocument;
class PKTone;
class PKWPropertyLayerAttrDlg;
class PKWToneDesigner;

class PKWPropertyLayerDlg : public PKWPropertyContainerDlg {
public:
  enum : UINT { kTemplate = 880 };
  enum : int { kTabControl = 1456, kModeButton = 1478, kPageImageCheck = 1598 };
  // The kinds of tab (PKPageKind).
  enum : uint32_t {
    kPageAttribute = 0, kPageTone = 1, kPageText = 2, kPageBalloon = 3, kPage2DRX = 4, kPage3DRX = 5,
    kPageConcentration = 6, kPageVanishing = 7, kPageStream = 8, kPageCropMark = 9, kPageGrid = 10,
    kPageTemplate = 11, kPageFilterPlugIn = 12,
  };
  enum : UINT {
    kStringError = 7501, kStringNoBalloonText = 7502, kStringNoBalloonMaterial = 7503, kStringLocked = 7517, kStringAskApply = 2130, kStringSimple = 7531,
    kStringDetailed = 7532,
  };

  PKWPropertyLayerDlg();
  ~PKWPropertyLayerDlg() override;

  UINT GetTemplateId() override { return kTemplate; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  void FitToChildren(int* arg) override;
  PKLayer* GetTargetLayer() override;
  void OnTabChanged(int newIndex, int oldIndex, int answer) override;
  int QueryLeaveTab() override;
  int OnClose(int result) override;
  void Decide() override;
  void Cancel() override;

  // Builds or refreshes the tabs for the layer; 1 when every tab was rebuilt.
  int SetLayer(PKLayer* layer, int force, int show) override;
  void OnTabSelected(int newIndex, int oldIndex);
  void SelectTab(int index) override;
  // The title string of a tab kind.
  static UINT GetTabTitleId(uint32_t kind);

  void OnClickedDecide();
  void OnClickedCancel();
  void OnClickedDisplayMode();
  void OnClickedShowPageImage();

  // The attribute page of tab 0; null before a layer was set.
  PKWPropertyLayerAttrDlg* GetAttributePage() const;
  int32_t GetShownLayerId() const { return m_shownLayerId; }
  int IsSimplePage() const { return m_simple; }

protected:
  virtual PKPageDocument* GetActivePageDocument();
  // 1 when the top page window shows a page of a story (its crop marks are
  // the story's and are only shown here).
  virtual int IsTopPageInStory();
  // The page of a tab kind for the layer (each made as a child of this page
  // and not yet attached); null with *errorId the message of the page that
  // stands in for it, or 0 for no page at all.
  virtual PKWPropertyChildDlg* MakeKindPage(uint32_t kind, PKLayer* layer, UINT* errorId);
  // The 3D page of a 3D group: a working copy of the group goes above the
  // current layer, the source group is hidden and the 3D view is bound to the
  // copy (PKWPropertyLayer3D.cpp); null when it cannot be bound (what was put
  // into the page is taken back).
  virtual PKWPropertyChildDlg* Make3DRXPage(PKLayer* layer, UINT* errorId);
  // The attribute page of tab 0 (simple 1: the simple page), not yet made.
  virtual PKWPropertyLayerAttrDlg* MakeAttributePage(int simple, int32_t layerId, uint32_t flags);
  // The designer for the tone of the tone tab (pattern or point designer).
  virtual PKWToneDesigner* MakeToneDesigner(const PKTone* tone);
  // "Keep the changes of the layer's settings?": IDYES, IDNO or IDCANCEL.
  virtual int AskApplyChanges();
  // The display mode: 1 the simple attribute page.
  virtual int GetDisplayMode();
  virtual void SetDisplayMode(int mode);

private:
  // The pages of MakeKindPage's tone, text and balloon tabs, not yet made as
  // windows; null with *errorId as there.
  PKWPropertyChildDlg* MakeTonePage(PKLayer* layer, UINT* errorId);
  PKWPropertyChildDlg* MakeTextPage(PKLayer* layer, UINT* errorId);
  PKWPropertyChildDlg* MakeBalloonPage(PKLayer* layer, UINT* errorId);
  void ShowErrorPage(UINT messageId, uint32_t kind, int index);
  void AttachPage(PKWPropertyChildDlg* page, uint32_t kind, int index);
  // Removes the tab and its entries; its page is closed without applying.
  void RemoveTabAt(int index);
  // A tab of the kind at the end, without a page.
  void AppendKindTab(uint32_t kind, const KxString* title = nullptr);
  void InsertTab(int index, PKWPropertyChildDlg* page, uint32_t kind, const KxString* title);
  // OK, Cancel and the page-image check box for the current tab.
  void UpdateButtons();
  // The program's modal state around an editor tab.
  void SetProgramModal(int modal);
  // Shared by OK and Cancel.
  void Finish(int decide);
  // The page-image check of the editor tabs, kept by the application.
  int PageImageState() const;
  void SetPageImageState(int state);
  // The palette's top-left corner becomes the stored position of the kind.
  void StorePalettePosition(uint32_t kind);
  // The palette back at the stored position of the attribute tab, inside its monitor.
  void MovePaletteHome();
  uint32_t KindOfTab(int index) const;
  // Lines the layer carries are edited in a work layer above it, as the
  // filter menu edits them: the page window showing the active page makes
  // the layer current and begins the edit, which hands the work layer's page
  // to the palette. 0 when no page window could begin it.
  int BeginEffectLineEdit(PKLayer* layer, uint32_t filterKind);
  // Whether the tabs shown have the layer's effect lines and filter plug-in.
  bool ShowsCarriedTabs(PKLayer* layer) const;

  int32_t m_simple = 1;
  int32_t m_shownLayerId = -1;
  int32_t m_pageImageState = 1;
  int32_t m_modal = 0;
  PKPropertyViewImage m_pageImage;
};

}  // namespace PKTOOL
