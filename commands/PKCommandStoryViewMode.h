// Base of the two view-mode commands of the story window: each switches the
// story to its view (asking for the page count when it turns the submission
// view on) and does nothing when the story already shows it.
#pragma once

#include "PKCommandStoryOperation.h"

namespace PKTOOL {

class PKCommandStoryViewMode : public PKCommandStoryOperation {
public:
  int Execute(PKCommandContext* context) override;

protected:
  PKCommandStoryViewMode(int32_t number, int submission);

private:
  int m_submission;
};

}  // namespace PKTOOL
