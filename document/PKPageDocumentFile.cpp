// The page file and page saving: reading and writing the page file, saving
// with the tidying of the layer folder and the thumbnail, and the two
// operations on the page information record of a page file.
#include "PKPageDocument.h"
#include "PKPageDocumentImpl.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "KxArchive.h"
#include "KxArchiveFile.h"
#include "KxException.h"
#include "KxFile.h"
#include "KxFindFile.h"
#include "KxProgressBar.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKDocumentStrings.h"
#include "PKGroupLayer.h"
#include "PKJpegImage.h"
#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerFile.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKMissingLayerFile.h"
#include "PKOutputDefaults.h"
#include "PKPageServices.h"
#include "PKRasterV3Layer.h"
#include "PKSelectArea.h"
#include "PKTextFolderLayer.h"
#include "kxCommitTempFile.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/codepage.h"
#include "win32/shell.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kCacheSize = 512000;
constexpr int kGenericRead = int(0x80000000u);
constexpr int kGenericWrite = 0x40000000;
constexpr int kShareRead = 1;
constexpr int kCreateAlways = 2;
constexpr int kOpenExisting = 3;
constexpr uint16_t kOlderVersion = 768;
constexpr uint16_t kPrintSettingsVersion = 1024;
constexpr const char* kLayerFolderName = "layer";
// Smallest entry section: length word, type code and an empty name's count.
constexpr uint32_t kMinEntryBytes = 4 + 4 + 2;
// Page-file strings.
constexpr uint32_t kStrLoading = 2051;
constexpr uint32_t kStrSaving = 2052;

[[noreturn]] void badFile() { kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE); }

// Reads one layer entry section: type code and a file name that must be a
// single path component inside the section's own bytes.
void readEntry(KxArchive& ar, uint32_t& type, KxString& name) {
  uint32_t outer = ar.GetRemainingSectionSize();
  ar.BeginSection();
  uint32_t length = ar.GetSectionSize();
  if (outer < 4 || length > outer - 4) badFile();
  if (ar.GetRemainingSectionSize() < 6) badFile();
  uint32_t start = ar.GetPosition();
  ar >> type >> name;
  if (ar.GetPosition() - start > length) badFile();
  ar.EndSection();
  if (name.IsEmpty() || !KxFilePath::IsSingleComponent(name)) badFile();
}

void writeEntry(KxArchive& ar, uint32_t type, const KxString& name) {
  ar.BeginSection();
  ar << type << name;
  ar.EndSection();
}

KxFilePath folderOf(const KxFilePath& path) {
  KxFilePath folder;
  path.GetFolderPath(folder);
  return folder;
}

// The folder of the page's own file: a page file that is a symbolic link
// keeps its layer folder beside the file the link names, where its saves
// write the page file.
KxFilePath pageFolderOf(const KxFilePath& pagePath) { return folderOf(kxResolveSaveTarget(pagePath)); }

KxFilePath layerFolderOf(const KxFilePath& pagePath) {
  KxFilePath folder = pageFolderOf(pagePath);
  folder += kLayerFolderName;
  return folder;
}

// A failure after the new page file is in place (removing the files it
// replaced, writing the thumbnail): the save goes on with what is left and
// reports the first one at its end.
struct LaterFailure {
  int code = 0;
  KxString file;
  void Note(int error, const KxFilePath& path) {
    if (code) return;
    code = error ? error : kWriteFault;
    file = static_cast<const char*>(path);
  }
  void ThrowIfAny() const {
    if (code) kxThrowError(code, KXALERT_FROM_CODE, file.GetStr(), "", "", "", "");
  }
  static constexpr int kWriteFault = 29;
};

// Removes a file the saved page no longer names; a failure is noted.
void removeReplaced(KxFilePath& file, LaterFailure& failure) {
  errno = 0;
  file.Delete();
  const int error = errno;
  if (file.IsExistence()) failure.Note(static_cast<int>(pkErrnoToWin32(error ? error : EACCES)), file);
}

// A name of the form the page gives its layer files: digits, a dot and the
// extension of a layer kind.
bool IsNumberedLayerFileName(const char* name) {
  const char* p = name;
  while (*p >= '0' && *p <= '9') ++p;
  if (p == name || *p != '.' || !p[1]) return false;
  for (const char* e = p + 1; *e; ++e)
    if (!((*e >= '0' && *e <= '9') || (*e >= 'a' && *e <= 'z') || (*e >= 'A' && *e <= 'Z'))) return false;
  return GetLayerTypeFromExtension(name) != 0;
}

// Whether the page folder holds a page file besides `own`: the layer folder
// is then shared, and a file the page does not name may be another page's.
bool SharesPageFolder(const KxFilePath& pageFolder, const KxFilePath& own) {
  DIR* dir = opendir(pkAnsiToUtf8(static_cast<const char*>(pageFolder)).c_str());
  if (!dir) return true;  // unknown: tidy nothing
  const std::string ownPath = pkAnsiToUtf8(static_cast<const char*>(own));
  const std::string ownName = ownPath.substr(ownPath.rfind('/') + 1);
  bool shared = false;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || name == ownName) continue;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "qpg" || extension == "vpf") {
      shared = true;
      break;
    }
  }
  closedir(dir);
  return shared;
}

// Whether a group (the layer or one inside it) keeps a child entry of that
// name: a child whose file was missing or could not be read.
bool KeptByGroup(const PKLayer* layer, const KxString& name) {
  if (const auto* group = dynamic_cast<const PKGroupLayer*>(layer))
    for (const PKGroupLayer::KeptEntry& e : group->GetKeptEntries())
      if (KxFilePath(e.fileName) == KxFilePath(name)) return true;
  if (const PKLayerArray* children = layer->GetChildArray())
    for (int i = 0; i < children->GetCount(); ++i)
      if (KeptByGroup(children->GetLayer(i), name)) return true;
  return false;
}

struct LoadedLayer {
  PKLayer* layer;
  PKLayer* ruler;  // attached ruler of a converted layer, or null
  int converted;   // read from an older kind: the top layer becomes current
};

void deleteLoaded(std::vector<LoadedLayer>& loaded) {
  for (LoadedLayer& l : loaded) {
    delete l.ruler;
    delete l.layer;
  }
  loaded.clear();
}

// What a page file holds, read before the page takes any of it over.
struct PageFileContents {
  std::vector<LoadedLayer> loaded;
  std::unique_ptr<PKLayer> paper;
  std::vector<PKKeptLayerEntry> kept;
  int unread = 0;  // kept entries whose file is there but was not read
  int32_t storedCurrent = -1;
  int32_t balloonFlag = 0;
  std::vector<KxString> named;  // every layer file the page file names
  PKPagePrintSettings printSettings;
  int32_t hasOwn = 0;
  KxFilePath folder;  // the layer folder the page file names
};

// A grey tone layer of an older page becomes a raster layer of the newer kind
// screening the same image; false when it cannot (the layer is then skipped).
bool ReplaceGreyToneLayer(std::unique_ptr<PKLayer>& layer, PKPageInfo* info) {
  try {
    std::unique_ptr<PKLayer> raster(CreateLayer(kLayerRasterV3, 1, info));
    auto* v3 = dynamic_cast<PKRasterV3Layer*>(raster.get());
    if (!v3) return false;
    v3->ConvertFromToneLayer(static_cast<const PKToneLayer&>(*layer));
    layer = std::move(raster);
    return true;
  } catch (const KxException&) {
    return false;
  }
}

// One layer entry of the page file: a layer loaded from its file, or an entry
// kept for writing back (no layer folder, a missing file, a kind or a file
// that cannot be read), or nothing (a retired ruler kind, a grey tone layer
// that cannot be converted).
void ReadLayerEntry(KxArchive& ar, const KxFilePath& docPath, PKPageInfo* info, int32_t deferImages,
                    PageFileContents& read) {
  uint32_t type = 0;
  KxString name;
  readEntry(ar, type, name);

  read.named.push_back(name);
  PKKeptLayerEntry entry;
  entry.type = type;
  entry.fileName = name;
  if (!read.loaded.empty()) {
    entry.atBottom = 0;
    entry.belowLayerId = read.loaded.back().layer->GetId();
  }
  // Three ruler kinds are no longer drawn: dropped for good.
  if (LayerTypeHas(type, kColRetiredRuler)) return;
  KxFilePath file = read.folder;
  file += name;
  // Without a path of its own the page has no layer folder: layer files are
  // never looked for relative to the working folder.
  if (docPath.IsEmpty()) {
    read.kept.push_back(entry);
    return;
  }
  // A file that is not there, or what an earlier save left in its place.
  if (!file.IsExistence() || PKMissingLayerFile::IsMissingLayerFile(file)) {
    entry.missing = 1;
    read.kept.push_back(entry);
    return;
  }
  int converted = type == kLayerRaster;
  uint32_t makeType = converted ? uint32_t(kLayerRasterV3) : type;
  std::unique_ptr<PKLayer> layer(CreateLayer(makeType, -1, info));
  if (!layer) {
    read.kept.push_back(entry);
    ++read.unread;
    return;
  }
  layer->SetSkipImage(deferImages);
  try {
    layer->OnOpenDocument(file);
  } catch (const KxException&) {
    read.kept.push_back(entry);
    ++read.unread;
    return;
  }
  if (converted) layer->SetTypeCode(kLayerRasterV3);
  if (layer->GetTypeCode() == kLayerTone && layer->GetToneKind() == 7) {
    if (!ReplaceGreyToneLayer(layer, info)) return;
    converted = 1;
  }
  read.loaded.push_back({layer.release(), nullptr, converted});
  // A raster layer of the older kind gets the ruler layer it now needs.
  if (converted && type == kLayerRaster)
    read.loaded.back().ruler = read.loaded.back().layer->CreateAttachedRuler(kLayerRuler);
}

// Hands the paper layer and the loaded layers (each converted one with its
// new ruler layer) to the emptied layer array; 1 when a layer was converted.
int InsertReadLayers(PKLayerArray& layers, PageFileContents& read) {
  int anyConverted = 0;
  try {
    if (read.paper) {
      PKLayer* p = read.paper.release();
      layers.InsertLayer(p, p->IsActive(), layers.GetCount());
    }
    for (LoadedLayer& l : read.loaded) {
      PKLayer* layer = l.layer;
      l.layer = nullptr;
      layers.InsertLayer(layer, layer->IsActive(), layers.GetCount());
      // Its members lie below it, already in place.
      if (auto* folder = dynamic_cast<PKTextFolderLayer*>(layer)) folder->CollectTextMembers(&layers);
      if (l.converted) anyConverted = 1;
      if (l.ruler) {
        PKLayer* ruler = l.ruler;
        l.ruler = nullptr;
        layers.InsertLayer(ruler, ruler->IsActive(), layers.IndexOf(layer));
      }
    }
  } catch (...) {
    deleteLoaded(read.loaded);
    throw;
  }
  read.loaded.clear();
  return anyConverted;
}

}  // namespace

void PKPageDocument::Serialize(KxArchive& ar) {
  if (ar.IsLoading())
    ReadPageFile(ar);
  else
    WritePageFile(ar);
}

void PKPageDocument::ReadPageFile(KxArchive& ar) {
  ReadVersionInfo(ar);
  const uint16_t version = GetSerializeVersion();

  // Everything is read into local state first; the page takes it over only
  // once the whole file was read, so a damaged file changes nothing.
  PKPageInfo info;
  info.Read(ar);

  KxFilePath docPath;
  GetDocumentFilePath(docPath);
  // Temporaries of a save that was cut short beside the page file.
  if (!docPath.IsEmpty()) kxRemoveStaleTempFiles(kxResolveSaveTarget(docPath));

  PKPageInfo oldInfo = m_pageInfo;
  PageFileContents read;
  try {
    // Layers made below refer to the page's geometry.
    m_pageInfo = info;
    ar.BeginSection();
    int32_t count = 0;
    KxString folderName;
    ar >> count >> read.storedCurrent >> folderName;
    if (count < 0 || static_cast<uint64_t>(count) * kMinEntryBytes > ar.GetRemainingSectionSize()) badFile();
    if (folderName.IsEmpty() || !KxFilePath::IsSingleComponent(folderName)) badFile();
    read.folder = pageFolderOf(docPath);
    read.folder += folderName;

    KxString text;
    LoadDocumentString(text, kStrLoading);
    KxProgressBar progress(count, text);
    for (int32_t i = 0; i < count; ++i) {
      PumpPaintMessages();
      progress.Step();
      ReadLayerEntry(ar, docPath, &m_pageInfo, m_deferLayerImages, read);
    }

    read.balloonFlag = 0;
    if (ar.GetRemainingSectionSize() >= 4) ar >> read.balloonFlag;
    ar.EndSection();

    if (version >= kPrintSettingsVersion) read.printSettings.Read(ar, read.hasOwn);

    // The parts of the page that can still fail come last before the take-over.
    read.paper.reset(AddLayer(0, 0, 2, m_pageInfo.GetReducedResolution(1), "DummyLayer", kLayerRaster, -1));
    if (m_selectArea)
      m_selectArea->CreateLayers(kxGetVirtualMemory(), this, m_pageInfo.GetPagePixelWidth(),
                               m_pageInfo.GetPagePixelHeight(), m_pageInfo.GetBaseResolution());
  } catch (...) {
    deleteLoaded(read.loaded);
    m_pageInfo = oldInfo;
    throw;
  }

  // Take the new state over.
  m_layers.DeleteAll();
  m_impl->keptEntries = std::move(read.kept);
  m_impl->keptEntryFolder = read.folder;
  m_impl->unreadLayerCount = read.unread;
  m_balloonLinkFlag = read.balloonFlag;
  m_impl->pagePrintSettings = read.printSettings;
  m_impl->hasOwnPrintSettings = read.hasOwn;
  const int anyConverted = InsertReadLayers(m_layers, read);
  m_layers.UpdateAllInheritedFlagsDeep();

  int current = read.storedCurrent;
  if (anyConverted || current >= m_layers.GetCount()) current = m_layers.GetCount() - 1;
  if (current < -1) current = -1;
  m_layers.SetCurrentLayer(current, 0, 0);
  pkGetPageServices()->NotifyLayerListChanged(this, 0);
  BackupLayer(m_layers.GetCurrentLayer());
  // Layer files of a save that was cut short (the page file on disk never
  // names those of the save that was writing it).
  const KxFileStamp stamp = m_impl->readStamp;
  m_impl->readStamp = KxFileStamp();
  const KxFilePath pageFile = docPath.IsEmpty() ? KxFilePath() : kxResolveSaveTarget(docPath);
  if (!docPath.IsEmpty() && !SharesPageFolder(pageFolderOf(docPath), pageFile))
    RemoveOrphanLayerFiles(pageFile, stamp, pageFolderOf(docPath), read.folder, read.named);
}

int PKPageDocument::OnOpenDocument(KxFilePath& path) {
  m_impl->readStamp = path.IsEmpty() ? KxFileStamp() : KxFileStamp::Of(kxResolveSaveTarget(path));
  try {
    return PKDocument::OnOpenDocument(path);
  } catch (...) {
    m_impl->readStamp = KxFileStamp();
    throw;
  }
}

bool PKPageDocument::NamesLayerFile(const KxFilePath& file, const KxString& name) const {
  for (const PKKeptLayerEntry& e : m_impl->keptEntries)
    if (KxFilePath(e.fileName) == KxFilePath(name)) return true;
  for (int i = 1; i < m_layers.GetCount(); ++i) {
    const PKLayer* layer = m_layers.GetLayer(i);
    if (layer->IsSameFile(file) || KeptByGroup(layer, name)) return true;
  }
  return false;
}

void PKPageDocument::RemoveOrphanLayerFiles(const KxFilePath& pageFile, const KxFileStamp& read,
                                            const KxFilePath& pageFolder, const KxFilePath& layerFolder,
                                            const std::vector<KxString>& named) const noexcept {
  try {
    KxFolderHold hold(pageFolder, KxFolderHold::kCleaning);
    if (!hold.Held()) return;
    // A save that ended between the read and this hold wrote files the page
    // file read never named: they are that save's, not orphans.
    if (read != KxFileStamp::Of(pageFile)) return;
    DIR* dir = opendir(pkAnsiToUtf8(static_cast<const char*>(layerFolder)).c_str());
    if (!dir) return;
    const int dfd = dirfd(dir);
    const uid_t me = geteuid();
    std::vector<std::string> orphans;
    while (const dirent* entry = readdir(dir)) {
      const char* n = entry->d_name;
      if (!IsNumberedLayerFileName(n)) continue;  // ASCII only: the same bytes in the code page
      const KxString name(n);
      bool claimed = false;
      for (const KxString& m : named) claimed = claimed || KxFilePath(m) == KxFilePath(name);
      KxFilePath file = layerFolder;
      file += n;
      if (claimed || NamesLayerFile(file, name)) continue;
      struct stat st;
      // The entry itself: a link of that name is never followed.
      if (fstatat(dfd, n, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != me) continue;
      orphans.push_back(n);
    }
    for (const std::string& n : orphans) unlinkat(dfd, n.c_str(), 0);
    closedir(dir);
  } catch (...) {
    // Left for the next open or save.
  }
}

int PKPageDocument::GetKeptEntryCount() const { return static_cast<int>(m_impl->keptEntries.size()); }

const PKKeptLayerEntry& PKPageDocument::GetKeptEntry(int index) const { return m_impl->keptEntries[index]; }

int PKPageDocument::GetUnreadLayerCount() const { return m_impl->unreadLayerCount; }

int PKPageDocument::GetMissingLayerCount() const {
  int count = 0;
  for (const PKKeptLayerEntry& e : m_impl->keptEntries) count += e.missing ? 1 : 0;
  return count;
}

void PKPageDocument::Impl::CarryKeptEntryFiles(KxFilePath& layerFolder) {
  if (keptEntries.empty() || keptEntryFolder.IsEmpty() || keptEntryFolder == layerFolder) return;
  if (!layerFolder.IsExistence()) layerFolder.CreateFolder();
  for (const PKKeptLayerEntry& e : keptEntries) {
    KxFilePath from = keptEntryFolder;
    from += e.fileName;
    KxFilePath to = layerFolder;
    to += e.fileName;
    if (from.IsExistence() && !to.IsExistence()) KxFilePath::CopyFileA(to, from, 1);
  }
}

void PKPageDocument::Impl::WriteMissingLayerMarkers(KxFilePath& layerFolder) {
  for (const PKKeptLayerEntry& e : keptEntries) {
    if (!e.missing) continue;
    KxFilePath to = layerFolder;
    to += e.fileName;
    if (to.IsExistence()) continue;
    if (!layerFolder.IsExistence()) layerFolder.CreateFolder();
    PKMissingLayerFile marker(e.type);
    marker.OnSaveDocument(&to);
    pendingLayerFiles.push_back({nullptr, KxFilePath(), to, 0});
  }
}

std::vector<KxString> PKPageDocument::Impl::ClaimedLayerFileNames(const PKLayerArray& layers,
                                                                  const KxFilePath& layerFolder) const {
  std::vector<KxString> claimed;
  for (const PKKeptLayerEntry& e : keptEntries) claimed.push_back(e.fileName);
  for (int i = 1; i < layers.GetCount(); ++i) {
    KxFilePath own;
    if (!layers.GetLayer(i)->GetDocumentFilePath(own) || folderOf(own) != layerFolder) continue;
    KxString name;
    own.GetFileName(name);
    claimed.push_back(name);
  }
  return claimed;
}

void PKPageDocument::Impl::WriteLayerEntry(PKPageDocument& doc, KxArchive& ar, PKLayer* toWrite, bool standIn,
                                           bool older, const KxFilePath& pageFolder, const KxFilePath& layerFolder,
                                           std::vector<KxString>& claimed) {
  KxFilePath previousPath;
  const bool hadPath = toWrite->GetDocumentFilePath(previousPath);
  try {
    // Fetched from the layer's current file, before the layer moves, so a
    // save never writes a layer without the image it has on disk.
    doc.LoadDeferredLayerImage(toWrite);
    if (older) toWrite->SetSerializeVersion(512);
    toWrite->SetSaveMode(doc.GetSaveMode());
    // A layer whose file lies outside this page's layer folder (a new layer,
    // save as, a folder of another name read from the file) gets a new file;
    // so does a changed layer or one whose file went missing: the old page
    // goes on naming the old file until the new page names the new one.
    bool inFolder = hadPath && folderOf(previousPath) == layerFolder;
    bool newFile = toWrite->IsNewDocument() || doc.IsSaveAs() || !inFolder;
    bool replaces = !newFile && (toWrite->IsModified() || !previousPath.IsExistence());
    if (newFile || replaces) {
      toWrite->SetFolderPath(pageFolder);
      toWrite->CreateLayerFile(&claimed);
      KxFilePath createdFile;
      toWrite->GetDocumentFilePath(createdFile);
      KxString createdName;
      createdFile.GetFileName(createdName);
      claimed.push_back(createdName);
      pendingLayerFiles.push_back({standIn ? nullptr : toWrite, hadPath ? previousPath : KxFilePath(), createdFile,
                                   replaces ? 1 : 0});
    }
    KxFilePath file;
    toWrite->GetDocumentFilePath(file);
    KxString name;
    file.GetFileName(name);
    writeEntry(ar, toWrite->GetTypeCode(), name);
    if (newFile || replaces) toWrite->OnSaveDocument(nullptr);
    toWrite->SetSaveMode(0);
    toWrite->ClearSerializeVersion();
  } catch (...) {
    toWrite->SetSaveMode(0);
    toWrite->ClearSerializeVersion();
    throw;
  }
}

void PKPageDocument::WritePageFile(KxArchive& ar) {
  WriteVersionInfo(ar);
  const uint16_t version = GetSerializeVersion();
  const bool older = version == kOlderVersion;
  m_pageInfo.Write(ar);

  KxFilePath docPath;
  GetDocumentFilePath(docPath);
  const KxFilePath pageFolder = pageFolderOf(docPath);
  KxFilePath layerFolder = layerFolderOf(docPath);

  // Kept entries travel with the page: into a new page folder their files are
  // copied first, so that new layer files take other numbers.
  m_impl->CarryKeptEntryFiles(layerFolder);
  // A kept entry whose file is still not there gets a missing layer file under
  // its name: the page keeps the entry and names no file that does not exist.
  // (A file put back meanwhile is the layer's own and stays.) Like a new layer
  // file, it goes again when the save fails.
  if (!docPath.IsEmpty()) m_impl->WriteMissingLayerMarkers(layerFolder);

  const int n = m_layers.GetCount();
  ar.BeginSection();
  const uint32_t countPosition = ar.GetPosition();
  ar << static_cast<int32_t>(n - 1 + static_cast<int>(m_impl->keptEntries.size()));
  ar << static_cast<int32_t>(m_layers.GetCurrentIndex()) << kLayerFolderName;

  KxString text;
  LoadDocumentString(text, kStrSaving);
  KxProgressBar progress(n, text);
  int32_t written = 0;

  // Kept entries whose lower neighbour is gone are written at the bottom.
  std::vector<char> anchored(m_impl->keptEntries.size(), 0);
  for (size_t k = 0; k < m_impl->keptEntries.size(); ++k) {
    if (m_impl->keptEntries[k].atBottom) continue;
    for (int i = 1; i < n && !anchored[k]; ++i)
      if (m_layers.GetLayer(i)->GetId() == m_impl->keptEntries[k].belowLayerId) anchored[k] = 1;
  }
  auto writeKept = [&](bool bottom, int32_t belowId) {
    for (size_t k = 0; k < m_impl->keptEntries.size(); ++k) {
      bool here = bottom ? !anchored[k] : (anchored[k] && m_impl->keptEntries[k].belowLayerId == belowId);
      if (!here) continue;
      writeEntry(ar, m_impl->keptEntries[k].type, m_impl->keptEntries[k].fileName);
      ++written;
    }
  };
  writeKept(true, 0);

  // Names the page claims in its layer folder (kept entries, also those whose
  // file is missing, and every layer's file): a new layer file never takes one.
  std::vector<KxString> claimed = m_impl->ClaimedLayerFileNames(m_layers, layerFolder);

  // Every layer file this save writes is a new one: the page file on disk goes
  // on naming the old files until the new page file replaces it. A failure
  // here or later in the save is undone by OnSaveDocument.
  PKOldLayoutState oldState;
  for (int i = 1; i < n; ++i) {
    progress.Step();
    PKLayer* layer = m_layers.GetLayer(i);
    PKLayer* toWrite = layer;
    std::unique_ptr<PKLayer> substitute;
    if (older) {
      if (!IsWritableInOldLayout(layer, oldState)) continue;
      if (oldState.substitute) {
        substitute.reset(oldState.substitute);
        toWrite = substitute.get();
      }
    }
    m_impl->WriteLayerEntry(*this, ar, toWrite, substitute != nullptr, older, pageFolder, layerFolder, claimed);
    ++written;
    writeKept(false, layer->GetId());
  }

  if (older || written != n - 1 + static_cast<int>(m_impl->keptEntries.size())) {
    const uint32_t end = ar.GetPosition();
    ar.Seek(static_cast<int>(countPosition), 0);
    ar << written;
    ar.Seek(static_cast<int>(end), 0);
  }
  progress.Destroy();
  CheckBalloonLinks();
  ar << m_balloonLinkFlag;
  ar.EndSection();
  if (version >= kPrintSettingsVersion) m_impl->pagePrintSettings.Write(ar, m_impl->hasOwnPrintSettings);
}

int PKPageDocument::OnSaveDocument(KxFilePath* path) {
  const bool copySave = IsCopySave();
  KxFilePath target;
  if (path) target = *path;
  else GetDocumentFilePath(target);

  // Nothing is written when the page file or its layer folder cannot be
  // replaced; the temporaries of an earlier crashed save go first.
  const KxFilePath realTarget = kxResolveSaveTarget(target);
  // Held from the first layer file to the sweep: a cleaner (an open of this
  // page here or in another copy of the program) then leaves alone the new
  // layer files that no page file names yet.
  KxFolderHold hold(folderOf(realTarget), KxFolderHold::kSaving);
  if (!target.IsEmpty()) {
    kxCheckReplaceable(realTarget);
    KxFilePath layerFolder = layerFolderOf(target);
    if (layerFolder.IsExistence()) {
      KxFilePath anyName = layerFolder;
      anyName += "0000";  // the folder is checked, not this name
      kxCheckReplaceable(anyName);
      // A read-only layer file that this save would replace or sweep away
      // stops the save as a read-only page file does.
      if (!path) CheckLayerFilesReplaceable(layerFolder);
    }
    kxRemoveStaleTempFiles(realTarget);
  }

  m_impl->pendingLayerFiles.clear();
  try {
    PKDocument::OnSaveDocument(path);
  } catch (...) {
    if (IsTargetReplaced()) {
      // The new page file is in place but may not be on the disk yet: the files
      // it replaced stay (the next plain save tidies them) and the failure is
      // reported.
      m_impl->pendingLayerFiles.clear();
      throw;
    }
    // The page file on disk still names the old files: the new ones go, and
    // every layer is bound to its old file again, still to be saved.
    for (Impl::PendingLayerFile& p : m_impl->pendingLayerFiles) {
      p.created.Delete();
      if (!p.layer) continue;
      p.layer->SetDocumentFilePath(p.previous);
      if (!p.layer->IsModified()) p.layer->PushModify();
    }
    m_impl->pendingLayerFiles.clear();
    throw;
  }
  LaterFailure later;
  for (Impl::PendingLayerFile& p : m_impl->pendingLayerFiles)
    if (p.replaces) removeReplaced(p.previous, later);
  m_impl->pendingLayerFiles.clear();

  KxFilePath ownPath;
  GetDocumentFilePath(ownPath);
  const KxFilePath layerFolder = layerFolderOf(ownPath);
  // After a save as, the kept entries' files were copied into the new folder.
  if (!copySave) m_impl->keptEntryFolder = layerFolder;

  // Only when no other save holds the folder: its new files are named by
  // no page file yet.
  if (!path && !SharesPageFolder(pageFolderOf(ownPath), kxResolveSaveTarget(ownPath)) && hold.ToCleaning()) {
    KxFindFile find;
    std::vector<KxFilePath> stray;
    if (find.First(layerFolder)) {
      do {
        if (find.IsFolder() || find.IsHidden() || find.IsParentFolder()) continue;
        KxFilePath file = find.GetFilePath();
        KxString name;
        find.GetName(name);
        if (!NamesLayerFile(file, name)) stray.push_back(file);
      } while (find.Next());
      find.Close();
    }
    for (KxFilePath& file : stray) removeReplaced(file, later);
  }
  hold.Release();

  if (!m_deferLayerImages && !m_noThumbnail) {
    // The page itself is saved whatever becomes of its thumbnail; a thumbnail
    // that cannot be written is still reported.
    KxVOffscreen* preview = nullptr;
    KxFilePath jpeg = copySave ? target : ownPath;
    jpeg.ChangeExtension("jpg");
    try {
      preview = RenderPreview(pkGetOutputDefaults().GetThumbnailResolution(), nullptr, 1, 0, 0, 1);
      if (preview) WriteOffscreenAsJpegFile(jpeg, kCreator, preview, 100);
    } catch (const KxException& e) {
      later.Note(e.GetErrorCode(), jpeg);
    } catch (...) {
      later.Note(KXERR_OUT_OF_MEMORY, jpeg);
    }
    if (preview) KxVOffscreen::DeleteOffscreen(preview);
  }
  later.ThrowIfAny();
  return 1;
}

void PKPageDocument::CheckLayerFilesReplaceable(const KxFilePath& layerFolder) const {
  const int n = m_layers.GetCount();
  KxFindFile find;
  if (!find.First(layerFolder)) return;
  do {
    if (find.IsFolder() || find.IsHidden() || find.IsParentFolder()) continue;
    const KxFilePath file = find.GetFilePath();
    // Kept: a kept entry's file, and the file of a layer this save leaves as it is.
    KxString name;
    find.GetName(name);
    bool kept = false;
    for (const PKKeptLayerEntry& e : m_impl->keptEntries) kept = kept || KxFilePath(e.fileName) == KxFilePath(name);
    for (int i = 1; i < n && !kept; ++i) {
      PKLayer* layer = m_layers.GetLayer(i);
      kept = layer->IsSameFile(file) != 0 && !layer->IsModified() && !layer->IsNewDocument();
    }
    if (!kept) kxCheckReplaceable(file);
  } while (find.Next());
  find.Close();
}

void PKPageDocument::ReadPageInfoFromFile(PKPageInfo& out, const KxFilePath& path) {
  KxArchiveFile ar(KxArchive::kLittleEndian, kCacheSize);
  ar.FileOpen(path, kGenericRead, kShareRead, kOpenExisting, 0);
  ReadDocumentVersion(ar, kKind, kVersion);
  PKPageInfo info;
  info.Read(ar);
  ar.FileClose();
  out = info;
}

void PKPageDocument::ReplacePageInfoInFile(const PKPageInfo& info, const KxFilePath& path) {
  uint32_t kind = 0, flags = 0;
  uint16_t version = 0;
  std::vector<uint8_t> rest;
  {
    KxArchiveFile ar(KxArchive::kLittleEndian, kCacheSize);
    ar.FileOpen(path, kGenericRead, kShareRead, kOpenExisting, 0);
    ar >> kind >> version >> flags;
    // Only a page file's record is replaced; anything else is left alone.
    if (kind != kKind) badFile();
    if ((version >> 8) > (kVersion >> 8)) kxThrowError(KXERR_FILE_VERSION, KXALERT_FROM_CODE);
    uint32_t length = 0;
    ar >> length;
    if (length > ar.GetLength() - ar.GetPosition()) badFile();
    ar.Seek(static_cast<int>(ar.GetPosition() + length), 0);
    rest.resize(ar.GetLength() - ar.GetPosition());
    if (!rest.empty()) ar.Read(rest.data(), static_cast<uint32_t>(rest.size()));
    ar.FileClose();
  }
  kxSaveFile(path, "pkp", [&](const KxFilePath& temp) {
    KxArchiveFile ar(KxArchive::kSaving | KxArchive::kLittleEndian, kCacheSize);
    ar.FileCreate(temp, kCreator, kKind, kGenericWrite, 0, kCreateAlways, 0);
    ar << kind << version << flags;
    info.Write(ar);
    if (!rest.empty()) ar.Write(rest.data(), static_cast<uint32_t>(rest.size()));
    ar.DoFlush();
    ar.FileClose();
  });
}

}  // namespace PKTOOL
