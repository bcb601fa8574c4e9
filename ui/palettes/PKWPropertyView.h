// The property palette's one panel, without a caption bar: a dialog holding
// the palette's three pages (0 layer, 1 tone, 2 material) of which it shows
// one. Page 0 is the layer page while a target layer exists, else a page
// saying no layer is chosen; page 1 is the tone designer of the tone shown
// last (empty until a tone is shown); no material page is made. A page that cannot be shown is stood in for by a
// page saying why. The panel owns its pages. User-interface thread only.
#pragma once

#include <cstdint>

#include "KxWindow.h"
#include "PKPropertyChildArray.h"
#include "PKWChildView.h"
#include "PKWPropertyChildDlg.h"
#include "PKWPropertyEdit.h"
#include "PKWPropertyTabCtrl.h"
#include "PKWToneDesigner.h"

namespace PKTOOL {

class PKLayer;
class PKPageDocument;
class PKPropertyPalette;
class PKTone;
class PKWPropertyContainerDlg;
class PKWToneDesigner;

// The page that stands in for one that cannot be shown: its text says why.
class PKWPropertyErrorDlg : public PKWPropertyChildDlg {
public:
  enum : UINT { kTemplate = 889, kMessageControl = 1185 };
  explicit PKWPropertyErrorDlg(UINT messageId) : m_messageId(messageId) {
    m_bAutoDelete = 0;
    m_nKind = kKindError;
  }

  UINT GetTemplateId() override { return kTemplate; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int IsModified() override { return 0; }
  int IsErrorPage() override { return 1; }
  int OnClose(int) override {
    ++m_nCloseCount;
    return 1;
  }
  // The static text shows the string (empty for 0), updated at once.
  void SetMessage(UINT messageId);
  UINT GetMessageId() const { return m_messageId; }

private:
  UINT m_messageId;
  KxWControl m_static;
};

class PKWPropertyView : public PKWChildViewDialog,
                        public PKPropertyChildArray,
                        public PKWPropertyEditOwner,
                        public PKWPropertyTabOwner,
                        public PKToneDesignerSite {
public:
  enum : UINT { kTemplate = 879, kTabControl = 1455, kMinWidth = 140 };
  enum : int { kPageCount = 3 };
  // The texts: the error pages, the tabs, the palette's titles.
  enum : UINT {
    kStringError = 7501,
    kStringNoLayer = 7514,
    kStringTabLayer = 3001,
    kStringTabTone = 7515,
    kStringTabMaterial = 9001,
    kStringTitle = 7500,
    kStringTitleLayer = 7523,
    kStringTitleTone = 7524,
    kStringTitleMaterial = 7525
  };

  PKWPropertyView();
  // Every page is closed as cancelled.
  ~PKWPropertyView() override;

  UINT GetTemplateId() override { return kTemplate; }
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  // The palette's refresh: Refresh.
  void Update(int what) override;

  // The tab strip stays hidden: no change is ever reported to the panel.
  int QueryLeaveTab() override { return IDYES; }
  void OnTabChanged(int, int, int) override {}
  void OnEditReturn(HWND) override {}

  // Page 0 follows the target layer (the layer page, or the page saying no
  // layer is chosen), the tone page refreshes, and the palette refits.
  void Refresh();
  // Hides (0, 1) or closes (2) the previous page and shows the page.
  void ShowPage(int previousPage, int page, int flag);
  // Selects the page and titles the palette after it.
  void SelectPageAndTitle(int page);
  // The tab control's selection, and the one before the last change.
  int GetCurrentPage() const;
  int GetPreviousPage() const { return m_tabs.m_nPreviousSelection; }
  PKLayer* GetTargetLayer();
  // A designer for the tone (a new tone for null) on the tone page, read-only
  // when readOnly is 1; with flag 1 the list hears its result. The tone the
  // tone page already shows is not made again: activated, the page only
  // comes forward.
  void ShowTone(PKTone* tone, int readOnly, int flag, HWND list, int activate);

  // ---- PKToneDesignerSite ----
  // The palette is disabled while the designer holds the program (its
  // layer-move mode kept) and comes forward when it lets it go.
  void OnToneDesignerModal(PKWToneDesigner* designer, int modal) override;
  // The layer page (or the page saying no layer is chosen) shows again and
  // the palette fits it; with restoreVisibility a palette opened or unrolled
  // only for the designer is hidden or rolled up again.
  void OnToneDesignerHidden(PKWToneDesigner* designer, int restoreVisibility) override;
  void OnToneDesignerResized(PKWToneDesigner* designer) override;
  // The designer's display settings become the next designer's.
  void KeepToneDisplaySettings(const PKWToneDesigner& designer);
  void ReleaseTone(PKTone* tone);
  int DecideFirstPage();
  int CancelFirstPage();
  // Fits the current page and the panel to what they show; a shaded panel
  // keeps the height it would take as its open height and takes its caption
  // height only.
  void Refit(int shaded);
  // Puts a page saying why (message) at the index, with a tab of the label.
  void ShowErrorPage(UINT messageId, UINT labelId, int index);

  // The page window of the index, null for none.
  HWND GetPageWindow(int page) const;
  PKWPropertyTabCtrl& GetTabs() { return m_tabs; }
  // The remembered display settings of the last tone designer.
  int32_t m_toneFigureShown = 0;
  int32_t m_toneShownOnPage = 0;
  int32_t m_toneMode[3] = {1, 0, 0};

  // The top page window's document; null without a page window and while a
  // story window is the top document window.
  virtual PKPageDocument* GetActivePageDocument();

protected:
  // The layer page of page 0 (owned by the panel once made); null when it
  // cannot be made, and the page saying no layer is chosen stays.
  virtual PKWPropertyContainerDlg* MakeLayerPage();
  // The designer of the tone page for the tone (null: a new tone), not yet made.
  virtual PKWToneDesigner* MakeToneDesigner(const PKTone* tone);

private:
  PKPropertyPalette* Palette() const;
  // Removes the entry and tab of the index and puts the page there.
  void PutPage(int index, PKWPropertyChildDlg* page, UINT labelId);
  // The layer the palette's target names in the top page document.
  PKLayer* FindTargetLayer();
  // The tone page's designer, null for none (or an error page).
  PKWToneDesigner* ToneDesigner() const;

  PKWPropertyTabCtrl m_tabs;
};

}  // namespace PKTOOL
