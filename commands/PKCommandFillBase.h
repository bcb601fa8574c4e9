// What the fill selection and selection border commands share: both paint
// into the current layer of the page's topmost edit view (else of the page's
// active list), keep their colour in a fill settings record that the action
// palette edits in the fill dialog, and record the values they ran with as a
// step of their own number.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKLayer;
class PKPageDocument;
class PKPageEditViewBase;
struct PKFillDialogValues;

class PKCommandFillBase : public PKCommandBase {
public:
  int EditSettings() override;

protected:
  // The layer page's fill goes into, null when there is none; view, when
  // given, receives the page's edit view (null when none shows it).
  static PKLayer* FindFillLayer(PKPageDocument* page, PKPageEditViewBase** view = nullptr);
  // While the action palette records: a new step of this command holding values.
  void RecordFillValues(const PKFillDialogValues& values);
};

}  // namespace PKTOOL
