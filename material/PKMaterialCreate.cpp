// Making materials from files and from the layers of open pages, pasting
// materials and material folders, and exporting materials out of the library.
#include <cstdio>
#include <memory>

#include "KxAlert.h"
#include "KxException.h"
#include "KxFindFile.h"
#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "PK3DRXPreview.h"
#include "PKActionSet.h"
#include "PKFPIManager.h"
#include "PKFPIModule.h"
#include "PKFPIResult.h"
#include "PKAppHost.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerKindTable.h"
#include "PKLayerLinkDocument.h"
#include "PKLayerTypes.h"
#include "PKMaterial.h"
#include "PKMaterialInternal.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

using ImagePtr = std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)>;

constexpr double kPageIconResolution = 37.5;
constexpr int kSequenceDigits = 4;

std::string NumberedName(const KxString& name, int n) {
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, " (%d)", n);
  return std::string(name.GetStr()) + suffix;
}

// The page record layers read from a material file are made on: paper type 1,
// upright.
void PrepareStandalonePage(PKPageInfo& page) { page.SetPaper(1, 0); }

}  // namespace

// Goes by the document path the layer reports, so the layer must already be opened or saved. A
// group without a file of its own still passes its children on.
void PKMaterial::CopyLayerFiles(PKLayer* layer, const KxFilePath& folder) {
  KxFilePath file;
  if (layer->GetDocumentFilePath(file) && file.IsExistence() && !file.IsFolder()) {
    KxString name;
    file.GetFileName(name);
    KxFilePath::CopyFileA(JoinPath(folder, name.GetStr()), file, 0);
  }
  if (PKLayerArray* children = layer->GetChildArray())
    for (int i = 0; i < children->GetCount(); ++i) CopyLayerFiles(children->GetLayer(i), folder);
}

// Creates the folder at once, so the number is taken before the next call looks for a free one.
// The prefix keeps uses apart: RegisterLayer has its "_tmp" folder in the same destination in
// which the nested CreateFromFile makes the "mt" folder.
KxFilePath MakeSequentialFolder(const KxFilePath& folder, const char* prefix) {
  KxFilePath path;
  path.GetSequencialFilePath(folder, kSequenceDigits, nullptr, prefix);
  path.CreateFolder();
  return path;
}

KxFilePath FreeNameIn(const KxFilePath& folder, const KxString& name) {
  KxFilePath path = JoinPath(folder, name.GetStr());
  // When "Sky" and "Sky (1)" exist, the loop ends at n = 2 with "Sky (2)". Nothing is created
  // here, so the caller has to make the folder before it asks for another name.
  for (int n = 1; path.IsExistence(); ++n) path = JoinPath(folder, NumberedName(name, n).c_str());
  return path;
}

// Copies what source holds, not the source folder itself, so target must exist already. The skip
// names and the hidden test apply to the direct entries; a subfolder that passes them is handed
// whole to CopyFolder.
void CopyEntries(const KxFilePath& target, const KxFilePath& source, const char* skip1, const char* skip2,
                 bool skipHidden) {
  KxFindFile find;
  for (bool more = find.First(source); more; more = find.Next()) {
    if (find.IsParentFolder()) continue;
    if (skipHidden && find.IsHidden()) continue;
    KxString name;
    find.GetName(name);
    if (name == "." || name == "..") continue;
    if ((skip1 && IsNamedNoCase(name, skip1)) || (skip2 && IsNamedNoCase(name, skip2))) continue;
    const KxFilePath from = JoinPath(source, name.GetStr());
    const KxFilePath to = JoinPath(target, name.GetStr());
    if (find.IsFolder())
      KxFilePath::CopyFolder(to, from, 0);
    else
      KxFilePath::CopyFileA(to, from, 0);
  }
}

// ---- Making a material from a file ----

int PKMaterial::CreateFromFile(const KxFilePath& destination, const KxFilePath& source, PKPageInfo* page) {
  if (IsExistingFolder(source)) return 0;
  const KxFilePath folder = MakeSequentialFolder(destination, "mt");
  int refused = 0;
  // The new folder exists from here on, so a throw removes it before passing on. A refusal is no
  // exception: FillFromFile returns early with refused set, and the folder is deleted below.
  try {
    KxWaitCursor wait(1);
    FillFromFile(folder, source, page, refused);
  } catch (...) {
    KxFilePath(folder).Delete();
    throw;
  }
  if (refused) KxFilePath(folder).Delete();
  return refused;
}

void PKMaterial::FillFromFile(const KxFilePath& folder, const KxFilePath& source, PKPageInfo* page, int& refused) {
  KxString fileName;
  source.GetFileName(fileName);
  KxString stem, extension;
  source.GetNameAndExtension(stem, extension);
  KxFilePath sourceFolder;
  source.GetFolderPath(sourceFolder);
  // These values hold unless a case replaces them: an empty kind text is filled at the end from
  // the extension, and an empty icon path means that no icon was made. m_kind and m_mainFile must
  // be set before the switch because OpenDocument works from them.
  m_name = fileName;
  m_kind = GetMaterialKindOfFile(source);
  m_layerType = 0;
  m_kindText.Empty();
  m_description.Empty();
  m_iconPath.Empty();
  m_mainFile = JoinPath(folder, fileName.GetStr());
  const KxFilePath iconPath = JoinPath(folder, kMaterialIconName);

  switch (m_kind) {
    case kMaterialStory: {
      // A story takes its own file and the subfolders beside it; other loose files of the source
      // folder stay behind.
      KxFilePath::CopyFileA(m_mainFile, source, 0);
      KxFindFile find;
      for (bool more = find.First(sourceFolder); more; more = find.Next()) {
        if (!find.IsFolder() || find.IsParentFolder()) continue;
        KxString name;
        find.GetName(name);
        if (name == "." || name == "..") continue;
        KxFilePath::CopyFolder(JoinPath(folder, name.GetStr()), JoinPath(sourceFolder, name.GetStr()), 0);
      }
      m_name = stem;
      LoadMaterialString(m_kindText, kStringStoryKind);
      break;
    }
    case kMaterialPage: {
      CopyEntries(folder, sourceFolder);
      m_name = stem;
      LoadMaterialString(m_kindText, kStringPageKind);
      // Opens the copy inside folder, so this must follow CopyEntries. A null document fails the
      // cast as well and leaves the material without an icon.
      std::unique_ptr<PKDocument> document(OpenDocument());
      if (auto* pageDocument = dynamic_cast<PKPageDocument*>(document.get())) {
        ImagePtr preview(pageDocument->RenderPreview(kPageIconResolution, nullptr, 1, 0, 0, 1),
                         &KxVOffscreen::DeleteOffscreen);
        if (preview) {
          m_iconPath = iconPath;
          WriteIcon(preview.get());
        }
      }
      break;
    }
    case kMaterialLayer: {
      const uint32_t type = GetLayerTypeFromExtension(source);
      if (!IsLayerTypeRegistrable(type)) {
        refused = 1;
        return;
      }
      PKPageInfo standalone;
      PrepareStandalonePage(standalone);
      std::unique_ptr<PKLayer> layer(CreateLayer(type, -1, &standalone));
      if (!layer) kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE, source);
      KxFilePath path = source;
      layer->OnOpenDocument(path);
      m_name = layer->GetName();
      m_layerType = layer->GetTypeCode();
      GetLayerKindName(m_kindText, layer.get());
      CopyLayerFiles(layer.get(), folder);
      // CopyLayerFiles goes by the path the layer reports. When that puts no file of the source's
      // name into folder, the source is copied here, since the info file will name m_mainFile.
      if (!m_mainFile.IsExistence()) KxFilePath::CopyFileA(m_mainFile, source, 0);
      ImagePtr icon(RenderLayerIcon(layer.get(), {layer.get()}), &KxVOffscreen::DeleteOffscreen);
      if (icon) {
        m_iconPath = iconPath;
        WriteIcon(icon.get());
      }
      break;
    }
    case kMaterialImage: {
      KxFilePath::CopyFileA(m_mainFile, source, 0);
      // Without a host, a plug-in manager, a module for the file or an imported image, the copied
      // file stays and the material simply has no icon.
      PKAppHost* app = pkGetAppHost();
      PKFPIManager* formats = app ? app->GetFileFormatPlugIns() : nullptr;
      if (PKFPIModule* module = formats ? formats->FindModuleForFile(source, kPKFPICanImport) : nullptr) {
        ImagePtr image(module->Import(source, 24), &KxVOffscreen::DeleteOffscreen);
        if (image) {
          m_iconPath = iconPath;
          WriteIcon(image.get());
        }
      }
      break;
    }
    case kMaterial3D: {
      // The model with its textures beside it; the icon is the model drawn
      // small (none for a model the preview cannot read: the lists then show
      // the file's own icon).
      CopyEntries(folder, sourceFolder, nullptr, nullptr, true);
      ImagePtr preview(PK3DRXPreview::Render(source.GetPathString().GetStr(), kMaterialIconEdge, kMaterialIconEdge),
                       &KxVOffscreen::DeleteOffscreen);
      if (preview) {
        m_iconPath = iconPath;
        WriteIcon(preview.get());
      }
      break;
    }
    case kMaterialLayerLink: {
      PKLayerLinkDocument link;
      KxFilePath path = source;
      link.OnOpenDocument(path);
      if (link.GetCount() == 0) {
        m_kind = 0;
        refused = 1;
        return;
      }
      CopyEntries(folder, sourceFolder);
      // The first layer stands for the whole link: its name, type code and kind text are stored,
      // so CollectMaterials with a layer type finds a link material by its first layer alone.
      PKLayer* first = link.GetLayer(0);
      m_name = first->GetName();
      m_layerType = first->GetTypeCode();
      GetLayerKindName(m_kindText, first);
      if (page) link.SetPageInfo(page);
      std::vector<PKLayer*> layers;
      for (int i = 0; i < link.GetCount(); ++i) layers.push_back(link.GetLayer(i));
      ImagePtr icon(RenderLayerIcon(first, layers), &KxVOffscreen::DeleteOffscreen);
      if (icon) {
        m_iconPath = iconPath;
        WriteIcon(icon.get());
      }
      break;
    }
    case kMaterialActionSet: {
      KxFilePath::CopyFileA(m_mainFile, source, 0);
      PKActionSet set;
      KxString setName;
      // m_name still holds the file name, such as "Soften.qaf", and keeps it when the set's name
      // cannot be read or is empty.
      if (set.ReadNameOnly(setName, source) && !setName.IsEmpty()) m_name = setName;
      LoadMaterialString(m_kindText, kStringActionSetKind);
      break;
    }
    default:
      KxFilePath::CopyFileA(m_mainFile, source, 0);
      break;
  }
  if (m_kindText.IsEmpty()) GetShellTypeName(m_mainFile, m_kindText);
  // Written last, since this is the file IsMaterialFolder looks for and the fields it stores are
  // settled only now. A throw or a refusal above never gets here.
  m_infoPath = JoinPath(folder, kMaterialInfoName);
  WriteInfo();
}

// ---- Registering layers of an open page ----

int PKMaterial::RegisterLayer(const KxFilePath& destination, PKLayer* layer) {
  if (!layer || !IsLayerTypeRegistrable(layer->GetTypeCode())) return 1;
  // The layer itself is redirected to temp for the save, so its state and its folder are kept
  // first. Both are put back on the normal path and in the catch block; a new step that can throw
  // once the layer is redirected belongs inside the try.
  layer->PushBackup();
  const KxFilePath ownFolder = layer->GetFolderPath();
  const KxFilePath temp = MakeSequentialFolder(destination, "_tmp");
  try {
    KxFilePath file;
    if (layer->GetDocumentFilePath(file) && !file.IsEmpty()) {
      // A layer with a file keeps its file name inside temp/layer.
      layer->GetLayerFilePath(temp);
    } else {
      layer->SetFolderPath(temp);
      layer->CreateLayerFile();
    }
    // The copy mode is meant for this one save and goes back to 0 right after it. The catch block
    // repeats the reset because OnSaveDocument may throw in between.
    layer->SetSaveMode(KxDocument::kCopySave);
    layer->OnSaveDocument(nullptr);
    layer->SetSaveMode(0);
    KxFilePath saved;
    layer->GetDocumentFilePath(saved);
    CreateFromFile(destination, saved, nullptr);
  } catch (...) {
    layer->SetSaveMode(0);
    layer->PopBackup();
    layer->SetFolderPath(ownFolder);
    KxFilePath(temp).Delete();
    throw;
  }
  layer->PopBackup();
  layer->SetFolderPath(ownFolder);
  // The temporary folder goes last, when the layer no longer points into it.
  KxFilePath(temp).Delete();
  return 0;
}

int PKMaterial::RegisterLayers(const KxFilePath& destination, const std::vector<PKLayer*>& layers, PKPageInfo* page) {
  // The whole list is checked before the first layer is added, so a refusal here leaves no
  // temporary folder and no half-filled link.
  for (PKLayer* layer : layers)
    if (!layer || !IsLayerTypeRegistrable(layer->GetTypeCode())) return 1;
  PKLayerLinkDocument link;
  // The layers still belong to their page: they are added with 0, where ExportLayer passes 1
  // together with a released pointer. Clear takes them out of the link again after success and in
  // the catch block.
  for (PKLayer* layer : layers) link.AddLayer(layer, 0);
  const KxFilePath temp = MakeSequentialFolder(destination, "_tmp");
  int result = 0;
  try {
    KxFilePath file = JoinPath(temp, "layer.qlk");
    link.OnSaveDocument(&file);
    result = CreateFromFile(destination, file, page);
  } catch (...) {
    link.Clear();
    KxFilePath(temp).Delete();
    throw;
  }
  link.Clear();
  KxFilePath(temp).Delete();
  return result;
}

// ---- Pasting ----

bool PKMaterial::CopyFrom(const KxFilePath& destination, const PKMaterial& source, int move) {
  KxFilePath sourceFolder;
  source.GetFolderPath(sourceFolder);
  if (!IsExistingFolder(sourceFolder)) {
    KxAlert alert;
    alert.SetAlertID(kAlertCopySourceMissing, 0);
    alert.doAlert(nullptr);
    return false;
  }
  const KxFilePath folder = MakeSequentialFolder(destination, "mt");
  try {
    // The info file is copied with the rest and needs no rewriting, because it holds the main
    // file's name without a folder.
    CopyEntries(folder, sourceFolder);
  } catch (...) {
    KxFilePath(folder).Delete();
    throw;
  }
  // Taken over only after the copy succeeded, so a throw above leaves this object as it was.
  Assign(source);
  // Keeps the file name and swaps the folder: "mt0003/info.mfd" becomes "mt0007/info.mfd" when the
  // new folder is mt0007.
  auto repoint = [&folder](KxFilePath& path) {
    KxString name;
    path.GetFileName(name);
    path = JoinPath(folder, name.GetStr());
  };
  repoint(m_mainFile);
  repoint(m_infoPath);
  if (!source.m_iconPath.IsEmpty() && source.m_iconPath.IsExistence())
    repoint(m_iconPath);
  else
    m_iconPath.Empty();
  // Deleting has to come last, as the icon test above still looks into the source's folder. The
  // path was taken at the start, so it names the old folder even when source is this very object.
  if (move) sourceFolder.Delete();
  return true;
}

bool PKMaterialFolder::CopyFrom(const KxFilePath& parent, const PKMaterialFolder& source, int move) {
  if (parent == source.m_path) return false;
  const KxFilePath target = FreeNameIn(parent, source.GetName());
  KxFilePath made = target;
  made.CreateFolder();
  try {
    CopyEntries(target, source.m_path);
  } catch (...) {
    made.Delete();
    throw;
  }
  // The paths change only after the copy succeeded; a failure deletes the new folder and leaves
  // this object where it was.
  m_path = target;
  m_iconPath = JoinPath(target, kMaterialIconName);
  if (!m_iconPath.IsExistence()) m_iconPath.Empty();
  if (move) KxFilePath(source.m_path).Delete();
  return true;
}

// ---- Exporting ----

void PKMaterial::ExportTo(const KxFilePath& destination) {
  KxFilePath folder;
  GetFolderPath(folder);
  switch (m_kind) {
    case kMaterialStory:
    case kMaterialPage:
    case kMaterialLayerLink: {
      KxFilePath target = FreeNameIn(destination, m_name);
      target.CreateFolder();
      try {
        // Without the info file the exported folder is an ordinary one, which IsMaterialFolder
        // does not take for a material.
        CopyEntries(target, folder, kMaterialInfoName, kMaterialIconName);
      } catch (...) {
        target.Delete();
        throw;
      }
      break;
    }
    case kMaterialLayer: {
      KxFilePath target = FreeNameIn(destination, m_name);
      target.CreateFolder();
      try {
        ExportLayer(target);
      } catch (...) {
        target.Delete();
        throw;
      }
      break;
    }
    case kMaterialImage:
    case kMaterialFile: {
      KxString fileName, stem, extension;
      m_mainFile.GetFileName(fileName);
      m_mainFile.GetNameAndExtension(stem, extension);
      KxFilePath target = JoinPath(destination, fileName.GetStr());
      // FreeNameIn would put the number behind the extension. Here "sky.png" becomes "sky
      // (1).png", and a name without an extension gets no dot.
      for (int n = 1; target.IsExistence(); ++n) {
        std::string name = NumberedName(stem, n);
        if (!extension.IsEmpty()) name += std::string(".") + extension.GetStr();
        target = JoinPath(destination, name.c_str());
      }
      KxFilePath::CopyFileA(target, m_mainFile, 1);
      break;
    }
    // 3D models and action sets have no case of their own and end here with nothing written.
    default:
      break;
  }
}

void PKMaterial::ExportLayer(const KxFilePath& target) {
  // Declared before the layer and the link, so the page record is destroyed after both and
  // outlives the layer made on it.
  PKPageInfo standalone;
  PrepareStandalonePage(standalone);
  std::unique_ptr<PKLayer> layer(CreateLayer(GetLayerTypeFromExtension(m_mainFile), -1, &standalone));
  if (!layer) kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE, m_mainFile);
  KxFilePath path = m_mainFile;
  layer->OnOpenDocument(path);
  PKLayerLinkDocument link;
  link.AddLayer(layer.release(), 1);
  // The layer leaves the library as a link file, so bringing it back through CreateFromFile gives
  // a layer link material, not a layer material.
  KxFilePath file = JoinPath(target, "layer.qlk");
  link.OnSaveDocument(&file);
}

}  // namespace PKTOOL
