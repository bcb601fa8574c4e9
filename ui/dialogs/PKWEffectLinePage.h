// What the effect-line pages of the property palette (concentration,
// stream and vanishing-point lines) share: the wait cursor of their redraws,
// the end of the page, which either draws the lines into the layer as one
// undo step or takes the preview away, and the page of the lines drawn from
// one centre (concentration and stream lines) with its rows of numbers, its
// edit modes, paste modes, preview precisions and saved sets. User-interface
// thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKWPropertyChildDlg.h"
#include "PKWindowPlacement.h"

namespace PKTOOL {

class PKCommandBase;
class PKFilter;
class PKPageDocument;
class PKPageEditViewBase;

// Shows the wait cursor for its lifetime.
struct PKEffectLineWaitCursor {
  PKEffectLineWaitCursor();
  ~PKEffectLineWaitCursor();
  PKEffectLineWaitCursor(const PKEffectLineWaitCursor&) = delete;
  PKEffectLineWaitCursor& operator=(const PKEffectLineWaitCursor&) = delete;
};

// One number of a page: its range and fallback, its unit (null: degrees),
// the decimals the edit shows (0: a whole number), a popup slider with one
// decimal and the button that opens it.
void pkSetUpEffectLineNumber(KxWEdit& edit, KxWPopupSlider& slider, KxWFlatButton& popup, double minimum,
                             double maximum, double fallback, const char* unit, int decimals);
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
// (0.333 shown with two decimals reads back 0.33): leaving the edit so
// changes nothing.
bool pkEditShowsField(const KxWEdit& edit, double value, double field);

// Ends the page of filter, previewed in its temporary layer over the source
// layer. The settings become the last-used ones (apply) or the saved copy
// comes back; the source layer shows again and the temporary layer leaves
// the page with the on-canvas control's hold on the filter. Apply (1): the
// lines are drawn into the source layer as one undo step, a new filter is
// attached to it, and while an action is recorded the step makeStep gives is
// recorded (a failure there records nothing and keeps the lines). Anything
// else cancels: a new filter goes with the temporary layer, a played action
// is asked to stop. Lines that changed no pixel of the source layer leave it
// as it was (no filter attached, no step, none recorded) and an alert says
// why.
void pkFinishEffectLinePage(PKPageDocument* document, PKFilter* filter, int apply,
                            std::unique_ptr<PKCommandBase> (*makeStep)(const PKFilter& filter));

// The step an action records for lines drawn with filter's settings: a
// Command (a PKEffectLineCommand) holding a copy of them. Lines: the filter's
// class.
template <class Command, class Lines>
std::unique_ptr<PKCommandBase> pkEffectLineStep(const PKFilter& filter) {
  auto command = std::make_unique<Command>();
  if (auto* data = command->GetSettingsData()) data->data = static_cast<const Lines&>(filter).settings;
  return command;
}

// The page of lines drawn from one centre, previewed in a temporary copy of
// the current layer: every setting changed on it redraws the preview at once;
// the layer page's OK draws the lines into the layer as one undo step and
// attaches the settings to it, Cancel takes the temporary layer away and
// leaves the layer as it was. The edit-mode buttons choose what a press on the
// page does (the first mode, the hand, leaves it to the handles). Every page
// of one kind shares one remembered rectangle, kept while the program runs.
//
// Lines: the filter (a PKEffectLineFilter whose settings traits give the
// saved sets, Sets, and the last-used settings); SetDialog: the modal list of
// saved sets behind "编辑..."; Numbers: the rows of numbers; Modes: the edit
// modes.
template <class Lines, class SetDialog, int Numbers, int Modes>
class PKWEffectLineLinesPage : public PKWPropertyChildDlg {
public:
  using Data = typename Lines::Data;
  using Placement = PKWindowPlacement;
  enum : int {
    kRegenerateButton = 3, kEditSetsButton = 4, kColorCombo = 1258, kPreviewCombo = 1259, kSetCombo = 1266,
    kInLineCheck = 1263, kOutLineCheck = 1264, kClearLayerCheck = 1274, kOverSamplingCheck = 1559,
  };
  enum : int { kNumberCount = Numbers, kModeCount = Modes };
  struct NumberRow {
    int edit, button;
    double minimum, maximum, fallback;
    const char* unit;  // null: degrees
    double Data::*field;  // null: a whole number the page keeps itself
    // The variation rows: the check box and switch a value above 0 turns on.
    int check;
    int32_t Data::*checkField;
    // Decimals the edit shows: enough for the values the field takes (a line
    // width of 0.25 mm needs two).
    int decimals;
  };
  // What tells one page from another.
  struct Layout {
    UINT templateId;
    const NumberRow* rows;  // kNumberCount rows
    // The edit-mode buttons, their pictures and hints, and the filter's mode
    // each stands for.
    const int* modeIds;
    const uint16_t* modeBitmaps;
    const UINT* modeHints;
    const int32_t* modes;
    int wholeNumberRow;  // the row of a whole number (-1: none)
    int restoresPlacement;  // the page opens where the last one of its kind stood
    int editedSetMovesCentre;  // a set chosen in the set dialog brings its own centre
    // What the page's OK records while an action is recorded.
    std::unique_ptr<PKCommandBase> (*makeStep)(const PKFilter& filter);
  };

  // Before Create: the page and the filter previewed in its temporary layer.
  void SetTarget(PKPageDocument* document, Lines* filter) {
    m_document = document;
    m_filter = filter;
  }
  Lines* GetFilter() const { return m_filter; }
  // The filter's changed flag.
  int IsChanged() const { return m_filter ? m_filter->IsChanged() : 0; }
  int IsModified() override { return IsChanged(); }

  UINT GetTemplateId() override { return m_layout.templateId; }
  const PkDialogTemplate* GetTemplate() override;
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  void OnEditReturn(HWND edit) override;
  // 1 applies, anything else cancels; run once (a nested call answers 1).
  using PKWPropertyChildDlg::Close;
  int Close(int result);
  int OnClose(int result) override { return Close(result == 1 ? 1 : 0); }

  // ---- Handlers (nothing happens while the page is set up or closed) ----
  void OnModeButton(int id);
  // The value of a row's edit taken into the settings.
  virtual void CommitNumber(int row) = 0;
  void OnCheck(int id);
  void OnColorChosen();
  void OnPreviewChosen();
  // The next pattern of the generator: the state the last drawing left.
  void OnRegenerate();
  void OnSetChosen();
  void OnEditSets();
  // Every control shows the settings.
  void ShowSettings();
  // The preview drawn again under a wait cursor; the page view refreshed.
  void RedrawPreview();
  KxWFlatButton* GetEditModeButton(int id);

  static Placement& RememberedPlacement() {
    static Placement placement;
    return placement;
  }

protected:
  explicit PKWEffectLineLinesPage(const Layout& layout);
  ~PKWEffectLineLinesPage() override;

  // The set dialog (a test answers it without a window): 1 on OK with
  // *chosen the list's entry (-1 with an empty list).
  virtual int RunSetDialog(int start, int* chosen);
  // The page view shown again (invalidate 0: only what lies over the page).
  virtual void RefreshView(int invalidate);
  // The layer whose depth decides the paste modes offered.
  virtual const PKLayer* PasteLayer() const;
  // A page's own controls: a command it handles (answers 1), a check box it
  // handles (answers 1), the settings it shows, a mode it reacts to.
  virtual int OnOwnCommand(int /*id*/, int /*code*/, LRESULT* /*result*/) { return 0; }
  virtual int OnOwnCheck(int /*id*/, int /*on*/) { return 0; }
  virtual void ShowOwnSettings() {}
  virtual void OnModeChosen(int32_t /*mode*/) {}
  // The row of an edit or variation check box; -1 for other controls.
  int RowOfControl(int id) const;
  // The value given to a row's field; a variation above 0 turns its switch
  // on. 0 when the field held the value already.
  int TakeNumber(int row, double value);
  // A set's settings become the filter's: the centre stays, or the handle
  // moves to the set's centre.
  void TakeSettings(const Data& from, int keepCentre);
  PKPageEditViewBase* View() const;
  static void SetCheck(HWND dialog, int id, int on);

  const Layout& m_layout;
  PKPageDocument* m_document = nullptr;
  Lines* m_filter = nullptr;
  int m_initialising = 1;
  int m_closing = 0;
  int m_twoBitList = 0;
  KxWEdit m_edits[kNumberCount];
  KxWPopupSlider m_sliders[kNumberCount];
  KxWFlatButton m_popups[kNumberCount];
  KxWFlatButton m_modes[kModeCount];

private:
  void FillSetCombo();
};

}  // namespace PKTOOL
