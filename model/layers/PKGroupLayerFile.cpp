// The group layer's class data: panel rectangle and conversion records, the
// list of children (each a layer file of its own in the page's layer
// folder, named by type code and file name), the eight filter steps and the
// output settings.
//
// Children's files lie in the folder of the group's own file (the page's layer
// folder, or the page's work folder for an undo copy), where reading looks
// for them. A child written by a save goes to a new numbered file whenever its
// content changed: the group file on disk goes on naming the old child files until
// the page file that names the new group file replaces it, so a save broken
// off at any moment leaves the old page whole. The old files go when the page
// next sweeps its layer folder.
#include <algorithm>
#include <memory>

#include "KxArchive.h"
#include "KxVOffscreen.h"
#include "PKGroupLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerFile.h"
#include "PKLayerTypes.h"
#include "PKRasterV3Layer.h"
#include "PKTextFolderLayer.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/user_msg.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

namespace {

constexpr uint16_t kStepsVersion = 1024;
constexpr uint16_t kOldLayoutVersion = 512;
constexpr int kSubRecordPairs = 4;

KxFilePath FolderOf(const KxFilePath& path) {
  KxFilePath folder;
  path.GetFolderPath(folder);
  return folder;
}

KxString FileNameOf(const KxFilePath& path) {
  KxString name;
  path.GetFileName(name);
  return name;
}

// Windows keep repainting while a long child list loads; the pass is bounded
// so that a window whose paint leaves its region invalid cannot hold it.
void PumpPaintMessages() {
  constexpr int kMaxMessages = 10000;
  MSG msg;
  for (UINT kind : {static_cast<UINT>(WM_PAINT), static_cast<UINT>(WM_ERASEBKGND)})
    for (int n = 0; n < kMaxMessages && PeekMessageA(&msg, nullptr, kind, kind, PM_REMOVE); ++n)
      DispatchMessageA(&msg);
}

// A child opened without its image (the page defers images) is about to be
// written to another file: its image is read from its current file first, so
// that no save ever drops it.
void LoadSkippedImage(PKLayer* child) {
  if (!child->GetSkipImage() || child->GetImage()) return;
  KxFilePath path;
  if (!child->GetDocumentFilePath(path) || path.IsEmpty()) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  std::unique_ptr<PKLayer> scratch(OpenLayerFile(path, child->GetPageInfo()));
  if (!scratch) kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE);
  KxVOffscreen* image = scratch->GetImage();
  scratch->SetImage(nullptr);
  child->SetImage(image);
  if (image) child->SetBitDepth(image->GetBitCount());
  child->SetSkipImage(0);
}

void WritePlacement(KxArchive& ar, const PKGroupPlacement& p) {
  ar << p.enabled;
  for (double v : p.values) ar << v;
}

void ReadPlacement(KxArchive& ar, PKGroupPlacement& p) {
  ar >> p.enabled;
  for (double& v : p.values) ar >> v;
}

}  // namespace

void PKGroupLayer::WriteClassData(KxArchive& ar) {
  PKBitmapLayer::WriteClassData(ar);
  const uint16_t version = GetSerializeVersion();

  ar.BeginSection();
  ar << static_cast<int32_t>(m_panelRect.left) << static_cast<int32_t>(m_panelRect.top)
     << static_cast<int32_t>(m_panelRect.right) << static_cast<int32_t>(m_panelRect.bottom);
  ar << m_infoFlags;
  if (m_infoFlags & kInfo2D) {
    // The older layout reads the source picture from the first slot.
    KxVOffscreen* stand = nullptr;
    if (version == kOldLayoutVersion && !m_info2D.firstImage && m_info2D.sourceImage)
      stand = m_info2D.sourceImage->CreateAndCopyAll();
    if (stand) m_info2D.firstImage = stand;
    try {
      m_info2D.Write(ar);
    } catch (...) {
      if (stand) {
        m_info2D.firstImage = nullptr;
        KxVOffscreen::DeleteOffscreen(stand);
      }
      throw;
    }
    if (stand) {
      m_info2D.firstImage = nullptr;
      KxVOffscreen::DeleteOffscreen(stand);
    }
  }
  if (m_infoFlags & kInfo3D) m_info3D.Write(ar);
  ar.EndSection();

  WriteChildList(ar);

  if (version < kStepsVersion) return;
  WriteLineToneSteps(ar, m_stepKinds, m_steps);

  ar.BeginSection();
  const PKGroupOutputSettings& o = m_output;
  ar << m_outputStored;
  ar << o.side << o.outputSize << o.rotate90 << o.separate << o.separateCount << o.printerWidth << o.printerHeight;
  ar << o.scale;
  WritePlacement(ar, o.blockA);
  WritePlacement(ar, o.blockB);
  ar << static_cast<int32_t>(kSubRecordPairs);
  for (int k = 0; k < kSubRecordPairs; ++k) {
    ar.BeginSection();
    WritePlacement(ar, o.sub[k]);
    WritePlacement(ar, o.sub[k + kSubRecordPairs]);
    ar.EndSection();
  }
  ar.EndSection();
}

void PKGroupLayer::WriteChildList(KxArchive& ar) {
  const bool older = GetSerializeVersion() == kOldLayoutVersion;
  KxFilePath ownPath;
  const bool hasFile = GetDocumentFilePath(ownPath) && !ownPath.IsEmpty();
  const KxFilePath layerFolder = hasFile ? FolderOf(ownPath) : KxFilePath();
  const KxFilePath pageFolder = hasFile ? FolderOf(layerFolder) : KxFilePath();

  // Names a new child file never takes: every child's and every kept entry's.
  std::vector<KxString> claimed;
  for (const KeptEntry& e : m_keptEntries) claimed.push_back(e.fileName);
  for (int i = 0; i < m_children->GetCount(); ++i) {
    KxFilePath path;
    if (m_children->GetLayer(i)->GetDocumentFilePath(path) && !path.IsEmpty()) claimed.push_back(FileNameOf(path));
  }

  ar.BeginSection();
  const uint32_t countPosition = ar.GetPosition();
  const int32_t planned = m_children->GetCount() + static_cast<int32_t>(m_keptEntries.size());
  ar << planned;
  int32_t written = 0;

  std::vector<char> placed(m_keptEntries.size(), 0);
  for (size_t k = 0; k < m_keptEntries.size(); ++k) {
    const int32_t below = m_keptEntries[k].belowChildId;
    for (int i = 0; i < m_children->GetCount() && below != 0 && !placed[k]; ++i)
      if (m_children->GetLayer(i)->GetId() == below) placed[k] = 1;
  }
  auto writeKept = [&](bool bottom, int32_t belowId) {
    for (size_t k = 0; k < m_keptEntries.size(); ++k) {
      if (bottom ? placed[k] : (!placed[k] || m_keptEntries[k].belowChildId != belowId)) continue;
      ar << m_keptEntries[k].type << m_keptEntries[k].fileName;
      ++written;
    }
  };
  writeKept(true, 0);

  PKOldLayoutState oldState;
  for (int i = 0; i < m_children->GetCount(); ++i) {
    PKLayer* child = m_children->GetLayer(i);
    PKLayer* toWrite = child;
    std::unique_ptr<PKLayer> substitute;
    if (older) {
      if (!IsWritableInOldLayout(child, oldState)) continue;
      if (oldState.substitute) {
        substitute.reset(oldState.substitute);
        toWrite = substitute.get();
      }
      toWrite->SetSerializeVersion(kOldLayoutVersion);
    }
    KxFilePath path;
    const bool hadPath = toWrite->GetDocumentFilePath(path) && !path.IsEmpty();
    if (hasFile) {
      const bool inFolder = hadPath && FolderOf(path) == layerFolder;
      const bool newFile = toWrite->IsNewDocument() || IsSaveAs() || toWrite->IsModified() || !inFolder;
      const bool missing = !newFile && !path.IsExistence();
      if (newFile) {
        LoadSkippedImage(toWrite);
        toWrite->SetFolderPath(pageFolder);
        toWrite->CreateLayerFileIn(layerFolder, &claimed);
        toWrite->GetDocumentFilePath(path);
        claimed.push_back(FileNameOf(path));
      }
      ar << toWrite->GetTypeCode() << FileNameOf(path);
      if (newFile || missing) toWrite->OnSaveDocument(nullptr);
    } else {
      // Written into a stream of its own (no page folder): the entry names
      // the child's file as it stands.
      ar << toWrite->GetTypeCode() << (hadPath ? FileNameOf(path) : KxString());
    }
    ++written;
    if (!substitute) child->UnloadImageIfLowMemory(0, 0);
    writeKept(false, child->GetId());
  }

  if (written != planned) {
    const uint32_t end = ar.GetPosition();
    ar.Seek(static_cast<int>(countPosition), 0);
    ar << written;
    ar.Seek(static_cast<int>(end), 0);
  }
  ar.EndSection();
}

void PKGroupLayer::ReadClassData(KxArchive& ar) {
  PKBitmapLayer::ReadClassData(ar);
  const uint16_t version = GetSerializeVersion();

  ar.BeginSection();
  int32_t l = 0, t = 0, r = 0, b = 0;
  ar >> l >> t >> r >> b;
  m_panelRect = KxRect(l, t, r, b);
  m_infoFlags = 0;
  if (ar.GetRemainingSectionSize() > 0) {
    uint32_t flags = 0;
    ar >> flags;
    if (flags & kInfo2D) {
      Delete2DImages();
      m_info2D.Read(ar);
    }
    if (flags & kInfo3D) m_info3D.Read(ar);
    m_infoFlags = flags;
  }
  ar.EndSection();

  ReadChildList(ar);

  if (version < kStepsVersion) return;
  ReadLineToneSteps(ar, m_stepKinds, m_steps);

  ar.BeginSection();
  m_output = PKGroupOutputSettings();
  m_outputStored = 0;
  PKGroupOutputSettings& o = m_output;
  ar >> m_outputStored;
  ar >> o.side >> o.outputSize >> o.rotate90 >> o.separate >> o.separateCount >> o.printerWidth >> o.printerHeight;
  ar >> o.scale;
  ReadPlacement(ar, o.blockA);
  ReadPlacement(ar, o.blockB);
  int32_t count = 0;
  ar >> count;  // always four
  for (int k = 0; k < kSubRecordPairs; ++k) {
    ar.BeginSection();
    ReadPlacement(ar, o.sub[k]);
    ReadPlacement(ar, o.sub[k + kSubRecordPairs]);
    ar.EndSection();
  }
  ar.EndSection();
}

void PKGroupLayer::ReadChildList(KxArchive& ar) {
  ar.BeginSection();
  int32_t count = 0;
  ar >> count;
  // Each entry takes at least a type code and a string length.
  if (count < 0 || static_cast<uint32_t>(count) > ar.GetRemainingSectionSize() / 6)
    kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE);
  KxFilePath ownPath;
  const bool hasFile = GetDocumentFilePath(ownPath) && !ownPath.IsEmpty();
  const KxFilePath folder = hasFile ? FolderOf(ownPath) : KxFilePath();
  m_keptEntries.clear();
  int32_t lastChildId = 0;
  for (int32_t n = 0; n < count; ++n) {
    PumpPaintMessages();
    uint32_t type = 0;
    KxString name;
    ar >> type >> name;
    // Names come from the file: a child lies in the group's own folder.
    if (name.IsEmpty() || !KxFilePath::IsSingleComponent(name)) kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE);
    const KeptEntry kept{type, name, lastChildId};
    KxFilePath file = folder;
    file += name;
    // Without a file of its own the group has no folder to look in: child
    // files are never looked for relative to the working folder.
    if (!hasFile || !file.IsExistence()) {
      m_keptEntries.push_back(kept);
      continue;
    }
    const bool converted = type == kLayerRaster;
    std::unique_ptr<PKLayer> child(CreateLayer(converted ? uint32_t(kLayerRasterV3) : type, -1, m_pageInfo));
    if (!child) {
      m_keptEntries.push_back(kept);
      continue;
    }
    child->SetSkipImage(m_skipImage);
    try {
      child->OnOpenDocument(file);
    } catch (const KxException&) {
      m_keptEntries.push_back(kept);
      continue;
    }
    if (converted) child->SetTypeCode(kLayerRasterV3);
    // A grey tone child of an older file becomes a raster layer of the newer kind.
    const bool fromTone = type == kLayerTone && child->GetToneKind() == 7;
    if (fromTone) {
      std::unique_ptr<PKLayer> raster(CreateLayer(kLayerRasterV3, 1, m_pageInfo));
      if (!raster) {
        m_keptEntries.push_back(kept);
        continue;
      }
      try {
        static_cast<PKRasterV3Layer&>(*raster).ConvertFromToneLayer(static_cast<const PKToneLayer&>(*child));
      } catch (const KxException&) {
        m_keptEntries.push_back(kept);
        continue;
      }
      child = std::move(raster);
    }
    PKLayer* added = child.release();
    const int index = AddChildOnTop(added);
    if (converted || fromTone) {
      if (PKLayer* ruler = added->CreateAttachedRuler(kLayerRuler))
        m_children->InsertLayer(ruler, ruler->IsActive(), index);
    }
    if (auto* folder = dynamic_cast<PKTextFolderLayer*>(added)) folder->CollectTextMembers(m_children);
    if (added->GetTypeCode() == kLayerReverse) m_containsReverse = 1;
    added->UnloadImageIfLowMemory(0, 0);
    lastChildId = added->GetId();
  }
  ar.EndSection();
}

}  // namespace PKTOOL
