// Layer lists and pixels as text, so that a page before a command, after its
// undo and after its redo are compared layer for layer and pixel for pixel.
#pragma once

#include <string>
#include <vector>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"

namespace cmdtest {

using namespace PKTOOL;

// The extent of a layer's image and the count of its set pixels inside it.
inline std::string Pixels(PKLayer* layer) {
  KxVOffscreen* image = layer->GetImage();
  if (!image) return "-";
  RECT e{0, 0, 0, 0};
  image->GetExtentRect(e);
  long set = 0;
  KxVOffscreenAutoLock lock(image, 0);
  for (int y = e.top; y < e.bottom; ++y)
    for (int x = e.left; x < e.right; ++x) {
      image->MoveCursor(x, y);
      const int bits = image->GetBitCount();
      set += (bits == 1 ? image->Get1BitColor() : bits == 2 ? image->Get2BitColor() : image->Get8BitColor()) != 0;
    }
  return std::to_string(e.left) + "," + std::to_string(e.top) + "," + std::to_string(e.right) + "," +
         std::to_string(e.bottom) + ":" + std::to_string(set);
}

// The count of set pixels of a layer's image (-1 without an image).
inline long CountSet(PKLayer* layer) {
  const std::string text = Pixels(layer);
  const size_t colon = text.find(':');
  return colon == std::string::npos ? -1 : std::stol(text.substr(colon + 1));
}

// The pixel value of a layer's image at image pixel (x, y) at any depth; 0
// outside the image.
inline int PixelValue(PKLayer* layer, int x, int y) {
  KxVOffscreen* image = layer ? layer->GetImage() : nullptr;
  if (!image || x < 0 || y < 0 || x >= image->GetWidth() || y >= image->GetHeight()) return 0;
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(x, y);
  const int bits = image->GetBitCount();
  return bits == 1 ? image->Get1BitColor() : bits == 2 ? image->Get2BitColor() : image->Get8BitColor();
}

// One line per layer above the paper, members of groups indented under their
// group: type, name, depth, position and pixels.
inline void DumpLayers(PKLayerArray* list, const std::string& indent, std::vector<std::string>& out) {
  for (int i = list->First(); i < list->GetCount(); ++i) {
    PKLayer* l = list->GetLayer(i);
    if (l->GetName() == "DummyLayer") continue;
    out.push_back(indent + std::to_string(l->GetTypeCode()) + " " + l->GetName().GetStr() + " d" +
                  std::to_string(l->GetFolderDepth()) + " @" + std::to_string(l->GetPosition().x) + "," +
                  std::to_string(l->GetPosition().y) + " " + Pixels(l));
    if (l->IsGroupLayer()) DumpLayers(l->GetChildArray(), indent + "  ", out);
  }
}

inline std::vector<std::string> PageLayers(PKPageDocument* doc) {
  std::vector<std::string> out;
  DumpLayers(doc->GetActiveLayerArray(), "", out);
  return out;
}

}  // namespace cmdtest
