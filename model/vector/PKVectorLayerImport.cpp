/*
 * Copies the strokes of several data bases into a vector layer one by one and goes on in a new
 * layer of the same size when the current one is full. The fill test comes before each stroke, so
 * a further layer is created only when a stroke is waiting for it.
 */
#include "PKVectorLayerImport.h"

#include <memory>

#include "PKBitmapLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKVector.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

PKVectorDataBase& DataBaseOf(PKLayer* layer) {
  auto* vector = dynamic_cast<PKVector*>(layer ? layer->GetVectorData() : nullptr);
  if (!vector) kxThrowError(KXERR_INVALID_PARAMETER);
  return vector->DataBase();
}

PKLayer* NewVectorLayerLike(PKLayer* model) {
  // The unique_ptr frees the layer if a later step throws; after release the caller owns it.
  std::unique_ptr<PKLayer> layer(CreateLayer(kLayerVector, -1, model->GetPageInfo()));
  auto* raster = dynamic_cast<PKBitmapLayer*>(layer.get());
  if (!raster) kxThrowError(KXERR_INVALID_PARAMETER);
  raster->CreateImage(model->GetWidth(), model->GetHeight(), 2, model->GetResolution(),
                      static_cast<const char*>(model->GetName()));
  // At the model's place, so that the strokes fall on the same picture area.
  const KxPoint at = model->GetPosition();
  layer->SetPosition(at.x, at.y);
  if (PKVectorData* strokes = layer->GetVectorData()) strokes->MoveStrokesBy(0, 0);
  return layer.release();
}

}  // namespace

bool PKVectorLayerImport::IsFull(const PKVectorPacket& store) {
  // The shift turns an index into a count of 1024-entry blocks: stroke index 13311 still gives 12,
  // while 13312 gives 13 and means full.
  return (store.PressurePool().GetNextIndex() >> 10) > 204 || (store.PointPool().GetNextIndex() >> 10) > 204 ||
         (store.StrokePool().GetNextIndex() >> 10) > 12;
}

bool PKVectorLayerImport::ImportSplitting(const KxTArray<PKVectorDataBase*>& sources, PKLayer* target,
                                          KxTArray<PKLayer*>* extras, int* imported) {
  if (imported) *imported = 0;
  try {
    PKVectorDataBase* into = &DataBaseOf(target);
    PKLayer* current = target;
    for (PKVectorDataBase* db : sources) {
      const PKVectorPacket& st = db->Store();
      for (int s = st.GetFirstStroke(); s != 0; s = st.NextStroke(s)) {
        // A layer that is full (also one that came full) takes no more.
        if (IsFull(into->Store())) {
          if (!extras) return false;
          PKLayer* more = NewVectorLayerLike(current);
          // Listed before DataBaseOf can throw, so that the handler below deletes this layer too.
          extras->Add(more);
          current = more;
          into = &DataBaseOf(more);
        }
        // A stroke for which ImportStroke returns zero is passed over and not counted.
        if (into->ImportStroke(st, s, true) && imported) ++*imported;
      }
    }
  } catch (...) {
    if (extras) {
      for (PKLayer* layer : *extras) delete layer;
      extras->RemoveAll();
    }
    throw;
  }
  return true;
}

int AddVectorDataToLayer(const KxTArray<PKVectorDataBase*>& dataBases, PKLayer* layer, KxTArray<PKLayer*>* overflow,
                         int* inserted) {
  return PKVectorLayerImport::ImportSplitting(dataBases, layer, overflow, inserted) ? 1 : 0;
}

}  // namespace PKTOOL
