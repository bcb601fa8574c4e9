// A length field of the page-setting panel that tells its parent of every
// change of its text, also when the text is set by the program (the field's
// own correction of an out-of-range value, the panel's refreshes), as an edit
// control does with EN_CHANGE; the panel's change handlers then keep its page
// info in step with what the field shows.
#pragma once

#include "PKWLengthEdit.h"

namespace PKTOOL {

class PKWPageLengthEdit : public PKWLengthEdit {
 public:
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
};

}  // namespace PKTOOL
