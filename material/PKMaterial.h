// The material library: reusable pieces of work (stories, pages, layers,
// images, 3D models, layer link files, action sets and other files) kept as
// folders on disk.
//
// Disk layout. A material folder (category) is any folder below the user's
// material roots; it may hold its own "icon.jpg". A material is a sub-folder
// "mtNNNN" (a sequential number of four digits) that holds "info.mfd" (the
// info file below), "icon.jpg" (a 58 x 58 JPEG, missing for some kinds) and
// the main file under its own name with whatever its kind copies beside it. A
// folder is a material exactly when it directly holds "info.mfd" (any case);
// folders without it are searched further down as material folders.
//
// "info.mfd" is one little-endian archive section: u32 section length, u16
// kind, u32 layer type code, then four archive strings (u16 byte count and the
// bytes): name, description, kind text and the main file's name. The name is
// a single path element: a stored name that would leave the material's folder
// ("..", a separator, an absolute path) makes the file damaged.
//
// Ownership: PKMaterial and PKMaterialFolder are plain values; the arrays that
// CollectMaterials fills own what it appends. Images and bitmaps answered are
// the caller's. Failures of the file system and of the archive throw
// KxException; the operations that make a material delete their half-made
// folder first. User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "KxFilePath.h"
#include "KxString.h"
#include "win32/base.h"

class KxVOffscreen;

namespace PKTOOL {

class PKDocument;
class PKLayer;
class PKPageInfo;

// Material kinds (bit values: the kind masks of CollectMaterials combine them).
enum PKMaterialKind : uint16_t {
  kMaterialStory = 1,
  kMaterialPage = 2,
  kMaterialLayer = 4,
  kMaterialImage = 8,
  kMaterialFile = 16,
  kMaterial3D = 64,
  kMaterialLayerLink = 4096,
  kMaterialActionSet = 8192,
};

// Edge of the material and folder icons in pixels.
constexpr int kMaterialIconEdge = 58;

// The alerts of the library (the program's strings).
constexpr uint32_t kAlertLayersNotRegistrable = 0x8000251Cu;  // lists the refused layer kinds
constexpr uint32_t kAlertCopySourceMissing = 0x800019CAu;
constexpr uint32_t kAlertMaterialFolderExists = 0x820000DEu;  // one insert: the name
constexpr uint32_t kAlertMaskOutsideFrameGroup = 0x82000831u;
constexpr uint32_t kAlertSecondMaskInFrameGroup = 0x82000836u;

// The kind of a material made from the file, by its extension (any case).
uint16_t GetMaterialKindOfFile(const KxFilePath& file);
// False for the layer kinds that cannot become materials: crop marks, guide,
// grid and template layers.
bool IsLayerTypeRegistrable(uint32_t typeCode);
// The type text of a file as this platform's shell would give it.
void GetShellTypeName(const KxFilePath& file, KxString& out);

class PKMaterialFolder;

class PKMaterial {
public:
  PKMaterial();
  PKMaterial(const PKMaterial& other);
  PKMaterial& operator=(const PKMaterial& other);
  virtual ~PKMaterial();
  void Assign(const PKMaterial& other);

  // ---- The material on disk ----
  // Reads the material in folder: true when it directly holds "info.mfd"
  // (which is read; a damaged one throws), false for an empty or missing path
  // or a folder without it. "icon.jpg" (any case) becomes the icon path.
  bool Open(const KxFilePath& folder);
  void ReadInfo();
  // Writes "info.mfd" at the info path (a complete file or none).
  void WriteInfo();
  void SaveInfo() { WriteInfo(); }
  void DeleteFolder();
  bool IsFolderPresent() const;
  // True for an existing folder path that directly holds "info.mfd".
  static bool IsMaterialFolder(const KxFilePath& folder);

  // ---- Making materials (destination: a material folder) ----
  // A new material "mtNNNN" in destination from the file. 1 when refused (a
  // layer kind that cannot be material, a layer link file without layers),
  // else 0 (also for a folder, from which nothing is made). page: the page
  // given to the layers of a layer link file, or null.
  int CreateFromFile(const KxFilePath& destination, const KxFilePath& source, PKPageInfo* page);
  // One layer of an open page, saved through a temporary folder and made a
  // material; its document state is restored. 1 when its kind is refused.
  int RegisterLayer(const KxFilePath& destination, PKLayer* layer);
  // Several layers as one layer link material; 1 (nothing made) when any of
  // them is of a refused kind.
  int RegisterLayers(const KxFilePath& destination, const std::vector<PKLayer*>& layers, PKPageInfo* page);
  // Copies (or moves) the source material into a new "mtNNNN" of the
  // destination and becomes that copy. False after an alert when the
  // source's folder is gone.
  bool CopyFrom(const KxFilePath& destination, const PKMaterial& source, int move);
  // Copies the material out of the library into the destination under a free
  // name: stories, pages and link files as a folder of the material's name
  // (without the info and icon), a layer as a folder with "layer.qlk", images
  // and other files as the file itself.
  void ExportTo(const KxFilePath& destination);

  // ---- Using materials ----
  // The main file read by kind: a story, page or layer link document, or a
  // layer (kind 4, on a page of its own). Null for other kinds or a missing
  // main file. The caller's.
  PKDocument* OpenDocument();
  // The layer of a layer material read for the page (an older raster layer as
  // the newer kind, a grey tone layer as a raster layer, the page's default
  // properties applied); converted tells which. Null as OpenDocument.
  PKLayer* OpenLayer(PKPageInfo* page, bool* converted = nullptr);
  // The image of an image material read through its file-format plug-in, or
  // null. The caller's (KxVOffscreen::DeleteOffscreen).
  KxVOffscreen* OpenImage();
  // Appends the layer of a layer material (and the ruler it brings when it
  // was converted) to layers. False when the main file is missing.
  bool OpenLayers(std::vector<PKLayer*>& layers, PKPageInfo* page);
  // Puts the material into the document window whose handle is window: the
  // layers of a layer or link material into a page (at the mouse position
  // when atCursor), an image as a layer, a 3D model as a 3D layer, a page into
  // a story. True once the window was found and the material taken.
  bool LoadIntoPage(HWND window, int atCursor);
  // Opens the main file: stories and pages as documents in windows, others
  // with the platform's opener; layers and link files not at all.
  void OpenItem();
  // The settings dialog (name and description); true on OK, after which the
  // info file is written.
  bool EditSettings(HWND owner);

  // ---- Icons ----
  // The 58 x 58 icon written as "icon.jpg" at the icon path: an image of that
  // size as it is, any other fitted and centred on white.
  void WriteIcon(KxVOffscreen* image);
  // The icon picture of layers (the first one's thumbnail, or of all of them
  // through a temporary group). The caller's.
  static KxVOffscreen* RenderLayerIcon(PKLayer* first, const std::vector<PKLayer*>& layers);
  // The list and dialog bitmap: the icon (or the main file's shell icon) in a
  // 58 x 58 24-bit DIB with a raised edge. The caller's.
  HBITMAP GetIconBitmap() const;
  // The main file's small shell icon (the caller's, DestroyIcon), or null.
  HICON GetShellSmallIcon() const;
  // For layer and layer link materials the layer list's kind picture of the
  // stored layer type, loaded from the module that holds the layer list's
  // pictures (the caller's); null for other kinds.
  HBITMAP LoadKindPicture(HMODULE pictures) const;

  // ---- Fields ----
  const KxFilePath& GetMainFilePath() const { return m_mainFile; }
  const KxFilePath& GetInfoPath() const { return m_infoPath; }
  const KxFilePath& GetIconPath() const { return m_iconPath; }
  uint16_t GetKind() const { return m_kind; }
  uint32_t GetLayerTypeCode() const { return m_layerType; }
  KxString GetName() const { return m_name; }
  KxString GetDescription() const { return m_description; }
  KxString GetKindText() const { return m_kindText; }
  void SetName(const KxString& name) { m_name = name; }
  void SetDescription(const KxString& text) { m_description = text; }
  // The folder that holds "info.mfd".
  void GetFolderPath(KxFilePath& out) const;

private:
  // The layer's own file and, for groups and balloons, the files of their
  // members, all copied flat into folder.
  static void CopyLayerFiles(PKLayer* layer, const KxFilePath& folder);
  void FillFromFile(const KxFilePath& folder, const KxFilePath& source, PKPageInfo* page, int& refused);
  void ExportLayer(const KxFilePath& target);
  bool LoadLayersIntoPage(HWND window, int atCursor);

  KxFilePath m_mainFile;
  KxFilePath m_infoPath;
  KxFilePath m_iconPath;
  uint16_t m_kind = 0;
  uint32_t m_layerType = 0;
  KxString m_name;
  KxString m_description;
  KxString m_kindText;
};

class PKMaterialFolder {
public:
  PKMaterialFolder();
  PKMaterialFolder(const PKMaterialFolder& other);
  PKMaterialFolder& operator=(const PKMaterialFolder& other);
  virtual ~PKMaterialFolder();

  // False for an empty path, or (without create) a folder that cannot be
  // listed. With create the folder is made.
  bool Open(const KxFilePath& path, int create);
  // Renames the folder in place; false when it does not exist.
  bool Rename(const char* newName);
  void Delete();
  // Copies (or moves) the source folder into parent under its name or the
  // first free "name (n)"; false when parent is the source itself.
  bool CopyFrom(const KxFilePath& parent, const PKMaterialFolder& source, int move);
  // The folder dialog: a new folder in parent, or this one's settings. True
  // on OK (the folder then exists, with the chosen icon when one was chosen).
  bool Create(const KxFilePath& parent, HWND owner);
  bool EditSettings(HWND owner);
  // Writes the icon made from an image file as the folder's "icon.jpg".
  void SetIconFromImageFile(const KxFilePath& image);

  // The folder's icon as a 58 x 58 24-bit DIB, or the default folder picture.
  HBITMAP GetIconBitmap() const;
  static HBITMAP GetDefaultIconBitmap();

  const KxFilePath& GetPath() const { return m_path; }
  const KxFilePath& GetIconPath() const { return m_iconPath; }
  KxString GetName() const;

private:
  KxFilePath m_path;
  KxFilePath m_iconPath;
};

// Walks folder depth first and appends the materials whose kind is within the
// low 16 bits of flags (0: every kind) and, when flags hold kind 4 or 4096
// and layerType is not 0, whose layer type code is layerType. A folder reached
// again through a link is read only once. The array owns what is appended.
// Answers how many were appended.
int CollectMaterials(std::vector<PKMaterial*>& out, const KxFilePath& folder, uint32_t flags, uint32_t layerType);

// A 58 x 58 24-bit DIB of the image's pixels, or of the file's shell icon
// centred on white, with the raised edge. Throws when it cannot be made.
HBITMAP MakeIconBitmap(KxVOffscreen* image, const KxFilePath* file);
// A screen bitmap of the size, white, with the icon drawn over it.
HBITMAP MakeBitmapFromIcon(HICON icon, int width, int height);
// The icon image of a folder made from an image file: the picture when it is
// 58 x 58, else centred on white (scaled to fit when wider or higher than 57
// pixels). Null when no file-format plug-in reads the file. The caller's.
KxVOffscreen* MakeThumbnailFromImageFile(const KxFilePath& image);
// A 58 x 58 preview of a material's main file: its picture as
// MakeThumbnailFromImageFile makes it, else the file's shell icon centred on
// white. Null when neither can be made. The caller's.
KxVOffscreen* RenderMaterialPreview(const KxFilePath& mainFile);
// The file's small (or large) shell icon, or null. The caller's.
HICON GetShellIcon(const KxFilePath& file, int small);

// The screen-tone library's previews of tone files (".tne"), which this
// library does not link: the start-up wiring enters them in the registry
// (tonePreviews). Without them a tone file shows its shell icon and has no
// upload thumbnails.
struct PKTonePreviews {
  // The tone read from toneFile drawn over a new 24-bit white image of width x
  // height at resolution dpi (the caller's); null when the file holds no
  // readable tone.
  KxVOffscreen* (*make)(const char* toneFile, int width, int height, double resolution) = nullptr;
  // The tone's preview of width x height written as a JPEG file of quality
  // 100; 1 written, 0 not.
  int (*saveJpeg)(const char* toneFile, const char* jpegFile, int width, int height) = nullptr;
  // The name the tone read from toneFile goes by in lists (its label) into
  // out; 0 when the file holds no readable tone.
  int (*name)(const char* toneFile, KxString* out) = nullptr;
};
// The registry's previews; all null when none are wired.
const PKTonePreviews& pkGetTonePreviews();

}  // namespace PKTOOL
