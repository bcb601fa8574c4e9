#include "PKLayerFactory.h"

#include <cstring>
#include <strings.h>

#include "KxString.h"
#include "PK3DRulerLayer.h"
#include "PKApp.h"
#include "PKBitmapLayer.h"
#include "PKFolderLayer.h"
#include "PKFrameLineLayer.h"
#include "PKGridLayer.h"
#include "PKGroupLayer.h"
#include "PKGuideLayer.h"
#include "PKLayerKindTable.h"
#include "PKLayerProperties.h"
#include "PKMaskLayer.h"
#include "PKPageInfo.h"
#include "PKRasterV3Layer.h"
#include "PKReverseLayer.h"
#include "PKRulerLayer.h"
#include "PKRulerVanishLayer.h"
#include "PKSelectAreaLayer.h"
#include "PKTemplateLayer.h"
#include "PKTextFolderLayer.h"
#include "PKTextGroupLayer.h"
#include "PKTextLayer.h"
#include "PKTombowLayer.h"
#include "PKToneLayer.h"
#include "PKVectorLayer.h"

namespace PKTOOL {

namespace {

int32_t g_nextId = 0;

struct TypeEntry {
  uint32_t type;
  const char* extension;
};

const TypeEntry kTypes[] = {
    {1, "qbt"},          {5, "qra"},          {256, "qtb"},        {257, "qtn"},         {513, "qvt"},
    {1024, "qgd"},       {1025, "qtx"},       {2048, "qgr"},       {2049, "qtp"},        {4097, "qgu"},
    {8193, "qfg"},       {16385, "qtg"},      {32769, "qcr"},      {0x10001, "qlf"},     {0x20001, "qtf"},
    {0x100001, "qmk"},   {0x200001, "qre"},   {0x400001, "qfl"},   {0x1000001, "qsa"},   {0x2000001, "qru"},
    {0x4000001, "qrv"},  {0x8000001, "qrc"},  {0x10000001, "qrp"}, {0x20000001, "q3r"},
};

PKLayer* Construct(uint32_t type) {
  switch (type) {
    case 1: return new PKBitmapLayer();
    case 5: return new PKRasterV3Layer();
    case 256: return new PKTombowLayer();
    case 257: return new PKToneLayer();
    case 513: return new PKVectorLayer();
    case 1024: return new PKGuideLayer();
    case 1025: return new PKTextLayer();
    case 2048: return new PKGridLayer();
    case 2049: return new PKTemplateLayer();
    case 4097: case 8193: return new PKGroupLayer();
    case 16385: return new PKTextGroupLayer();
    case 0x10001: return new PKFolderLayer();
    case 0x20001: return new PKTextFolderLayer();
    case 0x100001: return new PKMaskLayer();
    case 0x200001: return new PKReverseLayer();
    case 0x400001: return new PKFrameLineLayer();
    case 0x1000001: return new PKSelectAreaLayer();
    case 0x2000001: return new PKRulerLayer();
    case 0x4000001: case 0x8000001: case 0x10000001: return new PKRulerVanishLayer();
    case 0x20000001: return new PK3DRulerLayer();
    default: return nullptr;
  }
}

}  // namespace

PKLayer* CreateLayer(uint32_t typeCode, int rasterKind, PKPageInfo* pageInfo) {
  PKLayer* layer = Construct(typeCode);
  if (!layer) return nullptr;
  try {
    layer->SetPageInfo(pageInfo);
    layer->SetId(g_nextId++);
    if (g_nextId == 0x7FFFFFFF) g_nextId = 0;
    layer->SetTypeCode(typeCode);
    PKLayerProperties p;
    pkGetApp()->CopyLayerKindSettings(p, GetUiKindFromType(typeCode, layer->GetOutputAttribute(), layer));
    layer->SetName(p.name);
    layer->SetResolution(static_cast<double>(static_cast<uint32_t>(p.resolution)));
    layer->SetBitDepth(p.bitDepth);
    if (typeCode & 1) layer->SetColorMode(p.colorMode);
    layer->SetMainColor(p.mainColor);
    layer->SetSubColor(p.subColor);
    layer->SetToneAreaColor(p.toneAreaColor);
    layer->SetToneAreaOpacity(p.toneAreaOpacity, 1);
    layer->SetOpacity(p.opacity, 1);
    layer->SetPaletteColor(p.paletteColor);
    layer->SetLocked(p.lock);
    layer->SetOutputAttribute(p.outputAttribute);
    if (typeCode == 257 || typeCode == 5) layer->SetToneType(p.toneType);
    if (layer->CanHoldRulers()) {
      layer->SetRulerAsLayer(p.rulerAsLayer);
      layer->SetRulerHidden(p.rulerHidden);
    }
    if (pageInfo) {
      double r = layer->GetResolution();
      if (r == 150.0 || r == 300.0 || r == 600.0 || r == 1200.0) {
        if (r == 150.0) r = pageInfo->GetDraftLevel();
        else if (r == 300.0) r = pageInfo->GetLowLevel();
        else if (r == 600.0) r = pageInfo->GetStandardLevel();
        else r = pageInfo->GetBaseResolution();
        layer->SetResolution(r);
      }
    }
    if ((typeCode == 1 || typeCode == 5) && (rasterKind == 1 || rasterKind == 2))
      layer->SetOutputAttribute(static_cast<uint32_t>(rasterKind));
  } catch (...) {
    delete layer;
    throw;
  }
  return layer;
}

void GetLayerFileExtensionForType(uint32_t typeCode, KxString& out) {
  for (const TypeEntry& e : kTypes)
    if (e.type == typeCode) {
      out = e.extension;
      return;
    }
}

void GetLayerFileExtension(const PKLayer* layer, KxString& out) {
  if (layer) GetLayerFileExtensionForType(layer->GetTypeCode(), out);
}

uint32_t GetLayerTypeFromExtension(const char* path) {
  if (!path) return 0;
  const char* dot = std::strrchr(path, '.');
  const char* slash = std::strrchr(path, '/');
  if (!dot || (slash && dot < slash)) return 0;
  const char* ext = dot + 1;
  if (!strcasecmp(ext, "qrc") || !strcasecmp(ext, "qrp")) return 0x4000001;
  for (const TypeEntry& e : kTypes)
    if (!strcasecmp(ext, e.extension)) return e.type;
  return 0;
}

void CanMergeLayers(const PKLayer* s, const PKLayer* t, int& canMerge, int& needsConversion) {
  auto set = [&](int a, int b) {
    canMerge = a;
    needsConversion = b;
  };
  const uint32_t st = s->GetTypeCode();
  const uint32_t tt = t->GetTypeCode();
  if (st == 1 || st == 5) {
    if (tt == st) {
      bool same = s->GetResolution() == t->GetResolution() && s->GetBitDepth() == t->GetBitDepth() &&
                  s->GetOutputAttribute() == t->GetOutputAttribute();
      set(1, same ? 0 : 1);
    } else {
      set(t->GetBaseKind() == 1 ? 1 : 0, t->GetBaseKind() == 1 ? 1 : 0);
    }
    return;
  }
  if (st == 513 || st == 0x200001) {
    if (tt == st)
      set(1, 0);
    else
      set(t->GetBaseKind() == 1 ? 1 : 0, t->GetBaseKind() == 1 ? 1 : 0);
    return;
  }
  if (s->GetBaseKind() == 1) {
    set(1, 1);
    return;
  }
  if (st == tt) {
    if (st == 256 || st == 2048 || st == 0x20000001)
      set(0, 0);
    else
      set(1, 0);
    return;
  }
  if (s->GetBaseKind() != t->GetBaseKind() || s->GetBaseKind() != 0x2000001) {
    set(0, 0);
    return;
  }
  auto newer = [](uint32_t c) { return c == 0x4000001 || c == 0x8000001 || c == 0x10000001 || c == 0x20000001; };
  if (newer(st) || newer(tt))
    set(0, 0);
  else
    set(1, 1);
}

int32_t GetNextLayerId() { return g_nextId; }
void SetNextLayerId(int32_t id) { g_nextId = id; }

}  // namespace PKTOOL
