// The material and material-folder values, the info file, the kinds and the
// walk that collects materials.
#include "PKMaterial.h"

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "KxArchiveFile.h"
#include "KxException.h"
#include "KxFindFile.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKMaterialInternal.h"
#include "kxCommitTempFile.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/shell.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kCreator = 0x504B5444u;  // 'PKTD'
constexpr uint32_t kCache = 512000;

const char* const kLayerExtensions[] = {"qbt", "qcr", "qtn", "qvt", "qtx", "qtp", "qgu", "qfg",
                                        "qtg", "qmk", "qre", "qfl", "qsa", "qru", "qrv", "qrc",
                                        "qrp", "q3r", "qtb", "qgd", "qgr", "qlf", "qtf", "qra"};
const char* const k3DExtensions[] = {"lwo", "dxf", "obj", "lws", "qso", "wbk"};

template <size_t N>
bool HasOneOf(const KxFilePath& file, const char* const (&extensions)[N]) {
  for (const char* e : extensions)
    if (file.IsExtensionFile(e)) return true;
  return false;
}

}  // namespace

// ---- Kinds ----

uint16_t GetMaterialKindOfFile(const KxFilePath& file) {
  // The tests run in order and the first match wins: "model.obj" passes the layer table, matches
  // k3DExtensions and gives 64. The importer is asked after the tables, so it cannot claim one of
  // their extensions. A file that no test claims ends as kMaterialFile.
  if (file.IsExtensionFile("qst")) return kMaterialStory;
  if (file.IsExtensionFile("qpg")) return kMaterialPage;
  if (file.IsExtensionFile("qlk")) return kMaterialLayerLink;
  if (HasOneOf(file, kLayerExtensions)) return kMaterialLayer;
  if (HasOneOf(file, k3DExtensions)) return kMaterial3D;
  if (file.IsExtensionFile("qaf")) return kMaterialActionSet;
  if (CanImportImageFile(file)) return kMaterialImage;
  return kMaterialFile;
}

bool IsLayerTypeRegistrable(uint32_t typeCode) {
  return !LayerTypeHas(typeCode, kColNoMaterial);
}

void GetShellTypeName(const KxFilePath& file, KxString& out) {
  // This platform's shell knows no type names: the extension names the type.
  KxString name, extension;
  file.GetNameAndExtension(name, extension);
  std::string upper;
  for (const char* p = extension.GetStr(); *p; ++p)
    upper.push_back((*p >= 'a' && *p <= 'z') ? char(*p - 'a' + 'A') : *p);
  KxString format;
  if (upper.empty() || !LoadMaterialString(format, kStringExtensionType)) {
    LoadMaterialString(out, kStringPlainFileType);
    return;
  }
  std::string text = format.GetStr();
  // The first "%s" is replaced by hand and the text is never used as a printf format, so another
  // percent sign in it stays literal. With "%s file" as the text, "notes.txt" would give "TXT
  // file".
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, upper);
  out = text.c_str();
}

bool IsExistingFolder(const KxFilePath& path) {
  return !path.IsEmpty() && path.IsExistence() && path.IsFolder();
}

bool IsNamedNoCase(const KxString& name, const char* wanted) {
  return name.CompareNoCase(wanted) == 0;
}

KxFilePath JoinPath(const KxFilePath& folder, const char* name) {
  KxFilePath path = folder;
  path += name;
  return path;
}

// ---- PKMaterial ----

PKMaterial::PKMaterial() = default;
PKMaterial::PKMaterial(const PKMaterial& other) = default;
PKMaterial& PKMaterial::operator=(const PKMaterial& other) = default;
PKMaterial::~PKMaterial() = default;

void PKMaterial::Assign(const PKMaterial& other) { *this = other; }

// Goes through the listing rather than probing for fixed names, which also finds "INFO.MFD" on a
// case-sensitive disk and keeps the spelling found. The paths are gathered in locals, so a folder
// without an info file leaves the object unchanged.
bool PKMaterial::Open(const KxFilePath& folder) {
  if (!IsExistingFolder(folder)) return false;
  KxFilePath info, icon;
  KxFindFile find;
  for (bool more = find.First(folder); more; more = find.Next()) {
    if (find.IsFolder()) continue;
    KxString name;
    find.GetName(name);
    if (IsNamedNoCase(name, kMaterialInfoName))
      info = JoinPath(folder, name.GetStr());
    else if (IsNamedNoCase(name, kMaterialIconName))
      icon = JoinPath(folder, name.GetStr());
  }
  if (info.IsEmpty()) return false;
  m_infoPath = info;
  m_iconPath = icon;
  ReadInfo();
  return true;
}

void PKMaterial::ReadInfo() {
  KxArchiveFile ar(KxArchive::kLoading | KxArchive::kLittleEndian, kCache);
  ar.FileOpen(m_infoPath, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
  // Locals take the fields, and the members change only after the checks and the close, so a
  // damaged file leaves the old field values in place.
  uint16_t kind = 0;
  uint32_t layerType = 0;
  KxString name, description, kindText, mainName;
  ar.BeginSection();
  // Taken after BeginSection, so that the difference below counts the fields alone: a section of
  // 20 bytes whose strings run on to 26 is refused. Four empty strings need 2 + 4 + 4 * 2 = 14
  // bytes.
  const uint32_t start = ar.GetPosition();
  const uint32_t length = ar.GetSectionSize();
  ar >> kind >> layerType >> name >> description >> kindText >> mainName;
  // The fields lie inside the section, and the main file inside the folder.
  if (ar.GetPosition() - start > length || !KxFilePath::IsSingleComponent(mainName.GetStr()))
    kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE, m_infoPath);
  ar.EndSection();
  ar.FileClose();
  KxFilePath folder;
  m_infoPath.GetFolderPath(folder);
  m_kind = kind;
  m_layerType = layerType;
  m_name = name;
  m_description = description;
  m_kindText = kindText;
  m_mainFile = JoinPath(folder, mainName.GetStr());
}

// The order and widths of the fields must match ReadInfo. The main file is stored by name, without
// its folder, and ReadInfo joins it to the folder the info file lies in.
void PKMaterial::WriteInfo() {
  KxString mainName;
  m_mainFile.GetFileName(mainName);
  kxSaveFile(m_infoPath, "mfd", [&](const KxFilePath& temp) {
    KxArchiveFile ar(KxArchive::kSaving | KxArchive::kLittleEndian, kCache);
    ar.FileCreate(temp, kCreator, 0, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    ar.BeginSection();
    ar << m_kind << m_layerType << m_name << m_description << m_kindText << mainName;
    ar.EndSection();
    ar.DoFlush();
    ar.FileClose();
  });
}

void PKMaterial::DeleteFolder() {
  KxFilePath folder;
  GetFolderPath(folder);
  // An object that was never opened or filled has no info path, hence an empty folder here, and
  // nothing is deleted.
  if (!folder.IsEmpty()) folder.Delete();
}

bool PKMaterial::IsFolderPresent() const {
  KxFilePath folder;
  GetFolderPath(folder);
  return IsExistingFolder(folder);
}

// Looks for the name alone and does not read the info file, so a folder with a damaged one still
// counts as a material.
bool PKMaterial::IsMaterialFolder(const KxFilePath& folder) {
  if (!IsExistingFolder(folder)) return false;
  KxFindFile find;
  for (bool more = find.First(folder); more; more = find.Next()) {
    if (find.IsFolder()) continue;
    KxString name;
    find.GetName(name);
    if (IsNamedNoCase(name, kMaterialInfoName)) return true;
  }
  return false;
}

void PKMaterial::GetFolderPath(KxFilePath& out) const {
  out.Empty();
  if (!m_infoPath.IsEmpty()) m_infoPath.GetFolderPath(out);
}

// ---- PKMaterialFolder ----

PKMaterialFolder::PKMaterialFolder() = default;
PKMaterialFolder::PKMaterialFolder(const PKMaterialFolder& other)
    : m_path(other.m_path), m_iconPath(other.m_iconPath) {}
PKMaterialFolder& PKMaterialFolder::operator=(const PKMaterialFolder& other) {
  m_path = other.m_path;
  m_iconPath = other.m_iconPath;
  return *this;
}
PKMaterialFolder::~PKMaterialFolder() = default;

bool PKMaterialFolder::Open(const KxFilePath& path, int create) {
  if (path.IsEmpty()) return false;
  if (create) {
    KxFilePath made = path;
    made.CreateFolder();
  } else {
    KxFindFile find;
    bool more = find.First(path);
    // An existing empty folder may list nothing either, so a failed First counts as an error only
    // when the folder is not there.
    if (!more && !IsExistingFolder(path)) return false;
    for (; more; more = find.Next()) {
      if (find.IsFolder() || find.IsHidden()) continue;
      KxString name;
      find.GetName(name);
      if (IsNamedNoCase(name, kMaterialIconName)) m_iconPath = JoinPath(path, name.GetStr());
    }
  }
  m_path = path;
  return true;
}

bool PKMaterialFolder::Rename(const char* newName) {
  if (!IsExistingFolder(m_path)) return false;
  KxString iconName;
  // The icon's name is saved before the rename because m_iconPath still points into the old
  // folder. It is rebuilt on m_path, which Rename must have updated: "Tones/icon.jpg" renamed to
  // "Greys" becomes "Greys/icon.jpg".
  if (!m_iconPath.IsEmpty()) m_iconPath.GetFileName(iconName);
  m_path.Rename(newName);
  if (!iconName.IsEmpty()) m_iconPath = JoinPath(m_path, iconName.GetStr());
  return true;
}

void PKMaterialFolder::Delete() {
  if (!m_path.IsEmpty()) m_path.Delete();
}

KxString PKMaterialFolder::GetName() const {
  KxString text = m_path.GetPathString();
  KxFilePath::DeleteBackDelimiter(text);
  KxString name;
  KxFilePath(text).GetFileName(name);
  return name;
}

// ---- The walk ----

namespace {

using FolderIds = std::set<std::pair<dev_t, ino_t>>;

// True the first time the walk comes to the folder: a library may hold links
// to folders, also to one of its own above, and each folder is read once.
bool FirstVisit(const KxFilePath& folder, FolderIds& visited) {
  struct stat st;
  // stat follows links, so a link and its target yield the same device and inode pair. A link that
  // leads nowhere fails here and is passed over like a folder already seen.
  if (stat(pkPathToKernel(folder.GetPathString().GetStr()).c_str(), &st) != 0) return false;
  return visited.insert({st.st_dev, st.st_ino}).second;
}

int Collect(std::vector<PKMaterial*>& out, const KxFilePath& folder, uint32_t flags, uint32_t layerType,
            FolderIds& visited) {
  const uint32_t kinds = flags & 0xFFFFu;
  const bool byLayerType = layerType != 0 && (flags & (kMaterialLayer | kMaterialLayerLink)) != 0;
  int appended = 0;
  // The subfolders are listed before any is entered, and the finder goes out of scope first, so
  // deep recursion does not keep one search alive per level.
  std::vector<KxFilePath> folders;
  {
    KxFindFile find;
    for (bool more = find.First(folder); more; more = find.Next()) {
      if (!find.IsFolder() || find.IsParentFolder()) continue;
      KxString name;
      find.GetName(name);
      if (name == "." || name == "..") continue;
      folders.push_back(JoinPath(folder, name.GetStr()));
    }
  }
  for (const KxFilePath& sub : folders) {
    if (!FirstVisit(sub, visited)) continue;
    if (!PKMaterial::IsMaterialFolder(sub)) {
      appended += Collect(out, sub, flags, layerType, visited);
      continue;
    }
    auto material = std::make_unique<PKMaterial>();
    // A damaged info file throws out of Open and ends the whole walk. The unique_ptr frees this
    // material, while those already in out stay there for the caller.
    if (!material->Open(sub)) continue;
    // All bits of the material's kind must be in the mask. With flags 0x1004 a layer (4) or a
    // layer link (0x1000) is kept, while an image gives 0x1004 & 8 = 0 and is dropped.
    const bool kindKept = kinds == 0 || (kinds & material->GetKind()) == material->GetKind();
    // Once the type filter is on it applies to the other kinds too: an image material, stored with
    // layer type 0, fails it even when the mask holds its bit.
    const bool typeKept = !byLayerType || material->GetLayerTypeCode() == layerType;
    if (kindKept && typeKept) {
      out.push_back(material.release());
      ++appended;
    }
  }
  return appended;
}

}  // namespace

int CollectMaterials(std::vector<PKMaterial*>& out, const KxFilePath& folder, uint32_t flags, uint32_t layerType) {
  FolderIds visited;
  // The start folder is entered by hand so that a link back to it is not walked again. The answer
  // is not used: the start folder is walked in any case, and it is not itself tested for being a
  // material.
  FirstVisit(folder, visited);
  return Collect(out, folder, flags, layerType, visited);
}

}  // namespace PKTOOL
