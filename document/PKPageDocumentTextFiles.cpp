// Whether a print or export would output anything, the export of a page's
// texts into a text file, and the import of a text file chosen in a dialog.
#include <new>
#include <vector>

#include "KxException.h"
#include "KxFile.h"
#include "KxFilePath.h"
#include "KxString.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "PKPrintSettings.h"
#include "PKStoryHost.h"
#include "PKTextExportFile.h"
#include "PKTextLayer.h"
#include "kxErrorCodes.h"

namespace PKTOOL {
namespace {

constexpr uint32_t kAlertExported = 0x800007F8u;
constexpr uint32_t kFinishedAttribute = 1;
constexpr uint32_t kDraftAttribute = 2;

// The layers an output's switches leave out are hidden while the output's
// layer list is built and shown again when the filter ends, also after a failure.
class OutputSwitchFilter {
public:
  // The layers must outlive the filter, which keeps bare pointers to them for the destructor.
  OutputSwitchFilter(PKLayerArray& layers, const PKOutputDetails& details) { Walk(layers, details); }
  ~OutputSwitchFilter() {
    for (PKLayer* layer : m_hidden) layer->SetVisible(1);
  }
  OutputSwitchFilter(const OutputSwitchFilter&) = delete;
  OutputSwitchFilter& operator=(const OutputSwitchFilter&) = delete;

private:
  // Grid, text and tone layers follow their own switch whatever their output attribute. The rest
  // go by attribute, and a draft template layer obeys OutputTemplate, not OutputDraft.
  static bool SwitchedOff(const PKLayer* layer, const PKOutputDetails& d) {
    switch (layer->GetTypeCode()) {
      case kLayerGrid:
        return !d.OutputGrid;
      case kLayerText:
        return !d.OutputText;
      case kLayerTone:
        return !d.OutputTone;
      case kLayerTombow:  // crop marks stay: the output check looks at them itself
        return false;
      default:
        break;
    }
    if (layer->GetOutputAttribute() == kDraftAttribute)
      return layer->GetTypeCode() == kLayerTemplate ? !d.OutputTemplate : !d.OutputDraft;
    if (layer->GetOutputAttribute() == kFinishedAttribute) return !d.OutputFinish;
    return false;
  }
  void Walk(PKLayerArray& layers, const PKOutputDetails& d) {
    for (int i = 0; i < layers.GetCount(); ++i) {
      PKLayer* layer = layers.GetLayer(i);
      if (!layer) continue;
      // Layers already hidden are not recorded; otherwise the destructor would show layers the
      // user had hidden.
      if (layer->IsVisible() && SwitchedOff(layer, d)) {
        layer->SetVisible(0);
        m_hidden.push_back(layer);
      }
      // Members are walked even when their parent was just hidden, so each is judged by its own
      // type and attribute.
      if (PKLayerArray* children = layer->GetChildArray()) Walk(*children, d);
    }
  }
  std::vector<PKLayer*> m_hidden;
};

bool IsPlainText(const PKLayer* layer) { return layer->GetTypeCode() == kLayerText && layer->GetTextKind() == 0; }

void ShowFailure(const KxException& e) {
  if (e.GetErrorCode() != KXERR_USER_ABORT) pkGetPageServices()->ShowError(e);
}

}  // namespace

// Builds the output's layer list under the given switches and looks at what is left in it; nothing
// is drawn.
int PKPageDocument::HasOutputLayers(const PKPrintSettings& settings) {
  PKLayerArray& layers = *GetActiveLayerArray();
  PKLayerArray collected;
  // The list borrows the page's layers, so its destruction must not delete them.
  collected.SetOwnsLayers(0);
  {
    OutputSwitchFilter filter(layers, settings.Details);
    BuildOutputLayerList(collected, layers, nullptr, 0);
  }
  const int count = collected.GetCount();
  if (count == 0) return 0;
  // A crop mark layer left alone counts as output when crop marks or the edge are switched on.
  if (count == 1 && collected.GetLayer(0)->GetTypeCode() == kLayerTombow && !settings.Details.OutputTombow &&
      !settings.Details.OutputEdge)
    return 0;
  return 1;
}

void PKPageDocument::WriteTextLayers(KxFile& file) {
  PKLayerArray& layers = *GetActiveLayerArray();
  PKOutputDetails textsOnly;
  textsOnly.OutputDraft = textsOnly.OutputTemplate = textsOnly.OutputFinish = textsOnly.OutputTone = 0;
  textsOnly.OutputGrid = 0;
  textsOnly.OutputText = 1;
  PKLayerArray collected;
  collected.SetOwnsLayers(0);
  {
    OutputSwitchFilter filter(layers, textsOnly);
    BuildOutputLayerList(collected, layers, nullptr, 0);
  }
  // Runs from the last layer of the list to the first. The filter has ended by now, so IsVisible
  // gives the layer's own state again.
  for (int i = collected.GetCount() - 1; i >= 0; --i) {
    const PKLayer* layer = collected.GetLayer(i);
    if (!layer->IsVisible() || !IsPlainText(layer)) continue;
    const auto* text = dynamic_cast<const PKTextLayer*>(layer);
    if (!text) continue;
    const KxString& value = text->GetText();
    // An empty text still writes its line break: "abc" followed by an empty text gives "abc", CR
    // LF, CR LF.
    if (const int n = value.GetLength()) file.Write(value.GetStr(), uint32_t(n));
    file.Write("\r\n", 2);
  }
}

int PKPageDocument::ExportTextFile() {
  try {
    KxFilePath path;
    if (!PKTextExportFile::AskForTarget(*this, path)) return 0;
    PKTextExportFile out(path);
    WriteTextLayers(out.GetFile());
    // Reached when every write succeeded; an exception on the way skips both the commit and the
    // message and returns 0.
    out.Commit();
    pkGetStoryHost()->Alert(kAlertExported);
    return 1;
  } catch (const KxException& e) {
    ShowFailure(e);
  } catch (const std::bad_alloc&) {
    pkGetPageServices()->ShowErrorCode(KXERR_OUT_OF_MEMORY);
  }
  return 0;
}

int PKPageDocument::ImportTextFileFromDialog() {
  if (!FindPageWindow(this)) return 0;
  try {
    KxFilePath path;
    PKStoryHost* host = pkGetStoryHost();
    if (host->RunTextFileDialog(1, path) != PKStoryHost::kIdOk) {
      // A cancelled dialog normally just returns 0. While an action is playing it becomes a user
      // abort, which the handler below passes on to the caller instead of swallowing it.
      if (host->IsPlayingAction()) throw KxException(KXERR_USER_ABORT, 0u);
      return 0;
    }
    return ImportTextFile(path);
  } catch (const KxException& e) {
    if (e.GetErrorCode() == KXERR_USER_ABORT) throw;
    ShowFailure(e);
  } catch (const std::bad_alloc&) {
    pkGetPageServices()->ShowErrorCode(KXERR_OUT_OF_MEMORY);
  }
  return 0;
}

}  // namespace PKTOOL
