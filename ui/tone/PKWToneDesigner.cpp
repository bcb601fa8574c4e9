/*
 * Edits a tone in a dialog, with a preview image in the window and, if chosen, a temporary layer
 * on the active page. m_tone points at the tone being edited, which is the designer's own, one
 * given by SetTone or one inside a layer, and m_backup is what a cancel writes back. An edit must
 * be followed by ToneChanged, which drops the cached pictures and redraws both previews. While the
 * temporary layer is shown EnterModal holds the program, so the closing paths must remove or adopt
 * that layer and call LeaveModal. An accepted change to a layer is recorded in an item that swaps
 * states with it.
 */
#include "PKWToneDesigner.h"

#include <cstdio>
#include <memory>
#include <new>
#include <set>

#include "KxAlert.h"
#include "KxException.h"
#include "KxGdi.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "KxWControl.h"
#include "KxWWindowProcThunk.h"
#include "KxWaitCursor.h"
#include "PKBitmap.h"
#include "PKDoItem.h"
#include "PKDoItemMulti.h"
#include "PKLayerArray.h"
#include "PKLayerUndoItems.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "PKPageTone.h"
#include "PKPageWindow.h"
#include "PKToneDrawRecord.h"
#include "PKToneEngine.h"
#include "PKToneLayer.h"
#include "PKTonePalette.h"
#include "PKTonePaste.h"
#include "PKToneUIModule.h"
#include "PKWModelessHost.h"
#include "PKWTonePalette.h"
#include "qzw/qzLastError.h"
#include "win32/gdi.h"
#include "win32/user.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

namespace {

constexpr int kScaleMinimum = 5, kScaleMaximum = 100;
constexpr COLORREF kPictureMask = 0xFF00FF;
// The index is the pointer mode and also the button's offset from kHandButton, so pictures, modes
// and button numbers share one order.
constexpr uint16_t kModePictures[3] = {163, 264, 166};
constexpr uint32_t kHandCursor = 143;

void RepaintViews(PKPageDocument* page) {
  if (page)
    if (PKPageServices* services = pkGetPageServices())
      services->UpdatePageViews(
          page, PageViewUpdate::Invalidate | PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
}

// One undo step of a tone layer's tone, name and tone origin.
class PKDoItemToneLayerDesign : public PKDoItem {
public:
  PKDoItemToneLayerDesign(PKPageDocument* page, PKToneLayer* layer, const PKTone& before, const KxString& oldName,
                          KxPoint oldOrigin)
      : m_page(page), m_layerId(layer->GetId()) {
    // Each copy of a tone here pairs Assign with a copy of description; keep the two together when
    // adding another.
    m_other.Assign(before);
    m_other.description = before.description;
    m_otherName = oldName;
    m_otherOrigin = oldOrigin;
  }
  // Undo and redo are the same exchange. If the layer holds B and the item A, undo leaves A in the
  // layer and B in the item, and redo turns them round again.
  int Undo(PKEditContext*) override { return Swap(); }
  int Redo(PKEditContext*) override { return Swap(); }
  int RefersToLayer(int layerId) const override { return layerId == m_layerId; }

private:
  // The layer takes the other state and the item keeps the layer's.
  int Swap() {
    PKLayer* found = m_page ? m_page->GetLayers().FindById(m_layerId) : nullptr;
    auto* layer = dynamic_cast<PKToneLayer*>(found);
    PKTone* tone = pkToneOfLayer(layer);
    // A layer that is gone or is no tone layer gives 0 before anything has been changed.
    if (!tone) return 0;
    // The layer's present state is copied out in full before the first write, because the item
    // must store it at the end.
    PKTone now;
    now.Assign(*tone);
    now.description = tone->description;
    const KxString nowName = layer->GetName();
    const KxPoint nowOrigin = layer->GetToneOrigin();
    tone->Assign(m_other);
    tone->description = m_other.description;
    tone->EnsureImages();
    layer->SetName(m_otherName.GetStr());
    layer->SetToneOrigin(m_otherOrigin.x, m_otherOrigin.y);
    // The caches are dropped before the thumbnail is made, so that it is not drawn from pictures
    // of the old tone.
    layer->InvalidateToneCaches();
    layer->UpdateThumbnail();
    // The page keeps the swapped tone at its next save.
    layer->PushModify();
    m_other.Assign(now);
    m_other.description = now.description;
    m_otherName = nowName;
    m_otherOrigin = nowOrigin;
    RepaintViews(m_page);
    return 1;
  }

  PKPageDocument* m_page;  // not owned
  // An id and not a pointer, because the layer may be deleted while this item waits in the undo
  // list; Swap looks it up afresh.
  int32_t m_layerId;
  PKTone m_other;
  KxString m_otherName;
  KxPoint m_otherOrigin;
};

// The alert for a failure the designer reports: the exception's own, else
// out of memory, else the utility library's last error when there is one.
void ReportFailure(HWND owner, std::exception_ptr failure) {
  try {
    // Throwing the stored exception again lets the handlers below sort it by type.
    std::rethrow_exception(failure);
  } catch (KxException& e) {
    e.doAlert(owner);
  } catch (const std::bad_alloc&) {
    KxException(8, KXALERT_FROM_CODE).doAlert(owner);
  } catch (...) {
    // This value describes the failure only if it was cleared before the work, as OnClose does.
    // With 0 there is nothing to tell and no alert appears.
    const int last = qzGetLastError();
    if (last != 0) KxException(last, KXALERT_FROM_CODE).doAlert(owner);
  }
}

// The designers that exist, for the tone lists that delete their tones.
std::set<PKWToneDesigner*>& LiveDesigners() {
  // The pointers are not owned. The constructor enters each designer and the destructor takes it
  // out.
  static std::set<PKWToneDesigner*> designers;
  return designers;
}

}  // namespace

int pkReflectToToneControl(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  HWND child = nullptr;
  // Each message names its control in a different place: lParam itself, the notification header or
  // the draw item. A command from a menu or a shortcut key has no control and ends with 0 below.
  switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLORBTN: child = reinterpret_cast<HWND>(lParam); break;
    case WM_NOTIFY: child = lParam ? reinterpret_cast<NMHDR*>(lParam)->hwndFrom : nullptr; break;
    case WM_DRAWITEM: child = lParam ? reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem : nullptr; break;
    default: return 0;
  }
  if (!child || ::GetParent(child) != parent) return 0;
  // Only a child that runs KxWControlProc is given the message back; a plain system control has no
  // handler for it.
  if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(child, GWLP_WNDPROC)) != reinterpret_cast<WNDPROC>(&KxWControlProc))
    return 0;
  return ReflectToChildControl(parent, child, message, wParam, lParam, result);
}

void pkReleaseToneFromDesigners(const PKTone* tone) {
  if (!tone) return;
  // SetTone(nullptr) leaves the set alone, so the loop stays valid. The designer stays open
  // without a tone, and its drawing and pasting then return early.
  for (PKWToneDesigner* designer : LiveDesigners())
    if (designer->GetCurrentTone() == tone) designer->SetTone(nullptr);
}

PKTone* pkToneOfLayer(PKToneLayer* layer) {
  // The cast is not checked at run time, so the object a tone layer holds must be a PKTone.
  return layer ? static_cast<PKTone*>(layer->GetLayerTone().GetToneObject()) : nullptr;
}

void RecordToneLayerSettingsUndo(PKPageDocument* page, PKToneLayer* layer, const PKTone& before,
                                 const KxString& oldName, KxPoint oldOrigin) {
  if (!page || !layer) return;
  auto item = std::make_unique<PKDoItemToneLayerDesign>(page, layer, before, oldName, oldOrigin);
  KxString name;
  LoadToneUIString(name, PKWToneDesigner::kChangeLayerStep);
  item->SetName(name);
  // The item is released into the page's undo list, and this function no longer owns it.
  page->AddUndoItem(item.release(), nullptr);
}

// ---- The designer --------------------------------------------------------------------------------

int& PKWToneDesigner::LastDisplayScale() {
  static int scale = 100;
  return scale;
}

// PasteTone stores the name check box here, so the choice outlasts the designer that made it.
int& PKWToneDesigner::ChangeNameChoice() {
  static int choice = 1;
  return choice;
}

PKWToneDesigner::PKWToneDesigner() {
  m_nKind = kKindToneDesigner;
  Reset();
  LiveDesigners().insert(this);
}

PKWToneDesigner::~PKWToneDesigner() {
  // Taken out first, so that pkReleaseToneFromDesigners cannot reach a designer that is being
  // destroyed. The next two calls do nothing if the window's end has already done their work.
  LiveDesigners().erase(this);
  LeaveModal();
  RemovePagePreviewLayer();
  KxVOffscreen::DeleteOffscreen(m_previewImage);
}

void PKWToneDesigner::Reset() {
  m_ownTone.Reset();
  m_work.Release();
  m_tone = &m_ownTone;
  m_layer = nullptr;
  // The layer is only forgotten here, not removed from the page. Call RemovePagePreviewLayer first
  // if one is shown.
  m_pagePreview = nullptr;
  m_readOnly = 0;
  m_newTone = 0;
  KxVOffscreen::DeleteOffscreen(m_previewImage);
  m_previewImage = nullptr;
  m_previewOrigin = KxPoint(0, 0);
}

void PKWToneDesigner::SetTone(PKTone* tone) {
  m_tone = tone;
  if (tone) {
    // Must run before the first edit, because both the cancel and the layer's undo step rely on
    // this copy. A null tone leaves the earlier backup in place.
    m_backup.Assign(*tone);
    m_backup.description = tone->description;
  }
}

void PKWToneDesigner::SetToneLayer(PKToneLayer* layer) {
  m_layer = layer;
  if (!layer) return;
  if (PKTone* tone = pkToneOfLayer(layer)) m_tone = tone;
  // The name and origin are saved here but not the tone; m_backup is filled by SetTone.
  m_oldLayerName = layer->GetName();
  m_savedOrigin = layer->GetToneOrigin();
}

void PKWToneDesigner::SetDisplaySettings(int showPreview, int showOnPage, int pointerMode) {
  m_showPreview = showPreview ? 1 : 0;
  m_showOnPage = showOnPage ? 1 : 0;
  m_pointerMode = pointerMode >= kModeHand && pointerMode <= kModeRotate ? pointerMode : kModeHand;
}

PKPageDocument* PKWToneDesigner::GetActivePageDocument() { return PKTOOL::GetActivePageDocument(); }

int PKWToneDesigner::IsQuickMask() {
  PKPageDocument* page = GetActivePageDocument();
  return page && page->IsQuickMaskMode() ? 1 : 0;
}

void PKWToneDesigner::BindControls() {
  for (int i = 0; i < 3; ++i) RegisterControl(&m_modeButtons[i], kHandButton + i);
  RegisterControls({{&m_showPreviewBox, kShowPreviewBox}, {&m_showOnPageBox, kShowOnPageBox},
                    {&m_previewArea, kPreviewArea}, {&m_scaleLabel, kScaleLabel}, {&m_scaleEdit, kScaleEdit},
                    {&m_scaleButton, kScaleButton}, {&m_pasteButton, kPasteButton}, {&m_updateButton, kUpdateButton},
                    {&m_createButton, kCreateButton}, {&m_closeButton, kCloseButton}});
}

int PKWToneDesigner::OnInitDialog() {
  // While this is set ToneChanged and the scale field's change handler do nothing, so filling the
  // controls does not count as an edit.
  m_updating = 1;
  const int kind = m_tone ? m_tone->kind : 0;
  // These two kinds have no preview in the dialog, so the box is disabled and the preview turned
  // off before the controls are laid out.
  if (kind == PKTone::kMosaic || kind == PKTone::kGrey) {
    ::EnableWindow(m_showPreviewBox.GetHandle(), FALSE);
    m_showPreview = 0;
  }
  ShowPreviewControls(m_showPreview);
  // A tone shown on the page holds the program in the modal state. A
  // designer on a layer's page never shows the tone on the page.
  if (m_showOnPage && !m_layer && GetActivePageDocument()) EnterModal();
  ::SendMessageA(m_showPreviewBox.GetHandle(), BM_SETCHECK, m_showPreview ? BST_CHECKED : BST_UNCHECKED, 0);
  ::SendMessageA(m_showOnPageBox.GetHandle(), BM_SETCHECK, m_showOnPage ? BST_CHECKED : BST_UNCHECKED, 0);
  for (int i = 0; i < 3; ++i) {
    m_modeButtons[i].ModifyStyle(0, KxWFlatButton::kCheck, 0);
    if (HBITMAP picture = LoadToneUIBitmap(kModePictures[i])) {
      m_modeButtons[i].SetBitmap(picture, 0, 0, 0, 0, kPictureMask);
      ::DeleteObject(picture);
    }
    ::EnableWindow(m_modeButtons[i].GetHandle(), m_layer || m_showOnPage);
  }
  SetPointerMode(m_pointerMode);

  // The preview image: the preview area's size at the page's resolution.
  RECT area{};
  ::GetClientRect(m_previewArea.GetHandle(), &area);
  PKPageDocument* page = GetActivePageDocument();
  const double resolution = page ? page->GetPageInfo()->GetBaseResolution() : 600.0;
  // An area without width or height leaves the image null. RenderPreview then returns, and
  // DrawPreviewArea paints a plain button face.
  if (area.right > 0 && area.bottom > 0) {
    m_previewImage = KxVOffscreen::CreateOffscreen(24);
    m_previewImage->Create(kxGetVirtualMemory(), area.right, area.bottom, resolution);
  }
  m_displayScale = LastDisplayScale();
  m_scaleEdit.SetRealFormat(0, kScaleMaximum, kScaleMinimum, 100, 1, "%d");
  m_scaleEdit.SetUnitText("%");
  m_scaleEdit.SetInt(m_displayScale);
  m_scaleSlider.BindEdit(&m_scaleEdit, 0);
  m_scaleSlider.m_nPageStep = 10;
  m_scaleButton.SetPopup(&m_scaleSlider);
  m_updating = 0;
  Relayout();
  RefreshPagePreview();
  // Noted so that RefreshForPage stays idle until a different page becomes active.
  m_refreshedPage = GetActivePageDocument();
  m_modified = 0;
  return 0;
}

void PKWToneDesigner::ShowPreviewControls(int show) {
  for (KxWindow* w : {static_cast<KxWindow*>(&m_previewArea), static_cast<KxWindow*>(&m_scaleLabel),
                      static_cast<KxWindow*>(&m_scaleEdit), static_cast<KxWindow*>(&m_scaleButton)})
    if (w->GetHandle()) ::ShowWindow(w->GetHandle(), show ? SW_SHOW : SW_HIDE);
}

void PKWToneDesigner::SetPointerMode(int mode) {
  m_pointerMode = mode;
  // All three buttons are set each time, so mode 1 checks the second and clears the first and
  // third.
  for (int i = 0; i < 3; ++i) m_modeButtons[i].SetCheck(i == mode ? 1 : 0, 1);
}

int PKWToneDesigner::IsModified() {
  if (m_modified) return 1;
  // The layer's tone origin can move without ToneChanged, so it is compared with the saved one.
  // Moving it away and back counts as no change.
  if (m_layer) {
    const KxPoint now = m_layer->GetToneOrigin();
    if (now.x != m_savedOrigin.x || now.y != m_savedOrigin.y) return 1;
  }
  return 0;
}

void PKWToneDesigner::Relayout() {
  if (m_showPreview) RenderPreview();
}

void PKWToneDesigner::RefreshPagePreview() {
  if (m_showOnPage) UpdatePagePreview();
}

void PKWToneDesigner::RefreshForPage() {
  // Only a change of the page matters: the palette refreshes on many other
  // occasions, among them the page views' updates that the tone shown on the
  // page itself causes.
  PKPageDocument* page = GetActivePageDocument();
  if (!m_hWnd || m_refreshing || page == m_refreshedPage) return;
  // The page is noted and the guard set before the work, because updating the previews repaints
  // the views and palettes, which can lead back here. The guard is cleared on an exception too, or
  // later page changes would be ignored.
  m_refreshing = 1;
  m_refreshedPage = page;
  try {
    UpdateControls();
    Relayout();
    RefreshPagePreview();
  } catch (...) {
    m_refreshing = 0;
    throw;
  }
  m_refreshing = 0;
}

void PKWToneDesigner::RenderPreview() {
  if (!m_showPreview || !m_previewImage || !m_tone) return;
  int scale = 0;
  if (!m_scaleEdit.GetHandle() || !m_scaleEdit.GetInt(&scale, 0)) return;
  // A value still being typed is often out of range. On the way to 30 the field holds 3, which is
  // below 5, so the old picture stays until the number is valid.
  if (scale < kScaleMinimum || scale > kScaleMaximum) return;
  m_displayScale = LastDisplayScale() = scale;
  // The image is reused, so it is cleared to white or the previous drawing would show through.
  m_previewImage->RectFill(m_previewImage->GetRect(), 0, 0xFFFFFFFFu);
  PKToneDrawRecord record;
  record.target = m_previewImage;
  record.clip = KxRect(0, 0, m_previewImage->GetWidth(), m_previewImage->GetHeight());
  record.originX = m_previewOrigin.x;
  record.originY = m_previewOrigin.y;
  record.scalePercent = static_cast<double>(m_displayScale);
  PKPageDocument* page = GetActivePageDocument();
  record.resolution = page ? static_cast<int>(page->GetPageInfo()->GetBaseResolution()) : 600;
  record.opacity = 256;
  record.outputKind = PKToneDrawRecord::kOutputDirect;
  // m_work keeps working data from one drawing to the next, and ToneChanged sets its rebuild flag
  // when the tone itself has changed.
  m_tone->Draw(record, &m_work, 0);
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void PKWToneDesigner::UpdatePagePreview() {
  PKPageDocument* page = GetActivePageDocument();
  if (!m_showOnPage || !page || !m_tone) return;
  // A layer that is already shown takes the new tone in place, so repeated updates do not pile up
  // layers.
  if (m_pagePreview) {
    if (PKTone* shown = pkToneOfLayer(m_pagePreview)) {
      shown->Assign(*m_tone);
      shown->description = m_tone->description;
      shown->EnsureImages();
    }
    m_pagePreview->InvalidateToneCaches();
  } else {
    PKToneLayerTone layerTone;
    layerTone.Tone().Assign(*m_tone);
    layerTone.Tone().description = m_tone->description;
    layerTone.Tone().EnsureImages();
    // No undo step is recorded for this layer, since it is temporary; PasteTone records one if the
    // user keeps it.
    m_pagePreview = pkAddToneLayer(*page, layerTone, 1, 1);
  }
  RepaintViews(page);
}

void PKWToneDesigner::EnterModal() {
  if (m_modal) return;
  PKWModelessHost* host = pkGetModelessHost();
  // When the program is already disabled by something else, m_modal stays 0, and the later
  // LeaveModal will not enable it too early.
  if (host && !host->IsProgramEnabled()) return;
  m_modal = 1;
  if (host) {
    KxTArray<HWND> keep;
    if (PKTonePalette* tones = pkGetTonePalette())
      if (tones->GetHandle()) keep.Add(tones->GetHandle());
    // The designer can sit inside another window, so the list gets its top-level window and not
    // m_hWnd itself.
    if (HWND palette = m_hWnd ? ::GetAncestor(m_hWnd, GA_ROOT) : nullptr) keep.Add(palette);
    host->SetModal(0, 1, 0, &keep);
  }
  if (m_site) m_site->OnToneDesignerModal(this, 1);
}

void PKWToneDesigner::LeaveModal() {
  if (!m_modal) return;
  // Cleared before the calls out, so that a call coming back in finds the state already left.
  m_modal = 0;
  if (PKWModelessHost* host = pkGetModelessHost()) host->SetModal(1, 1, 0, nullptr);
  if (m_site) m_site->OnToneDesignerModal(this, 0);
}

void PKWToneDesigner::EndPagePreview() {
  RemovePagePreviewLayer();
  m_showOnPage = 0;
  // The handles are tested because this can run when the controls do not exist.
  if (m_showOnPageBox.GetHandle()) ::SendMessageA(m_showOnPageBox.GetHandle(), BM_SETCHECK, BST_UNCHECKED, 0);
  for (auto& b : m_modeButtons)
    if (b.GetHandle()) ::EnableWindow(b.GetHandle(), m_layer ? TRUE : FALSE);
  LeaveModal();
}

// Does not remove the preview layer. Callers do that first, through OnClose(2) or
// RemovePagePreviewLayer, or let PasteTone adopt it.
void PKWToneDesigner::HideAfterAction(int restoreVisibility) {
  m_showOnPage = 0;
  ::SendMessageA(m_showOnPageBox.GetHandle(), BM_SETCHECK, BST_UNCHECKED, 0);
  for (auto& b : m_modeButtons) ::EnableWindow(b.GetHandle(), FALSE);
  ::ShowWindow(m_hWnd, SW_HIDE);
  LeaveModal();
  if (m_site) m_site->OnToneDesignerHidden(this, restoreVisibility);
}

void PKWToneDesigner::RemovePagePreviewLayer() {
  if (!m_pagePreview) return;
  PKToneLayer* layer = m_pagePreview;
  // Cleared before the removal, so that a refresh during it cannot use a layer that is going away.
  m_pagePreview = nullptr;
  PKPageDocument* page = GetActivePageDocument();
  if (!page) return;
  page->RemoveLayer(layer, 1);
  RepaintViews(page);
}

void PKWToneDesigner::ToneChanged() {
  if (m_updating) return;
  if (m_layer) m_layer->InvalidateToneCaches();
  if (m_pagePreview) m_pagePreview->InvalidateToneCaches();
  // Set before RenderPreview, which would otherwise draw from the working data of the old tone.
  m_work.rebuild = 1;
  if (PKPageDocument* page = GetActivePageDocument()) RepaintViews(page);
  RenderPreview();
  UpdatePagePreview();
  // Set before UpdateControls, which asks IsModified whether the update button may be enabled.
  m_modified = 1;
  UpdateControls();
}

void PKWToneDesigner::DragPreview(int dx, int dy) {
  // Moves only the view of the tone in the preview and does not mark the tone as changed. A drag
  // by (5, -3) from (0, 0) gives the origin (5, -3).
  m_previewOrigin = KxPoint(m_previewOrigin.x + dx, m_previewOrigin.y + dy);
  RenderPreview();
}

void PKWToneDesigner::Notify(WPARAM result) {
  // The owner may have been destroyed in the meantime. The message is sent, not posted, so the
  // owner has dealt with it before the designer goes on.
  if (m_owner && ::IsWindow(m_owner))
    ::SendMessageA(m_owner, kResultMessage, result, reinterpret_cast<LPARAM>(this));
}

// Result 1 accepts the edit and any other value takes it back. The window is not hidden here, and
// accepting leaves a preview layer in place, so the callers see to both.
int PKWToneDesigner::OnClose(int result) {
  if (result == 1) {
    if (m_layer) {
      // The tone was edited in the layer in place: the page's next save
      // writes the layer with it.
      m_layer->PushModify();
      KxWaitCursor wait;
      // Cleared so that ReportFailure does not show an error left by earlier work.
      qzSetLastError(0);
      try {
        // A failed thumbnail is reported, but the undo step below is still recorded.
        m_layer->UpdateThumbnail();
      } catch (...) {
        ReportFailure(m_hWnd, std::current_exception());
      }
      try {
        RecordToneLayerSettingsUndo(GetActivePageDocument(), m_layer, m_backup,
                                    m_oldLayerName, m_savedOrigin);
      } catch (...) {
        // The change stays, without an undo step.
      }
    }
    Notify(kApplied);
  } else {
    // The designer's own tone keeps its edits; only a tone owned by someone else must get its old
    // state back.
    if (m_tone && m_tone != &m_ownTone) {
      m_tone->Assign(m_backup);
      m_tone->description = m_backup.description;
      m_tone->EnsureImages();
    }
    if (m_layer) {
      const KxPoint now = m_layer->GetToneOrigin();
      if (now.x != m_savedOrigin.x || now.y != m_savedOrigin.y) m_layer->SetToneOrigin(m_savedOrigin.x, m_savedOrigin.y);
      m_layer->InvalidateToneCaches();
      RepaintViews(GetActivePageDocument());
    }
    RemovePagePreviewLayer();
    Notify(kCancelled);
  }
  return 1;
}

void PKWToneDesigner::PasteTone() {
  PKPageDocument* page = GetActivePageDocument();
  if (!page || !m_tone) return;
  if (!m_keepName) {
    HWND box = ::GetDlgItem(m_hWnd, 1293);
    // The choice is remembered only while the box is enabled, but a checked box that is disabled
    // still renames the tone below.
    if (box && ::IsWindowEnabled(box)) ChangeNameChoice() = ::SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (box && ::SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED) {
      // The description is rebuilt before the paste, so the new layer and the history entry carry
      // it.
      m_tone->BuildDescription();
      if (m_pagePreview) m_pagePreview->SetName(m_tone->description.GetStr());
    }
  }
  if (!m_pagePreview) {
    PasteToneAsLayer(page, *m_tone, 1, 1);
  } else {
    // The preview layer is already on the page, so it is kept as the pasted layer and only gets
    // the undo step it lacked.
    auto group = std::make_unique<PKDoItemMulti>();
    KxString title;
    LoadToneUIString(title, kNewToneStep);
    group->SetName(title.GetStr());
    std::vector<PKLayer*> added;
    KxTArray<PKLayer*> members;
    if (PKLayerArray* layers = page->GetActiveLayerArray()) layers->CollectFolderMembers(m_pagePreview, 1, members);
    for (int i = 0; i < members.GetCount(); ++i) added.push_back(members[i]);
    if (added.empty()) added.push_back(m_pagePreview);
    RecordNewLayersUndo(page, added, group.release());
    // The page keeps the layer from here on. Without this line the OnClose(2) that follows a paste
    // would remove it again.
    m_pagePreview = nullptr;
  }
  // Must come before OnClose(2), which sets a tone given from outside back to its backup; the
  // history would then get the unedited tone.
  if (auto* palette = dynamic_cast<PKWTonePalette*>(pkGetTonePalette())) palette->AddToHistory(*m_tone, 1, 0);
}

void PKWToneDesigner::OnCloseButton() {
  if (IsQuickMask()) return;
  OnClose(2);
  HideAfterAction(1);
}

void PKWToneDesigner::OnPasteButton() {
  if (IsQuickMask()) return;
  PasteTone();
  // Closes as a cancel: the pasted copy keeps the edits while the tone it came from returns to its
  // backup.
  OnClose(2);
  HideAfterAction(0);
}

void PKWToneDesigner::OnCreateButton() {
  OnClose(1);
  // OnClose(1) keeps the preview layer, so it is removed here before the designer is hidden.
  RemovePagePreviewLayer();
  m_newTone = 0;
  for (KxWControl* b : {&m_createButton, &m_updateButton}) {
    ::ShowWindow(b->GetHandle(), SW_HIDE);
    ::EnableWindow(b->GetHandle(), FALSE);
  }
  HideAfterAction(0);
}

void PKWToneDesigner::OnUpdateButton() {
  m_nCloseCount = 0;
  OnClose(1);
  m_nCloseCount = 0;
  // The applied state becomes the new backup, so a later cancel goes back to this point and not to
  // the first opening. It follows OnClose(1), whose undo step still needs the old backup.
  if (m_tone && m_tone != &m_ownTone) {
    m_backup.Assign(*m_tone);
    m_backup.description = m_tone->description;
  }
  m_modified = 0;
  UpdateControls();
}

void PKWToneDesigner::OnShowOnPage() {
  if (IsQuickMask()) {
    m_showOnPage = 0;
    ::SendMessageA(m_showOnPageBox.GetHandle(), BM_SETCHECK, BST_UNCHECKED, 0);
    for (auto& b : m_modeButtons) ::EnableWindow(b.GetHandle(), FALSE);
    return;
  }
  m_showOnPage = m_showOnPage ? 0 : 1;
  for (auto& b : m_modeButtons) ::EnableWindow(b.GetHandle(), m_layer || m_showOnPage);
  if (!GetActivePageDocument()) return;
  if (m_showOnPage) {
    // With a layer the tone is on the page already, so no preview layer is added.
    if (!m_layer) UpdatePagePreview();
    EnterModal();
  } else {
    // The temporary layer goes before the program is released, so the user cannot work on it as if
    // it were an ordinary one.
    RemovePagePreviewLayer();
    LeaveModal();
  }
}

void PKWToneDesigner::OnShowPreview() {
  m_showPreview = m_showPreview ? 0 : 1;
  ShowPreviewControls(m_showPreview);
  Relayout();
  if (m_site) m_site->OnToneDesignerResized(this);
}

// Later blocks override earlier ones: a layer's designer hides all four action buttons, and quick
// mask mode disables the page controls last. Keep that order.
void PKWToneDesigner::UpdateControls() {
  if (!m_hWnd) return;
  auto show = [](KxWControl& c, int shown, int enabled) {
    ::ShowWindow(c.GetHandle(), shown ? SW_SHOW : SW_HIDE);
    ::EnableWindow(c.GetHandle(), enabled ? TRUE : FALSE);
  };
  ::SendMessageA(m_showPreviewBox.GetHandle(), BM_SETCHECK, m_showPreview ? BST_CHECKED : BST_UNCHECKED, 0);
  PKPageDocument* page = GetActivePageDocument();
  if (!page || m_layer) {
    ::SendMessageA(m_showOnPageBox.GetHandle(), BM_SETCHECK, BST_UNCHECKED, 0);
    show(m_showOnPageBox, !m_layer, 0);
    // UpdatePagePreview tests this flag and not m_layer, so clearing it also keeps a second tone
    // from being laid over the layer's own.
    m_showOnPage = 0;
    LeaveModal();
    for (auto& b : m_modeButtons) ::EnableWindow(b.GetHandle(), page && m_layer);
    ::EnableWindow(m_pasteButton.GetHandle(), FALSE);
  } else {
    show(m_showOnPageBox, 1, 1);
    ::SendMessageA(m_showOnPageBox.GetHandle(), BM_SETCHECK, m_showOnPage ? BST_CHECKED : BST_UNCHECKED, 0);
    for (auto& b : m_modeButtons) ::EnableWindow(b.GetHandle(), m_showOnPage);
    ::EnableWindow(m_pasteButton.GetHandle(), TRUE);
  }
  if (m_newTone) {
    show(m_createButton, 1, 1);
    show(m_updateButton, 0, 0);
  } else {
    show(m_createButton, 0, 0);
    // A read-only tone has no update button; otherwise it shows but stays disabled until something
    // has changed.
    show(m_updateButton, !m_readOnly, !m_readOnly && IsModified());
  }
  show(m_closeButton, 1, 1);
  if (m_layer)
    for (KxWControl* b : {&m_createButton, &m_updateButton, &m_pasteButton, &m_closeButton}) show(*b, 0, 0);
  if (IsQuickMask()) {
    ::EnableWindow(m_showOnPageBox.GetHandle(), FALSE);
    for (auto& b : m_modeButtons) ::EnableWindow(b.GetHandle(), FALSE);
    ::EnableWindow(m_pasteButton.GetHandle(), FALSE);
  }
}

// ---- Messages ------------------------------------------------------------------------------------

void PKWToneDesigner::DrawPreviewArea(const DRAWITEMSTRUCT* item) {
  RECT r = item->rcItem;
  if (m_previewImage) {
    KxGdi gdi(item->hDC);
    PKBitmap::DrawOffscreen(gdi, r.left, r.top, r.right - r.left, r.bottom - r.top, m_previewImage, 0, 0,
                            m_previewImage->GetWidth(), m_previewImage->GetHeight());
  } else {
    ::FillRect(item->hDC, &r, ::GetSysColorBrush(COLOR_BTNFACE));
  }
  ::DrawEdge(item->hDC, &r, BDR_SUNKENINNER, BF_TOPLEFT);
  ::DrawEdge(item->hDC, &r, BDR_SUNKENOUTER, BF_BOTTOMRIGHT);
}

void PKWToneDesigner::TrackPreviewDrag(POINT start) {
  ::SetCapture(m_hWnd);
  const int button = ::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  POINT last = start;
  MSG msg;
  // The loop ends when another window takes the capture as well as when a button is released.
  while (::GetCapture() == m_hWnd) {
    // This loop has swallowed the quit message, so it is posted again for the outer message loop
    // to see.
    if (!::GetMessageA(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.message == WM_MOUSEMOVE) {
      // The coordinates are signed: with the capture held, the pointer can be left of or above the
      // window, which an unsigned reading would turn into large values.
      POINT at{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
      if (msg.hwnd != m_hWnd) ::MapWindowPoints(msg.hwnd, m_hWnd, &at, 1);
      if (at.x != last.x || at.y != last.y) {
        // Each move passes on just the distance since the last one. The drawing only marks the
        // window for painting, so it is updated at once to keep up with the pointer.
        DragPreview(at.x - last.x, at.y - last.y);
        last = at;
        ::UpdateWindow(m_hWnd);
      }
      // The release message can be missed, so a move with no button down ends the drag too.
      if (!(::GetKeyState(button) & 0x8000) && !(msg.wParam & (MK_LBUTTON | MK_RBUTTON))) break;
      continue;
    }
    if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP) break;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  // Released only if still held here, so a capture that another window took is left alone.
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

int PKWToneDesigner::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                          DWORD mapId) {
  if (mapId == 0) {
    switch (message) {
      case WM_DRAWITEM: {
        auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item && static_cast<int>(item->CtlID) == kPreviewArea) {
          DrawPreviewArea(item);
          *result = 1;
          return 1;
        }
        // Other owner-drawn controls go on to the reflection below the switch, where they draw
        // themselves.
        break;
      }
      case WM_SETCURSOR: {
        POINT at{};
        ::GetCursorPos(&at);
        RECT area{};
        ::GetWindowRect(m_previewArea.GetHandle(), &area);
        if (m_showPreview && ::PtInRect(&area, at)) {
          HCURSOR hand = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(kHandCursor));
          ::SetCursor(hand ? hand : ::LoadCursorA(nullptr, IDC_HAND));
        } else {
          ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
        }
        *result = 1;
        return 1;
      }
      case WM_LBUTTONDOWN: {
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        // Read in screen coordinates and then mapped as two corner points, so that it can be
        // compared with the client coordinates of the click.
        RECT area{};
        ::GetWindowRect(m_previewArea.GetHandle(), &area);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&area), 2);
        if (m_showPreview && ::PtInRect(&area, at)) TrackPreviewDrag(at);
        *result = 0;
        return 1;
      }
      case KxWPopupSlider::kNotify:
        if (reinterpret_cast<HWND>(lParam) == m_scaleSlider.GetHandle() && HIWORD(wParam) == 16) {
          RenderPreview();
          UpdatePagePreview();
        }
        *result = 0;
        return 1;
      case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        switch (id) {
          case kShowOnPageBox: OnShowOnPage(); return 1;
          case kShowPreviewBox: OnShowPreview(); return 1;
          case kHandButton:
          case kMoveButton:
          // The subtraction gives modes 0 to 2 only while the three button numbers are
          // consecutive.
          case kRotateButton: SetPointerMode(id - kHandButton); return 1;
          case kCloseButton: OnCloseButton(); return 1;
          case kPasteButton: OnPasteButton(); return 1;
          case kCreateButton: OnCreateButton(); return 1;
          case kUpdateButton: OnUpdateButton(); return 1;
          case kScaleEdit:
            // The focus test keeps this to changes made while the user is in the field; slider
            // moves are handled by the slider's own notification above.
            if (code == EN_CHANGE && !m_updating && ::GetFocus() == m_scaleEdit.GetHandle()) {
              RenderPreview();
              UpdatePagePreview();
            }
            return 1;
          default: break;
        }
        break;
      }
      case WM_DESTROY: {
        PKPageDocument* page = GetActivePageDocument();
        // Covers a window destroyed without one of the buttons: the program is released and the
        // temporary layer removed. After a regular close both calls return at once.
        LeaveModal();
        RemovePagePreviewLayer();
        RepaintViews(page);
        break;
      }
      default: break;
    }
    // The flat buttons draw themselves, and a slider's button opens its slider.
    if (pkReflectToToneControl(m_hWnd, message, wParam, lParam, result)) return 1;
  }
  return PKWPropertyChildDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
