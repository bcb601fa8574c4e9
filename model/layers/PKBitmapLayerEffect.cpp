// The raster layer's effect (effect-line object or filter plug-in with its
// settings) and the class data section that stores it.
#include <cstring>
#include <memory>

#include "KxArchive.h"
#include "KxPict.h"
#include "PKAppHost.h"
#include "PKBitmapLayer.h"
#include "PKFilter.h"
#include "PKLPIModule.h"
#include "PKLayerArray.h"
#include "PKLayerChangeRecorder.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

// The section bounds what the effect reader can see: it uses the remaining section size to tell
// whether the plug-in part and the offset were stored at all.
void PKBitmapLayer::ReadClassData(KxArchive& ar) {
  ar.BeginSection();
  ReadEffectLineData(ar);
  ar.EndSection();
}

void PKBitmapLayer::WriteClassData(KxArchive& ar) {
  ar.BeginSection();
  WriteEffectLineData(ar);
  ar.EndSection();
}

// Field order is the format: effect-line kind (0 for none), the object's own data, a nested
// section with the plug-in flag and settings, then the offset. ReadEffectLineData takes them in
// the same order, so a change here needs its counterpart there.
void PKBitmapLayer::WriteEffectLineData(KxArchive& ar) {
  ar << static_cast<uint32_t>(m_effectLine ? m_effectLine->GetKind() : 0);
  if (m_effectLine) m_effectLine->Serialize(ar);
  ar.BeginSection();
  ar << static_cast<int32_t>(m_effectModule ? 1 : 0);
  if (m_effectModule) {
    ar << m_effectModule->GetKindWord();
    if (m_effectModule->GetFlags() & 1) m_effectModule->ReadSettings(ar, m_effectData);
  }
  ar.EndSection();
  ar << static_cast<int32_t>(m_effectOffset.x) << static_cast<int32_t>(m_effectOffset.y);
}

void PKBitmapLayer::ReadEffectLineData(KxArchive& ar) {
  // Nothing is consumed here, and the effect members keep their values.
  if (m_skipImage) return;
  uint32_t kind = 0;
  ar >> kind;
  // Both values are taken right after the kind, so their sum is the end of the section: position
  // 104 with 60 bytes left makes the recovery below seek to 164.
  const uint32_t settingsStart = ar.GetPosition();
  const uint32_t sectionLeft = ar.GetRemainingSectionSize();
  if (kind >= 1 && kind <= 3) {
    std::unique_ptr<PKFilter> filter(PKFilter::Create(kind));
    if (kind == 1) {
      // Concentration lines whose settings cannot be read are dropped. Where
      // their settings end is unknown then, so the rest of the section is
      // passed over: no plug-in, offset (0, 0).
      try {
        if (!filter) kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE);
        filter->Serialize(ar);
        // The object changes owner only after it has been read completely; until then the
        // unique_ptr deletes it on a throw.
        SetEffectLine(filter.release());
      } catch (const KxException&) {
        ar.Seek(static_cast<int>(settingsStart + sectionLeft), 0);
        m_effectOffset = KxPoint(0, 0);
        return;
      }
    } else {
      // Kinds 2 and 3 have no recovery: a read error leaves this method as an exception.
      if (!filter) kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE);
      filter->Serialize(ar);
      SetEffectLine(filter.release());
    }
  }
  if (ar.GetRemainingSectionSize() > 0) {
    ar.BeginSection();
    int32_t hasPlugIn = 0;
    ar >> hasPlugIn;
    if (hasPlugIn) {
      int32_t kindWord = 0;
      ar >> kindWord;
      PKLPIModule* module = pkGetAppHost()->FindPlugInModule(kindWord);
      // This also deletes an effect line read above, even if the host finds no module for the kind
      // word.
      SetEffectPlugIn(module);
      if (module && (module->GetFlags() & 1)) {
        if (!module->ReadSettings(ar, m_effectData)) {
          // Without its settings the plug-in is dropped, but reading goes on to the offset.
          m_effectModule = nullptr;
          FreeEffectData();
        }
      }
    }
    ar.EndSection();
  }
  int32_t x = 0, y = 0;
  // Data that ends before the offset gives (0, 0).
  if (ar.GetRemainingSectionSize() > 0) ar >> x >> y;
  m_effectOffset = KxPoint(x, y);
}

// With deleteObject 0 the effect line stays alive, so the caller must already hold its pointer.
// The module is only forgotten, never deleted.
void PKBitmapLayer::ClearEffectLine(int deleteObject) {
  if (deleteObject) delete m_effectLine;
  m_effectLine = nullptr;
  m_effectModule = nullptr;
  FreeEffectData();
}

// Ownership passes to the caller, who gets null if there was no effect line. Plug-in, settings and
// offset stay.
PKFilter* PKBitmapLayer::DetachEffectLine() {
  PKFilter* filter = m_effectLine;
  m_effectLine = nullptr;
  return filter;
}

void PKBitmapLayer::SetEffectLine(PKFilter* filter) {
  // Passing the object already held must not delete it, since it is stored again below.
  if (filter != m_effectLine) delete m_effectLine;
  m_effectModule = nullptr;
  FreeEffectData();
  m_effectLine = filter;
}

void PKBitmapLayer::SetEffectPlugIn(PKLPIModule* module) {
  delete m_effectLine;
  m_effectLine = nullptr;
  // The settings block belongs to the previous module and must not reach the new one.
  FreeEffectData();
  m_effectModule = module;
}

// Returns 0 when no settings arrived, though the module is set all the same.
int PKBitmapLayer::SetEffectPlugInWithData(PKLPIModule* module, KxHandle& data) {
  SetEffectPlugIn(module);
  SetEffectPlugInData(data);
  return m_effectData.IsEmpty() ? 0 : 1;
}

void PKBitmapLayer::SetEffectPlugInData(KxHandle& data) {
  FreeEffectData();
  // The size is read first because Detach takes the block away from the caller's handle.
  uint32_t size = data.GetSize();
  QZHANDLE block = data.Detach();
  if (block) m_effectData.Attach(block, size, 1);
}

// The effect line and settings are copied deeply, while the module pointer is shared. The offset
// is left to the caller. The source must be another layer, because this layer's own effect is
// deleted before the source is read.
void PKBitmapLayer::CopyEffectLineFrom(const PKBitmapLayer& source) {
  delete m_effectLine;
  m_effectLine = nullptr;
  if (source.m_effectLine) {
    std::unique_ptr<PKFilter> copy(PKFilter::Create(source.m_effectLine->GetKind()));
    if (copy) {
      copy->CopyFrom(*source.m_effectLine);
      m_effectLine = copy.release();
    }
  }
  m_effectModule = nullptr;
  FreeEffectData();
  if (source.m_effectModule) {
    m_effectModule = source.m_effectModule;
    if (!source.m_effectData.IsEmpty() && source.m_effectData.GetSize() > 0) {
      uint32_t size = source.m_effectData.GetSize();
      m_effectData.Alloc(size);
      m_effectData.Copy(source.m_effectData, size);
    }
  }
}

int PKBitmapLayer::HasLayerSettings() const { return (m_effectLine || m_effectModule) ? 1 : 0; }

int PKBitmapLayer::GetLayerSettingsKind() const {
  if (m_effectLine) {
    switch (m_effectLine->GetKind()) {
      case 1: return 6;
      case 2: return 7;
      case 3: return 8;
      default: return 0;
    }
  }
  return m_effectModule ? 12 : 0;
}

// Returns 1 when there is no plug-in to run or the run succeeded, and 2 when the run returned 0.
int PKBitmapLayer::EditLayerSettings() {
  if (m_effectLine || !m_effectModule) return 1;
  return m_effectModule->RunOnLayer(this, 0) ? 1 : 2;
}

void PKBitmapLayer::RerunEffectPlugIn(PKLayerChangeRecorder* recorder) {
  if (!m_effectModule) return;
  try {
    if (recorder) recorder->BeginChange(this);
    const int ran = m_effectModule->RunOnLayer(this, 0);
    // Only a result of exactly 1 is recorded as a change.
    if (recorder) recorder->FinishChange(this, ran == 1);
  } catch (...) {
    // Re-running is offered from menus; a failed run leaves the layer as it was.
  }
}

// A layer without any effect also returns 1 and leaves the picture untouched; 0 means the bitmap
// or icon could not be obtained.
int PKBitmapLayer::GetEffectLinePicture(KxPict* picture) const {
  if (m_effectLine) return picture->Load(m_effectLine->GetBitmapId(), nullptr) ? 1 : 0;
  if (m_effectModule) {
    HBITMAP icon = m_effectModule->CreateIconBitmap();
    if (!icon) return 0;
    picture->Attach(icon, 1);
  }
  return 1;
}

// Draws the effect lines into a new layer inserted above the current index and hides this one. The
// effect object moves to the new layer, which the array holds on return. Returns null if there is
// no effect line or no raster copy could be made.
PKBitmapLayer* PKBitmapLayer::RasterizeEffectLines(PKLayerArray& array, const KxRect& target, double resolution) {
  if (!m_effectLine) return nullptr;
  std::unique_ptr<PKLayer> made(CloneForDocument(1, resolution, nullptr, nullptr));
  auto* copy = dynamic_cast<PKBitmapLayer*>(made.get());
  if (!copy) return nullptr;
  // The clone brought its own copy of the effect line, which must be deleted before the pointer is
  // overwritten below.
  copy->SetEffectLine(nullptr);
  // The copy takes the object over; this layer keeps no reference, so the
  // object is deleted exactly once, with the copy.
  PKFilter* lines = DetachEffectLine();
  copy->m_effectLine = lines;
  try {
    lines->SetOffset(m_effectOffset.x, m_effectOffset.y);
    lines->SetCenterOnView(0);
    SetVisible(0);
    copy->SetVisible(1);
    array.InsertLayerAt(copy, 1, array.GetCurrentIndex() + 1, 0);
    made.release();
    lines->Begin(copy, this, nullptr, target, resolution);
  } catch (...) {
    // Give the object back and drop the copy without deleting the object.
    copy->m_effectLine = nullptr;
    m_effectLine = lines;
    SetVisible(1);
    // The copy has to leave the array before it is deleted, and made must let go of it so that it
    // is not deleted twice.
    if (array.Contains(copy)) array.RemoveLayer(copy, 0);
    made.release();
    delete copy;
    throw;
  }
  // The offset now lives in the moved object. It is reset only after success, so a failed run
  // keeps it.
  m_effectOffset = KxPoint(0, 0);
  return copy;
}

}  // namespace PKTOOL
