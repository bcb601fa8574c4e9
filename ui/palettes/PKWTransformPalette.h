// The transform palette's window and its one panel. The window is a tool
// window without a sizing border, owned by the main window; its panel
// (PKWTransformView, dialog 888) shows the pages of the running transform in a
// tab control, "确定" and "取消" below them. The numeric page is the first
// tab; the panel owns its pages until decide or cancel closes them.
//
// While the palette shows a transform its panel is the numeric view the free
// transform tool reports to (PKTransformOwnerView): the frame before each
// change, the refresh of the fields, and Enter and Escape pressing the
// buttons. User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "KxWButton.h"
#include "PKPropertyViewImage.h"
#include "PKTransformOwnerView.h"
#include "PKTransformPalette.h"
#include "PKWChildView.h"
#include "PKWChildViewPaletteT.h"
#include "PKWPropertyChildDlg.h"
#include "PKWPropertyTabCtrl.h"
#include "PKWTransformDlg.h"

namespace PKTOOL {

class PKWTransformDlg;
class PKWTransformPalette;

class PKWTransformView : public PKWChildViewDialog, public PKTransformOwnerView, public PKWPropertyTabOwner {
public:
  enum : UINT { kTemplate = 888 };
  enum : int { kTab = 1455, kDecide = 1457, kCancel = 1458, kShowPageImage = 1598 };
  enum : uint32_t { kStringNumericTab = 7608, kStringLayerTab = 7609, kString2DRXTab = 7610, kStringFilterTab = 7614 };

  PKWTransformView();
  ~PKWTransformView() override;

  UINT GetTemplateId() override { return kTemplate; }
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  void OnTabChanged(int newTab, int oldTab, int answer) override;
  int QueryLeaveTab() override { return 7; }

  int GetCurrentTab() const;
  // The tab the tab control remembers as selected before the current one.
  int GetPreviousTab();
  // The numeric page's layer while its tab is current (it edits the
  // transform, not a layer: null), null on the other tabs.
  PKTOOL::PKLayer* GetTargetLayer() const;
  int GetPageCount() const { return static_cast<int>(pages.size()); }
  // The page of the kind (the numeric page 1, the layer page 3, the filter
  // page 0, the line-and-tone page 2); with currentOnly only the current tab's.
  PKWPropertyChildDlg* FindChild(int kind, int currentOnly) const;
  // Drops the pages of the last transform (a page still there is closed
  // without acting on the new transform) and builds the pages for the
  // area's transform on the document: the numeric page, and for an image
  // being placed its layer (or line-and-tone) page and its filter page.
  void Open(PKSelectArea* area, PKPageDocument* document);
  // Post the button's click to the panel, as the keyboard does.
  void PressDecide();
  void PressCancel();
  void OnClickedDecide();
  void OnClickedCancel();
  void OnClickedShowPageImage();
  // The transform ended without the panel's buttons: the pages stop acting on it.
  void ReleaseTransform();
  // Sizes the tab control to the current page and the panel around it.
  void FitToContent();

  PKWTransformDlg* FindTransformDlg() const { return numeric; }

  // ---- PKTransformOwnerView ----
  void OwnerStartFrame(const KxPoint corners[4]) override;
  void OwnerRefresh(const int groups[5]) override;
  int OwnerConfirm(int commit) override;

  // The choices kept until the program ends: the keep-aspect switch of the
  // last decided plain transform, and the page-image check box.
  static int s_keepAspect;
  static int s_showPageImage;

  PKWTransformPalette* palette = nullptr;  // the palette holding the panel

private:
  // Closes every page with decide 1 or 0; the pages are deleted.
  void ClosePages(int decide);
  // Deletes every page without closing it.
  void DropPages();
  // Appends the page under a tab of that text.
  void AddTab(PKWPropertyChildDlg* page, uint32_t stringId);
  void RemoveAllTabs();
  // Keeps the page-image choice and shows the page image again.
  void ShowPageImageAgain();
  // The page of the current tab, else the numeric page.
  PKWPropertyChildDlg* CurrentPage() const;
  void AttachToTool(int attach);

  PKWPropertyTabCtrl tabs;
  PKPropertyViewImage pageImage;
  KxWButton decideButton, cancelButton, showPageImage;
  PKWTransformDlg* numeric = nullptr;  // owned while listed
  std::vector<PKWPropertyChildDlg*> pages;  // in tab order, owned until closed
  int32_t closing = 0;
};

class PKWTransformPalette : public PKWChildViewPaletteT<PKTransformPalette> {
public:
  PKWTransformPalette() = default;
  // The window goes first, while the whole palette still takes its messages.
  ~PKWTransformPalette() override { DestroyPaletteWindow(); }

  void GetWndClassName(KxString* out) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  HWND CreateWindowHandle() override;
  void GetIdealSize(SIZE* out) const override;
  // The animated move of the window (flags 2 keeps the place, 1 the size)
  // with its panel hidden meanwhile; 0 when the steps are too small to move.
  // The panel shows again however the move ends.
  int SmoothMoveWindow(int x, int y, int width, int height, uint32_t flags) override;

  // ---- PKTransformPalette ----
  void FitToView(int redraw) override;
  void OpenTransform(PKSelectArea* area, PKPageDocument* document) override;
  void Decide() override;
  void Cancel() override;
  void EnablePalette(int enable) override;
  void SetCaption(uint32_t stringId) override;
  void CloseTransform() override;

  PKWTransformView* GetFirstView() const;
  PKWTransformDlg* FindTransformDlg(int currentOnly) const override;
  PKWPropertyChildDlg* FindChild(int kind, int currentOnly) const override;

private:
  void OnCreate();
};

// The palette the application makes at start-up (null when it cannot be made).
PKPaletteWindow* CreateTransformPalette();

}  // namespace PKTOOL
