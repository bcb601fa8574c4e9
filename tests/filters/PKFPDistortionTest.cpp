// The distortion filters: normalized coordinates of the area, each filter's worked
// cases, and the polar, wave and spiral maps against an independent reference (numpy's
// mapping with scipy's map_coordinates picking the pixels).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "FPTestPage.h"
#include "PKFPPolarCd.h"
#include "PKFPSimpleWave.h"
#include "PKFPSpiral.h"
#include "PKFPTrig.h"
#include "PKFPWaveform.h"

using namespace fptest;

namespace {

// The right and bottom edges lie one past the last pixel, so right 300 means a last column of 299.
// The image is a fixed 1000 x 1000, larger than each area used here.
PKFPImageInfo Area(int left, int top, int right, int bottom) {
  PKFPImageInfo info;
  info.width = 1000;
  info.height = 1000;
  info.left = left;
  info.top = top;
  info.right = right;
  info.bottom = bottom;
  return info;
}

// The area's longer side spans 65536 units, from -32768 at its first pixel. With columns 100 to
// 299 a column is 65536 / 200 units, so X(200) = 100 * 65536 / 200 - 32768 = 0.
TEST(FPTransform, NormalizedCoordinatesAndTheirInverse) {
  PKFPTransform t;
  t.Setup(Area(10, 0, 11, 4), 0);  // one column wide
  EXPECT_EQ(t.X(10), -32768);
  // Both ends of the range and the value one past it must land on the only column there is.
  for (int u : {-32768, 0, 32767, 32768}) EXPECT_EQ(t.Column(u), 10);
  t.Setup(Area(100, 20, 300, 120), 0);
  EXPECT_EQ(t.X(100), -32768);
  EXPECT_EQ(t.X(200), 0);
  EXPECT_EQ(t.Column(-32768), 100);
  EXPECT_EQ(t.Column(0), 200);
  // 32768 works out as 100 + 65536 * 200 / 65536 = 300, one past the area, and is clamped to 299.
  EXPECT_EQ(t.Column(32768), 299);
  EXPECT_EQ(t.Row(32767), 119);
  // Keep-aspect on 400 x 200: the shorter axis uses the longer one's unit.
  t.Setup(Area(0, 0, 400, 200), 1);
  // One unit step is 65536 / 400 for both axes, so 200 rows cover 32768 units, centred on 0:
  // -16384 to 16383.
  EXPECT_EQ(t.m_minY, -16384);
  EXPECT_EQ(t.m_maxY, 16383);
  EXPECT_EQ(t.Y(0), -16384);
  EXPECT_EQ(t.Row(-32768), 0);  // clamped back into the area
  EXPECT_EQ(t.Row(32768), 199);
}

// Runs a filtering over a painted 8-bit page and answers the pixels before and after.
template <class F, class Setup>
void RunOn(FPTestPage& page, Setup setup, std::vector<uint8_t>& before, std::vector<uint8_t>& after) {
  // Results come back through references because gtest's ASSERT macros need a function returning
  // void. A failed ASSERT leaves only this helper, and the caller goes on with whatever the
  // vectors hold.
  page.Paint();
  before = page.Pixels();
  PKFPFilterRecord record(page.doc.get(), page.layer);
  {
    // F takes no arguments and finds its layer through the record, so the record has to exist
    // first and outlive f.
    F f;
    setup(f);
    ASSERT_EQ(f.Run(), 1);
    // Without this call the destructor of f would put the old pixels back. The pixels are
    // therefore read after the inner scope has closed, when the result is final.
    f.SetFinished(1);
  }
  after = page.Pixels();
}

TEST(FPDistortion, IdentitySettingsLeaveTheLayerUnchanged) {
  std::vector<uint8_t> before, after;
  {
    FPTestPage page;
    // Only the twist is set. The pull keeps its nonzero default, so twist 0 alone has to give the
    // identity.
    RunOn<PKFPSpiralFiltering>(page, [](PKFPSpiralFiltering& f) { f.SetValue(1, 0); }, before, after);
    EXPECT_EQ(after, before) << "spiral, twist 0";
  }
  {
    FPTestPage page;
    RunOn<PKFPZigzagFiltering>(page, [](PKFPZigzagFiltering& f) { f.SetValue(1, 0); }, before, after);
    EXPECT_EQ(after, before) << "zigzag, rotation 0";
  }
  {
    FPTestPage page;
    RunOn<PKFPWaveformFiltering>(page, [](PKFPWaveformFiltering& f) {
      f.SetValue(8, 0);
      f.SetValue(9, 0);
    }, before, after);
    EXPECT_EQ(after, before) << "waveform, scales 0";
  }
}

// Values are 16.16 fixed point, so 5 * 65536 is a count of 5. A refused value answers 0 and leaves
// the earlier one in place; negative counts are refused like zero.
TEST(FPDistortion, WaveCountAndWaveLengthOfZeroAreRefused) {
  FPTestPage page;
  PKFPFilterRecord record(page.doc.get(), page.layer);
  PKFPSimpleWaveFiltering wave;
  EXPECT_EQ(wave.SetValue(3, 0), 0);
  EXPECT_EQ(wave.GetTransformObject().GetWaveCount(), 5 * 65536);
  EXPECT_EQ(wave.SetValue(3, -65536), 0);
  EXPECT_EQ(wave.SetValue(9, 1), 6);  // another tag: tag - 3, nothing changed
  PKFPWaveformFiltering form;
  EXPECT_EQ(form.SetValue(4, 0), 0);
  EXPECT_EQ(form.SetValue(5, 0), 0);
  EXPECT_EQ(form.GetTransformObject().m_minLength, 10 * 65536);
  // A count stored as 65537 is read by its low 16 bits.
  PKFPParam block;
  {
    PKFPSetParam w(&block, PKFPWaveformFiltering::kFilterId);
    // 65537 is 0x10001, whose low 16 bits are 1.
    w.AddInt(3, 65537);
    // A pair repeats its tag as the first value and carries the setting in the second. Here tag 2
    // is matched by 2, so the edge mode becomes 2; in the next pair 7 does not match tag 1, so the
    // wave type is still 1.
    w.AddPair(2, 2, 2);
    w.AddPair(1, 7, 3);  // first value not the tag: ignored
  }
  form.LoadParams(block, 0);
  EXPECT_EQ(form.GetTransformObject().m_count, 1);
  EXPECT_EQ(form.GetTransformObject().m_edgeMode, 2);
  EXPECT_EQ(form.GetTransformObject().m_waveType, 1);
}

TEST(FPDistortion, ParametersRoundTripAndAForeignBlockIsIgnored) {
  FPTestPage page;
  PKFPFilterRecord record(page.doc.get(), page.layer);
  PKFPSpiralFiltering spiral;
  // The value differs from the default of 180 and is negative, so neither a load that does nothing
  // nor a lost sign would pass.
  spiral.SetValue(1, -90 * 65536);
  spiral.SetValue(2, 3 * 65536);
  PKFPParam saved;
  spiral.SaveParams(saved);
  PKFPSpiralFiltering other;
  EXPECT_EQ(other.GetTransformObject().GetTwist(), 180 * 65536);
  PKFPParam foreign;
  {
    // The block holds tag 1, which the spiral also uses for its twist. Only the filter id tells
    // the two apart, so the twist has to stay at 180.
    PKFPSetParam w(&foreign, PKFPZigzagFiltering::kFilterId);
    w.AddFixed(1, 1);
  }
  other.LoadParams(foreign, 0);
  EXPECT_EQ(other.GetTransformObject().GetTwist(), 180 * 65536);
  other.LoadParams(saved, 0);
  EXPECT_EQ(other.GetTransformObject().GetTwist(), -90 * 65536);
  EXPECT_EQ(other.GetTransformObject().GetPull(), 3 * 65536);

  // Every value of the other two travels too, each under its own tag.
  PKFPZigzagFiltering zigzag, zigzagBack;
  zigzag.SetValue(1, 30 * 65536);
  zigzag.SetValue(2, 7 * 65536);
  PKFPParam zigzagSaved;
  zigzag.SaveParams(zigzagSaved);
  zigzagBack.LoadParams(zigzagSaved, 0);
  EXPECT_EQ(zigzagBack.GetTransformObject().GetRotation(), 30 * 65536);
  EXPECT_EQ(zigzagBack.GetTransformObject().GetWaveCount(), 7 * 65536);
  PKFPSimpleWaveFiltering wave, waveBack;
  // Each tag gets a different number, so two tags swapped between saving and loading would show.
  wave.SetValue(1, 45 * 65536);
  wave.SetValue(2, 20 * 65536);
  wave.SetValue(3, 9 * 65536);
  PKFPParam waveSaved;
  wave.SaveParams(waveSaved);
  waveBack.LoadParams(waveSaved, 0);
  EXPECT_EQ(waveBack.GetTransformObject().GetDirection(), 45 * 65536);
  EXPECT_EQ(waveBack.GetTransformObject().GetAmplitude(), 20 * 65536);
  EXPECT_EQ(waveBack.GetTransformObject().GetWaveCount(), 9 * 65536);
}

TEST(FPDistortion, PolarWorkedCases) {
  // The map is called directly here, without a filtering, so the test fills the trig tables itself
  // first.
  PKFPInitTrigTables();
  PKFPPolarCd polar;
  polar.GetTransform().Setup(Area(0, 0, 512, 512), 0);
  // The centre pixel: 1/8 turn, column index 40960 (u = 8192) of the top row.
  int x = 256, y = 256;
  // The maps overwrite x and y in place, which is why both are set again before each case. Column
  // 40960 * 512 / 65536 = 320 is expected here, and row 0 because the radius at the centre is 0.
  polar.MapToPolar(x, y);
  EXPECT_EQ(x, polar.GetTransform().Column(8192));
  EXPECT_EQ(y, 0);
  // The top-left pixel is past the clamp: the bottom row.
  x = 0, y = 0;
  polar.MapToPolar(x, y);
  EXPECT_EQ(y, 511);
  // Polar to rectangular: the centre column of the top row takes the centre pixel.
  x = 256, y = 0;
  // The top row stands for radius 0, so the angle given by the column has no effect on the source.
  polar.MapFromPolar(x, y);
  EXPECT_EQ(x, 256);
  EXPECT_EQ(y, 256);
  // Exchange: a corner has no source.
  x = 0, y = 0;
  EXPECT_EQ(polar.MapExchange(x, y), 0);
}

// The reference script with its arguments; -1 when it could not run, 3 without scipy.
int Reference(const std::string& args) {
  const std::string script = std::string(PK_SOURCE_DIR) + "/tests/filters/fp_map_reference.py";
  const std::string command = "/usr/bin/python3 " + script + " " + args;
  const int status = std::system(command.c_str());
  // std::system answers a wait status, not the exit code: on Linux an exit code of 3 arrives as
  // 768, and WEXITSTATUS takes it out.
  return status == -1 ? -1 : WEXITSTATUS(status);
}

// The file is bare pixels, one byte each, with no header, so the page size has to travel on the
// command line.
void WriteRaw(const std::string& path, const std::vector<uint8_t>& pixels) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(pixels.data(), 1, pixels.size(), f);
  std::fclose(f);
}

// The reference knows nothing of the filter object: params must spell out the same raw fixed-point
// numbers that setup sets, or the filter's defaults when setup does nothing. An empty selection
// means the whole page.
template <class F, class Setup>
void CompareWithReference(const char* kind, const std::string& params, const KxRect& selection, Setup setup) {
  FPTestPage page;
  // The selection has to be made before RunOn, since the filtering takes its area and mask from it
  // when constructed.
  if (!selection.IsRectEmpty()) page.Select(selection);
  std::vector<uint8_t> before, after;
  RunOn<F>(page, setup, before, after);
  // An unchanged layer would mean that the filter did no work, and agreement with the reference
  // would then prove little.
  ASSERT_NE(before, after) << kind << " changed nothing";
  const std::string dir = std::string(PK_BINARY_DIR) + "/fp_reference";
  std::system(("mkdir -p " + dir).c_str());
  const std::string in = dir + "/" + kind + "_in.raw", out = dir + "/" + kind + "_out.raw";
  WriteRaw(in, before);
  WriteRaw(out, after);
  KxRect area = selection.IsRectEmpty() ? KxRect(0, 0, FPTestPage::kWidth, FPTestPage::kHeight) : selection;
  char geometry[200];
  // The longest output is two ints of 11 characters, four longs of 20 and seven spaces, 109 in
  // all, which fits. The casts match %ld whatever type the rectangle's fields have.
  std::snprintf(geometry, sizeof geometry, " %d %d %ld %ld %ld %ld ", FPTestPage::kWidth, FPTestPage::kHeight,
                long(area.left), long(area.top), long(area.right), long(area.bottom));
  const int answer = Reference(std::string(kind) + " " + params + geometry + in + " " + out);
  // The skip returns from this helper only; the calling test still makes its remaining
  // comparisons.
  if (answer == 3) GTEST_SKIP() << "python3-scipy is missing: bash scripts/install-deps.sh installs it";
  EXPECT_EQ(answer, 0) << kind;
}

TEST(FPDistortionReference, SpiralAgreesWithTheReference) {
  // The empty setup checks the defaults: 11796480 is a twist of 180 and 131072 a pull of 2. The
  // spiral has two values, so a 0 fills the third place.
  CompareWithReference<PKFPSpiralFiltering>("spiral", "11796480 131072 0", KxRect(), [](auto&) {});
  CompareWithReference<PKFPSpiralFiltering>("spiral", std::to_string(-300 * 65536) + " 45875 0",
                                            KxRect(50, 40, 470, 300), [](PKFPSpiralFiltering& f) {
                                              f.SetValue(1, -300 * 65536);
                                              // 45875 is about 0.7 in 16.16, a pull with a
                                              // fractional part.
                                              f.SetValue(2, 45875);
                                            });
}

TEST(FPDistortionReference, SimpleWaveAgreesWithTheReference) {
  // The defaults again: direction 0, amplitude 10 (655360) and 5 waves (327680). The second call
  // uses 60, 50 and a single wave on an area that is not square.
  CompareWithReference<PKFPSimpleWaveFiltering>("wave", "0 655360 327680", KxRect(), [](auto&) {});
  CompareWithReference<PKFPSimpleWaveFiltering>("wave", "3932160 3276800 65536", KxRect(30, 60, 500, 460),
                                                [](PKFPSimpleWaveFiltering& f) {
                                                  f.SetValue(1, 60 * 65536);
                                                  f.SetValue(2, 50 * 65536);
                                                  f.SetValue(3, 65536);
                                                });
}

TEST(FPDistortionReference, PolarAgreesWithTheReferenceInEveryMode) {
  for (int mode : {0, 1, 2}) {
    // All three rounds use the kind "polar", so the trace is what tells which mode failed.
    SCOPED_TRACE(mode);
    CompareWithReference<PKFPPolarCdFiltering>("polar", std::to_string(mode) + " 0 0", KxRect(20, 10, 580, 500),
                                               [mode](PKFPPolarCdFiltering& f) { f.SetPair(1, 1, mode); });
  }
}

}  // namespace
