// The import of a read PSD file into the page: the import records, the
// dialog, then either one merged picture handed to the page's image import
// or one page layer (or folder) per chosen PSD layer as one undo step.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "KxAlert.h"
#include "KxArchiveFile.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKLayerUndoItems.h"
#include "PKPageEditViewBase.h"
#include "PKAppHost.h"
#include "PKBitmapLayer.h"
#include "PKCommandFactory.h"
#include "PKCommandTable.h"
#include "PKDoItemMulti.h"
#include "PKDoItemRestoreLayer.h"
#include "PKDocumentStrings.h"
#include "PKFolderLayer.h"
#include "PKLayerProperties.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKPSDFile.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "PKRasterV3Layer.h"
#include "PKUndoManager.h"
#include "PKWPSDImportDlg.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "kxwWindowState.h"
#include "qzw/qzAbort.h"
#include "win32/codepage.h"
#include "kxPictureLimit.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kImportHistoryName = 17010;  // "导入图像文件"
constexpr int kRasterFinished = 1, kRasterDraft = 2;

using ImagePtr = std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)>;
// Takes over a raw image, so that an exception anywhere in the import still frees it through
// DeleteOffscreen. Whoever passes the image on calls release().
ImagePtr Owned(KxVOffscreen* image) { return ImagePtr(image, &KxVOffscreen::DeleteOffscreen); }

void OpenForReading(KxArchiveFile& ar, const char* path) {
  ar.FileOpen(KxFilePath(path), 1, 1, 3, 0);
}

void ShowAlert(uint32_t id) {
  KxAlert alert;
  alert.SetAlertID(id, 0);
  alert.doAlert(kxwGetMainWnd());
}

// Cuts at 255 bytes. strncpy writes no terminator when the source fills the count, so the last
// byte is set by hand.
void CopyName(char (&to)[256], const char* from) {
  std::strncpy(to, from, 255);
  to[255] = 0;
}

// The destructor restores the cursor, also when an abort or an error leaves the import by
// exception.
struct WaitCursor {
  WaitCursor() { pkGetPageServices()->SetWaitCursor(1); }
  ~WaitCursor() { pkGetPageServices()->SetWaitCursor(0); }
};

}  // namespace

int PKPSDFile::GetListCount() const {
  int n = 0;
  for (const auto& r : m_imports) n += r.IsSpecial() ? 0 : 1;
  return n;
}

// Rows run against the records: the list shows the topmost layer first, while the records start
// with the lowest. With records 0 plain, 1 special and 2 plain, row 0 gives 2, row 1 gives 0 and
// row 2 gives -1.
int PKPSDFile::RecordIndexFromListIndex(int row) const {
  if (row < 0) return -1;
  for (int i = int(m_imports.size()) - 1; i >= 0; --i) {
    if (m_imports[size_t(i)].IsSpecial()) continue;
    if (row-- == 0) return i;
  }
  return -1;
}

// Makes exactly one record per layer, in the same order, so an index into m_imports is also an
// index into m_layers. MakeWorkingImage, ImportMerged and CreateLayerFromImage rely on this.
void PKPSDFile::BuildImportRecords() {
  PKLayerProperties rasterDefaults, folderDefaults;
  pkGetAppHost()->CopyLayerKindSettings(rasterDefaults, kKindRaster);
  pkGetAppHost()->CopyLayerKindSettings(folderDefaults, kKindFolder);
  m_imports.clear();
  m_imports.reserve(m_layers.size());
  int depth = 0;
  for (const LayerRecord& layer : m_layers) {
    tagPSDIMPORTLAYERINFO r;
    CopyName(r.name, layer.name);
    CopyName(r.nameAsRead, layer.name);
    r.adjustment = layer.adjustment;
    r.effects = layer.effects;
    r.objectEffects = layer.objectEffects;
    r.sectionEnd = layer.sectionEnd;
    r.folder = layer.folder;
    r.folderOpen = layer.folderOpen;
    r.import = layer.IsHidden() ? 0 : 1;
    if (layer.folder) {
      r.kind = kKindFolder;
      r.typeCode = kLayerFolder;
      // Limited to zero before the cast, because converting a negative double to an unsigned type
      // is undefined.
      r.resolution = uint32_t(std::max(0.0, double(folderDefaults.resolution)));
      r.depth = folderDefaults.bitDepth;
    } else {
      r.kind = kKindRaster;
      r.typeCode = kLayerRasterV3;
      r.resolution = uint32_t(std::max(0.0, double(rasterDefaults.resolution)));
      r.depth = 8;
    }
    // A group's divider lies below its members and its folder record above them.
    if (layer.folder && !layer.sectionEnd) {
      // Divider, layer, folder from below: the divider gets 0 and raises depth to 1, the layer
      // gets 1, and the folder lowers depth first and gets 0. Divider and folder thus share one
      // depth, by which ImportLayers pairs them.
      r.folderDepth = --depth;
    } else {
      r.folderDepth = depth;
      if (layer.sectionEnd) ++depth;
    }
    m_imports.push_back(r);
  }
  // Depths count from the top level.
  int lowest = 0;
  // A folder record without a divider pushes the depth below zero. If the lowest is -1, each
  // record moves up by one, so that no depth is negative.
  for (const auto& r : m_imports) lowest = std::min(lowest, r.folderDepth);
  for (auto& r : m_imports) r.folderDepth -= lowest;
}

// Returns an image that the caller owns. It spans the page and the layer together: on a page of
// 100 columns, a layer from -20 to 80 gives a width of 120, with column 0 of the image at page
// column -20.
KxVOffscreen* PKPSDFile::MakeWorkingImage(KxArchive& ar, int index, int depth) {
  const LayerRecord& layer = m_layers[size_t(index)];
  const int64_t left = std::min(0, layer.left), top = std::min(0, layer.top);
  const int64_t right = std::max<int64_t>(m_columns, layer.right), bottom = std::max<int64_t>(m_rows, layer.bottom);
  // The extent is worked out in 64 bits and checked here, before Create narrows it to int.
  kxCheckPictureSize(right - left, bottom - top, unsigned(depth));
  ImagePtr image = Owned(KxVOffscreen::CreateOffscreen(depth));
  if (!image) kxThrowError(KXERR_OUT_OF_MEMORY);
  image->Create(kxGetVirtualMemory(), int(right - left), int(bottom - top), GetResolution());
  image->SetClearColor(uint32_t(0x00FFFFFFu));
  if (depth != 1) {
    // A layer without a transparency channel is opaque.
    const int colours = layer.ColourChannelCount();
    int hasAlpha = 0;
    for (int c = 0; c < layer.channelCount; ++c) hasAlpha |= layer.channels[c].id == -1;
    // This has to come before the channels are read, since it fills the whole image and would
    // overwrite them.
    if (!hasAlpha && colours > 0) image->RectFill(image->GetRect(), 0, 0xFFFFFFFFu);
  }
  {
    // The block ends the lock before the image is handed out or, on an abort, freed.
    KxVOffscreenAutoLock lock(image.get(), 1);
    ReadLayerImage(ar, index, image.get());
  }
  if (qzAbortEx()) kxThrowError(KXERR_USER_ABORT);
  return image.release();
}

// Returns 0 when there is no page or file, the format is unsupported, the dialog is cancelled or
// nothing is chosen; read errors and aborts leave as exceptions. The file is opened twice: once
// for its structure, then again for the pixels after the dialog, so it isn't held open while the
// user decides.
int PKPSDFile::Import(const char* path) {
  if (!m_page || !path || !*path || !KxFilePath(path).IsExistence()) return 0;
  {
    KxArchiveFile ar(10, 512000);
    OpenForReading(ar, path);
    ReadHeader(ar);
    if (!IsSupported()) {
      ar.FileClose();
      ShowAlert(kAlertUnsupported);
      return 0;
    }
    ReadLayerAndMaskInfo(ar);
    ar.FileClose();
  }
  const std::string background = pkUtf8ToAnsi("背景");
  // A file without layers gets one layer the size of the page, so the dialog and both import paths
  // work on it like on any other. Its channels are numbered from 0, so none has the id -1 and
  // MakeWorkingImage makes it opaque.
  if (m_layers.empty()) {
    LayerRecord merged;
    merged.bottom = m_rows;
    merged.right = m_columns;
    // Only the colour channels; alpha and spot channels of the merged image are left out.
    const int colours = m_colorMode == kModeRGB ? 3 : 1;
    merged.channelCount = int16_t(colours);
    for (int c = 0; c < colours; ++c) merged.channels[c].id = int16_t(c);
    CopyName(merged.name, background.c_str());
    m_layers.push_back(merged);
    m_mergedOnly = 1;
  } else if (!m_layers[0].name[0]) {
    CopyName(m_layers[0].name, background.c_str());
  }
  // Only now, as the records copy the names and the number of the layers settled above.
  BuildImportRecords();

  PKAppHost* app = pkGetAppHost();
  const int playing = app->IsPlayingActions();
  {
    const PKPageInfo* info = m_page->GetPageInfo();
    PKWPSDImportDlg dialog(this, path, info->GetPageWidth(), info->GetPageHeight(),
                           int(info->GetBaseResolution()));
    if (dialog.DoModal(kxwGetMainWnd()) != IDOK) {
      // During action playback a cancel is thrown as a user abort, which sets it apart from the
      // plain 0 of an interactive cancel.
      if (playing) kxThrowError(KXERR_USER_ABORT);
      return 0;
    }
  }

  KxArchiveFile ar(10, 512000);
  OpenForReading(ar, path);
  // The dialog sets s_merge when it is confirmed, so it is read only after DoModal.
  const int result = s_merge ? ImportMerged(ar, path) : ImportLayers(ar);
  ar.FileClose();
  return result;
}

int PKPSDFile::ImportMerged(KxArchive& ar, const char* path) {
  WaitCursor wait;
  const int depth = WorkingDepth();
  // Starting from the page's own rectangle, the picture can grow beyond the page but never be
  // smaller than it.
  int64_t left = 0, top = 0, right = m_columns, bottom = m_rows;
  for (size_t i = 0; i < m_imports.size(); ++i) {
    if (!m_imports[i].import) continue;
    const LayerRecord& layer = m_layers[i];
    left = std::min<int64_t>(left, layer.left);
    top = std::min<int64_t>(top, layer.top);
    right = std::max<int64_t>(right, layer.right);
    bottom = std::max<int64_t>(bottom, layer.bottom);
  }
  // A 16-bit working depth is merged into an 8-bit picture; CompositeLayerImage has a grey path
  // for 8 but none for 16.
  kxCheckPictureSize(right - left, bottom - top, unsigned(depth == 16 ? 8 : depth));
  ImagePtr merged = Owned(KxVOffscreen::CreateOffscreen(depth == 16 ? 8 : depth));
  if (!merged) kxThrowError(KXERR_OUT_OF_MEMORY);
  merged->Create(kxGetVirtualMemory(), int(right - left), int(bottom - top), GetResolution());
  merged->SetClearColor(uint32_t(0x00FFFFFFu));
  {
    KxVOffscreenAutoLock lock(merged.get(), 1);
    // Records run from the lowest layer up, so each layer is laid over those already drawn.
    for (size_t i = 0; i < m_imports.size(); ++i) {
      const tagPSDIMPORTLAYERINFO& r = m_imports[i];
      if (!r.import || !r.IsPlainLayer()) continue;
      ImagePtr work = Owned(MakeWorkingImage(ar, int(i), depth));
      const LayerRecord& layer = m_layers[i];
      KxVOffscreenAutoLock from(work.get(), 0);
      // The offset is the working image's corner relative to the merged one. With left at -50, a
      // layer starting at -20 goes to x = 30; one starting at 10 has its working image begin at
      // page column 0 and goes to x = 50.
      CompositeLayerImage(merged.get(), int(std::min(0, layer.left) - left), int(std::min(0, layer.top) - top),
                          work.get(), s_whiteTransparent);
      if (qzAbortEx()) kxThrowError(KXERR_USER_ABORT);
    }
  }
  KxString title, extension;
  KxFilePath(path).GetNameAndExtension(title, extension);
  return m_page->ImportImageAsLayer(3, merged.release(), title.GetStr());
}

// Returns 1 when the chosen layers were made and 0 when none was chosen. Layers are added from the
// lowest up, and each one's undo item is collected in m_pendingUndo.
int PKPSDFile::ImportLayers(KxArchive& ar) {
  WaitCursor wait;
  // A divider goes with its folder: the nearest folder record above it at its depth.
  for (size_t i = 0; i < m_imports.size(); ++i) {
    if (!m_imports[i].sectionEnd) continue;
    for (size_t j = i + 1; j < m_imports.size(); ++j)
      if (m_imports[j].folder && m_imports[j].folderDepth == m_imports[i].folderDepth) {
        // Without this, a ticked divider under an unticked folder would raise the running depth
        // with no folder to lower it, and all layers above would sit one level too deep.
        m_imports[i].import = m_imports[j].import;
        break;
      }
  }
  int wanted = 0;
  for (const auto& r : m_imports) wanted += r.import && !r.IsSpecial();
  // Leaves before the undo group exists, so an empty import adds no step to the history.
  if (!wanted) return 0;

  delete m_pendingUndo;
  m_pendingUndo = new PKDoItemMulti;
  const int depth = WorkingDepth();
  // Counted anew instead of taken from folderDepth, because only imported folders may indent. If
  // an outer folder is unticked and an inner one ticked, the inner one has folderDepth 1 but is
  // created at 0.
  int running = 0;
  try {
    for (size_t i = 0; i < m_imports.size(); ++i) {
      const tagPSDIMPORTLAYERINFO& r = m_imports[i];
      if (!r.import || r.adjustment || r.effects || r.objectEffects) continue;
      if (r.sectionEnd) {
        ++running;
        continue;
      }
      if (r.folder) {
        // The folder closes its group and stands one level above its members. The limit covers a
        // folder that had no divider.
        running = std::max(0, running - 1);
        PKLayer* folder = m_page->AddLayer(0, 0, r.depth, r.resolution, r.name, kLayerFolder, -1);
        if (!folder) kxThrowError(KXERR_OUT_OF_MEMORY);
        // Frees the folder if anything throws before the page has accepted it. Once InsertLayer
        // succeeds, release() must follow, or the layer would be deleted while in the page.
        std::unique_ptr<PKLayer> owned(folder);
        if (!r.folderOpen)
          if (auto* f = dynamic_cast<PKFolderLayer*>(folder)) f->ToggleOpen();
        folder->SetFolderDepth(running);
        if (m_page->InsertLayer(folder, -1, 1) < 0) kxThrowError(KXERR_OUT_OF_MEMORY);
        owned.release();
        PKDoItem* item = CreateLayerRestoreItem(m_page, nullptr, folder, nullptr);
        if (!item) kxThrowError(KXERR_OUT_OF_MEMORY);
        m_pendingUndo->AddChild(item);
        pkGetPageServices()->NotifyLayerListChanged(m_page, 0);
        continue;
      }
      ImagePtr work = Owned(MakeWorkingImage(ar, int(i), depth));
      CreateLayerFromImage(work.get(), int(i), running);
    }
  } catch (...) {
    // What was made so far stays, as one step that can be undone.
    if (m_pendingUndo->HasChildren()) HandOverUndo();
    throw;
  }
  pkGetPageServices()->UpdatePageViews(m_page, PageViewUpdate::Invalidate);
  // Reached only when every chosen layer was made; an aborted import isn't recorded.
  if (pkGetAppHost()->IsRecordingAction()) CreateAndRecordCommand(kNumFileReadPSD);
  HandOverUndo();
  return 1;
}

// Ends the step for both the finished and the interrupted import. m_pendingUndo is cleared first,
// so the group has a single owner: the undo manager or, without one, the delete below.
void PKPSDFile::HandOverUndo() {
  PKDoItemMulti* group = m_pendingUndo;
  m_pendingUndo = nullptr;
  NameDoItem(*group, kImportHistoryName);
  if (PKUndoManager* manager = m_page->GetUndoManager())
    manager->AddItem(group, PKPageDocument::FindPageEditView(m_page));
  else
    delete group;
  // Done with or without an undo manager, since the page has changed either way.
  m_page->PushModify();
}

void PKPSDFile::CreateLayerFromImage(KxVOffscreen* work, int index, int depth) {
  const tagPSDIMPORTLAYERINFO& r = m_imports[size_t(index)];
  const LayerRecord& layer = m_layers[size_t(index)];
  const double P = GetResolution();
  // A resolution of 0 in the record means the picture's own resolution.
  const double L = r.resolution > 0 ? double(r.resolution) : P;
  const int ox = std::min(0, layer.left), oy = std::min(0, layer.top);

  // The picture at the layer's resolution, and the layer over it and the page.
  const int w = int(work->GetWidth() * L / P), h = int(work->GetHeight() * L / P);
  const int rl = int(ox * L / P), rt = int(oy * L / P);
  const PKPageInfo* info = m_page->GetPageInfo();
  const int pw = info->GetPageWidth().GetAsPixel(L), ph = info->GetPageHeight().GetAsPixel(L);
  // Large enough for both picture and page. With rl = -60 and w = 2400, a page of 2000 gives
  // max(2340, 2000) + 60 = 2400, and a page of 3000 gives 3060.
  const int width = std::max(rl + w, pw) - std::min(rl, 0), height = std::max(rt + h, ph) - std::min(rt, 0);

  const uint32_t type = r.kind == kKindRaster ? kLayerRasterV3 : kLayerTemplate;
  const int rasterKind = type == kLayerRasterV3 ? (r.draft == 1 ? kRasterDraft : kRasterFinished) : -1;
  PKLayer* made = m_page->AddLayer(width, height, r.depth, L, r.name, type, rasterKind);
  if (!made) kxThrowError(KXERR_OUT_OF_MEMORY);
  std::unique_ptr<PKLayer> owned(made);
  if (r.kind != kKindTemplate) made->SetFolderDepth(depth);
  if (auto* raster = dynamic_cast<PKRasterV3Layer*>(made); raster && r.kind == kKindRaster && r.depth == 8) {
    // -1 stands for the threshold the new layer already has.
    const int threshold = r.greyThreshold == -1 ? raster->GetThreshold() : r.greyThreshold;
    if (r.method != raster->GetSubtractiveMethod() || threshold != raster->GetThreshold())
      raster->SetReductionMethod(r.method, threshold);
  }
  // The layer's corner in page pixels at the page's high resolution.
  const double R = made->GetBaseResolution();
  // ox and oy are never positive, so the layer only moves left or up. With ox = -30, P = 300 and R
  // = 1200 it moves by -120.
  made->MoveBy(KxPoint(int(ox / P * R), int(oy / P * R)));
  // The size is passed in inches, and TransferImage scales it by the layer image's resolution:
  // 1200 pixels at 300 are 4 inches, or 2400 pixels at 600.
  TransferImage(made, work, work->GetWidth() / P, work->GetHeight() / P, r);
  if (auto* bitmap = dynamic_cast<PKBitmapLayer*>(made)) bitmap->GetImage()->Optimize();
  if (m_page->InsertLayer(made, -1, 1) < 0) kxThrowError(KXERR_OUT_OF_MEMORY);
  owned.release();
  PKDoItem* item = CreateLayerRestoreItem(m_page, nullptr, made, nullptr);
  if (!item) kxThrowError(KXERR_OUT_OF_MEMORY);
  m_pendingUndo->AddChild(item);
  pkGetPageServices()->NotifyLayerListChanged(m_page, 0);
  pkGetPageServices()->UpdatePageViews(m_page, PageViewUpdate::Invalidate);
}

}  // namespace PKTOOL
