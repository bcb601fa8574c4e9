/*
 * Shows a page as a picture, either alone or, in template mode, with its name, sizes and memo. The
 * setters store the mode and the page, and once the window exists they refresh the texts and
 * invalidate the picture. Painting happens later, when Windows asks for the owner-drawn item, and
 * uses the stored page and thumbnail. On resizing, the controls are moved first and the picture is
 * then fitted to the panel.
 */
#include "PKWPageTemplatePreviewCtrl.h"

#include <cstdio>

#include "KxGdi.h"
#include "KxVOffscreen.h"
#include "KxRect.h"
#include "KxString.h"
#include "PKBitmap.h"
#include "PKDialogPlaces.h"
#include "PKDialogsModule.h"
#include "PKPagePreviewParts.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// The captions have no bound members and are reached by id; they are shown and hidden together
// with the values.
constexpr int kCaptionIds[] = {1141, 1142, 1143, 1144};
constexpr int kValueIds[] = {PKWPageTemplatePreviewCtrl::kPaperTextId, PKWPageTemplatePreviewCtrl::kFinishTextId,
                             PKWPageTemplatePreviewCtrl::kFrameTextId, PKWPageTemplatePreviewCtrl::kBleedTextId};

void ShowItem(HWND dialog, int id, bool show) { ::ShowWindow(::GetDlgItem(dialog, id), show ? SW_SHOW : SW_HIDE); }

RECT ItemRect(HWND dialog, int id) { return pkRectInDialog(dialog, ::GetDlgItem(dialog, id)); }

}  // namespace

PKWPageTemplatePreviewCtrl::PKWPageTemplatePreviewCtrl() = default;

PKWPageTemplatePreviewCtrl::~PKWPageTemplatePreviewCtrl() = default;

const PkDialogTemplate* PKWPageTemplatePreviewCtrl::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWPageTemplatePreviewCtrl::BindControls() {
  RegisterControls({{&m_paperText, kPaperTextId}, {&m_finishText, kFinishTextId}, {&m_frameText, kFrameTextId},
                    {&m_bleedText, kBleedTextId}, {&m_memo, kMemoId}, {&m_panel, kPanelId}, {&m_picture, kPictureId}});
}

int PKWPageTemplatePreviewCtrl::OnInitDialog() {
  LayoutPicture();
  m_resize.Attach(m_hWnd);
  // The picture is not registered with the resizer, because LayoutPicture derives its place from
  // the panel.
  m_resize.Add(m_panel.GetHandle(), PKWControlResize::kStretch);
  m_resize.Add(m_memo.GetHandle(), PKWControlResize::kKeepCentred);
  for (int id : kValueIds) m_resize.Add(::GetDlgItem(m_hWnd, id), PKWControlResize::kKeepCentred);
  for (int id : kCaptionIds) m_resize.Add(::GetDlgItem(m_hWnd, id), PKWControlResize::kKeepCentred);
  m_resize.Add(::GetDlgItem(m_hWnd, kPromptId1), PKWControlResize::kKeepCentred);
  m_resize.Add(::GetDlgItem(m_hWnd, kPromptId2), PKWControlResize::kKeepCentred);
  // Clears any page given before the window existed, so SetPageInfo has to be called after Create,
  // as the template dialog does.
  m_bHasPageInfo = 0;
  m_pThumbnail = nullptr;
  LayoutPicture();
  RefreshTexts();
  return 1;
}

// Before the window exists the mode is only stored; initialisation then applies it.
void PKWPageTemplatePreviewCtrl::SetTemplateMode(int on) {
  on = on ? 1 : 0;
  if (on == m_nTemplateMode) return;
  m_nTemplateMode = on;
  if (!m_hWnd) return;
  // Template mode puts the template's name in the panel title, so leaving it has to restore the
  // fixed title.
  if (!on) {
    KxString title;
    LoadDialogsString(title, 15008);
    ::SetWindowTextA(m_panel.GetHandle(), title.GetStr());
  }
  RefreshTexts();
  ::InvalidateRect(m_picture.GetHandle(), nullptr, FALSE);
}

// The page is copied, but the thumbnail is held by pointer and must outlive any painting that uses
// it. A null page clears only the flag; the old copy remains and is not drawn.
void PKWPageTemplatePreviewCtrl::SetPageInfo(const PKPageInfo* info, KxVOffscreen* thumbnail, int redraw) {
  if (info) {
    m_pageInfo = *info;
    m_bHasPageInfo = 1;
  } else {
    m_bHasPageInfo = 0;
  }
  m_pThumbnail = thumbnail;
  if (!m_hWnd) return;
  LayoutPicture();
  RefreshTexts();
  if (redraw) ::InvalidateRect(m_picture.GetHandle(), nullptr, FALSE);
}

void PKWPageTemplatePreviewCtrl::LayoutPicture() {
  RECT r = ItemRect(m_hWnd, kPanelId);
  if (m_nTemplateMode) {
    r.left += 40;
    r.right -= 40;
    r.top += 20;
    // The picture ends 20 pixels above the paper size text, so in template mode the text's
    // position sets its height.
    r.bottom = ItemRect(m_hWnd, kPaperTextId).top - 20;
  } else {
    ::InflateRect(&r, -20, -20);
  }
  // Small panels would give a negative size: 30 wide with insets of 20 gives left 20 and right 10,
  // so right becomes 20 and the width 0.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  ::MoveWindow(m_picture.GetHandle(), r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void PKWPageTemplatePreviewCtrl::RefreshTexts() {
  HWND h = m_hWnd;
  if (!m_nTemplateMode) {
    ShowItem(h, kPictureId, true);
    for (int id : kValueIds) ShowItem(h, id, false);
    for (int id : kCaptionIds) ShowItem(h, id, false);
    ShowItem(h, kMemoId, false);
    ShowItem(h, kPromptId1, false);
    ShowItem(h, kPromptId2, false);
    return;
  }
  // In template mode the two prompts and the page details exclude each other: without a page only
  // the prompts are visible.
  const bool held = m_bHasPageInfo != 0;
  ShowItem(h, kPictureId, held);
  for (int id : kValueIds) ShowItem(h, id, held);
  for (int id : kCaptionIds) ShowItem(h, id, held);
  ShowItem(h, kMemoId, held);
  ShowItem(h, kPromptId1, !held);
  ShowItem(h, kPromptId2, !held);
  if (!held) {
    ::SetWindowTextA(m_panel.GetHandle(), "");
    return;
  }
  ::SetWindowTextA(m_panel.GetHandle(), m_pageInfo.GetTemplateName().GetStr());
  char text[128];
  const KxString paper = pkPageSizeText(m_pageInfo.GetPageWidth(), m_pageInfo.GetPageHeight());
  ::SetWindowTextA(m_paperText.GetHandle(), paper.GetStr());
  // Without finish dimensions the finish, frame and bleed texts are emptied, so values of an
  // earlier page do not linger.
  if (m_pageInfo.GetFinishDimensions()) {
    const KxString finish = pkPageSizeText(m_pageInfo.GetEffectiveFinishWidth(), m_pageInfo.GetEffectiveFinishHeight());
    ::SetWindowTextA(m_finishText.GetHandle(), finish.GetStr());
    const KxString frame = pkPageSizeText(m_pageInfo.GetEffectiveFrameWidth(), m_pageInfo.GetEffectiveFrameHeight());
    ::SetWindowTextA(m_frameText.GetHandle(), frame.GetStr());
    // Two decimals are fixed, so a bleed of 3 millimetres reads "3.00 mm".
    std::snprintf(text, sizeof text, "%4.2f mm", m_pageInfo.GetEffectiveBleed().GetAs(KxLength::kUnitMillimeter));
    ::SetWindowTextA(m_bleedText.GetHandle(), text);
  } else {
    for (HWND item : {m_finishText.GetHandle(), m_frameText.GetHandle(), m_bleedText.GetHandle()})
      ::SetWindowTextA(item, "");
  }
  ::SetWindowTextA(m_memo.GetHandle(), m_pageInfo.GetTemplateMemo().GetStr());
}

void PKWPageTemplatePreviewCtrl::DrawPicture(const DRAWITEMSTRUCT& item) {
  // A null page tells the drawing routine that there is none to show.
  pkDrawPagePreviewItem(item, m_bHasPageInfo ? &m_pageInfo : nullptr, m_pThumbnail);
}

int PKWPageTemplatePreviewCtrl::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                                     LRESULT* result, DWORD mapId) {
  if (mapId) return 0;
  if (message == WM_DRAWITEM && wParam == kPictureId) {
    DrawPicture(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    *result = TRUE;
    return 1;
  }
  if (message == WM_SIZE) {
    // Must come before LayoutPicture, which measures the panel and the paper text where this call
    // has just put them.
    m_resize.Apply();
    LayoutPicture();
    // Returning 0 leaves the size message open to further handling.
    return 0;
  }
  return 0;
}

}  // namespace PKTOOL
