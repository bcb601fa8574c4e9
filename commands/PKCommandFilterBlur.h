// The blur, sharpen, tone inversion and Gaussian blur commands of the Filter
// menu. The blur and sharpen commands (normal and strong) run the page
// window's operation on its current layer, which stores its own undo step;
// the inversion runs the tone inversion of the page's current layer. These
// four record their number whenever a recording runs, changed or not. The
// Gaussian blur runs the program's Gaussian blur dialog (which previews and
// stores the step itself on OK), or in playback the blur of the recorded
// range without the dialog; its step records the range.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {
class PKPageDocument;
}

namespace PKTOOL {

// Blur (operation 0) or sharpen (1), normal or strong, through the page window.
class PKCommandFilterPageOperation : public PKCommandBase {
public:
  int Execute(PKCommandContext* context) override;

protected:
  PKCommandFilterPageOperation(int32_t number, int operation, int strong);

private:
  int m_operation;
  int m_strong;
};

class PKCommandFilterBlur : public PKCommandFilterPageOperation {
public:
  static constexpr int32_t kNumber = kNumFilterSharpOff;
  PKCommandFilterBlur() : PKCommandFilterPageOperation(kNumber, 0, 0) {}
};

class PKCommandFilterSBlur : public PKCommandFilterPageOperation {
public:
  static constexpr int32_t kNumber = kNumFilterSharpOffForce;
  PKCommandFilterSBlur() : PKCommandFilterPageOperation(kNumber, 0, 1) {}
};

class PKCommandFilterSharp : public PKCommandFilterPageOperation {
public:
  static constexpr int32_t kNumber = kNumFilterSharp;
  PKCommandFilterSharp() : PKCommandFilterPageOperation(kNumber, 1, 0) {}
};

class PKCommandFilterSSharp : public PKCommandFilterPageOperation {
public:
  static constexpr int32_t kNumber = kNumFilterSharpForce;
  PKCommandFilterSSharp() : PKCommandFilterPageOperation(kNumber, 1, 1) {}
};

class PKCommandFilterInvert : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFilterInvert;
  PKCommandFilterInvert();
  int Execute(PKCommandContext* context) override;
};

class PKCommandFilterGaussBlur : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFilterGaussBlur;
  PKCommandFilterGaussBlur();
  int Execute(PKCommandContext* context) override;
  void CreateSettingsRecord() override;
  // A fresh settings-only dialog edits the record's range.
  int EditSettings() override;

  // The range of the last run outside playback (for the whole run of the program).
  static inline double s_lastBlurRange = 2.0;
};

}  // namespace PKTOOL
