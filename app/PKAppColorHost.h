// The program's side of the colour controls: the colour icons read the
// application colour set through it, and every "other colour" choice runs the
// colour settings dialog through it. Until the colour palette exists the
// host keeps what the palette would: the list of colour sets with its current
// set (for the program's run) and the dialog's channel axis between openings.
#pragma once

#include <cstdint>

#include "KxTArray.h"
#include "PKColorSettingsHost.h"
#include "PKWColorHost.h"

namespace PKTOOL {

class PKAppColorSet;
class PKColorSet;

class PKAppColorHost : public PKWColorHost, public PKColorSettingsHost {
public:
  PKAppColorHost() = default;
  ~PKAppColorHost();
  PKAppColorHost(const PKAppColorHost&) = delete;
  PKAppColorHost& operator=(const PKAppColorHost&) = delete;

  // The application's colour set (null: black current, index 0).
  void SetColorSet(PKAppColorSet* colors) { m_colors = colors; }

  uint32_t GetCurrentColor() override;
  int GetCurrentIndex() override;
  PKWToolColorState GetToolColorState() override;
  // No colour palette window yet: nothing to bring up.
  void BringUpColorPalette() override {}
  int RunColorSettingsDialog(HWND owner, uint32_t* color) override;

  int GetColorDialogAxis() const override { return m_axis; }
  void SetColorDialogAxis(int axis) override { m_axis = axis; }
  void SetCurrentColorSet(int index) override { m_currentSet = index; }

  const KxTArray<PKColorSet*>& GetColorSets() const { return m_sets; }
  int GetCurrentColorSet() const { return m_currentSet; }

private:
  PKAppColorSet* m_colors = nullptr;
  KxTArray<PKColorSet*> m_sets;
  int m_currentSet = -1;
  int m_axis = 0;  // none kept yet: the dialog starts on the hue axis
};

}  // namespace PKTOOL
