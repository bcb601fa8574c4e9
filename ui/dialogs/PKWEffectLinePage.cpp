#include "PKWEffectLinePage.h"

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
#include "PKPageServices.h"
#include "PKPageView.h"
#include "win32/gdi.h"
#include "win32/user.h"
#include "win32/user_ctl.h"

namespace PKTOOL {

namespace {
constexpr COLORREF kTransparent = RGB(255, 0, 255);
constexpr UINT kPasteModeTexts[5] = {15300, 15301, 15302, 15303, 15304};
// A layer other than 2-bit has no white.
constexpr int kOtherLayerModes[3] = {0, 2, 3};
constexpr UINT kPreviewTexts[3] = {15310, 15311, 15312};
constexpr UINT kDegreeText = 2950;

void AddString(HWND combo, const char* text) { ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }
}  // namespace

void pkSetUpEffectLineNumber(KxWEdit& edit, KxWPopupSlider& slider, KxWFlatButton& popup, double minimum,
                             double maximum, double fallback, const char* unit, int integer) {
  if (integer) edit.SetRealFormat(0.0, maximum, minimum, fallback, 1, "%d");
  else edit.SetRealFormat(1.0, maximum, minimum, fallback, 1, "%.1f");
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

int pkPasteModeEntry(int mode, int twoBit) {
  if (twoBit) return mode >= 0 && mode <= 4 ? mode : 0;
  return mode == 2 ? 1 : mode == 3 || mode == 4 ? 2 : 0;
}

int pkPasteModeOfEntry(int entry, int twoBit) {
  if (twoBit) return entry;
  return entry >= 0 && entry < 3 ? kOtherLayerModes[entry] : 0;
}

bool pkEditShowsField(const KxWEdit& edit, double value, double field) {
  KxString shown;
  shown.Format(edit.m_strFormat.GetStr(), field);
  return value == std::atof(shown.GetStr());
}

PKEffectLineWaitCursor::PKEffectLineWaitCursor() {
  if (PKPageServices* services = pkGetPageServices()) services->SetWaitCursor(1);
}

PKEffectLineWaitCursor::~PKEffectLineWaitCursor() {
  if (PKPageServices* services = pkGetPageServices()) services->SetWaitCursor(0);
}

void pkFinishEffectLinePage(PKPageDocument* document, PKFilter* filter, int apply,
                            std::unique_ptr<PKCommandBase> (*makeStep)(const PKFilter& filter)) {
  if (!filter) return;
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
  if (array && work) array->RemoveLayer(work, 0);
  if (view) view->SyncLayerArray();
  // The handles go with the page.
  if (PKFilterControl* control = document ? document->GetFilterControl() : nullptr) {
    control->SetFilter(nullptr);
    control->SetPointCount(0);
  }
  if (apply != 1) {
    // Nothing changes: the temporary layer goes, with a new filter.
    if (PKActionPalette::IsPlaying()) pkGetCommandHost()->SetStopRequested(1);
    if (work && source && source->GetEffectLine() == filter) work->DetachEffectLine();
    delete work;
  } else if (work && source) {
    // The lines drawn into the source layer as one undo step; the layer
    // keeps the filter.
    PKEffectLineWaitCursor wait;
    PKFilter* lines = work->DetachEffectLine();
    if (lines && lines != source->GetEffectLine()) source->SetEffectLine(lines);
    delete work;
    filter->Begin(source, nullptr, nullptr, area, resolution);
    filter->BeginUndo(document);
    try {
      filter->Render(0, 0);
    } catch (...) {
      filter->End();
      throw;
    }
    filter->CommitUndo();
    filter->End();
    source->MarkModified();
    if (PKActionPalette::IsRecording() && makeStep) {
      try {
        std::unique_ptr<PKCommandBase> command = makeStep(*filter);
        PKActionPalette* palette = pkGetCommandHost()->GetActionPalette();
        if (command && palette && palette->RecordCommand(command.get())) command.release();
      } catch (...) {
        // The step is not recorded; the lines stay.
      }
    }
  }
  if (PKPageServices* services = pkGetPageServices()) {
    services->NotifyLayerListChanged(document, 1);
    services->UpdatePageViews(document, 1, 1, 0, 0);
  }
}

}  // namespace PKTOOL
