/*
 * Saves and loads a list of layers as a link file plus one file per layer. Serialize picks the
 * direction from the archive. Writing points each layer in turn at the link file's folder, records
 * its type code and file name, saves it there and then restores its own state. Reading empties the
 * list, then rebuilds it from the files the entries name, and the document owns what it loaded.
 * One ownership flag covers the whole list.
 */
#include "PKLayerLinkDocument.h"

#include <memory>

#include "KxArchive.h"
#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKRasterV3Layer.h"
#include "PKToneLayer.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

PKLayerLinkDocument::PKLayerLinkDocument() : PKDocument(kCreator, kKind, kVersion) {}

PKLayerLinkDocument::~PKLayerLinkDocument() { Clear(); }

void PKLayerLinkDocument::AddLayer(PKLayer* layer, int owns) {
  m_layers.Add(layer);
  // The flag holds for the whole list, so the latest call decides whether Clear deletes the
  // earlier layers too.
  m_ownsLayers = owns;
}

void PKLayerLinkDocument::SetPageInfo(PKPageInfo* pageInfo) {
  for (PKLayer* l : m_layers) l->SetPageInfo(pageInfo);
}

void PKLayerLinkDocument::Clear() {
  if (m_ownsLayers)
    for (PKLayer* l : m_layers) delete l;
  // Reset with the list, so a document that is reused starts out owning nothing.
  m_ownsLayers = 0;
  m_layers.RemoveAll();
}

void PKLayerLinkDocument::Serialize(KxArchive& ar) {
  if (ar.IsLoading())
    ReadLinks(ar);
  else
    WriteLinks(ar);
}

void PKLayerLinkDocument::WriteLinks(KxArchive& ar) {
  KxFilePath path;
  GetDocumentFilePath(path);
  KxFilePath folder;
  path.GetFolderPath(folder);
  WriteVersionInfo(ar);
  ar.BeginSection();
  ar << static_cast<int32_t>(m_layers.GetCount()) << "layer";
  for (PKLayer* l : m_layers) {
    l->PushBackup();
    KxFilePath ownFolder = l->GetFolderPath();
    // Declared outside the try so the handler can tell whether a path was obtained; it stays empty
    // if an earlier step throws.
    KxFilePath written;
    try {
      l->SetSaveMode(KxDocument::kCopySave);
      l->SetFolderPath(folder);
      l->CreateLayerFile();
      l->GetDocumentFilePath(written);
      KxString name;
      written.GetFileName(name);
      ar.BeginSection();
      ar << l->GetTypeCode() << name;
      ar.EndSection();
      l->OnSaveDocument(nullptr);
    } catch (...) {
      // No empty placeholder is left for a layer that could not be written.
      if (!written.IsEmpty()) written.Delete();
      l->PopBackup();
      l->SetSaveMode(0);
      l->SetFolderPath(ownFolder);
      throw;
    }
    l->PopBackup();
    l->SetSaveMode(0);
    l->SetFolderPath(ownFolder);
  }
  ar.EndSection();
}

void PKLayerLinkDocument::ReadLinks(KxArchive& ar) {
  // Layers from before the load go first, under the ownership flag they were added with.
  Clear();
  try {
    ReadVersionInfo(ar);
    KxFilePath path;
    GetDocumentFilePath(path);
    KxFilePath folder;
    path.GetFolderPath(folder);
    ar.BeginSection();
    int32_t count = 0;
    KxString folderName;
    ar >> count >> folderName;
    // Each entry takes at least its section length, type code and name length.
    if (count < 0 || static_cast<uint64_t>(count) * 10 > ar.GetRemainingSectionSize())
      kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE);
    if (!KxFilePath::IsSingleComponent(folderName)) kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE);
    folder += folderName;
    for (int32_t i = 0; i < count; ++i) {
      uint32_t type = 0;
      KxString name;
      ar.BeginSection();
      ar >> type >> name;
      ar.EndSection();
      if (!KxFilePath::IsSingleComponent(name)) kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE);
      KxFilePath file = folder;
      file += name;
      // An entry whose file is absent is skipped, so the list can end up shorter than count.
      if (!file.IsExistence()) continue;
      bool fromRaster = type == kLayerRaster;
      if (fromRaster) type = 5;
      std::unique_ptr<PKLayer> layer(CreateLayer(type, -1, &m_pageInfo));
      if (!layer) continue;
      layer->OnOpenDocument(file);
      // A raster record read into the newer raster class takes its code.
      if (fromRaster) layer->SetTypeCode(kLayerRasterV3);
      // A grey tone layer becomes a raster layer of the newer kind.
      if (layer->GetTypeCode() == kLayerTone && layer->GetToneKind() == 7) {
        std::unique_ptr<PKLayer> raster(CreateLayer(kLayerRasterV3, 1, &m_pageInfo));
        if (auto* v3 = dynamic_cast<PKRasterV3Layer*>(raster.get())) {
          v3->ConvertFromToneLayer(static_cast<const PKToneLayer&>(*layer));
          // This deletes the tone layer, so the conversion has to come before it.
          layer = std::move(raster);
        }
      }
      PKLayer* added = layer.release();
      m_layers.Add(added);
      m_ownsLayers = 1;
      // Tests the saved flag because type was overwritten with 5 above. A ruler adds a second list
      // item for the one entry.
      if (fromRaster) {
        if (PKLayer* ruler = added->CreateAttachedRuler(kLayerRuler)) m_layers.Add(ruler);
      }
    }
    ar.EndSection();
  } catch (...) {
    // Makes Clear delete the layers already read, even when the failure came before the flag was
    // set.
    m_ownsLayers = 1;
    Clear();
    throw;
  }
}

}  // namespace PKTOOL
