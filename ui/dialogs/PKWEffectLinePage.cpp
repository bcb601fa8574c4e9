/*
 * Runs a dialog page that edits an effect-line filter with a live preview, written as a template
 * for the concentrate and stream line filters. OnInitDialog fills the controls from the filter's
 * settings and draws the first preview on a temporary layer. The handlers then store a changed
 * control in those settings and usually render again. Close gives the filter to
 * pkFinishEffectLinePage, which either drops the temporary layer or draws the lines into the
 * source layer as one undo step. m_initialising quiets the handlers while code sets the controls,
 * and a null m_filter marks a page with nothing to edit.
 */
#include "PKWEffectLinePage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "KxString.h"
#include "PKDialogsModule.h"

#include "PKActionPalette.h"
#include "PKBitmapLayer.h"
#include "PKCommandBase.h"
#include "PKCommandHost.h"
#include "PKFilter.h"
#include "PKFilterControl.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKPageView.h"
#include "PKSelectArea.h"
#include "PKWConcentrateLineDlg.h"
#include "PKWStreamLineDlg.h"
#include "win32/gdi.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_dlg.h"

namespace PKTOOL {

namespace {
constexpr COLORREF kTransparent = RGB(255, 0, 255);
// The index is the paste mode itself, so the order must stay: the shorter list picks modes 0, 2
// and 3 from here.
constexpr UINT kPasteModeTexts[5] = {15300, 15301, 15302, 15303, 15304};
// A layer other than 2-bit has no white.
constexpr int kOtherLayerModes[3] = {0, 2, 3};
constexpr UINT kPreviewTexts[3] = {15310, 15311, 15312};
constexpr UINT kDegreeText = 2950;
constexpr UINT kLastUsedText = 15551;

void AddString(HWND combo, const char* text) { ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }
}  // namespace

void pkSetUpEffectLineNumber(KxWEdit& edit, KxWPopupSlider& slider, KxWFlatButton& popup, double minimum,
                             double maximum, double fallback, const char* unit, int decimals) {
  // Zero or fewer decimals selects the whole-number form, with its own first argument and format.
  if (decimals <= 0) {
    edit.SetRealFormat(0.0, maximum, minimum, fallback, 1, "%d");
  } else {
    char format[8];
    // The doubled percent sign leaves one in the result, so 2 decimals give "%.2f". The cap at 4
    // keeps the text within the eight bytes.
    std::snprintf(format, sizeof format, "%%.%df", std::min(decimals, 4));
    edit.SetRealFormat(1.0, maximum, minimum, fallback, 1, format);
  }
  // A null unit stands for degrees, whose text comes from the dialog strings.
  if (unit) {
    edit.SetUnitText(unit);
  } else {
    KxString degrees;
    LoadDialogsString(degrees, kDegreeText);
    edit.SetUnitText(degrees.GetStr());
  }
  slider.BindEdit(&edit, 1);
  popup.SetStyle(KxWFlatButton::kPopup, 0);
  popup.SetPopup(&slider);
}

void pkSetUpEffectLineModes(KxWFlatButton* buttons, const uint16_t* bitmaps, const UINT* hints, int count) {
  KxString text;
  for (int i = 0; i < count; ++i) {
    if (HBITMAP picture = ::LoadBitmapA(pkDialogsModule(), MAKEINTRESOURCEA(bitmaps[i]))) {
      buttons[i].SetBitmap(picture, 0, 0, 0, 0, kTransparent);
      ::DeleteObject(picture);
    }
    LoadDialogsString(text, hints[i]);
    buttons[i].SetItemHint(text.GetStr(), 0, nullptr, 1);
  }
}

// The order of the colour entries is a contract with pkPasteModeEntry and pkPasteModeOfEntry: five
// entries equal to the modes on a 2-bit layer, otherwise three entries for modes 0, 2 and 3. The
// twoBit value given here must therefore be the one given to them.
void pkFillEffectLineLists(HWND colours, int twoBit, HWND preview) {
  KxString text;
  if (twoBit) {
    for (UINT id : kPasteModeTexts) {
      LoadDialogsString(text, id);
      AddString(colours, text.GetStr());
    }
  } else {
    for (int mode : kOtherLayerModes) {
      LoadDialogsString(text, kPasteModeTexts[mode]);
      AddString(colours, text.GetStr());
    }
  }
  for (UINT id : kPreviewTexts) {
    LoadDialogsString(text, id);
    AddString(preview, text.GetStr());
  }
}

// Finds the list entry that shows a mode. On the shorter list this loses detail: mode 1 shows as
// entry 0 and mode 4 shares entry 2 with mode 3, so reading the entry back gives 0 and 3. A mode
// outside the range shows as entry 0.
int pkPasteModeEntry(int mode, int twoBit) {
  if (twoBit) return mode >= 0 && mode <= 4 ? mode : 0;
  return mode == 2 ? 1 : mode == 3 || mode == 4 ? 2 : 0;
}

int pkPasteModeOfEntry(int entry, int twoBit) {
  // The entry is the mode here and is returned unchecked, so the caller must have ruled out -1,
  // the answer of a list with no selection.
  if (twoBit) return entry;
  return entry >= 0 && entry < 3 ? kOtherLayerModes[entry] : 0;
}

bool pkEditShowsField(const KxWEdit& edit, double value, double field) {
  KxString shown;
  shown.Format(edit.m_strFormat.GetStr(), field);
  return value == std::atof(shown.GetStr());
}

// The destructor turns the cursor off again, so an early return or an exception can't leave it on.
// Keep the object in a block that ends before anything the user has to answer.
PKEffectLineWaitCursor::PKEffectLineWaitCursor() {
  if (PKPageServices* services = pkGetPageServices()) services->SetWaitCursor(1);
}

PKEffectLineWaitCursor::~PKEffectLineWaitCursor() {
  if (PKPageServices* services = pkGetPageServices()) services->SetWaitCursor(0);
}

// Ends the page for both outcomes. The shared part stores or restores the settings, stops the
// filter and takes the temporary layer and the handles off the page. After that, apply equal to 1
// draws into the source layer and another value discards. The filter may be deleted in here, so
// the caller must not use its pointer afterwards.
void pkFinishEffectLinePage(PKPageDocument* document, PKFilter* filter, int apply,
                            std::unique_ptr<PKCommandBase> (*makeStep)(const PKFilter& filter)) {
  if (!filter) return;
  // The layers, area and resolution are read before End, while the filter is still set up. The
  // final drawing further down needs them to begin again.
  PKBitmapLayer* work = filter->GetTargetLayer();
  PKBitmapLayer* source = filter->GetSourceLayer();
  const KxRect area = filter->GetArea();
  const double resolution = filter->GetCoordinateResolution();
  PKPageEditViewBase* view = document ? PKPageDocument::FindPageEditView(document) : nullptr;
  // The settings become the last-used ones, or the saved copy comes back.
  filter->StoreSettings(apply == 1 ? 1 : 0);
  filter->End();
  // The source layer in view again, the temporary layer out of the page.
  if (source) source->SetVisible(1);
  if (work) work->SetVisible(0);
  if (auto* page = dynamic_cast<PKPageView*>(view)) page->SetEffectLineMode(0);
  PKLayerArray* array = document ? document->GetActiveLayerArray() : nullptr;
  // Taken out of the list but not deleted yet, because its filter still has to be detached or used
  // below.
  if (array && work) array->RemoveLayer(work, 0);
  if (view) view->SyncLayerArray();
  // The handles go with the page.
  if (PKFilterControl* control = document ? document->GetFilterControl() : nullptr) {
    // The control must let go of the filter before the code below can delete it.
    control->SetFilter(nullptr);
    control->SetPointCount(0);
  }
  if (apply != 1) {
    // Nothing changes: the temporary layer goes, with a new filter.
    if (PKActionPalette::IsPlaying()) pkGetCommandHost()->SetStopRequested(1);
    // The source layer may already own this very filter, as when existing lines are edited.
    // Detaching it first keeps the deletion of the temporary layer from taking the filter along.
    if (work && source && source->GetEffectLine() == filter) work->DetachEffectLine();
    delete work;
  } else if (work && source) {
    // The lines drawn into the source layer as one undo step; the layer
    // keeps the filter. Lines that changed no pixel of it leave it as it was,
    // with no step, and the user is told why.
    bool nothingDrawn = false;
    KxString name;
    {
      PKEffectLineWaitCursor wait;
      // Ownership moves from the temporary layer to this pointer, so the filter outlives the layer
      // deleted two steps later. If the source layer owns the filter already, the pointer lets go
      // at once to avoid a second delete.
      std::unique_ptr<PKFilter> lines(work->DetachEffectLine());
      if (lines.get() == source->GetEffectLine()) lines.release();  // the layer's own already
      delete work;
      // The same filter begins again, this time with the source layer as its target. BeginUndo has
      // to come before Render, so that the pixels drawn fall inside the undo step.
      filter->Begin(source, nullptr, nullptr, area, resolution);
      filter->BeginUndo(document);
      try {
        filter->Render(0, 0);
      } catch (...) {
        // Ends the run before the exception leaves. CommitUndo is not reached, and a filter that
        // the source layer does not own is deleted as the block unwinds.
        filter->End();
        throw;
      }
      const bool drew = filter->DrewIntoTarget();
      // An empty pointer means the layer has this filter already. Otherwise the layer takes it
      // over, and the raw filter pointer stays valid for the calls that follow.
      if (drew && lines) source->SetEffectLine(lines.release());
      filter->CommitUndo();
      filter->End();
      if (drew) {
        source->MarkModified();
        // A step is recorded just for lines that were drawn. The palette owns the command once
        // RecordCommand returns true; if it refuses, the unique_ptr deletes the command.
        if (PKActionPalette::IsRecording() && makeStep) {
          try {
            std::unique_ptr<PKCommandBase> command = makeStep(*filter);
            PKActionPalette* palette = pkGetCommandHost()->GetActionPalette();
            if (command && palette && palette->RecordCommand(command.get())) command.release();
          } catch (...) {
            // The step is not recorded; the lines stay.
          }
        }
      } else {
        // The name is copied now because the filter may be deleted when this block ends. The
        // message waits until after the block, when the wait cursor is off.
        filter->GetName(name);
        nothingDrawn = true;
      }
      // A filter the layer did not take (lines) is deleted here, after its last use.
    }
    if (nothingDrawn) {
      const PKSelectArea* selection = document ? document->GetSelectArea() : nullptr;
      PKFilter::SayNothingDrawn(name.GetStr(), selection && !selection->IsEmpty());
    }
  }
  if (PKPageServices* services = pkGetPageServices()) {
    services->NotifyLayerListChanged(document, 1);
    services->UpdatePageViews(document, PageViewUpdate::Invalidate | PageViewUpdate::Relayout);
  }
}

// ---- The page of lines drawn from one centre ----

template <class L, class S, int N, int M>
PKWEffectLineLinesPage<L, S, N, M>::PKWEffectLineLinesPage(const Layout& layout) : m_layout(layout) {
  for (KxWFlatButton& popup : m_popups) popup.SetStyle(KxWFlatButton::kPopup, 0);
  for (KxWFlatButton& mode : m_modes) mode.SetStyle(KxWFlatButton::kCheck, 0);
}

template <class L, class S, int N, int M>
PKWEffectLineLinesPage<L, S, N, M>::~PKWEffectLineLinesPage() {
  // A slider is a popup window of its own and may still exist when the page goes. The IsWindow
  // test passes over a handle whose window is already destroyed.
  for (KxWPopupSlider& slider : m_sliders)
    if (slider.GetHandle() && ::IsWindow(slider.GetHandle())) ::DestroyWindow(slider.GetHandle());
}

template <class L, class S, int N, int M>
const PkDialogTemplate* PKWEffectLineLinesPage<L, S, N, M>::GetTemplate() {
  return LoadDialogsTemplate(m_layout.templateId);
}

template <class L, class S, int N, int M>
void PKWEffectLineLinesPage<L, S, N, M>::SetCheck(HWND dialog, int id, int on) {
  ::CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

template <class L, class S, int N, int M>
PKPageEditViewBase* PKWEffectLineLinesPage<L, S, N, M>::View() const {
  return m_document ? PKPageDocument::FindPageEditView(m_document) : nullptr;
}

template <class L, class S, int N, int M>
void PKWEffectLineLinesPage<L, S, N, M>::RefreshView(int invalidate) {
  if (PKPageEditViewBase* view = View()) view->Update(invalidate, 1);
}

template <class L, class S, int N, int M>
const PKLayer* PKWEffectLineLinesPage<L, S, N, M>::PasteLayer() const {
  return m_filter ? m_filter->GetTargetLayer() : nullptr;
}

template <class L, class S, int N, int M>
KxWFlatButton* PKWEffectLineLinesPage<L, S, N, M>::GetEditModeButton(int id) {
  for (int i = 0; i < kModeCount; ++i)
    if (m_layout.modeIds[i] == id) return &m_modes[i];
  return nullptr;
}

template <class L, class S, int N, int M>
void PKWEffectLineLinesPage<L, S, N, M>::BindControls() {
  for (int i = 0; i < kNumberCount; ++i) {
    RegisterControl(&m_edits[i], m_layout.rows[i].edit);
    RegisterControl(&m_popups[i], m_layout.rows[i].button);
  }
  for (int i = 0; i < kModeCount; ++i) RegisterControl(&m_modes[i], m_layout.modeIds[i]);
}

// Maps both the edit and the check box of a row to its index, so a caller that cares must compare
// the id to know which one it was. An id that belongs to no row gives -1.
template <class L, class S, int N, int M>
int PKWEffectLineLinesPage<L, S, N, M>::RowOfControl(int id) const {
  for (int i = 0; i < kNumberCount; ++i)
    if (m_layout.rows[i].edit == id || m_layout.rows[i].check == id) return i;
  return -1;
}

template <class L, class S, int N, int M>
int PKWEffectLineLinesPage<L, S, N, M>::OnInitDialog() {
  // While this is set, handlers that test it return at once, so values put in by code are not
  // taken for the user's input. Both ways out of this method clear it.
  m_initialising = 1;
  HWND h = m_hWnd;
  ::ShowWindow(::GetDlgItem(h, IDOK), SW_HIDE);
  ::ShowWindow(::GetDlgItem(h, IDCANCEL), SW_HIDE);
  // The numbers: range, unit, slider with one decimal, the button that
  // opens it.
  for (int i = 0; i < kNumberCount; ++i) {
    const NumberRow& row = m_layout.rows[i];
    // The row named as the whole-number row gets 0 decimals, whatever its own entry says.
    pkSetUpEffectLineNumber(m_edits[i], m_sliders[i], m_popups[i], row.minimum, row.maximum, row.fallback, row.unit,
                            i == m_layout.wholeNumberRow ? 0 : row.decimals);
  }
  pkSetUpEffectLineModes(m_modes, m_layout.modeBitmaps, m_layout.modeHints, kModeCount);
  // The colour list by the layer's depth, the preview precisions.
  const PKLayer* layer = PasteLayer();
  // Remembered because the colour entries must later be translated with the same list that was
  // filled here. With no filter there is no layer, and the shorter list is used.
  m_twoBitList = layer && layer->GetBitDepth() == 2;
  pkFillEffectLineLists(::GetDlgItem(h, kColorCombo), m_twoBitList, ::GetDlgItem(h, kPreviewCombo));
  // The sets.
  FillSetCombo();
  ::SendMessageA(::GetDlgItem(h, kSetCombo), CB_SETCURSEL, 0, 0);
  // A width or height of -1 means that no placement is remembered, and the window stays where it
  // was created.
  const Placement& place = RememberedPlacement();
  if (m_layout.restoresPlacement && place.width != -1 && place.height != -1)
    ::MoveWindow(h, place.left, place.top, place.width, place.height, FALSE);
  // Without a filter the lists are filled, but there are no settings to show and nothing to
  // preview.
  if (!m_filter) {
    m_initialising = 0;
    return 1;
  }
  // A new effect starts in the middle of what the view shows.
  PKPageEditViewBase* view = View();
  // The view's centre is relative to its frame, so the frame's origin is added to get a page
  // position: a centre of 400 and an origin of 100 give 500.
  if (m_filter->GetCenterOnView() && view && m_document) {
    const KxPoint centre = view->GetVisibleCentre();
    const KxPoint origin = view->GetFrameOrigin(m_document->GetPageInfo()->GetBaseResolution(), 0);
    m_filter->settings.CenterX = centre.x + origin.x;
    m_filter->settings.CenterY = centre.y + origin.y;
    m_filter->SetChanged(1);
  }
  ShowSettings();
  // The guides on, the centre handle on the page.
  if (auto* page = dynamic_cast<PKPageView*>(view)) page->SetEffectLineMode(1);
  if (PKFilterControl* control = m_document ? m_document->GetFilterControl() : nullptr) {
    // The handle gets its position before the control is given the filter. Clicking to place is
    // off in the first edit mode and on in the others, the same rule as in OnModeButton.
    control->SetPointCount(1);
    control->SetHandlePoint(0, m_filter->settings.CenterX, m_filter->settings.CenterY);
    control->SetPlacementMode(0);
    control->SetFilter(m_filter);
    control->SetClickToPlace(m_filter->GetEditMode() == m_layout.modes[0] ? 0 : 1);
  }
  // The first preview.
  {
    PKEffectLineWaitCursor wait;
    m_filter->Render(1, m_filter->GetClearLayer() ? 0 : 1);
  }
  // The preview now matches the settings, so the mark that centring may have set is cleared and
  // later marks stand for changes made in the dialog.
  m_filter->SetChanged(0);
  RefreshView(1);
  m_initialising = 0;
  return 1;
}

template <class L, class S, int N, int M>
void PKWEffectLineLinesPage<L, S, N, M>::ShowSettings() {
  if (!m_filter) return;
  const Data& s = m_filter->settings;
  HWND h = m_hWnd;
  for (int i = 0; i < kNumberCount; ++i) {
    const NumberRow& row = m_layout.rows[i];
    // A row may lack a field or a check box; a null field or a zero id skips that part.
    if (row.field) m_edits[i].SetReal(s.*row.field, nullptr);
    if (row.check) SetCheck(h, row.check, s.*row.checkField);
  }
  SetCheck(h, kInLineCheck, s.InLineCheck);
  SetCheck(h, kOutLineCheck, s.OutLineCheck);
  SetCheck(h, kClearLayerCheck, m_filter->GetClearLayer());
  // White and white background show as black and black background on a
  // layer that has no white.
  ::SendMessageA(::GetDlgItem(h, kColorCombo), CB_SETCURSEL, pkPasteModeEntry(s.Color, m_twoBitList), 0);
  ::SendMessageA(::GetDlgItem(h, kPreviewCombo), CB_SETCURSEL, m_filter->GetPreviewQuality(), 0);
  // Oversampling is offered at low resolution. Elsewhere the box is greyed and shown empty, while
  // the stored setting keeps its value.
  const int low = m_filter->IsLowResolution() ? 1 : 0;
  ::EnableWindow(::GetDlgItem(h, kOverSamplingCheck), low ? TRUE : FALSE);
  SetCheck(h, kOverSamplingCheck, low && s.OverSampling);
  for (int i = 0; i < kModeCount; ++i) m_modes[i].SetCheck(m_filter->GetEditMode() == m_layout.modes[i] ? 1 : 0, 1);
  ShowOwnSettings();
}

template <class L, class S, int N, int M>
void PKWEffectLineLinesPage<L, S, N, M>::FillSetCombo() {
  HWND combo = ::GetDlgItem(m_hWnd, kSetCombo);
  ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  // Entry 0 is the last-used settings, so the set at index i sits at entry i + 1. Emptying the
  // list also drops the selection, which the caller has to set again.
  KxString text;
  LoadDialogsString(text, kLastUsedText);
  AddString(combo, text.GetStr());
  for (const Data& set : L::SettingsTraits::Sets()) AddString(combo, set.Name);
}

template <class L, class S, int N, int M>
void PKWEffectLineLinesPage<L, S, N, M>::RedrawPreview() {
  if (!m_filter) return;
  {
    // The block ends the wait cursor before the view is refreshed.
    PKEffectLineWaitCursor wait;
    m_filter->Render(1, m_filter->GetClearLayer() ? 0 : 1);
  }
  RefreshView(1);
}

template <class L, class S, int N, int M>
void PKWEffectLineLinesPage<L, S, N, M>::OnModeButton(int id) {
  if (m_initialising || !m_filter) return;
  // The first mode is the fallback if no button has this id.
  int32_t mode = m_layout.modes[0];
  for (int i = 0; i < kModeCount; ++i) {
    // The buttons are separate check buttons, so the others are released here by hand to make them
    // act as one group.
    m_modes[i].SetCheck(m_layout.modeIds[i] == id ? 1 : 0, 1);
    if (m_layout.modeIds[i] == id) mode = m_layout.modes[i];
  }
  m_filter->SetEditMode(mode);
  if (PKFilterControl* control = m_document ? m_document->GetFilterControl() : nullptr)
    control->SetClickToPlace(mode == m_layout.modes[0] ? 0 : 1);
  OnModeChosen(mode);
  RefreshView(0);
}

// Stores a row's new number and returns 1 if it differed, so the caller can tell whether a redraw
// is needed. The row must have a field and the filter must be present, since neither is tested
// here.
template <class L, class S, int N, int M>
int PKWEffectLineLinesPage<L, S, N, M>::TakeNumber(int row, double value) {
  const NumberRow& r = m_layout.rows[row];
  Data& s = m_filter->settings;
  if (value == s.*r.field) return 0;
  s.*r.field = value;
  m_filter->SetChanged(1);
  // A positive number also switches its option on: entering 5 while the box is off checks it. Zero
  // leaves the box as it was, so the option isn't switched off from here.
  if (r.check && value > 0.0) {
    s.*r.checkField = 1;
    SetCheck(m_hWnd, r.check, 1);
  }
  return 1;
}

template <class L, class S, int N, int M>
void PKWEffectLineLinesPage<L, S, N, M>::OnCheck(int id) {
  if (m_initialising || !m_filter) return;
  Data& s = m_filter->settings;
  const int on = ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED ? 1 : 0;
  // The derived page gets the first chance, and a box it handles goes no further.
  if (OnOwnCheck(id, on)) return;
  if (id == kOverSamplingCheck) {
    // Only the final drawing oversamples.
    s.OverSampling = on;
    return;
  }
  if (id == kClearLayerCheck) {
    m_filter->SetClearLayer(on);
    m_filter->SetChanged(1);
    {
      PKEffectLineWaitCursor wait;
      // Unlike the other boxes, this one goes through Regenerate with the view and then refreshes,
      // instead of using RedrawPreview.
      m_filter->Regenerate(View(), 1);
    }
    RefreshView(1);
    return;
  }
  if (id == kInLineCheck) s.InLineCheck = on;
  else if (id == kOutLineCheck) s.OutLineCheck = on;
  else {
    const int row = RowOfControl(id);
    // An id outside the rows, or a row without a check field, changes nothing.
    if (row < 0 || !m_layout.rows[row].checkField) return;
    s.*m_layout.rows[row].checkField = on;
  }
  m_filter->SetChanged(1);
  RedrawPreview();
}

template <class L, class S, int N, int M>
void PKWEffectLineLinesPage<L, S, N, M>::OnColorChosen() {
  if (m_initialising || !m_filter) return;
  const int entry = static_cast<int>(::SendMessageA(::GetDlgItem(m_hWnd, kColorCombo), CB_GETCURSEL, 0, 0));
  // The list answers -1 when nothing is selected, and the translation below does not catch that on
  // a 2-bit layer.
  if (entry < 0) return;
  // On a layer without white, entry 1 is stored as mode 2.
  m_filter->settings.Color = pkPasteModeOfEntry(entry, m_twoBitList);
  m_filter->SetChanged(1);
  RedrawPreview();
}

template <class L, class S, int N, int M>
void PKWEffectLineLinesPage<L, S, N, M>::OnPreviewChosen() {
  if (m_initialising || !m_filter) return;
  const int entry = static_cast<int>(::SendMessageA(::GetDlgItem(m_hWnd, kPreviewCombo), CB_GETCURSEL, 0, 0));
  // The precision belongs to the preview and is kept outside the settings, so the filter is not
  // marked changed.
  m_filter->SetPreviewQuality(entry);
  RedrawPreview();
}

template <class L, class S, int N, int M>
void PKWEffectLineLinesPage<L, S, N, M>::OnRegenerate() {
  if (m_initialising || !m_filter) return;
  // The state the random generator has now becomes the new starting point, so the lines come out
  // differently. The base is part of the settings, so later previews can start from it again.
  m_filter->settings.RandomBase = m_filter->GetRandomState();
  m_filter->SetChanged(1);
  RedrawPreview();
}

template <class L, class S, int N, int M>
void PKWEffectLineLinesPage<L, S, N, M>::TakeSettings(const Data& from, int keepCentre) {
  Data& s = m_filter->settings;
  // The assignment below overwrites the whole structure, so the centre is saved first in case it
  // has to be put back.
  const int32_t x = s.CenterX, y = s.CenterY;
  s = from;
  if (keepCentre) {
    s.CenterX = x;
    s.CenterY = y;
  } else if (PKFilterControl* control = m_document ? m_document->GetFilterControl() : nullptr) {
    // The handle goes with the lines.
    control->SetHandlePoint(0, s.CenterX, s.CenterY);
  }
  m_filter->SetChanged(1);
  // The mark goes back to 0, not to its former value. Call this from handlers that have already
  // found it 0, as OnSetChosen and OnEditSets do.
  m_initialising = 1;
  ShowSettings();
  m_initialising = 0;
}

template <class L, class S, int N, int M>
void PKWEffectLineLinesPage<L, S, N, M>::OnSetChosen() {
  if (m_initialising || !m_filter) return;
  const int entry = static_cast<int>(::SendMessageA(::GetDlgItem(m_hWnd, kSetCombo), CB_GETCURSEL, 0, 0));
  const auto& sets = L::SettingsTraits::Sets();
  // An entry equal to the number of sets is valid because entry 0 is not a set. With three sets
  // the entries run from 0 to 3, and entry 3 takes sets[2].
  if (entry < 0 || entry > static_cast<int>(sets.size())) return;
  TakeSettings(entry == 0 ? L::SettingsTraits::LastUsed() : sets[size_t(entry - 1)], 1);
  RedrawPreview();
}

// Returns 0 and leaves chosen alone when the dialog is cancelled. A start of -1 means that no set
// is selected.
template <class L, class S, int N, int M>
int PKWEffectLineLinesPage<L, S, N, M>::RunSetDialog(int start, int* chosen) {
  S dialog(L::SettingsTraits::Sets(), m_filter->settings, start);
  HWND owner = m_hWnd ? m_hWnd : pkGetCommandHost()->GetMainWindow();
  if (dialog.DoModal(owner) != IDOK) return 0;
  *chosen = dialog.GetChosen();
  return 1;
}

template <class L, class S, int N, int M>
void PKWEffectLineLinesPage<L, S, N, M>::OnEditSets() {
  if (m_initialising || !m_filter) return;
  HWND combo = ::GetDlgItem(m_hWnd, kSetCombo);
  const int before = static_cast<int>(::SendMessageA(combo, CB_GETCURSEL, 0, 0));
  int chosen = -1;
  // One is taken off to turn the entry into a set index, so the last-used entry becomes -1. A
  // cancel returns here with the list and its selection untouched.
  if (!RunSetDialog(before - 1, &chosen)) return;
  FillSetCombo();
  // With the last-used entry or nothing selected, only the list is refreshed and the settings
  // being edited stay as they are.
  if (before <= 0) {
    ::SendMessageA(combo, CB_SETCURSEL, 0, 0);
    return;
  }
  // A set stays chosen.
  const auto& sets = L::SettingsTraits::Sets();
  // The index is checked against the sets as they stand after the dialog. If it no longer fits,
  // the last-used entry and its settings are taken.
  const bool inList = chosen >= 0 && chosen < static_cast<int>(sets.size());
  ::SendMessageA(combo, CB_SETCURSEL, inList ? chosen + 1 : 0, 0);
  // The layout decides whether an edited set brings its own centre along, while OnSetChosen keeps
  // the current one.
  TakeSettings(inList ? sets[size_t(chosen)] : L::SettingsTraits::LastUsed(), m_layout.editedSetMovesCentre ? 0 : 1);
  RedrawPreview();
}

template <class L, class S, int N, int M>
void PKWEffectLineLinesPage<L, S, N, M>::OnEditReturn(HWND edit) {
  CommitNumber(RowOfControl(::GetDlgCtrlID(edit)));
}

template <class L, class S, int N, int M>
int PKWEffectLineLinesPage<L, S, N, M>::Close(int result) {
  // A second call does nothing, so the filter and the temporary layer are not finished twice.
  if (m_closing) return 1;
  m_closing = 1;
  m_initialising = 1;
  L* filter = m_filter;
  // Cleared before the finishing step, which may delete the filter. A message that arrives
  // meanwhile finds null and is ignored by the handlers that test for it.
  m_filter = nullptr;
  pkFinishEffectLinePage(m_document, filter, result == 1 ? 1 : 0, m_layout.makeStep);
  return 1;
}

template <class L, class S, int N, int M>
int PKWEffectLineLinesPage<L, S, N, M>::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                             LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    for (int i = 0; i < kModeCount; ++i)
      if (id == m_layout.modeIds[i] && code == BN_CLICKED) return RunMapEntry(result, [this, id] { OnModeButton(id); });
    const int row = RowOfControl(id);
    // Committed when the edit loses the focus or Enter is pressed in it.
    if (row >= 0 && m_layout.rows[row].edit == id && (code == EN_KILLFOCUS || code == 1))
      return RunMapEntry(result, [this, row] { CommitNumber(row); });
    if (code == BN_CLICKED) {
      // The derived page is asked before the shared buttons, so it can take over an id.
      if (OnOwnCommand(id, code, result)) return 1;
      switch (id) {
        case kRegenerateButton: return RunMapEntry(result, [this] { OnRegenerate(); });
        case kEditSetsButton: return RunMapEntry(result, [this] { OnEditSets(); });
        case kInLineCheck: case kOutLineCheck: case kClearLayerCheck: case kOverSamplingCheck:
          return RunMapEntry(result, [this, id] { OnCheck(id); });
        default:
          if (row >= 0 && m_layout.rows[row].check == id) return RunMapEntry(result, [this, id] { OnCheck(id); });
      }
    }
    if (code == CBN_SELCHANGE) {
      if (id == kColorCombo) return RunMapEntry(result, [this] { OnColorChosen(); });
      if (id == kPreviewCombo) return RunMapEntry(result, [this] { OnPreviewChosen(); });
      if (id == kSetCombo) return RunMapEntry(result, [this] { OnSetChosen(); });
    }
  }
  if (message == KxWPopupSlider::kNotify && wParam == KxWPopupSlider::kFinished) {
    // The notification carries the slider's window in lParam, which is matched to find the row.
    for (int i = 0; i < kNumberCount; ++i)
      if (m_sliders[i].GetHandle() && reinterpret_cast<HWND>(lParam) == m_sliders[i].GetHandle())
        return RunMapEntry(result, [this, i] { CommitNumber(i); });
  }
  if (message == WM_DRAWITEM) return ReflectToChildControl(hwnd, nullptr, message, wParam, lParam, result);
  if (message == WM_DESTROY) {
    // Focus and selection messages sent during the teardown must not change the settings. The
    // placement is kept now because the window still has its position; returning 0 leaves the
    // message open to further handling.
    m_initialising = 1;
    RememberedPlacement().Keep(hwnd);
    return 0;
  }
  return 0;
}

// The member bodies are in this source file, so the code for both pages is generated here. A page
// for another filter needs a line of its own, or its members will not link.
template class PKWEffectLineLinesPage<PKFilterConcentrateLine, PKWConcentrateLineSetDlg, 11, 4>;
template class PKWEffectLineLinesPage<PKFilterStreamLine, PKWStreamLineSetDlg, 12, 3>;

}  // namespace PKTOOL
