#include "PKInvertLayer.h"

#include <vector>

#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxWaitCursor.h"
#include "PKFilterSelection.h"
#include "PKLayer.h"

namespace PKTOOL {

KxRect InvertLayerImage(PKPageDocument* page, PKLayer* layer) {
  KxVOffscreen* image = layer ? layer->GetImage() : nullptr;
  if (!image) return KxRect();
  PKFilterSelection selection(page, layer);
  const KxRect area = selection.Narrow(KxRect(0, 0, image->GetWidth(), image->GetHeight()));
  if (area.IsRectEmpty()) return KxRect();
  KxWaitCursor wait;
  const int depth = image->GetBitCount();
  KxVOffscreenAutoLock lock(image, 1);
  selection.Prepare(area);
  KxTArray<RECT> pieces;
  image->GetBlockArea(area, pieces, 1);
  for (int i = 0; i < pieces.GetSize(); ++i) {
    const KxRect piece(pieces[i]);
    for (int y = piece.top; y < piece.bottom; ++y)
      for (int x = piece.left; x < piece.right; ++x) {
        if (!selection.Selected(x, y)) continue;
        image->MoveCursor(x, y);
        if (depth == 1 || depth == 2) {
          const uint32_t c = image->Get32BitColor();
          if (c >> 24) image->Set32BitColor((c & 0xFF000000u) | (~c & 0x00FFFFFFu));
        } else if (depth == 8) {
          if (const uint8_t v = image->Get8BitColor()) image->Set8BitColor(uint8_t(255 - v));
        }
      }
  }
  return area;
}

}  // namespace PKTOOL
