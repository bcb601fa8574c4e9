// A small resizable pop-up next to a button showing a thumbnail list (brush
// heads or tool settings) with a row of view buttons, a menu button and a
// status bar with the item count. It closes when an item is taken, when it
// loses the focus to another window, or, opened by press-and-hold, when the
// mouse button is released; its owner hears when it opens (0x1000) and closes
// (0x4000). Its size is kept from one opening to the next. The kinds lay out
// their own rows and hold their own list.
#pragma once

#include <cstdint>
#include <vector>

#include "KxWFlatButton.h"
#include "KxWStatic.h"
#include "KxWStatusBarCtrl.h"
#include "KxWWindowImplT.h"
#include "PKThumbnailListInterface.h"

class PKWListPopupBase : public KxWWindowImplT<KxWindow> {
 public:
  enum {
    kListId = 100, kStatusId = 101, kMenuButtonId = 102, kSeparatorId = 103, kSecondSeparatorId = 104,
    kTextViewId = 5110, kLargeViewId, kSmallViewId, kLargeTextViewId, kSmallTextViewId,
    kShapeButtonId = 5115, kToolIconButtonId = 5116,
  };
  enum : WORD { kNotifyOpened = 0x1000, kNotifyClosing = 0x4000 };
  static constexpr int kButtonSize = 24;

  PKWListPopupBase();
  ~PKWListPopupBase() override;

  // 1 when the pop-up window was made. Alignment 1 puts its right edge at x,
  // 2 centres it on x, anything else puts its left edge there.
  int Show(HWND owner, UINT id, int x, int y, int alignment, int closeOnRelease);

  virtual void GetDefaultSize(int size[2]) = 0;
  virtual void GetMinimumSize(int size[2]) = 0;
  // A view button switches the list's view; the menu button opens its menu.
  virtual void OnButton(int commandId);

  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  KxWWindowT<KxWindow> m_owner;
  int32_t m_bCloseOnRelease = 0;
  int32_t m_size[2] = {0, 0};
  UINT m_nControlId = 0;  // the id given to Show, in the notifications

  KxWFlatButton m_viewButtons[5];
  KxWFlatButton m_menuButton;
  KxWStatic m_separator;
  KxWStatusBarCtrl m_statusBar;

 protected:
  // One control of the button row: at x from the left, kButtonSize wide
  // (separators 2).
  struct RowItem {
    KxWControl* control;
    UINT id;
    int x;
  };
  virtual std::vector<RowItem> GetRow() = 0;
  virtual PKThumbnailListInterface* GetList() = 0;
  virtual HWND GetListWindow() = 0;
  virtual int CreateList(int x, int y, int width, int height) = 0;
  // The string formatting the item count: 5117 (brush heads) or 5118 (tool settings).
  virtual UINT GetCountStringId() const = 0;
  // The pressed states of the view buttons (and of extra buttons) from the list.
  virtual void UpdateButtons();

 private:
  int OnCreate();
  void OnSize(int width, int height);
  void OnSizing(WPARAM edge, RECT* rect);
  void OnKillFocus(HWND gaining);
  void SetStatusText(const char* text);
  void Notify(WORD code);
  int IsOwnChild(HWND window);
  int RowTop(int clientHeight) const;
  int m_nStatusHeight = 0;
};

// The button images and hints of the list pop-ups, from the framework's resources.
void PKWSetListPopupButtonImage(KxWFlatButton& button, UINT commandId, HWND hintWindow);
