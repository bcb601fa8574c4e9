// The program's side of the colour controls: the colour icons read the
// application colour set through it, and every "other colour" choice runs the
// colour settings dialog through it on the colour palette's colour sets. The
// host keeps the dialog's channel axis between openings, and a list of its
// own for a program without a colour palette.
#pragma once

#include <cstdint>

#include "KxString.h"
#include "KxTArray.h"
#include "PKColorSettingsHost.h"
#include "PKWColorHost.h"

namespace PKTOOL {

class PKApp;
class PKAppColorSet;
class PKColorSet;
class PKColorSetOwner;

class PKAppColorHost : public PKWColorHost, public PKColorSettingsHost {
public:
  PKAppColorHost() = default;
  ~PKAppColorHost();
  PKAppColorHost(const PKAppColorHost&) = delete;
  PKAppColorHost& operator=(const PKAppColorHost&) = delete;

  // The application's colour set (null: black current, index 0).
  void SetColorSet(PKAppColorSet* colors) { m_colors = colors; }
  // The application whose colour palette owns the colour sets (null: none).
  void SetApp(PKApp* app) { m_app = app; }

  uint32_t GetCurrentColor() override;
  int GetCurrentIndex() override;
  PKWToolColorState GetToolColorState() override;
  void BringUpColorPalette() override;
  int RunColorSettingsDialog(HWND owner, uint32_t* color) override;
  // The colour set's tone picture and name (none without a colour set).
  HBITMAP GetToneIcon() override;
  const char* GetToneLabel() override;
  void OnToneChanged() override;
  void ApplyToCurrentLayer() override;

  int GetColorDialogAxis() const override { return m_axis; }
  void SetColorDialogAxis(int axis) override { m_axis = axis; }
  void SetCurrentColorSet(int index) override;

  // The colour palette's list, or the host's own without a palette.
  KxTArray<PKColorSet*>& GetColorSets();
  int GetCurrentColorSet() const;
  // The colour palette, or null.
  PKColorSetOwner* GetColorPalette() const;

private:
  PKAppColorSet* m_colors = nullptr;
  PKApp* m_app = nullptr;
  KxTArray<PKColorSet*> m_sets;
  int m_currentSet = -1;
  KxString m_toneLabel;
  int m_axis = 0;  // none kept yet: the dialog starts on the hue axis
};

}  // namespace PKTOOL
