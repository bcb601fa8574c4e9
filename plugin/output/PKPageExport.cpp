/*
 * Writes a page to an image file through a format module. ExportPageImage asks for the file, works
 * out sizes and source rectangles and fills a PKPageOutputContext; WritePageImageFile then hands
 * over one flat image or writes the layers bottom first, followed by a merged image.
 * CountExportLayers and ExportPageLayers must build the same list from the same settings, because
 * the module is told the count before it gets a layer. Both change the page's own layers while
 * they work and rely on guard objects to put them back, also after an exception.
 */
#include "PKPageExport.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "IKxVOffscreenImplT.h"
#include "IPKLayerImplT.h"
#include "PKBitmapLayer.h"
#include "KxException.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKDrawRequest.h"
#include "PKFPILayeredExport.h"
#include "PKFPIModule.h"
#include "PKFPIParam.h"
#include "PKFPIResult.h"
#include "PKFrameEditorExport.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKLockLayerSettings.h"
#include "PKOutputLayers.h"
#include "PKOutputProgress.h"
#include "PKOutputSupport.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKPageOutput.h"
#include "PKPrintOps.h"
#include "PKSelectArea.h"
#include "PKServices.h"
#include "PKStoryDocument.h"
#include "PKGridLayer.h"
#include "PKTombowLayer.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzAbort.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

constexpr int kBeforeExport = 2026;
constexpr int kAfterExport = 2027;
constexpr int kRendering = 2028;
constexpr int kExportTitle = 2029;
constexpr int kBackgroundName = 15020;
constexpr int kLayerNameBytes = 64;
// Both are bytes of free pool memory. Blocks are unloaded during a run when the pool had more than
// 0x31FFFFF (50 MB less one byte) free at the start and has since fallen below 0xA00000 (10 MB). A
// pool that starts out small is not watched, as it could be under the low mark from the first
// block on.
constexpr uint32_t kFreeAtStart = 0x31FFFFF;
constexpr uint32_t kFreeLow = 0xA00000;

HWND Owner() { return HWND(pkGetExportHost()->GetMainWindow()); }

int Scaled(int pixels, double scale) { return ScaleExportPixels(pixels, scale); }

bool IsPhotoshop(const PKFPIModule* module) { return module && module->GetFormatName().CompareNoCase("Photoshop") == 0; }

// Cuts a name at its first occurrence of the extension (".qpg", ".qst").
KxString CutAt(const KxString& name, const char* extension) {
  // The search is case sensitive, and a name without the extension comes back whole.
  std::string s = name.GetStr();
  const size_t at = s.find(extension);
  if (at != std::string::npos) s.resize(at);
  return KxString(s.c_str());
}

KxString FileNameOf(const KxFilePath& path) {
  KxString name;
  path.GetFileName(name);
  return name;
}

// The selection's bounding rectangle in page pixels (empty without one).
KxRect SelectionOnPage(PKPageDocument* page) {
  PKSelectArea* area = page->GetSelectArea();
  if (!area || area->IsEmpty()) return KxRect();
  KxRect bounds;
  area->GetAreaRect(0, &bounds);
  // The bounds are in the coordinates of the selection's layer, so they are moved to the page's
  // before they are used as a source rectangle.
  return page->LayerRectToPage(bounds, area->GetLayer());
}

// The draw list of a layered export: bottom first, crop marks above the ordinary layers.
void BuildExportList(PKPageDocument* page, PKLayer* openedFrame, int groupMode, PKLayerArray& list) {
  // The list is a local that borrows the page's layers; they must outlive it and not be deleted
  // with it.
  list.SetOwnsLayers(0);
  PKLayerArray* source = &page->GetLayers();
  // An opened frame with members replaces the page's own array, so only what is inside the frame
  // is exported.
  if (openedFrame && openedFrame->GetChildArray()) source = openedFrame->GetChildArray();
  page->BuildOutputLayerList(list, *source, nullptr, groupMode);
  page->OrderLayersForOutput(list, 1);
}

// A folder entry that only holds members: written as a group in group mode, else left out.
bool IsBareFolder(const PKLayerArray& list, int i) {
  const PKLayer* layer = list.GetLayer(i);
  // A layer that can hold rulers has a drawing of its own and stays in the list. So does a text
  // folder's entry with data 1, which stands for its texts.
  return layer->CanHoldMembers() && !layer->CanHoldRulers() && list.GetEntryData(i) == 0;
}

bool IsGroupEntry(const PKLayerArray& list, int i) {
  const PKLayer* layer = list.GetLayer(i);
  const uint32_t type = layer->GetTypeCode();
  // A text folder can be in the list in two roles: data 0 is the folder as a group, data 1 its
  // texts as a drawn layer.
  return type == kLayerFolder || (type == kLayerTextFolder && list.GetEntryData(i) == 0) || layer->IsGroupLayer();
}

// The layers the page hides, shown for one layered export so that the file holds them as
// hidden layers: the eye is the user's choice of what shows, not of what the file keeps.
// Classes that the output settings leave out stay out (applying the settings hides them
// again). Hidden again when the export ends, also after a failure. Mask layers keep their
// state: a shown mask would cut every layer of the export.
class HiddenLayersShown {
public:
  explicit HiddenLayersShown(PKPageDocument* page) : m_page(page) {
    // The whole page is read before the first eye is switched on, so the hidden states recorded
    // are those the user had. The flags are worked out again only when an eye was changed.
    Collect(page->GetLayers(), false);
    for (PKLayer* layer : m_shown) layer->SetVisible(1);
    if (!m_shown.empty()) page->GetLayers().UpdateAllInheritedFlagsDeep();
  }
  // Only layers whose own eye was off are switched back; those hidden by a holder were never
  // touched and follow from the updated flags.
  ~HiddenLayersShown() {
    for (PKLayer* layer : m_shown) layer->SetVisible(0);
    if (!m_shown.empty()) m_page->GetLayers().UpdateAllInheritedFlagsDeep();
  }
  HiddenLayersShown(const HiddenLayersShown&) = delete;
  HiddenLayersShown& operator=(const HiddenLayersShown&) = delete;

  // Whether the page hides the layer: its eye, a folder's or a group's.
  bool IsHidden(const PKLayer* layer) const {
    return std::find(m_hidden.begin(), m_hidden.end(), layer) != m_hidden.end();
  }

private:
  void Collect(PKLayerArray& layers, bool inHiddenGroup) {
    for (int i = layers.First(); i < layers.GetCount(); ++i) {
      PKLayer* layer = layers.GetLayer(i);
      if (layer->IsMaskLayer()) continue;
      const bool hidden = inHiddenGroup || !layer->IsVisibleEffective();
      // The two lists differ. For a hidden group with a member whose eye is on, the group goes
      // into both, while the member goes into m_hidden alone because its own eye needs no change.
      if (hidden) m_hidden.push_back(layer);
      if (!layer->IsVisible()) m_shown.push_back(layer);
      if (PKLayerArray* children = layer->GetChildArray()) Collect(*children, hidden);
    }
  }

  PKPageDocument* m_page;
  std::vector<PKLayer*> m_hidden, m_shown;
};

// Where an entry of a group-mode list goes among the file's groups: inside how many of the
// groups written, whether one of them is hidden, and whether the entry opens a group itself.
struct GroupPlace {
  int level = 0;
  bool inHiddenGroup = false;
  bool opens = false;
};

// The places of every entry. Members lie below their holder in the list (bottom first),
// with the holder's folder depth plus one; a holder that writes no group (a drawing layer
// holding its rulers and frame lines, a folder past the allowed levels) adds no level, so
// its members lie beside it in the file and every group that closes below also opens above.
std::vector<GroupPlace> PlaceInGroups(const PKLayerArray& list, int levels, const HiddenLayersShown& hidden) {
  // A stack of the entries that enclose the current one, outermost first, with depths that rise
  // strictly towards the back.
  struct Holder {
    int depth;
    bool opens, hidden;
  };
  std::vector<Holder> holders;
  std::vector<GroupPlace> places(size_t(std::max(list.GetCount(), 0)));
  // Walked from the top down, because a holder lies above its members and has to be on the stack
  // before they are placed. Take A and B at depth 1 below folder F at depth 0: F gets level 0 and
  // opens, B finds F on the stack and gets level 1, and A first takes B off and gets level 1 too.
  for (int i = list.GetCount() - 1; i >= 0; --i) {
    const PKLayer* layer = list.GetLayer(i);
    int depth = layer->GetFolderDepth();
    // A text folder's texts stand inside the folder.
    if (layer->GetTypeCode() == kLayerTextFolder && list.GetEntryData(i) == 1) ++depth;
    while (!holders.empty() && holders.back().depth >= depth) holders.pop_back();
    GroupPlace& place = places[size_t(i)];
    for (const Holder& h : holders) {
      // A holder that writes no group stays on the stack for the depth test but adds no level.
      if (!h.opens) continue;
      ++place.level;
      place.inHiddenGroup = place.inHiddenGroup || h.hidden;
    }
    // With levels at 1, a folder inside an opened folder has level 1 and does not open; its
    // members then get level 1 as well and lie beside it.
    place.opens = IsGroupEntry(list, i) && place.level < levels;
    // Plain layers are pushed too. The next entry takes them off again unless it lies deeper.
    holders.push_back({depth, place.opens, hidden.IsHidden(layer)});
  }
  return places;
}

}  // namespace

// ---- The host ----

PKExportHost::~PKExportHost() = default;

// An answer other than 1 means no file was chosen, so with this base host an export ends before
// anything is rendered.
int PKExportHost::ChooseExportFile(int, const KxString&, KxFilePath&, PKFPIModule*&) { return 2; }

// Null makes PageExportBaseName take the name from the page instead of a story.
PKStoryDocument* PKExportHost::FindStoryOfPage(PKPageDocument*) { return nullptr; }

void PKExportHost::Wait(uint32_t milliseconds) { Sleep(milliseconds); }

int PKExportHost::ChoosePrintOrderFile(KxFilePath&) { return 2; }

void PKExportHost::RunFrameEditorDoneDialog(int& start, const KxFilePath& editorPath) {
  if (editorPath.IsEmpty()) start = 0;
}

int PKExportHost::StartFrameEditor(const KxFilePath& editorPath) { return StartProgramDetached(editorPath); }

PKExportHost* pkGetExportHost() {
  // Stands in when the services have no host, so callers need no null test; being static it stays
  // valid for them.
  static PKExportHost base;
  PKExportHost* host = pkServices().exportHost;
  return host ? host : &base;
}

bool IsQuietExportEnd(int code) { return code == 0 || code == kPKFPICancelled; }

// ---- Names and sizes ----

KxString StoryBaseName(PKStoryDocument* story) {
  KxString title = story->GetTitle();
  // An untitled story takes its file name without the extension, and the title stays empty when it
  // has no file either.
  if (title.IsEmpty()) {
    KxFilePath file;
    if (story->GetDocumentFilePath(file)) title = CutAt(FileNameOf(file), ".qst");
  }
  return title;
}

KxString PageExportBaseName(PKPageDocument* page) {
  char text[512];
  if (PKStoryDocument* story = pkGetExportHost()->FindStoryOfPage(page)) {
    const KxString title = StoryBaseName(story);
    int before = 0;
    story->FindPageSideOf(&before, page, 1);
    // before counts sides from 0, so 3 gives "Title-04" for a single page and "Title-04-05" for a
    // spread.
    if (page->GetPageInfo()->IsSpread())
      std::snprintf(text, sizeof text, "%s-%02d-%02d", title.GetStr(), before + 1, before + 2);
    else
      std::snprintf(text, sizeof text, "%s-%02d", title.GetStr(), before + 1);
    return KxString(text);
  }
  KxFilePath file;
  if (page->IsNewDocument() || !page->GetDocumentFilePath(file)) {
    KxString name;
    page->GetNewDocumentName(name);
    return name;
  }
  return CutAt(FileNameOf(file), ".qpg");
}

PKPageExportGeometry ComputePageExportGeometry(PKPageDocument* page, const PKOutputSettings& s, int frameWidth,
                                               int frameHeight, const KxRect& selection) {
  const PKPageInfo& info = *page->GetPageInfo();
  const double base = info.GetBaseResolution(), scale = s.Zoom;
  PKPageExportGeometry g;
  // Zoom is a percentage: a base of 600 at Zoom 50 gives 300.
  g.resolution = base * scale / 100.0;
  g.pageWidth = Scaled(info.GetPageWidth().GetAsPixel(base), scale);
  g.pageHeight = Scaled(info.GetPageHeight().GetAsPixel(base), scale);
  const bool spread = info.IsSpread();
  const int area = s.Details.OutputArea;
  // The area's source size in pixels at the base resolution, one page's for a spread
  // (the dialogs show this size through the same scaling).
  double sw = info.GetPageWidth().GetAsPixel(base), sh = info.GetPageHeight().GetAsPixel(base);
  int both = 0;
  if (area == 0 || area == 1) {
    sw = info.GetEffectiveFinishWidth().GetAsPixel(base);
    sh = info.GetEffectiveFinishHeight().GetAsPixel(base);
    if (area == 1) {
      // The bleed lies on both edges, so it counts twice: 30 pixels of bleed add 60 to the width
      // and 60 to the height.
      const int bleed = 2 * info.GetEffectiveBleed().GetAsPixel(base);
      sw += bleed;
      sh += bleed;
    }
    both = spread && s.Side == 2;
  } else if (area == 3) {
    sw = selection.Width();
    sh = selection.Height();
  } else if (area == 2 && spread) {
    // The page width of a spread spans both pages and is halved to one page here. The finish width
    // above is one page's already.
    sw /= 2;
    both = s.Side == 2;
  }
  int w = 0, h = 0;
  ScaleOutputSize(sw, sh, both, scale, w, h);
  // The frame's size arrives scaled, so it replaces the result after the scaling and is not scaled
  // a second time.
  if (area == 2 && frameWidth > 0 && frameHeight > 0) {
    w = frameWidth;
    h = frameHeight;
  }
  // The target never exceeds the scaled page. The lower bound lets 0 through, which
  // ExportPageImage turns into an error.
  g.width = std::clamp(w, 0, g.pageWidth);
  g.height = std::clamp(h, 0, g.pageHeight);
  return g;
}

// Estimates bytes from bits per pixel. For 1000 x 1000 pixels a layered export gives 8,000,000 in
// colour and 4,000,000 otherwise; a flat one gives 4,000,000 in colour, 1,000,000 in grey and
// 125,000 in monochrome.
uint32_t ExportMemoryEstimate(int width, int height, int layered, int color) {
  const uint32_t w = uint32_t(std::max(width, 0)), h = uint32_t(std::max(height, 0));
  if (layered) return w * 32 / 8 * h * (color == 2 ? 2 : 1);
  if (color == 2) return w * 32 / 8 * h;
  if (color == 1) return w * 8 / 8 * h;
  return w / 8 * h;
}

// ---- Layer counts and depths ----

void SetGroupMemberDepths(PKLayerArray& layers) {
  for (int i = layers.First(); i < layers.GetCount(); ++i) {
    PKLayer* layer = layers.GetLayer(i);
    if (!layer->IsGroupLayer()) continue;
    if (PKLayerArray* children = layer->GetChildArray()) {
      // The members of a group at depth 1 get depth 2. The call after this one repeats the work
      // for nested groups from their own depth, so for their members the inner group's value is
      // the one that remains.
      SetMemberFolderDepths(*children, layer->GetFolderDepth() + 1);
      SetGroupMemberDepths(*children);
    }
  }
}

int CountExportLayers(PKPageDocument* page, PKOutputSettings& settings, PKLayer* openedFrame, int groupMode) {
  // Declared before the state guard and therefore destroyed after it: first the layers get back
  // the settings captured while the eyes were on, then the eyes go off again. In the other order
  // the restore could show the hidden layers once more.
  HiddenLayersShown hidden(page);
  OutputLayerStateGuard state(page, ApplyOutputSettingsToLayers(page, 0, 0, settings.Details));
  PKLayerArray list;
  BuildExportList(page, openedFrame, groupMode, list);
  int n = list.GetCount();
  // Bare folders are written only in group mode, and ExportPageLayers removes the same entries
  // otherwise. The end markers of groups are not in this count; they are added to the block's
  // layerCount as they are written.
  if (!groupMode)
    for (int i = 0; i < list.GetCount(); ++i)
      if (IsBareFolder(list, i)) --n;
  return n;
}

// ---- One layer ----

namespace {

// Gives pixels drawn half-transparent along the strokes' edges the layer's colour, their
// own transparency kept.
void RecolourEdges(KxVOffscreen* image, uint32_t colour) {
  // The loop below works on four bytes a pixel, so images of other depths are left as they are.
  if (image->GetBitCount() != 32) return;
  KxVOffscreenAutoLock lock(image, 1);
  KxTArray<RECT> blocks;
  image->GetBlockArea(image->GetRect(), blocks, 1);
  const int stride = image->GetBlockRowBytes();
  for (int k = 0; k < blocks.GetCount(); ++k) {
    const KxRect piece(blocks[k]);
    // Blocks without pixels of their own have nothing to recolour.
    if (image->CheckAreaType(piece.left, piece.top) != KxVOffscreen::AREA_EXIST) continue;
    image->MoveCursor(piece.left, piece.top);
    KxRect block;
    uint8_t* base = nullptr;
    if (!image->GetCurrentBlock(block, base) || !base) continue;
    for (int y = piece.top; y < piece.bottom; ++y) {
      // Rows and columns are measured from the corner of the whole block, where base points, and
      // not from the piece being walked.
      uint8_t* row = base + size_t(y - block.top) * stride;
      for (int x = piece.left; x < piece.right; ++x) {
        uint8_t* p = row + size_t(x - block.left) * 4;
        // Fully clear and fully opaque pixels keep their colour; alpha 1 to 254 marks the edge
        // pixels.
        if (p[3] == 0 || p[3] == 255) continue;
        // The colour word has red in its lowest byte while the pixel stores blue first: 0xFF102030
        // writes 0x10, 0x20 and 0x30 into the first three bytes. The alpha byte is not touched.
        p[0] = uint8_t(colour >> 16);
        p[1] = uint8_t(colour >> 8);
        p[2] = uint8_t(colour);
      }
    }
  }
}

// The colour edge pixels of the layer take, or false when the layer keeps its own.
bool EdgeColour(const PKLayer* layer, uint32_t& colour) {
  const uint32_t type = layer->GetTypeCode();
  const bool colourDisplay = layer->GetColorMode() == 1;
  if (LayerTypeHas(type, kColPlainRaster) && layer->GetBitDepth() == 8) {
    // An 8-bit raster has one drawing colour, its main colour in colour display and black
    // otherwise.
    colour = colourDisplay ? layer->GetMainColor() : 0xFF000000u;
    return true;
  }
  if (type == kLayerTone) {
    const int kind = layer->GetToneKind();
    if (kind == 1 || kind == 2 || kind == 3 || kind == 7) {
      // Outside colour display such a tone ends as pure white or pure black. The mask ignores
      // alpha, so a main colour of 0x00FFFFFF counts as white and every other colour gives black.
      colour = colourDisplay ? layer->GetMainColor() : (layer->GetMainColor() & 0xFFFFFF) == 0xFFFFFF ? 0xFFFFFFFFu
                                                                                                  : 0xFF000000u;
      return true;
    }
  }
  return false;
}

void StepAndPoll(PKOutputProgress& progress, PKPageDocument* page) {
  progress.Step();
  page->PumpPaintMessages();
  // The user is asked only after an abort was signalled. A yes leaves as an exception through
  // ExportOneLayer, and ExportPageLayers catches it.
  if (qzAbort() && AskOutputAbort(0)) kxThrowError(kUserAbortCode);
}

}  // namespace

// Draws one layer block by block into a page-sized image, cuts that to the pixels in use and
// passes it to the module. It changes the layer's opacity, and for a reverse layer its colours,
// without putting them back, so the caller keeps a PKLockLayerSettings around the call.
void ExportOneLayer(PKLayer* layer, int reverseMode, int entryData, PKPageOutputContext& c, int hidden) {
  PKPageDocument* page = c.page;
  auto* p = static_cast<PKFPIParam*>(c.plugInBlock);
  auto* module = static_cast<PKFPIModule*>(c.module);
  if (!page || !layer || !p || !module || !c.settings) kxThrowError(KXERR_INVALID_PARAMETER);
  const PKOutputDetails& details = c.settings->Details;
  KxVirtualMemory* pool = RequireOutputPool();
  const double resolution = page->GetPageInfo()->GetBaseResolution() * c.settings->Zoom / 100.0;
  const uint32_t type = layer->GetTypeCode();
  int depth = details.Color == 2 ? 32 : 16;
  // Colour uses 32 bits and grey 16. Monochrome uses 2, except for page marks, which stay at 16.
  if (details.Color == 0 && !LayerTypeHas(type, kColPageMark)) depth = 2;
  OutputImagePtr image = NewOutputImage(depth, pool, c.pageWidth, c.pageHeight, resolution);
  // White with alpha 0, so places nothing is drawn on stay transparent.
  if (depth == 32) image->SetClearColor(0x00FFFFFFu);

  // Read before the layer is set to full. The pixels are drawn opaque and the value travels in the
  // layer record, since otherwise the opacity would take effect twice. Full opacity is 256 on the
  // layer and 255 in the record.
  const int opacity = std::min(layer->GetOpacity(), 255);
  layer->SetOpacity(256);
  if (type == kLayerTombow)
    if (auto* marks = dynamic_cast<PKTombowLayer*>(layer))
      marks->RenderImage(image.get(), details.OutputTombow, details.OutputEdge, 0, 0, c.outputPage);
  if (type == kLayerGrid)
    if (auto* grid = dynamic_cast<PKGridLayer*>(layer)) grid->RenderGridImage(image.get());
  // A reverse layer is written as plain white. Together with the difference blend set further down
  // this inverts what lies below: a value of 32 becomes 255 - 32 = 223.
  if (type == kLayerReverse) {
    layer->SetColorMode(1);
    layer->SetMainColor(0xFFFFFFFFu);
    layer->SetSubColor(0xFFFFFFFFu);
  }

  // Only blocks touching the sides in use are drawn; the rest of the page-sized image stays empty.
  KxRect area;
  if (c.leftUsed) area = UnionOfRects(area, c.leftSource);
  if (c.rightUsed) area = UnionOfRects(area, c.rightSource);
  area = area & image->GetRect();
  KxTArray<RECT> blocks;
  image->GetBlockArea(area, blocks, 1);
  PKOutputProgress progress(c.pageProgress, c.storyProgress);
  const bool watchMemory = pool->GetFreePhysicalMemorySize() > kFreeAtStart && depth != 2;
  // Raster drawings (kind 1, and kind 5 unless it is an 8-bit tone-type layer) draw by
  // themselves into grey and colour layer images; everything else draws as on the page.
  PKBitmapLayer* raster = nullptr;
  if ((depth == 16 || depth == 32) && layer->IsBitmapLayerClass() &&
      (type == kLayerRaster ||
       (type == kLayerRasterV3 && !(layer->GetBitDepth() == 8 && layer->GetSubtractiveMethod() == 3))))
    raster = static_cast<PKBitmapLayer*>(layer);
  for (int b = 0; b < blocks.GetCount(); ++b) {
    PKDrawRequest q;
    q.left = blocks[b].left;
    q.top = blocks[b].top;
    q.right = blocks[b].right;
    q.bottom = blocks[b].bottom;
    {
      // The lock ends with this scope, so it is off again before UnloadAllBlock may run below.
      KxVOffscreenAutoLock lock(image.get(), 1);
      if (raster)
        raster->DrawIntoForExport(image.get(), nullptr, q);
      else
        layer->DrawInto(image.get(), nullptr, q);
      if (type == kLayerTombow && details.OutputEdge == 1)
        if (auto* marks = dynamic_cast<PKTombowLayer*>(layer)) marks->BlendBasicFrameInto(image.get(), nullptr, q);
    }
    if (watchMemory && pool->GetFreePhysicalMemorySize() < kFreeLow) image->UnloadAllBlock();
    StepAndPoll(progress, page);
  }

  // One image of the target's size: both sides side by side, or the one side's part.
  KxRect clip = area;
  // The offset from page coordinates to target coordinates. It stays 0 for a joined image, which
  // is already laid out as the target.
  KxPoint shift(0, 0);
  if (c.leftUsed && c.rightUsed) {
    KxVOffscreen* joined = CombineImageParts(image.get(), POINT{c.leftSource.left, c.leftSource.top},
                                             POINT{c.rightSource.left, c.rightSource.top}, c.leftDestination,
                                             c.rightDestination);
    // Given up without a delete, because CombineImageParts was handed the image; from the next
    // line on its result is the one owned.
    image.release();
    image.reset(joined);
    clip = image->GetRect();
  } else {
    const KxRect& source = c.leftUsed ? c.leftSource : c.rightSource;
    const KxRect& destination = c.leftUsed ? c.leftDestination : c.rightDestination;
    clip = source & image->GetRect();
    // With a source at (100, 50) and a destination at (0, 0) the shift is (-100, -50), so drawn
    // pixels starting at (140, 90) are placed at (40, 40) in the file.
    shift = KxPoint(destination.left - source.left, destination.top - source.top);
  }

  image->Optimize();
  RECT extentRecord{0, 0, 0, 0};
  const bool any = image->GetExtentRect(extentRecord) != 0;
  // Drawn pixels outside the exported side are cut off here, and a layer lying wholly outside it
  // ends in the empty case below.
  KxRect extent = KxRect(&extentRecord) & clip;
  KxRect rect;
  if (any && !extent.IsRectEmpty()) {
    uint32_t colour = 0;
    if (EdgeColour(layer, colour)) RecolourEdges(image.get(), colour);
    // Exactly the extent, not the whole blocks round it: the blocks of a layer reaching
    // past the exported area (crop marks beyond the bleed) would put pixels outside the
    // file's canvas, at negative places that readers take badly.
    OutputImagePtr cut = NewOutputImage(depth, pool, extent.Width(), extent.Height(), resolution);
    if (depth == 32) cut->SetClearColor(0x00FFFFFFu);
    cut->Copy(0, 0, extent.Width(), extent.Height(), image.get(), extent.left, extent.top, 0);
    image = std::move(cut);
    rect = KxRect(extent.left + shift.x, extent.top + shift.y, extent.right + shift.x, extent.bottom + shift.y);
  } else {
    // Nothing to show: an empty 255 x 255 image at the origin keeps the layer in the file.
    KxPoint origin;
    image->DeallocateRect(KxRect(0, 0, 255, 255), origin);
    rect = KxRect(0, 0, image->GetWidth(), image->GetHeight());
  }

  KxString name;
  layer->GetName(name);
  const std::string cut = CutLayerName(name.GetStr(), kLayerNameBytes);
  // The accessor and the record live on the stack and p->layer points at the record, so the
  // pointer is valid for the module call below and cleared right after it.
  IKxVOffscreenImplT<IKxOffscreen> accessor(image.get());
  IPKLayerImplT<IKxLayer> record(&accessor, RECT{rect.left, rect.top, rect.right, rect.bottom}, cut.c_str(), opacity);
  p->layer = &record;
  // The block is shared by all entries of the file, so marks left by a group or by the merged
  // image have to be cleared for a drawn layer.
  p->groupStart = p->groupEnd = p->groupOpen = p->composite = 0;
  // Only a reverse layer gets the difference blend, and a nonzero reverse mode of its list entry
  // turns it off.
  p->differenceBlend = type == kLayerReverse ? (reverseMode ? 0 : 1) : 0;
  p->hidden = hidden ? 1 : 0;
  (void)entryData;
  const int32_t result = module->Call(&IPKFPIObject::ExportWrite, p);
  p->layer = nullptr;
  p->differenceBlend = p->hidden = 0;
  // Thrown after the block is cleaned up, so no pointer to the local record is left behind.
  if (result) kxThrowError(result, KXALERT_FROM_CODE);
}

// ---- The layers of a page ----

int ExportPageLayers(PKPageOutputContext& c) {
  PKPageDocument* page = c.page;
  auto* p = static_cast<PKFPIParam*>(c.plugInBlock);
  auto* module = static_cast<PKFPIModule*>(c.module);
  if (!page || !p || !module || !c.settings || !c.target || !*c.target) kxThrowError(KXERR_INVALID_PARAMETER);
  const PKOutputDetails& details = c.settings->Details;
  const bool photoshop = IsPhotoshop(module);
  const int groupMode = photoshop && details.PSUseLayerSet ? 1 : 0;
  // Folders nest up to five levels when both options are exactly 1. In every other case one level
  // is written and deeper folders are flattened into it.
  const int levels = photoshop && details.PSUseLayerSet == 1 && details.PSLayerClass == 1 ? 5 : 1;
  KxVirtualMemory* pool = RequireOutputPool();

  // The order of these two matters for the way back, as in CountExportLayers: the state guard
  // restores first, then the eyes are closed.
  HiddenLayersShown hidden(page);
  OutputLayerStateGuard state(page, ApplyOutputSettingsToLayers(page, 0, 0, details));
  PKLayerArray list;
  BuildExportList(page, c.openedFrame, groupMode, list);
  if (!groupMode)
    for (int i = list.GetCount() - 1; i >= 0; --i)
      if (IsBareFolder(list, i)) list.RemoveAtKeepCurrent(i, 0);

  const double resolution = page->GetPageInfo()->GetBaseResolution() * c.settings->Zoom / 100.0;
  const int depth = details.Color == 2 ? 32 : 16;
  KxRect area;
  if (c.leftUsed) area = UnionOfRects(area, c.leftSource);
  if (c.rightUsed) area = UnionOfRects(area, c.rightSource);
  area = area & KxRect(0, 0, c.pageWidth, c.pageHeight);
  int K = 0;
  {
    // Made only to learn how many blocks the exported area covers, which is taken as the steps of
    // one layer. It is freed at the end of the scope, before the real images need the memory.
    OutputImagePtr probe = NewOutputImage(depth, pool, std::max(c.pageWidth, 1), std::max(c.pageHeight, 1), resolution);
    KxTArray<RECT> blocks;
    K = probe->GetBlockArea(area, blocks, 1);
  }
  PKOutputProgress progress(c.pageProgress, c.storyProgress);
  // The extra share is the background's: 12 blocks and 5 entries give 12 * 6 = 72 steps.
  progress.Begin(kRendering, K * (list.GetCount() + 1));

  // The background: white paper of the target's size.
  const int width = (*c.target)->GetWidth(), height = (*c.target)->GetHeight();
  OutputImagePtr background = NewOutputImage(depth, pool, width, height, resolution);
  KxTArray<RECT> paper;
  const int paperBlocks = background->GetBlockArea(background->GetRect(), paper, 1);
  if (K == 0 || paperBlocks == 0) return 0;
  const bool watchMemory = pool->GetFreePhysicalMemorySize() > kFreeAtStart;
  // The background can have fewer blocks than K. With K at 12 and 9 paper blocks, 3 steps are made
  // up here and 9 follow in the loop.
  for (int k = paperBlocks; k < K; ++k) progress.Step();
  for (int b = 0; b < paperBlocks; ++b) {
    background->RectFill(KxRect(paper[b]), 0, 0xFFFFFFFFu);
    progress.Step();
    page->PumpPaintMessages();
    if (watchMemory && pool->GetFreePhysicalMemorySize() < kFreeLow) background->UnloadAllBlock();
    // Returned directly, as the try block that turns a thrown abort into 1 only starts with the
    // layers.
    if (qzAbort() && AskOutputAbort(0)) return 1;
  }
  const KxString paperName(LoadProgramString(kBackgroundName).c_str());
  {
    IKxVOffscreenImplT<IKxOffscreen> accessor(background.get());
    IPKLayerImplT<IKxLayer> record(&accessor, RECT{0, 0, width, height}, paperName.GetStr(), 255);
    p->layer = &record;
    p->groupStart = p->groupEnd = p->groupOpen = p->composite = p->differenceBlend = p->hidden = 0;
    // In group mode layerCount is counted up entry by entry, because end markers come on top of
    // the number given at the start. The background is the first.
    if (groupMode) p->layerCount = 1;
    const int32_t result = module->Call(&IPKFPIObject::ExportWrite, p);
    p->layer = nullptr;
    if (result) kxThrowError(result, KXALERT_FROM_CODE);
  }
  // Freed now so that the layer images can use its memory.
  background.reset();
  int written = 1;

  try {
    if (groupMode) {
      // Has to run before PlaceInGroups, which reads these depths. The state guard captured the
      // old ones and puts them back.
      SetGroupMemberDepths(page->GetLayers());
      const std::vector<GroupPlace> places = PlaceInGroups(list, levels, hidden);
      int open = 0;  // group levels opened below the current entry
      // The file is written from the bottom up, so a group's end marker comes before its members
      // and its start after them. For A and B inside folder F, level 1 is asked for at A and
      // writes the end marker; A and B follow, then F writes its start and open falls back to 0.
      auto closeTo = [&](int level) {
        for (; open < level; ++open) {
          if (groupMode) ++p->layerCount;
          WriteLayerSetEnd(p, module);
          ++written;
        }
      };
      for (int i = 0; i < list.GetCount(); ++i) {
        PKLayer* layer = list.GetLayer(i);
        const GroupPlace& place = places[size_t(i)];
        // Inside a hidden group the group hides it; the file's own flag would hide it twice.
        const int hiddenHere = hidden.IsHidden(layer) && !place.inHiddenGroup;
        if (IsGroupEntry(list, i)) {
          // A folder past the allowed levels writes nothing, and its members stand beside it. Its
          // share of the progress is still stepped.
          if (!place.opens) {
            for (int k = 0; k < K; ++k) progress.Step();
            continue;
          }
          // An empty folder still gets its end marker, so that every group closes.
          closeTo(place.level + 1);
          // Raised before each write, so the block already counts the entry being passed.
          ++p->layerCount;
          WriteLayerSetStart(p, module, layer, hiddenHere);
          ++written;
          // The start completes the group, so entries above it belong to the level outside.
          open = place.level;
          continue;
        }
        // Holds what ExportOneLayer and the depth change below alter; its destructor covers the
        // case of an exception.
        PKLockLayerSettings saved(layer, 0, 0, 1);
        const int D = layer->GetFolderDepth();
        // The same extra level PlaceInGroups gives a text folder's texts, which are written inside
        // their folder.
        if (layer->GetTypeCode() == kLayerTextFolder && list.GetEntryData(i) == 1) layer->SetFolderDepth(D + 1);
        closeTo(place.level);
        ++p->layerCount;
        ExportOneLayer(layer, list.GetReverseMode(i), list.GetEntryData(i), c, hiddenHere);
        ++written;
        saved.Restore();
      }
      for (int k = written; k < p->layerCount; ++k)
        for (int s = 0; s < K; ++s) progress.Step();
    } else {
      for (int i = 0; i < list.GetCount(); ++i) {
        PKLayer* layer = list.GetLayer(i);
        const uint32_t type = layer->GetTypeCode();
        if (type == kLayerFolder || (type == kLayerTextFolder && list.GetEntryData(i) == 0)) {
          for (int k = 0; k < K; ++k) progress.Step();
          continue;
        }
        PKLockLayerSettings saved(layer, 0, 0, 1);
        // Without groups no folder can hide its members in the file, so a layer carries the hidden
        // flag itself even when only its folder is hidden.
        ExportOneLayer(layer, list.GetReverseMode(i), list.GetEntryData(i), c, hidden.IsHidden(layer));
        saved.Restore();
      }
    }
  } catch (const KxException& e) {
    // An abort by the user ends quietly with 1. While actions are played it is passed on instead,
    // as ExportPageImage does when no file is chosen. Other errors pass through unchanged.
    if (e.GetErrorCode() == kUserAbortCode && !pkGetExportHost()->IsPlayingActions()) return 1;
    throw;
  }
  return 0;
}

// ---- Writing one target ----

void PlaceExportSides(PKPageOutputContext& c, int width, int height) {
  if (c.pageWidth > 0 && c.pageHeight > 0) {
    // The target is cut to the page, so the sources are too: a finish area with bleed
    // larger than the page would otherwise copy its off-page corner into the target.
    const KxRect page(0, 0, c.pageWidth, c.pageHeight);
    if (c.leftUsed) c.leftSource = c.leftSource & page;
    if (c.rightUsed) c.rightSource = c.rightSource & page;
  }
  c.width = width;
  c.height = height;
  if (c.leftUsed && c.rightUsed) {
    // The sides meet at half the width: 2000 gives 0 to 1000 and 1000 to 2000. With an odd width
    // the right side gets the extra pixel, so 2001 gives 1000 and 1001.
    c.leftDestination = KxRect(0, 0, width / 2, height);
    c.rightDestination = KxRect(width / 2, 0, width, height);
  } else {
    // A single side fills the whole target from the origin, and the unused one gets an empty
    // rectangle.
    c.leftDestination = c.leftUsed ? KxRect(0, 0, width, height) : KxRect();
    c.rightDestination = c.rightUsed ? KxRect(0, 0, width, height) : KxRect();
  }
}

int WritePageImageFile(PKPageOutputContext& c, PKFPIModule* module, const KxFilePath& path) {
  if (!module || !c.settings || !c.target || !*c.target) kxThrowError(KXERR_INVALID_PARAMETER);
  PKOutputSettings& settings = *c.settings;
  const PKOutputDetails& details = settings.Details;
  const bool photoshop = IsPhotoshop(module);
  // The flat way is taken when the module cannot hold layers or when merging is asked for in the
  // Photoshop format.
  if (!module->Can(kPKFPIWritesLayers) || (photoshop && details.PSLayerMerge)) {
    // An answer of 1 is a cancelled render; it ends as 0, which means no file was finished.
    if (RenderPageImage(c) == 1) return 0;
    if (c.pageProgress) PKOutputProgress(c.pageProgress, nullptr).SetText(kAfterExport);
    return module->Export(*c.target, path, settings.DstResolution, photoshop && details.PSLayerMerge ? 1 : 0);
  }
  // Counting applies the output settings and restores them before it returns, so ExportPageLayers
  // starts from the page's own state again.
  const int n = CountExportLayers(c.page, settings, c.openedFrame, photoshop && details.PSUseLayerSet ? 1 : 0);
  // The one extra entry is the white background.
  PKFPILayeredWrite write(module, path, *c.target, n + 1, settings.DstResolution);
  module->CallOrThrow(&IPKFPIObject::ExportBegin, write.Block());
  module->CallOrThrow(&IPKFPIObject::ExportPrepare, write.Block());
  c.layered = 1;
  c.plugInBlock = write.Block();
  c.module = module;
  const int cancelled = ExportPageLayers(c);
  // The context holds the block and the module only for the layers; the flat render below goes
  // without them.
  c.plugInBlock = nullptr;
  c.module = nullptr;
  if (cancelled) return 0;
  // The file's merged image is the page as its flat export shows it: readers that show a
  // layered file by that image (or make their preview of it) show the page.
  if (RenderPageImage(c) == 1) return 0;
  KxVOffscreen* target = *c.target;
  IKxVOffscreenImplT<IKxOffscreen> accessor(target);
  IPKLayerImplT<IKxLayer> merged(&accessor, RECT{0, 0, target->GetWidth(), target->GetHeight()}, "", 255);
  PKFPIParam* block = write.Block();
  block->layer = &merged;
  block->groupStart = block->groupEnd = block->groupOpen = block->differenceBlend = block->hidden = 0;
  // Tells the module that this record is the merged image and not one more layer. It is reset
  // after the call together with the layer pointer.
  block->composite = 1;
  const int32_t result = module->Call(&IPKFPIObject::ExportEnd, block);
  block->layer = nullptr;
  block->composite = 0;
  if (result) kxThrowError(result, KXALERT_FROM_CODE);
  return 1;
}

// ---- The whole export ----

int ExportPageImage(PKPageDocument* page, PKOutputSettings& settings, PKLayer* openedFrame) {
  if (!page) kxThrowError(KXERR_INVALID_PARAMETER);
  PKExportHost* host = pkGetExportHost();
  const PKOutputDetails& details = settings.Details;

  KxFilePath path;
  PKFPIModule* module = nullptr;
  if (host->ChooseExportFile(kPKFPICanExport, PageExportBaseName(page), path, module) != 1 || !module) {
    // Played actions have to learn that the export did not happen, so they get an exception where
    // the user at the dialog gets a plain 0.
    if (host->IsPlayingActions()) kxThrowError(kUserAbortCode);
    return 0;
  }

  const PKPageInfo& info = *page->GetPageInfo();
  const double scale = settings.Zoom;
  const KxRect selection = details.OutputArea == 3 ? SelectionOnPage(page) : KxRect();
  KxRect frame;
  int frameWidth = 0, frameHeight = 0;
  if (openedFrame) {
    const KxRect f = page->GetFrameRect();
    // The edges are scaled one by one and the size is taken from the result, so source rectangle
    // and target size agree to the pixel.
    frame = KxRect(Scaled(f.left, scale), Scaled(f.top, scale), Scaled(f.right, scale), Scaled(f.bottom, scale));
    if (details.OutputArea == 2) {
      frameWidth = frame.Width();
      frameHeight = frame.Height();
    }
  }
  const PKPageExportGeometry g = ComputePageExportGeometry(page, settings, frameWidth, frameHeight, selection);
  // Stops an empty area before an image is made for it.
  if (g.width <= 0 || g.height <= 0) kxThrowError(KXERR_INVALID_PARAMETER);

  const bool layered = module->Can(kPKFPIWritesLayers);
  const bool photoshop = IsPhotoshop(module);
  KxVirtualMemory* pool = RequireOutputPool();
  // An estimate that reaches the pool's whole memory needs the user's yes; any other answer ends
  // the export with nothing written.
  if (ExportMemoryEstimate(g.width, g.height, layered, details.Color) >= pool->GetPhysicalMemorySize() &&
      !AskOutputYes(kExportMemoryQuestion, Owner()))
    return 0;

  const int depth = details.Color == 2 ? 24 : details.Color == 1 ? 8 : 1;
  OutputImagePtr target = NewOutputImage(depth, pool, g.width, g.height, g.resolution);
  if (depth == 24) target->SetClearColor(0x00FFFFFFu);
  if (photoshop && details.PSLayerMerge && details.Color == 2) target->RectFill(target->GetRect(), 0, 0xFFFFFFFFu);

  PageProgressWindow dialog(Owner(), true);
  dialog.SetText(kBeforeExport);
  dialog.SetTitle(kExportTitle);
  dialog.Show();

  PKPageOutputContext context;
  // The sources are chosen in this order: selection, opened frame, then the page's sides. The
  // first two are a single rectangle and use the left side alone.
  if (details.OutputArea == 3) {
    context.leftUsed = 1;
    context.leftSource = KxRect(Scaled(selection.left, scale), Scaled(selection.top, scale),
                                Scaled(selection.right, scale), Scaled(selection.bottom, scale));
  } else if (openedFrame) {
    context.leftUsed = 1;
    context.leftSource = frame;
  } else {
    // The selection was handled above, so areas 0, 1 and 2 remain. They pass the two flags as 1
    // and 0, 1 and 1, and 0 and 1.
    info.GetPixelRects(scale, settings.Side, details.OutputArea != 2, details.OutputArea != 0, &context.leftUsed,
                       &context.leftSource, &context.rightUsed, &context.rightSource);
  }
  context.pageWidth = g.pageWidth;
  context.pageHeight = g.pageHeight;
  PlaceExportSides(context, g.width, g.height);
  context.settings = &settings;
  // The context gets the address of a plain pointer, while target keeps the ownership and has to
  // live until the writing is done.
  KxVOffscreen* targetImage = target.get();
  context.target = &targetImage;
  context.layers = &page->GetLayers();
  context.openedFrame = openedFrame;
  context.page = page;
  // Borrowed from the dialog, and null when it could not be created, in which case the progress
  // calls have nothing to drive.
  context.pageProgress = dialog.Get();
  context.outputPage = settings.Side;
  try {
    if (!WritePageImageFile(context, module, path)) return 0;
  } catch (const KxException& e) {
    // A cancel inside the module arrives as an exception and is answered like a cancelled render.
    // Leaving early still closes the dialog and frees the image through their destructors.
    if (IsQuietExportEnd(e.GetErrorCode())) return 0;
    throw;
  }
  // The dialog and the image go before the message, which stays up until the user answers it.
  dialog.Close();
  target.reset();
  TellOutput(kExportDoneAlert, Owner());
  return 1;
}

}  // namespace PKTOOL
