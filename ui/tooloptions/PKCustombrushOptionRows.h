// What the custom brush's option views share: a value row (label, numeric
// edit, popup slider button) set up from its table entry and read back
// quietly, the caption buttons that open the brush control dialog on a page,
// the head preview beside the first row, and the brush-pattern button that
// names the brush's current pattern and opens the pattern list.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "PKOptionViewControls.h"

class KxLength;

namespace PKTOOL {

class PKBrushControlParam;
class PKCustombrushParam;
class PKTool;
class PKWPenHeadCtrl;

// One value row: the edit's range, the number an empty edit stands for,
// whether it takes reals (shown with one decimal, its slider in tenths) and
// the unit shown after the number (null for none).
struct PKCustombrushRow {
  double minimum;
  double maximum;
  double fallback;
  int real;
  const char* unit;
};

// The controls' edit takes the row's numeric mode, range, fallback, format,
// unit and the application's control font; the slider is bound to the edit
// and opens from the template's popup button.
void SetupCustombrushRow(PKOptionValueRow& controls, const PKCustombrushRow& row);
// A caption button of a value the pen can drive: right-aligned flat caption
// "<name>:" and the hint naming the control dialog's page.
void SetupBrushControlButton(KxWFlatButton& button, uint32_t nameStringId);
// The value of an edit as the user has typed it so far: clamped into the
// range, the fallback when empty, the text left alone.
double ReadEditQuietly(KxWEdit& edit);
int ReadEditQuietlyInt(KxWEdit& edit);
// A length takes a new number and keeps its unit and resolution.
void SetLengthNumber(KxLength& length, double value);
// Whether some pen or stroke input drives the value.
bool IsControlDriven(const PKBrushControlParam& control);
// The custom brush record of the tool, or null for any other tool.
PKCustombrushParam* GetCustombrushParam(PKTool* tool);
// The head preview as a bordered child of the view (id 100, 50 x 50) whose
// left edge is 3 pixels right of the anchor button and whose top is level
// with it; 1 when it was made.
int CreateCustombrushPreview(PKWPenHeadCtrl& preview, HWND view, HWND anchor);
// The preview draws the custom brush's current pattern (none without one).
void SetPreviewPattern(PKWPenHeadCtrl* preview, PKTool* tool);
// The button names the custom brush's current pattern in its caption and
// hint; a preview takes the brush's head shape; then every preview of the
// option palette is brought up to date.
void UpdateBrushPatternButton(PKTool* tool, KxWFlatButton* button, PKWPenHeadCtrl* preview);
// The option palette's pattern list below the button's centre, for the tool.
void ShowBrushPatternList(HWND button, PKTool* tool);

}  // namespace PKTOOL
