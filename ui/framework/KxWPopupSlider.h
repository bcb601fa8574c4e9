// A small vertical slider that pops up at the pointer from a popup flat button
// beside a numeric edit. It works on an integer position in [minimum,
// maximum]; bound to a KxWEdit it takes range and value from the edit (scaled
// by 10^decimals for real modes) and writes every change back. Opened by a
// click it stays open with four auto-repeat arrow buttons and takes keys and
// the wheel; opened by press-and-hold it follows the held pointer and closes on
// release. The owner hears of it through kNotify (lParam: the slider window).
#pragma once

#include <cstdint>
#include <exception>

#include "KxWFlatButton.h"
#include "KxWWindowImplT.h"
#include "KxWindow.h"

class KxWEdit;

class KxWPopupSlider : public KxWWindowImplT<KxWindow> {
 public:
  static constexpr UINT kNotify = 0x2400;
  enum : WPARAM { kCreated = 0x10000, kChanged = 0x20000, kDestroyed = 0x40000, kFinished = 0x100000 };
  enum : int16_t { kValueText = 0x1, kArrows = 0x2, kCompact = 0x4 };
  enum : int { kLineUp = 100, kLineDown = 101, kPageUp = 102, kPageDown = 103 };

  KxWPopupSlider();
  ~KxWPopupSlider() override;
  void GetWndClassName(KxString* out) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  void SetRange(int maximum, int minimum, int position);
  void GetRange(int* maximum, int* minimum) const;
  int GetPos() const { return m_nPosition; }
  int SetPos(int position);
  int BindEdit(KxWEdit* edit, int decimals);
  double GetValue() const;
  void SetValue(double value);
  int SetStyle(int flags, int redraw);
  int GetStyle() const { return m_nFlags; }
  // Creates the slider window at the pointer; 0 when creation failed (an
  // empty range). A failure to make the arrow images is thrown from here.
  int Show(HWND parent, int byHold);
  int SetPosNotify(int position);
  void Draw();
  // The step rules: by 1 one position, else to the next multiple of the step.
  static int StepUp(int position, int step, bool multiple);
  static int StepDown(int position, int step, bool multiple);
  int IsOpenedByHold() const { return m_bByHold; }
  HWND GetButton(int id) const;

  HBITMAP m_hCanvas = nullptr;
  KxWEdit* m_pEdit = nullptr;
  HWND m_hOwner = nullptr;
  int32_t m_nMaximum = 0;
  int32_t m_nMinimum = 0;
  int32_t m_nPosition = 0;
  int32_t m_nDecimals = 0;
  int32_t m_nPageStep = 10;
  int32_t m_nLineStep = 1;
  POINT m_ptAnchor{0, 0};
  HFONT m_hFont = nullptr;
  int32_t m_bByHold = 0;
  int32_t m_bDragging = 0;
  int16_t m_nFlags = kArrows;
  KxWFlatButton m_lineUpButton, m_pageUpButton, m_lineDownButton, m_pageDownButton;

 private:
  bool IsCompact() const { return (m_nFlags & kCompact) != 0; }
  bool HasArrowButtons() const { return (m_nFlags & kArrows) && !m_bByHold; }
  bool ScalesValue() const;
  double Scale() const;
  int Clamp(int position) const;
  int OnCreate();
  void Notify(WPARAM code);
  void Track(WPARAM keys, int x, int y);
  void Step(int id);
  void FreeCanvas();
  std::exception_ptr m_pendingError;
};
