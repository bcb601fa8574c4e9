// The texts a story writes on each of its pages: work information, page
// sequence, page number ("nombre") and author, for the single or left page
// (kinds 1-4) and the right page of a spread (kinds 5-8). They are text layers
// of the template role that the user may edit like any text; the story makes,
// fills and places them.
#include <cstdio>
#include <string>

#include "KxLength.h"
#include "KxString.h"
#include "PKDocumentStrings.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKStoryDocument.h"
#include "PKTextLayer.h"

namespace PKTOOL {
namespace {

// The order is fixed by the text kinds: a kind is side * 4 + slot + 1, so kNumber is kind 2 on
// side 0 and kind 6 on side 1. Reordering the slots would make existing layers be taken for other
// texts.
enum Slot { kWork = 0, kNumber = 1, kSequence = 2, kAuthor = 3 };
constexpr int kStringSequence = 2900;  // "%d页"
constexpr int kStringEpisode = 2901;   // "%d话"

// Borrowed pointers, null where the page has no text of that kind. At hands out a reference, so a
// caller can clear or set the entry in place.
struct InfoTexts {
  PKTextLayer* text[8] = {};  // by kind - 1
  PKTextLayer*& At(int side, int slot) { return text[side * 4 + slot]; }
};

PKTextLayer* AsInfoText(PKLayer* layer) {
  if (!layer || layer->GetTypeCode() != kLayerText || layer->GetRoleKind() != kLayerTemplate) return nullptr;
  const int kind = layer->GetTextKind();
  return kind >= 1 && kind <= 8 ? static_cast<PKTextLayer*>(layer) : nullptr;
}

// From the top down to index 1; a lower text of a kind replaces a higher one.
InfoTexts CollectInfoTexts(PKLayerArray& layers) {
  InfoTexts found;
  for (int i = layers.GetCount() - 1; i >= 1; --i) {
    if (PKTextLayer* t = AsInfoText(layers.GetLayer(i))) found.text[t->GetTextKind() - 1] = t;
  }
  return found;
}

// The pattern may hold one conversion at most, for an int. "%d页" with 3 gives "3页"; an empty
// pattern falls back to the bare number, and the result is cut at 63 bytes.
std::string Format(int id, int n) {
  KxString pattern;
  LoadDocumentString(pattern, uint32_t(id));
  char text[64];
  std::snprintf(text, sizeof text, pattern.IsEmpty() ? "%d" : pattern.GetStr(), n);
  return text;
}

// The layer name tells which story text it is.
void SetInfoName(PKTextLayer* t) {
  KxString name(t->GetText());
  if (name.IsEmpty()) name = "-";
  t->SetName(name.GetStr());
}

// The name is read back from the layer's text, so the text has to be set first.
void Fill(PKTextLayer* t, const std::string& text) {
  t->SetText(text.c_str());
  SetInfoName(t);
  t->PushModify();
}

// High-resolution pixels of a base-resolution pixel value (truncated).
int ToHigh(int value, const PKPageInfo& info) {
  return int(double(value) / info.GetBaseResolution() * info.GetHighResolution());
}

// Each edge is truncated by itself, so a width can differ from the converted width. From 150 to
// 400 dpi, edges 1 and 2 become 2 and 5, three pixels apart, while a width of 1 becomes 2.
KxRect RectToHigh(const KxRect& r, const PKPageInfo& info) {
  return KxRect(ToHigh(r.left, info), ToHigh(r.top, info), ToHigh(r.right, info), ToHigh(r.bottom, info));
}

// A layer's pixel size in high-resolution pixels.
int LayerToHigh(int value, const PKLayer* layer, const PKPageInfo& info) {
  const double r = layer->GetResolution();
  return r > 0.0 ? int(double(value) * info.GetHighResolution() / r) : value;
}

}  // namespace

// Counted from 1; a null story or a page not found in it gives 1 as the start. For a spread found
// at 4 and read left to right, side 0 is page 5 and side 1 page 6; right to left they swap. On a
// single page side has no effect.
int PKPageDocument::PageNumberInStory(const PKStoryDocument* story, int side) const {
  int n = 1;
  int found = 0;
  if (story && story->FindPageSideOf(&found, this, 1)) n = found + 1;
  if (m_pageInfo.IsSpread() && story) {
    // The page read second: the right one left to right, the left one right to left.
    const int second = story->GetReadingDirection() == 0 ? 1 : 0;
    if (side == second) ++n;
  }
  return n;
}

// Removes the texts that no longer apply, then makes the missing ones and fills them. The refresh
// flags refill existing texts; a missing one is made whatever its flag says. Without a story,
// nothing happens beyond removing the right-side texts of a single page.
void PKPageDocument::UpdateStoryInfoTexts(const PKStoryDocument* story, int refreshWork, int refreshSequence,
                                          int refreshNumber, int refreshAuthor) {
  InfoTexts texts = CollectInfoTexts(m_layers);
  const int sides = m_pageInfo.IsSpread() ? 2 : 1;
  if (sides == 1) {
    for (int slot = 0; slot < 4; ++slot) {
      if (PKTextLayer*& t = texts.At(1, slot)) {
        RemoveLayer(t, 1);
        // Clearing the entry keeps the nombre block below from removing the same right-side number
        // a second time.
        t = nullptr;
      }
    }
  }
  if (!story) return;
  if (!story->GetNumbering().nombreOn) {
    for (int side = 0; side < 2; ++side) {
      if (PKTextLayer*& t = texts.At(side, kNumber)) {
        RemoveLayer(t, 1);
        t = nullptr;
      }
    }
    refreshNumber = 0;
  }
  // Marks what this call creates. These texts alone are placed at the end, so an existing text
  // keeps its position when it is refilled.
  bool made[2][4] = {};
  auto make = [&](int side, int slot) {
    PKLayer* layer = AddLayer(0, 0, 2, m_pageInfo.GetBaseResolution(), nullptr, kLayerText, -1);
    if (!layer) return static_cast<PKTextLayer*>(nullptr);
    auto* t = static_cast<PKTextLayer*>(layer);
    // Role and kind are what CollectInfoTexts recognises a layer by; without them
    // PlaceStoryInfoTexts, which collects again, would not find the new text.
    t->SetRoleKind(kLayerTemplate);
    t->SetTextKind(side * 4 + slot + 1);
    InsertLayer(t, -1, 0);
    made[side][slot] = true;
    texts.At(side, slot) = t;
    return t;
  };
  for (int side = 0; side < sides; ++side) {
    PKTextLayer* work = texts.At(side, kWork);
    if (!work || refreshWork) {
      // Title "A", story number 3 and subtitle "B" give "A 3话 B". An empty title or a number below
      // 1 drops out together with its blank.
      std::string text;
      if (!story->GetTitle().IsEmpty()) text = std::string(story->GetTitle().GetStr()) + " ";
      if (story->GetStoryNumber() > 0) text += Format(kStringEpisode, story->GetStoryNumber()) + " ";
      text += story->GetSubtitle().GetStr();
      if (!work) work = make(side, kWork);
      if (work) Fill(work, text);
    }
    const int n = PageNumberInStory(story, side);
    PKTextLayer* sequence = texts.At(side, kSequence);
    if (!sequence || refreshSequence) {
      if (!sequence) sequence = make(side, kSequence);
      if (sequence) Fill(sequence, Format(kStringSequence, n));
    }
    if (story->GetNumbering().nombreOn) {
      PKTextLayer* number = texts.At(side, kNumber);
      if (!number || refreshNumber) {
        if (!number) number = make(side, kNumber);
        if (number) {
          // The first page of the story carries startNumber itself: with startNumber 5, page 3
          // prints 7 between prefix and suffix.
          const std::string text = std::string(story->GetNumbering().nombrePrefix.GetStr()) +
                                   std::to_string(n + story->GetNumbering().startNumber - 1) +
                                   story->GetNumbering().nombreSuffix.GetStr();
          Fill(number, text);
        }
      }
    }
    PKTextLayer* author = texts.At(side, kAuthor);
    if (!author || refreshAuthor) {
      if (!author) author = make(side, kAuthor);
      if (author) Fill(author, story->GetAuthor().GetStr());
    }
  }
  // Placing waits until the texts are filled, because the position of one depends on the measured
  // size of others.
  for (int side = 0; side < sides; ++side) {
    PlaceStoryInfoTexts(story, side, made[side][kWork], made[side][kSequence], made[side][kNumber],
                        made[side][kAuthor]);
  }
}

// Moves the texts whose flag is set but measures all four, since a text that stays put still takes
// room from its neighbours. Works in high-resolution pixels.
void PKPageDocument::PlaceStoryInfoTexts(const PKStoryDocument* story, int side, int placeWork, int placeSequence,
                                         int placeNumber, int placeAuthor) {
  if (!story || side < 0 || side > 1) return;
  InfoTexts texts = CollectInfoTexts(m_layers);
  PKTextLayer* work = texts.At(side, kWork);
  PKTextLayer* sequence = texts.At(side, kSequence);
  PKTextLayer* number = texts.At(side, kNumber);
  PKTextLayer* author = texts.At(side, kAuthor);

  const PKPageInfo& info = m_pageInfo;
  int hasLeft = 0, hasRight = 0;
  KxRect finish[2], bleed[2], margin[2];
  info.GetPixelRects(100.0, 2, 1, 0, &hasLeft, &finish[0], &hasRight, &finish[1]);
  info.GetPixelRects(100.0, 2, 1, 1, &hasLeft, &bleed[0], &hasRight, &bleed[1]);
  info.GetPixelRectsWithMargin(100.0, 2, &hasLeft, &margin[0], &hasRight, &margin[1]);
  const KxRect F = RectToHigh(finish[side], info);
  const int B = RectToHigh(bleed[side], info).bottom;
  const KxRect M = RectToHigh(margin[side], info);
  const int g = KxLength(2.0, KxLength::kUnitMillimeter).GetAsPixel(info.GetHighResolution());

  auto frameWidth = [&](const PKTextLayer* t) {
    if (!t) return 0;
    const KxRect r = t->GetLastTextBounds();
    return LayerToHigh(r.right - r.left, t, info);
  };
  const int wW = frameWidth(work);
  const int wA = frameWidth(author);
  int hS = 0;
  if (sequence) {
    const KxRect r = sequence->GetLastTextBounds();
    hS = LayerToHigh(r.bottom - r.top, sequence, info);
  }
  const int wS = sequence ? LayerToHigh(sequence->GetWidth(), sequence, info) : 0;
  const int wN = number ? LayerToHigh(number->GetWidth(), number, info) : 0;
  const int hN = number ? LayerToHigh(number->GetHeight(), number, info) : 0;

  // For title and author, 1 means the right end and 0 the left; for the sequence 0 is left, 1
  // centre and 2 right.
  const uint32_t T = story->GetNumbering().titlePosition;
  const uint32_t A = story->GetNumbering().authorPosition;
  const uint32_t S = story->GetNumbering().sequencePosition;
  const uint32_t N = story->GetNumbering().nombrePosition;

  auto move = [&](PKTextLayer* t, int x, int y) {
    t->SetPosition(x, y);
    t->PushModify();
  };
  if (placeWork && work) {
    // The sequence has the first row under the bleed. Work information in the same corner goes
    // below it: with B 7000, g 47 and hS 60 it lands at 7107 instead of 7047. A centred sequence
    // pushes nothing down.
    const int r = ((S == 0 && T == 0) || (S == 2 && T == 1)) ? hS : 0;
    int x = F.left;
    if (T == 1) {
      x = F.right - wW;
      // With both on the right, the author takes the outer end. For F.right 5000, wW 800, wA 300
      // and g 47 the author starts at 4700 and the work at 3853, ending 47 short of it.
      if (A == 1) x -= wA + g;
    }
    move(work, x, B + g + r);
  }
  if (placeAuthor && author) {
    const int r = ((A == 1 && S == 2) || (A == 0 && S == 0)) ? hS : 0;
    int x;
    if (A == 1) {
      x = F.right - wA;
    } else {
      x = F.left;
      // On the left the work comes first and the author follows it, so the order is the same at
      // both ends.
      if (T == 0) x += wW + g;
    }
    move(author, x, B + g + r);
  }
  if (placeSequence && sequence) {
    int x = F.right - wS;
    if (S == 0) x = F.left;
    if (S == 1) x = (F.left + F.right) / 2 - wS / 2;
    move(sequence, x, B + g);
  }
  if (placeNumber && number) {
    const int n = PageNumberInStory(story, side);
    const bool right = story->GetPageSide(n) != 0;
    int x, y = M.bottom + g;
    // Positions 0 and 2 are mirrored by page side, so facing pages match. The default puts the
    // number at the finish edge rather than the margin, its bottom level with the margin's.
    switch (N) {
      case 0:
        x = right ? M.left : M.right - wN;
        break;
      case 1:
        x = (M.left + M.right) / 2 - wN / 2;
        break;
      case 2:
        x = right ? M.right - wN : M.left;
        break;
      default:
        x = right ? F.left : F.right - wN;
        y = M.bottom - hN;
        break;
    }
    move(number, x, y);
  }
}

// side is the one the texts leave: 0 turns kinds 1-4 into 5-8 (2 becomes 6), 1 does the reverse.
// With renameOnly the kinds stay and each text has its name taken from its content again.
// Positions are not touched.
void PKPageDocument::MoveStoryInfoTextsToSide(int side, int renameOnly) {
  for (int i = m_layers.GetCount() - 1; i >= 0; --i) {
    PKTextLayer* t = AsInfoText(m_layers.GetLayer(i));
    if (!t) continue;
    const int kind = t->GetTextKind();
    if (!renameOnly) {
      if (side == 0 && kind <= 4) {
        t->SetTextKind(kind + 4);
      } else if (side == 1 && kind >= 5) {
        t->SetTextKind(kind - 4);
      } else {
        continue;
      }
    }
    SetInfoName(t);
    t->PushModify();
  }
}

}  // namespace PKTOOL
