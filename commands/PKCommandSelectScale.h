// Base of the expand and reduce selection commands: the selection grows or
// shrinks by a width with a pen shape, chosen in the command's dialog (or
// taken from a recorded step); one selection undo step. Each command keeps
// the last width and shape the user chose for the rest of the session.
#pragma once

#include "KxLength.h"
#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandSelectScale : public PKCommandBase {
public:
  void CreateSettingsRecord() override;
  int Execute(PKCommandContext* context) override;
  int EditSettings() override;

protected:
  struct Last {
    KxLength width{0.1, KxLength::kUnitMillimeter, 600.0};
    int32_t shape = 0;
  };
  PKCommandSelectScale(int32_t number, int32_t reduce, Last* last);

private:
  int32_t m_reduce;
  Last* m_last;  // the command's session-wide last values
};

}  // namespace PKTOOL
