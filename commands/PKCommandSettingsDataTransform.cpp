/*
 * Keeps a list of transform steps together with a running summary, and replays the steps on a
 * page. Appending adds steps and folds them into the summary, which alone feeds the text lines;
 * the replay reads only the steps. Both are stored and copied side by side, so loading does not
 * need to summarize again. During a replay, millimetres are converted with the page's own
 * resolution and each step is applied to the transform in list order, most of them on top of what
 * the earlier steps left.
 */
#include "PKCommandSettingsDataTransform.h"

#include <cmath>

#include "KxArchive.h"
#include "kxThrowError.h"
#include "KxLength.h"
#include "KxString.h"
#include "PKCommandHost.h"
#include "PKCommandStrings.h"
#include "PKImageTransformer.h"
#include "PKPageDocument.h"
#include "PKStoryDocument.h"
#include "PKTransform.h"

namespace PKTOOL {

namespace {

// These overloads pick the direction from the archive, so one list of calls in Serialize both
// reads and writes. That keeps the two field orders from drifting apart.
void Value(KxArchive& ar, double& v) {
  if (ar.IsLoading()) ar >> v;
  else ar << v;
}
void Value(KxArchive& ar, int32_t& v) {
  if (ar.IsLoading()) ar >> v;
  else ar << v;
}
void Value(KxArchive& ar, uint32_t& v) {
  if (ar.IsLoading()) ar >> v;
  else ar << v;
}
void Value(KxArchive& ar, KxPointD& p) {
  Value(ar, p.x);
  Value(ar, p.y);
}

// Summary lines in their order; the corner lines are 18182 + corner.
enum Line : int { kLineCentre, kLineMove, kLineScale, kLineAngle, kLineCorner0, kLineFlipH = kLineCorner0 + 4, kLineFlipV };

// Compares exactly with zero, so even a tiny movement makes its summary line show.
bool Moved(const KxPointD& p) { return p.x != 0.0 || p.y != 0.0; }

// Whether the page is a right page of an open story; a page outside every
// open story counts as one.
int IsRightStoryPage(const PKPageDocument* page) {
  PKCommandHost* host = pkGetCommandHost();
  // The first open story that holds the page decides. A window whose document is not a story fails
  // the cast and is passed over.
  for (PKDocWindowHandle w = host->GetFirstDocWindow(); w; w = host->GetNextDocWindow(w)) {
    const auto* story = dynamic_cast<const PKStoryDocument*>(host->GetDocWindowDocument(w));
    int side = 0;
    // The sides before the page's entry: its page number is one more.
    if (story && story->FindPageSideOf(&side, page, 0)) return story->IsRightPage(side + 1);
  }
  return 1;
}

}  // namespace

std::vector<int> PKCommandSettingsDataTransform::Lines() const {
  std::vector<int> lines;
  if (Moved(centre)) lines.push_back(kLineCentre);
  if (Moved(move)) lines.push_back(kLineMove);
  if (scale.x != 100.0 || scale.y != 100.0) lines.push_back(kLineScale);
  if (angle != 0.0) lines.push_back(kLineAngle);
  for (int i = 0; i < 4; ++i)
    if (Moved(corners[i])) lines.push_back(kLineCorner0 + i);
  if (flipHorizontal) lines.push_back(kLineFlipH);
  if (flipVertical) lines.push_back(kLineFlipV);
  return lines;
}

int PKCommandSettingsDataTransform::GetLineCount() {
  const size_t n = Lines().size();
  // An empty summary still takes one line, which Describe fills with the dots.
  return n ? static_cast<int>(n) : 1;
}

void PKCommandSettingsDataTransform::Describe(KxString& out, int line) {
  const std::vector<int> lines = Lines();
  // The list is rebuilt on each call, so an index is valid only while the summary fields stay
  // unchanged since the count was taken.
  if (lines.empty() || line < 0 || line >= static_cast<int>(lines.size())) {
    out = "...";
    return;
  }
  KxString format;
  const int which = lines[static_cast<size_t>(line)];
  switch (which) {
    case kLineCentre:
      LoadCommandString(format, 18181);
      out.Format(format.GetStr(), centre.x, centre.y);
      break;
    case kLineMove:
      LoadCommandString(format, 18090);
      out.Format(format.GetStr(), move.x, move.y);
      break;
    case kLineScale:
      LoadCommandString(format, 18091);
      // The cast drops the fraction: 149.9 percent is shown as 149.
      out.Format(format.GetStr(), static_cast<int>(scale.x), static_cast<int>(scale.y));
      break;
    case kLineAngle: {
      // Degrees brought into [-360, 360).
      double degrees = angle * 57.29577951308232;
      while (degrees >= 360.0) degrees -= 360.0;
      while (degrees < -360.0) degrees += 360.0;
      LoadCommandString(format, 18092);
      out.Format(format.GetStr(), degrees);
      break;
    }
    case kLineFlipH:
      LoadCommandString(out, 7606);
      break;
    case kLineFlipV:
      LoadCommandString(out, 7607);
      break;
    default: {
      // A corner line holds one value: the corner's x movement.
      const int corner = which - kLineCorner0;
      // The third corner, index 2, loads 18184.
      LoadCommandString(format, 18182 + static_cast<uint32_t>(corner));
      out.Format(format.GetStr(), corners[corner].x);
      break;
    }
  }
}

void PKCommandSettingsDataTransform::CopyFrom(const PKCommandSettingsDataBase& other) {
  const auto* same = dynamic_cast<const PKCommandSettingsDataTransform*>(&other);
  // A record of another type, or the record itself, leaves everything unchanged.
  if (!same || same == this) return;
  move = same->move;
  scale = same->scale;
  angle = same->angle;
  for (int i = 0; i < 4; ++i) corners[i] = same->corners[i];
  centre = same->centre;
  flipHorizontal = same->flipHorizontal;
  flipVertical = same->flipVertical;
  // The steps go along with the summary; copying one without the other would make the text
  // disagree with the replay.
  steps = same->steps;
}

void PKCommandSettingsDataTransform::Serialize(KxArchive& ar) {
  PKCommandSettingsDataBase::Serialize(ar);
  const bool loading = ar.IsLoading();
  // When storing, this is the number of steps to write; when loading, the value read below
  // replaces it.
  int32_t count = static_cast<int32_t>(steps.size());
  ar.BeginSection();
  Value(ar, move);
  Value(ar, scale);
  Value(ar, angle);
  Value(ar, count);
  // Older records end the first section after the step count.
  if (!loading || ar.GetRemainingSectionSize() > 0) {
    // These fields keep their present values when an older record ends before them.
    Value(ar, centre);
    for (KxPointD& c : corners) Value(ar, c);
    Value(ar, flipHorizontal);
    Value(ar, flipVertical);
  }
  ar.EndSection();
  // A step takes at least 148 bytes: a count beyond the data is damage.
  if (loading && (count < 0 || static_cast<uint64_t>(count) * 148 > ar.GetLength())) kxThrowError(KXERR_FILE_FORMAT);
  // Loaded steps gather here and replace the member only after the last one has been read, so a
  // failure midway leaves the old steps in place. The summary fields have already been overwritten
  // by then.
  std::vector<_TRANSFORM_ITEM> read;
  for (int32_t i = 0; i < count; ++i) {
    // When loading, a fresh item supplies the defaults for fields that the section may lack; when
    // storing, a copy of the step is written.
    _TRANSFORM_ITEM item = loading ? _TRANSFORM_ITEM{} : steps[static_cast<size_t>(i)];
    ar.BeginSection();
    Value(ar, item.kind);
    Value(ar, item.anchor);
    Value(ar, item.centre);
    Value(ar, item.move);
    Value(ar, item.angle);
    Value(ar, item.scale);
    for (KxPointD& c : item.cornerOffsets) Value(ar, c);
    // Older steps end here: their fit fields stay 0.
    if (!loading || ar.GetRemainingSectionSize() > 0) {
      Value(ar, item.fitFlags);
      Value(ar, item.keepAspect);
      Value(ar, item.scaleValue);
    }
    ar.EndSection();
    if (loading) read.push_back(item);
  }
  if (loading) steps = std::move(read);
  PatchLength(ar);
}

// Adds to whatever the fields already hold, so the totals match the steps only if the fields start
// at their defaults: a single 5 mm move summarized twice reads 10 mm.
void PKCommandSettingsDataTransform::Summarize() {
  for (const _TRANSFORM_ITEM& s : steps) {
    switch (s.kind) {
      case kMove:
        move.x += s.move.x, move.y += s.move.y;
        break;
      case kRotate:
        angle += s.angle;
        break;
      case kScale:
        // Step factors multiply the percentage: from 100, steps of 1.5 and 0.5 give 75.
        scale.x *= s.scale.x, scale.y *= s.scale.y;
        break;
      case kCentre:
        // The centre line sums how far the reference point was moved.
        centre.x += s.move.x, centre.y += s.move.y;
        break;
      case kCorners:
        for (int i = 0; i < 4; ++i) corners[i].x += s.cornerOffsets[i].x, corners[i].y += s.cornerOffsets[i].y;
        break;
      case kFlipHorizontal:
        flipHorizontal = 1;
        break;
      case kFlipVertical:
        flipVertical = 1;
        break;
      case kMoveScale:
        scale.x *= s.scale.x, scale.y *= s.scale.y;
        move.x += s.move.x, move.y += s.move.y;
        break;
      case kScaleRotated:
        // Replaces the percentage instead of multiplying it: a factor of 1.2 gives 120 whatever
        // the earlier steps were.
        scale.x = s.scale.x * 100.0, scale.y = s.scale.y * 100.0;
        break;
      default:  // start, fit and scale by value change no summary field
        break;
    }
  }
}

void PKCommandSettingsDataTransform::AppendSteps(const std::vector<_TRANSFORM_ITEM>& list) {
  size_t from = 0;
  // Searches from the end for the last step that makes the earlier ones needless. For start, move,
  // fit, rotate it stops at the fit, and only fit and rotate are appended. Testing i before the
  // decrement ends the unsigned loop at index 0; an empty list appends nothing.
  for (size_t i = list.size(); i-- > 0;) {
    const int32_t k = list[i].kind;
    if (k == kStart || k == kFit || k == kMoveScale || k == kScaleValue) {
      from = i;
      break;
    }
  }
  steps.insert(steps.end(), list.begin() + static_cast<ptrdiff_t>(from), list.end());
  Summarize();
}

int PKCommandSettingsDataTransform::HasFitStep() const {
  for (size_t i = steps.size(); i-- > 0;)
    if (steps[i].kind == kFit) return 1;
  return 0;
}

void PKCommandSettingsDataTransform::ReplaySteps(PKTransform& transform, PKPageDocument& page, double width,
                                                 double height) const {
  const PKImageTransformer* job = page.GetTransformer();
  // Without a transformer on the page, a scale by value uses its plain number.
  const double transformerScale = job ? job->previewScale : 1.0;
  // The second rectangle of a spread is used for a left page when the fit
  // asks for the page's side; a page outside a story counts as a right page.
  const PKPageInfo& info = *page.GetPageInfo();
  ReplayStepList(steps, transform, page, width, height, transformerScale, [&](uint32_t flags) {
    // The whole && chain is the condition of ?:, so 1 needs a spread, the 0x200 flag and a left
    // page together. The search through the open windows comes last and runs only when the first
    // two hold.
    return info.IsSpread() && (flags & 0x200) && !IsRightStoryPage(&page) ? 1 : 0;
  });
}

namespace {

// Chooses a target rectangle from the flags, maps it through the page, optionally corrects its
// proportions and drags the four corners of the transform onto it. The width and height passed in
// serve only for the proportions.
void Fit(const PKCommandSettingsDataTransform::_TRANSFORM_ITEM& step, PKTransform& transform, PKPageDocument& page,
         double width, double height, int which) {
  const PKPageInfo& info = *page.GetPageInfo();
  const uint32_t flags = step.fitFlags;
  int hasLeft = 0, hasRight = 0;
  KxRect left, right;
  // The groups are tested in order of priority: 0x2 or 0x4 wins over 0x8, and 0x400 counts only
  // when none of those is set.
  if (flags & 0x6) {
    info.GetPixelRects(100.0, which, 1, (flags & 0x2) ? 1 : 0, &hasLeft, &left, &hasRight, &right);
  } else if (flags & 0x8) {
    info.GetPixelRectsWithMargin(100.0, which, &hasLeft, &left, &hasRight, &right);
  } else {
    const KxRect frame = page.GetFrameRect();
    // A frame rectangle other than the whole page is an opened panel frame.
    const bool useFrame = (flags & 0x400) && !(frame.left == 0 && frame.top == 0 &&
                                               frame.right == info.GetPagePixelWidth() &&
                                               frame.bottom == info.GetPagePixelHeight());
    if (useFrame)
      left = frame, hasLeft = 1;
    else
      info.GetPixelRects(100.0, which, 0, 0, &hasLeft, &left, &hasRight, &right);
  }
  // The first rectangle is preferred; the second serves only when the first is absent.
  const KxRect& r = hasLeft ? left : right;
  const KxRectD m = page.MapRectD(KxPoint(r.left, r.top), KxPoint(r.right, r.bottom), 0);
  double l = m.left, t = m.top, w = m.right - m.left, h = m.bottom - m.top;
  // Positive sizes are required because both are used as divisors. Take a starting frame of 200 by
  // 100 and a target of 300 by 300: 0x10 gives 300 by 150 with the top kept, 0x20 gives 600 by 300
  // with the left kept, 0x40 gives the same size with the right edge kept, and no flag gives 300
  // by 150 with the bottom kept.
  if (step.keepAspect && width > 0 && height > 0) {
    if (flags & 0x10) {
      h = w * height / width;
    } else if (flags & 0x20) {
      w = h * width / height;
    } else if (flags & 0x40) {
      w = h * width / height;
      l = m.right - w;
    } else {
      h = w * height / width;
      t = m.bottom - h;
    }
  }
  // The order is top-left, bottom-left, bottom-right, top-right, and the index is passed on to
  // MoveCorner, so it must match the order of the transform's corners. The casts cut fractions
  // toward zero.
  const KxPoint corners[4] = {KxPoint((int)l, (int)t), KxPoint((int)l, (int)(t + h)),
                              KxPoint((int)(l + w), (int)(t + h)), KxPoint((int)(l + w), (int)t)};
  transform.SetReferencePoint(transform.reference, 1);
  for (int i = 0; i < 4; ++i) transform.MoveCorner(i, corners[i], 1);
}

}  // namespace

// Applies the steps strictly in order, since most of them start from the frame as the previous
// step left it. The transform must already be set up, because a scale by value reads its initial
// frame.
void PKCommandSettingsDataTransform::ReplayStepList(const std::vector<_TRANSFORM_ITEM>& list, PKTransform& transform,
                                                    PKPageDocument& page, double width, double height,
                                                    double transformerScale, const FitSide& side) {
  // The centre follows the mean of the corners unless a step fixes it.
  transform.autoCentreFlag = 1;
  const double resolution = page.GetPageInfo()->GetBaseResolution();
  // Steps are kept in millimetres, so the pixel distance is worked out afresh for the page being
  // replayed on.
  auto px = [resolution](const KxPointD& mm) {
    return KxPoint(KxLength(mm.x, KxLength::kUnitMillimeter).GetAsPixel(resolution),
                   KxLength(mm.y, KxLength::kUnitMillimeter).GetAsPixel(resolution));
  };
  auto scaleAboutAnchor = [&](const _TRANSFORM_ITEM& s) {
    // The handle is looked up on the current frame, so the fixed point follows any earlier moves
    // and turns.
    const KxPoint a = PKTransform::HandlePoint(transform.quad, s.anchor);
    transform.Scale(s.scale.x, s.scale.y, a.x, a.y, 1, 0);
  };
  for (const _TRANSFORM_ITEM& s : list) {
    switch (s.kind) {
      case kMove:
        transform.Translate(px(s.move), 1);
        break;
      case kRotate:
        transform.Rotate(s.angle, 1, 0);
        break;
      case kScale:
        scaleAboutAnchor(s);
        break;
      case kCentre:
        // The replay takes the point from the step's centre; the step's move serves only the
        // summary.
        transform.SetReferencePoint(px(s.centre), 0);
        transform.Translate(KxPoint(0, 0), 1);
        break;
      case kCorners:
        for (int i = 0; i < 4; ++i) {
          // Offsets are relative to where each corner stands now, not to the starting frame.
          const KxPoint d = px(s.cornerOffsets[i]);
          transform.MoveCorner(i, KxPoint(transform.quad[i].x + d.x, transform.quad[i].y + d.y), 1);
        }
        break;
      case kFlipHorizontal:
        transform.FlipHorizontal();
        break;
      case kFlipVertical:
        transform.FlipVertical();
        break;
      case kFit:
        // An empty side function would throw if called, so it is tested first and the first
        // rectangle is used.
        Fit(s, transform, page, width, height, side ? side(s.fitFlags) : 0);
        break;
      case kMoveScale:
        scaleAboutAnchor(s);
        transform.Translate(px(s.move), 1);
        break;
      case kScaleValue: {
        // From the frame as it was set up, whatever came before: its own
        // centre, scaled by the value.
        const KxPoint* c = transform.initialQuad;
        // The mean of the four corners, with integer division dropping any remainder.
        const int cx = (c[0].x + c[1].x + c[2].x + c[3].x) / 4, cy = (c[0].y + c[1].y + c[2].y + c[3].y) / 4;
        const double f = s.scaleValue * transformerScale;
        // Reads the initial corners, not the current ones, so corners already moved do not affect
        // the next. With corners at x 0 and 200 the centre is 100, and a factor of 1.5 puts them
        // at -50 and 250.
        for (int i = 0; i < 4; ++i)
          transform.MoveCorner(i, KxPoint(cx + (int)((c[i].x - cx) * f), cy + (int)((c[i].y - cy) * f)), 1);
        break;
      }
      case kScaleRotated: {
        const KxPoint a = PKTransform::HandlePoint(transform.quad, s.anchor);
        // Scales and turns in one call about the anchor, using the step's own angle.
        transform.ScaleRotated(s.scale.x, s.scale.y, s.angle, a.x, a.y, 1);
        break;
      }
      default:  // the start marker and unknown kinds
        break;
    }
  }
}

}  // namespace PKTOOL
