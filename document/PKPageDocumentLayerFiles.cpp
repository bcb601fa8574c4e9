// The import of a layer file or a layer link file chosen in a dialog: the
// file's layers are read apart from the page and their copies inserted above
// the current layer as one undo step.
#include <memory>
#include <new>
#include <vector>

#include "KxException.h"
#include "KxFilePath.h"
#include "KxString.h"
#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerKindTable.h"
#include "PKLayerLinkDocument.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "PKRasterV3Layer.h"
#include "PKStoryHost.h"
#include "PKToneLayer.h"
#include "kxErrorCodes.h"

namespace PKTOOL {

namespace {

bool IsLinkFile(const KxFilePath& path) {
  KxString name, extension;
  path.GetNameAndExtension(name, extension);
  return extension.CompareNoCase("qlk") == 0;
}

// The layers of one layer file, as a layer link file would give them: an
// older raster layer comes in as the newer kind with its ruler layer, a grey
// tone layer as a raster layer; the 3D rulers bring nothing.
void ReadLayerFile(KxFilePath& path, PKPageInfo* info, std::vector<std::unique_ptr<PKLayer>>& out) {
  uint32_t type = GetLayerTypeFromExtension(path.GetPathString().GetStr());
  if (type == 0) throw KxException(KXERR_FILE_FORMAT, 0u);
  if (LayerTypeHas(type, kColRetiredRuler)) return;
  const bool fromRaster = type == kLayerRaster;
  if (fromRaster) type = kLayerRasterV3;
  std::unique_ptr<PKLayer> layer(CreateLayer(type, -1, info));
  if (!layer) throw KxException(KXERR_FILE_FORMAT, 0u);
  layer->OnOpenDocument(path);
  bool converted = fromRaster;
  if (layer->GetTypeCode() == kLayerTone && layer->GetToneKind() == 7) {
    std::unique_ptr<PKLayer> raster(CreateLayer(kLayerRasterV3, 1, info));
    if (auto* v3 = dynamic_cast<PKRasterV3Layer*>(raster.get())) {
      v3->ConvertFromToneLayer(static_cast<const PKToneLayer&>(*layer));
      layer = std::move(raster);
      converted = true;
    }
  }
  PKLayer* read = layer.get();
  out.push_back(std::move(layer));
  if (converted)
    if (PKLayer* ruler = read->CreateAttachedRuler(kLayerRuler)) out.emplace_back(ruler);
}

}  // namespace

int PKPageDocument::ImportLayerFile() {
  PKStoryHost* host = pkGetStoryHost();
  KxFilePath path;
  host->GetFolderPath(path, 0);
  if (host->RunLayerFileDialog(path) != PKStoryHost::kIdOk) {
    if (host->IsPlayingAction()) throw KxException(KXERR_USER_ABORT, 0u);
    return 0;
  }
  KxFilePath folder;
  path.GetFolderPath(folder);
  host->SetFolderPath(folder, 0);
  try {
    std::vector<PKLayer*> layers;
    std::vector<std::unique_ptr<PKLayer>> read;
    PKLayerLinkDocument link;
    if (IsLinkFile(path)) {
      link.SetPageInfo(GetPageInfo());
      if (!link.OnOpenDocument(path)) return 0;
      for (int i = 0; i < link.GetCount(); ++i) layers.push_back(link.GetLayer(i));
    } else {
      ReadLayerFile(path, GetPageInfo(), read);
      for (auto& layer : read) layers.push_back(layer.get());
    }
    if (layers.empty()) return 0;
    // The page takes copies; the layers read here go with the link or the list.
    return InsertLayerCopies(layers, nullptr) ? 1 : 0;
  } catch (const KxException& e) {
    if (e.GetErrorCode() == KXERR_USER_ABORT) throw;
    pkGetPageServices()->ShowError(e);
  } catch (const std::bad_alloc&) {
    pkGetPageServices()->ShowErrorCode(KXERR_OUT_OF_MEMORY);
  }
  return 0;
}

}  // namespace PKTOOL
