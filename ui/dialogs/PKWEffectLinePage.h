// What the effect-line pages of the property palette (concentration and
// stream lines) share: the wait cursor of their redraws and the end of the
// page, which either draws the lines into the layer as one undo step or takes
// the preview away. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"

namespace PKTOOL {

class PKCommandBase;
class PKFilter;
class PKPageDocument;

// Shows the wait cursor for its lifetime.
struct PKEffectLineWaitCursor {
  PKEffectLineWaitCursor();
  ~PKEffectLineWaitCursor();
  PKEffectLineWaitCursor(const PKEffectLineWaitCursor&) = delete;
  PKEffectLineWaitCursor& operator=(const PKEffectLineWaitCursor&) = delete;
};

// One number of a page: its range and fallback, its unit (null: degrees),
// a popup slider with one decimal and the button that opens it. integer: a
// whole number.
void pkSetUpEffectLineNumber(KxWEdit& edit, KxWPopupSlider& slider, KxWFlatButton& popup, double minimum,
                             double maximum, double fallback, const char* unit, int integer);
// The edit-mode buttons' pictures and hints.
void pkSetUpEffectLineModes(KxWFlatButton* buttons, const uint16_t* bitmaps, const UINT* hints, int count);
// The colour list (the five paste modes on a 2-bit layer, else black,
// transparent and black background) and the preview precisions.
void pkFillEffectLineLists(HWND colours, int twoBit, HWND preview);
// The colour list's entry showing a paste mode (white as black, white
// background as black background without white), and the mode of an entry.
int pkPasteModeEntry(int mode, int twoBit);
int pkPasteModeOfEntry(int entry, int twoBit);
// Whether the value read from an edit is the field as the edit shows it
// (0.25 shown with one decimal reads back 0.2): leaving the edit so changes
// nothing.
bool pkEditShowsField(const KxWEdit& edit, double value, double field);

// Ends the page of filter, previewed in its temporary layer over the source
// layer. The settings become the last-used ones (apply) or the saved copy
// comes back; the source layer shows again and the temporary layer leaves
// the page with the on-canvas control's hold on the filter. Apply (1): the
// lines are drawn into the source layer as one undo step, a new filter is
// attached to it, and while an action is recorded the step makeStep gives is
// recorded (a failure there records nothing and keeps the lines). Anything
// else cancels: a new filter goes with the temporary layer, a played action
// is asked to stop.
void pkFinishEffectLinePage(PKPageDocument* document, PKFilter* filter, int apply,
                            std::unique_ptr<PKCommandBase> (*makeStep)(const PKFilter& filter));

}  // namespace PKTOOL
