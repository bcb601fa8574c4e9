// The owner-drawn flat button used in palettes, option views and most dialogs
// instead of the system push button. It is drawn flat and shows a raised or
// sunken edge only while the pointer is over it, while pressed or checked; it
// shows one of its image items (each with a caption and a hint) or a colour
// swatch or an arrow. Style bits make it a check button, a colour button, a
// button that opens an attached popup slider, a button with a popup list of
// its items, or an auto-repeat button.
//
// Notifications to the parent (WM_COMMAND, id in the low word, the button in
// lParam): BN_CLICKED, BN_DOUBLECLICKED, kItemChosen after a choice from the
// item list, kRepeatReleased when an auto-repeat button is let go. The hint
// window gets kHintShow (lParam: status text) and kHintHide (wParam: button).
#pragma once

#include <cstdint>

#include "KxTArray.h"
#include "KxWButton.h"
#include "KxWToolTipCtrl.h"

class KxWButtonPopupList;
class KxWColorPicker;
class KxWFBResource;
class KxWPopupSlider;

class KxWFlatButton : public KxWButton {
 public:
  enum : uint32_t {
    kCheck = 0x00000001, kColor = 0x00000002, kPopup = 0x00000004, kItemList = 0x00000008, kAutoRepeat = 0x00000020,
    kArrowFace = 0x01000000, kCaptionLeft = 0x02000000, kCaptionRight = 0x04000000, kOpenAtOnce = 0x08000000,
    kImageLeft = 0x10000000, kImageAbove = 0x20000000, kSeeThrough = 0x40000000, kFramed = 0x80000000,
  };
  enum : WORD { kColorChosen = 0x2000, kItemChosen = 0x1000, kRepeatReleased = 0x4000 };
  enum : UINT { kHintHide = 2024, kHintShow = 2025 };
  static constexpr UINT_PTR kToolId = 1000;

  struct _RESOURCEINFO {
    KxWFBResource* resource;
    RECT part;  // empty: the whole image
    int32_t owned;
  };

  explicit KxWFlatButton(uint32_t flags = kImageLeft);
  ~KxWFlatButton() override;
  KxWFlatButton(const KxWFlatButton&) = delete;
  KxWFlatButton& operator=(const KxWFlatButton&) = delete;

  void OnAttach() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  virtual void ChooseColor();
  virtual int HasItemList();
  virtual void ShowItemList();

  uint32_t SetStyle(uint32_t flags, int redraw);
  uint32_t GetStyle() const { return m_dwFlags; }
  void ModifyStyle(uint32_t remove, uint32_t add, int redraw);
  void SetPopup(KxWPopupSlider* popup);
  void SetCheck(int checked, int redraw);
  int GetCheck() const { return m_bChecked; }
  int SetCurrentItem(int index, int redraw);
  int GetCurrentItem() const { return m_nCurrentItem; }
  COLORREF SetColor(COLORREF color, int redraw);
  COLORREF GetColor() const { return m_crColor; }
  int GetItemCount() const { return m_items.GetCount(); }
  const _RESOURCEINFO* GetItem(int index) const;

  // Items: an index of -1, or one at or beyond the count, appends. 1 on
  // success, 0 when memory ran out (nothing changed then).
  int InsertImage(KxWFBResource* resource, int index, HWND hintWindow, int activate, int owned);
  int InsertImagePart(KxWFBResource* shared, int left, int top, int right, int bottom, int index, HWND hintWindow,
                      int activate, int owned);
  int SetBitmap(HBITMAP bitmap, int index, int width, int height, int twoState, COLORREF transparent);
  int SetBitmapPart(HBITMAP bitmap, int x, int y, int width, int height, int index, COLORREF transparent);
  int AddBitmapResource(uint16_t bitmapId, int index, int twoState, COLORREF transparent);
  int AddBitmapPartResource(uint16_t bitmapId, int x, int y, int width, int height, int index,
                            COLORREF transparent);
  int SetItemText(const char* text, int index);
  int SetItemTextFromResource(unsigned stringId, int index);
  int SetItemHint(const char* text, int index, HWND hintWindow, int activate);
  int SetItemHintFromResource(unsigned stringId, int index, HWND hintWindow, int activate);

  // Draws into dc (null: the window's) inside rect (null: the client area).
  void Paint(HDC dc, const RECT* rect, int pressed, int disabled, int focused);
  void FreeBackground();
  HWND GetHintWindow() const { return m_hHintWindow; }
  HWND GetToolTipWindow() const { return m_toolTip.GetHandle(); }
  KxWButtonPopupList* GetItemListPopup() const { return m_pItemList; }
  KxWColorPicker* GetColorPicker() const { return m_pColorPicker; }

  uint32_t m_dwFlags;
  HDC m_hBackgroundDC = nullptr;
  HBITMAP m_hBackgroundBitmap = nullptr;
  HGDIOBJ m_hSavedBitmap = nullptr;
  int32_t m_nCurrentItem = 0;
  KxWToolTipCtrl m_toolTip;
  HWND m_hHintWindow = nullptr;
  KxTArray<_RESOURCEINFO*> m_items;
  COLORREF m_crTextHot, m_crBackHot, m_crTextNormal, m_crBackNormal;
  int32_t m_bSysTextHot = 1, m_bSysBackHot = 1, m_bSysTextNormal = 1, m_bSysBackNormal = 1;
  COLORREF m_crFrame;
  COLORREF m_crColor = 0;
  int32_t m_bChecked = 0;
  int32_t m_bMouseInside = 0;
  KxWPopupSlider* m_pPopup = nullptr;
  KxWButtonPopupList* m_pItemList = nullptr;
  KxWColorPicker* m_pColorPicker = nullptr;

 protected:
  void OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam);
  void OnClicked();
  int OnToolTipNotify(NMHDR* header);

 private:
  int StoreEntry(_RESOURCEINFO* entry, int index, HWND hintWindow, int activate);
  _RESOURCEINFO* EntryAt(int index) const;
  int AppendOwned(KxWFBResource* resource);
  void SetHintWindow(HWND hintWindow, int activate);
  bool IsHot() const;
  bool WaitWhileHeld() const;
  void StartAutoRepeat();
  void DrawImage(HDC dc, const RECT& rc, bool hot, int pressed, int disabled, RECT& captionArea);
  void DrawCaption(HDC dc, RECT area, bool hot, int pressed, int disabled);
  void DrawSwatch(HDC dc, const RECT& rc, int pressed, int disabled);
  void DrawBackground(HDC dc, const RECT& rc, const RECT& target, bool hot);
};
