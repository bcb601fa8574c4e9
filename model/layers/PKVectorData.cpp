/*
 * Keeps a vector layer's stroke section as raw bytes between reading and writing, for when no
 * maker is installed. The stroke operations here change nothing and answer false, apart from
 * copying, which hands over the bytes whole. Create picks the installed maker first and falls back
 * to this class.
 */
#include "PKVectorData.h"

#include "KxArchive.h"
#include "PKServices.h"

namespace PKTOOL {

namespace {
// An empty stroke section: kind 'PKYS', type 'VECT', version 0x40000, end marker.
constexpr uint32_t kEmptySection[] = {0x504B5953u, 0x56454354u, 0x40000u, 0u};
}  // namespace

PKVectorData::~PKVectorData() = default;

void PKVectorData::ReadSection(KxArchive& ar) {
  ar.BeginSection();
  uint32_t size = ar.GetRemainingSectionSize();
  // The bytes go into a local buffer first, so a read that throws leaves the section held before
  // untouched.
  std::vector<uint8_t> body(size);
  if (size) ar.Read(body.data(), size);
  ar.EndSection();
  m_section.swap(body);
}

void PKVectorData::WriteSection(KxArchive& ar) {
  ar.BeginSection();
  // A layer that never read a section still writes a well-formed one of four words.
  if (m_section.empty()) {
    for (uint32_t v : kEmptySection) ar << v;
  } else {
    ar.Write(m_section.data(), uint32_t(m_section.size()));
  }
  ar.EndSection();
}

bool PKVectorData::CopyStrokesTo(PKVectorData& other) {
  // Replaces the other's bytes rather than adding to them; extent and display parameter stay
  // behind.
  other.m_section = m_section;
  return true;
}

void PKVectorData::MoveStrokesBy(int, int) {}

bool PKVectorData::CopySelectionTo(PKVectorData&, PKSelectAreaBase*) { return false; }

bool PKVectorData::CutSelectionTo(PKVectorData&, PKSelectAreaBase*) { return false; }

bool PKVectorData::EraseSelection(PKSelectAreaBase*, KxRect*, PKRasterEditRecorder*) { return false; }

bool PKVectorData::KeepInsideLayerRect(const KxRect&) { return false; }

bool PKVectorData::DrawPendingTransform(KxVOffscreen*, const KxRect&) { return false; }
bool PKVectorData::DrawStrokesInto(KxVOffscreen*, const KxRect&) { return false; }

bool PKVectorData::ImportStrokesOf(PKLayer*, KxTArray<PKLayer*>*) { return false; }

bool PKVectorData::TraceLinesOf(PKLayer*, PKPageViewBase*, uint8_t, int, int, KxTArray<PKLayer*>*) { return false; }

void PKVectorData::RedrawPicture() {}

PKVectorData* PKVectorData::Create(PKLayer* layer) {
  PKVectorData* (*make)(PKLayer*) = pkServices().makeVectorData;
  return make ? make(layer) : new PKVectorData();
}

}  // namespace PKTOOL
