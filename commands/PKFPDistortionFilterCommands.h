// The five distortion filter commands (polar coordinates, simple wave, spiral, zigzag,
// waveform) and their settings records, which describe a recorded step in lines.
#pragma once

#include "PKCommandTable.h"
#include "PKFPFilterCommand.h"

namespace PKTOOL {

// A record whose lines are formatted from items of one filter's block.
class PKFPDistortionSettingsData : public PKFPFilterSettingsData {
 public:
  PKFPDistortionSettingsData(uint32_t filterId, int lines) : m_filterId(filterId), m_lines(lines) {}
  int GetLineCount() override { return m_lines; }

 protected:
  // A reader over the block when it is the filter's; null otherwise.
  bool Open(PKFPParamReader& r) const;
  // The string with the 16.16 values of the tags (one or two); empty when one is missing.
  void FormatFixed(KxString& out, uint32_t stringId, int tag, int tag2 = 0) const;
  uint32_t m_filterId;
  int m_lines;
};

class PKFPPolarCdFilterSettingsData : public PKFPDistortionSettingsData {
 public:
  PKFPPolarCdFilterSettingsData() : PKFPDistortionSettingsData(10113, 1) {}
  void Describe(KxString& out, int line) override;
};
class PKFPSimpleWaveFilterSettingsData : public PKFPDistortionSettingsData {
 public:
  PKFPSimpleWaveFilterSettingsData() : PKFPDistortionSettingsData(10114, 3) {}
  void Describe(KxString& out, int line) override;
};
class PKFPSpiralFilterSettingsData : public PKFPDistortionSettingsData {
 public:
  PKFPSpiralFilterSettingsData() : PKFPDistortionSettingsData(10115, 2) {}
  void Describe(KxString& out, int line) override;
};
class PKFZigzagFilterSettingsData : public PKFPDistortionSettingsData {
 public:
  PKFZigzagFilterSettingsData() : PKFPDistortionSettingsData(10116, 2) {}
  void Describe(KxString& out, int line) override;
};
class PKFPWaveformFilterSettingsData : public PKFPDistortionSettingsData {
 public:
  PKFPWaveformFilterSettingsData() : PKFPDistortionSettingsData(10119, 6) {}
  void Describe(KxString& out, int line) override;
};

#define PK_DISTORTION_COMMAND(Word, Row)                              \
  class PKFP##Word##FilterCommand : public PKFPFilterCommand {        \
   public:                                                            \
    static constexpr int32_t kNumber = kNum##Row;                     \
    PKFP##Word##FilterCommand() { SetupFromTable(kNumber); }          \
    void CreateSettingsRecord() override;                             \
    int Run(PKFPParam& block, int mode) override;                     \
    PKCommandBase* Create() override { return new PKFP##Word##FilterCommand(); } \
  };

PK_DISTORTION_COMMAND(PolarCd, FilterPolarcd)
PK_DISTORTION_COMMAND(SimpleWave, FilterSimpleWave)
PK_DISTORTION_COMMAND(Spiral, FilterSpiral)
PK_DISTORTION_COMMAND(Zigzag, FilterZigzag)
PK_DISTORTION_COMMAND(Waveform, FilterWaveform)

#undef PK_DISTORTION_COMMAND

}  // namespace PKTOOL

namespace PKTOOL {

// The cloud has no parameter text. Its record keeps the seed a run used, so a recorded
// cloud replays with the same pixels.
class PKFPCloudFilterSettingsData : public PKFPFilterSettingsData {
 public:
  void Describe(KxString& out, int) override;
};

// Draws a cloud at once with a seed from the clock (no dialog); replays the recorded seed.
class PKFPCloudFilterCommand : public PKFPFilterCommand {
 public:
  static constexpr int32_t kNumber = kNumFilterCloud;
  PKFPCloudFilterCommand() { SetupFromTable(kNumber); }
  void CreateSettingsRecord() override;
  int HasDialog() override { return 0; }
  int Run(PKFPParam& block, int mode) override;
  PKCommandBase* Create() override { return new PKFPCloudFilterCommand(); }
};

}  // namespace PKTOOL
