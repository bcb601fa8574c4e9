// Base of the type-layer commands that make a layer of one role (mask,
// selection, ruler, guide): the new-layer work with the dialog form of that
// role, without the drawing layers' reduction and output choices. Self is
// the concrete command, made again for each recorded step.
#pragma once

#include "PKCommandLayerNew.h"

namespace PKTOOL {

template <class Self>
class PKCommandLayerRoleTypeLayerNew : public PKCommandLayerNew {
public:
  int Execute(PKCommandContext* context) override { return Run(context, m_variant); }

protected:
  // How one role differs: its dialog form (altForm under its own role, 0:
  // none), whether playback checks the recorded resolution and the mask
  // rule, and whether a new layer of it ends exclusion mode.
  struct Role {
    int32_t form;
    uint32_t role;
    int32_t altForm;
    int32_t checkRecorded;
    int32_t leaveExclusion;
  };
  PKCommandLayerRoleTypeLayerNew(int32_t number, const Role& role) : PKCommandLayerNew(number) {
    m_variant.form = role.form;
    if (role.altForm) {
      m_variant.altFormRole = role.role;
      m_variant.altForm = role.altForm;
    }
    m_variant.checkResolution = role.checkRecorded;
    m_variant.checkMask = role.checkRecorded;
    m_variant.presetReduction = 0;
    m_variant.outputTypes = 0;
    m_variant.role = static_cast<int32_t>(role.role);
    m_variant.leaveExclusion = role.leaveExclusion;
    m_variant.reduction = 0;
    m_variant.recordReduction = 0;
    m_variant.recordForm = 1;
  }
  PKCommandLayerNew* NewStep() const override { return new Self(); }

private:
  Variant m_variant;
};

}  // namespace PKTOOL
