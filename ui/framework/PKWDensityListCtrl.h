// A two-column list for converting an image into tone layers: row 0 holds the
// screen ruling (lines per inch, one decimal), rows 1 to 10 tone densities in
// percent. Values are edited in place: a double click on a value opens an
// edit over the cell, on a density label a popup slider, on the ruling label
// a menu of common rulings. The parent hears WM_COMMAND code 16 (the list in
// lParam) when an in-place edit ends or the slider finishes a change.
#pragma once

#include "KxWEdit.h"
#include "KxWListViewCtrl.h"
#include "KxWPopupSlider.h"

class PKWDensityListCtrl : public KxWListViewCtrl {
 public:
  enum { kCodeEdited = 16, kMaxDensities = 10 };
  // The ten density slots, row 1 first, in percent.
  struct Densities {
    int32_t value[kMaxDensities];
  };

  PKWDensityListCtrl();
  ~PKWDensityListCtrl() override;
  void OnAttach() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Appends a density row; 0 when ten are there already.
  int AddDensity(int percent);
  // Rows 1 to 10 only; 1 when stored and shown.
  int SetDensity(int row, int percent);
  // Every density row replaced by count rows of values (count 0: none); 0
  // when count is negative or above ten.
  int SetDensities(const int32_t* values, int count);
  // Ends an open in-place edit, taking its value (the parent hears code 16);
  // 1 when one was open.
  int CommitEdit();
  int SetLines(double value);
  // A copy of the ten slots, whatever number of rows the list shows now.
  Densities GetDensities() const;
  // A double click at the cursor position.
  void OnDblClick();
  // An in-place edit lost the focus: takes its value.
  void EndEdit();

  double lines = 60.0;
  int32_t densities[kMaxDensities + 1] = {};  // by row, 1 .. 10
  int32_t editRow = -1;
  KxWEdit percentEdit;
  KxWPopupSlider slider;
  KxWEdit linesEdit;

 private:
  void Notify();
  void OpenEditor(KxWEdit& editor, int row, int top);
};
