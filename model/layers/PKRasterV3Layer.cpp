#include "PKRasterV3Layer.h"

#include "KxVOffscreen.h"

namespace PKTOOL {

PKRasterV3Layer::PKRasterV3Layer() {
  m_typeCode = kLayerRasterV3;
  m_classFlag = 0;
  m_partCode = 0;
  m_outputAttribute = 1;
}

PKRasterV3Layer::~PKRasterV3Layer() = default;

void PKRasterV3Layer::ConvertFromToneLayer(const PKToneLayer& tone) {
  KxVOffscreen* source = tone.GetImage();
  if (source)
    CreateImage(source->GetWidth(), source->GetHeight(), source->GetBitCount(), source->GetResolution(),
                tone.GetName().GetStr());
  else
    SetName(tone.GetName().GetStr());
  SetMainColor(tone.GetMainColor());
  SetSubColor(tone.GetSubColor());
  SetOpacity(tone.GetOpacity());
  SetVisible(tone.IsVisible());
  SetBaseResolution(tone.GetStoredBaseResolution());
  const KxPoint at = tone.GetPosition();
  SetPosition(at.x, at.y);
  SetActive(tone.IsActive());
  SetColorMode(tone.GetColorMode());
  SetPaletteColor(tone.GetPaletteColor());
  SetFolderDepth(tone.GetFolderDepth());
  SetToneAreaColor(tone.GetToneAreaColor());
  SetToneAreaOpacity(tone.GetToneAreaOpacity());
  SetOutputAttribute(tone.GetOutputAttribute());
  m_toneKind = tone.GetToneKind();
  if (source) m_image->CopyAll(source);
}

}  // namespace PKTOOL
