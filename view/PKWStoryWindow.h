// The Windows side of the story window: its MDI child class "PKStory", its
// child controls (the tool band's scale buttons, scale slider, scroll and
// select mode buttons and menu button, the two scroll bars and the status
// bar) and its message map, which hands the messages to the logic class.
#pragma once

#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKStoryWindow.h"
#include "PKWDocWindowT.h"

namespace PKTOOL {

class PKWStoryWindow : public PKWDocWindowT<PKStoryWindow> {
 public:
  // Tool band controls; scroll bars and status bar are PKStoryWindow's ids.
  enum : int {
    kScaleUpId = 103, kScaleDownId = 104, kScalePopupId = 105, kSeparator1Id = 106, kScrollModeId = 107,
    kSelectModeId = 108, kSeparator2Id = 109, kMenuId = 110,
  };
  static constexpr UINT kMessageScannedImage = 6400;

  PKWStoryWindow();
  ~PKWStoryWindow() override;

  void GetWndClassName(KxString* out) override;
  PKDocument* CreateDocument() override;
  void OnSysColorChange() override;
  void SetStatusText(const char* text) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  KxWFlatButton& GetToolButton(int id);
  KxWPopupSlider& GetScaleSlider() { return m_scaleSlider; }

 private:
  void OnCreate();
  void OnSize();
  void OnPaint();
  void EraseOutsideList(HDC dc);
  int OnCommandMessage(WORD id, WORD code);
  void OnScroll(int horizontal, int code);
  void SetModeButtons();

  KxWFlatButton m_scaleUp, m_scaleDown, m_scalePopup, m_scrollMode, m_selectMode, m_menuButton;
  KxWPopupSlider m_scaleSlider;
};

// A story window object without a handle or a document; the application then
// calls NewDocument or OpenDocument on it.
PKWStoryWindow* NewStoryWindow();

}  // namespace PKTOOL
