// What the register-as-brush and register-as-tone commands ask of the
// program above the commands library: capturing the figure of a page as a
// brush pattern, the naming dialogs, the user's brush pattern folder and the
// custom brush setting made from a saved pattern. The palettes library enters its object as the
// registry's brushRegistration entry (PKServices); without one (the
// library's own tests) nothing is captured, the dialog cancels and no folder
// or setting exists, so the command does nothing.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>

class KxFilePath;
class KxString;

namespace PKTOOL {

class PKPageDocument;

// A figure captured from a page, to be saved as a brush pattern file.
class PKBrushFigure {
public:
  virtual ~PKBrushFigure();
  // 1 when there is nothing to register: no image, or a width or height of 0.
  virtual int IsEmpty() const = 0;
  // Names the figure and saves it as the next free four-digit "brp" file of
  // the folder; written is the file's path. A failed save throws and leaves
  // no file.
  virtual void Save(const KxString& name, const KxFilePath& folder, KxFilePath& written) = 0;
};

class PKBrushRegistrationHost {
public:
  virtual ~PKBrushRegistrationHost();
  // The figure of the page's current layer under the selection (the layer's
  // inked extent without one); null when the layer has no image.
  virtual std::unique_ptr<PKBrushFigure> CaptureFigure(PKPageDocument*) { return nullptr; }
  // The naming dialog over the main window, previewing the figure when one
  // is given: name and make-tool flag in, the entered ones out after IDOK
  // (1); IDCANCEL (2) leaves them as they were.
  virtual int RunNameDialog(PKBrushFigure*, const KxFilePath& /*folder*/, KxString& /*name*/,
                            int32_t& /*makeTool*/) {
    return 2;
  }
  // The naming dialog of a figure registered as a tone, whose folder must be
  // an unlocked tone folder: name and folder in, the chosen ones out after
  // IDOK (1); IDCANCEL (2) leaves them as they were.
  virtual int RunToneNameDialog(KxString& /*name*/, KxFilePath& /*folder*/) { return 2; }
  // The user's brush pattern folder, made when create is set and it is
  // missing; empty without a program.
  virtual void GetPatternFolder(KxFilePath& out, int create);
  // A new custom brush setting named after the pattern (made unique among
  // the custom brush settings) whose pattern is the saved file; it joins the
  // tool palette beside the custom brush and becomes the selected tool. 0
  // when it could not be made; nothing is reported.
  virtual int MakeCustomBrushSetting(const KxString& /*patternName*/, const KxFilePath& /*patternFile*/) {
    return 0;
  }
};

// The registry's host; never null (the base, which has nothing, when none is wired).
PKBrushRegistrationHost* pkGetBrushRegistrationHost();

}  // namespace PKTOOL
