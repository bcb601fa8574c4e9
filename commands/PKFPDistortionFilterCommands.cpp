#include "PKFPDistortionFilterCommands.h"

#include <cstdio>
#include <ctime>
#include <memory>

#include "KxString.h"
#include "KxWaitCursor.h"
#include "PKCommandStrings.h"
#include "KxTime.h"
#include "PKFPCloud.h"
#include "PKFPPolarCd.h"
#include "PKFPSimpleWave.h"
#include "PKFPSpiral.h"
#include "PKFPWaveform.h"
#include "PKWFPFilterDialog.h"
#include "PKWFPFilterProcess.h"

namespace PKTOOL {

namespace {

// The process lives for the whole run and goes last; the filtering puts the layer back
// unless the run finished.
template <class Filtering, class Dialog>
int RunDistortion(PKFPParam& block, int mode, const char* shortName, uint32_t filterId, int titleId) {
  if (mode < PKFPFilterCommand::kModeDialogAndRun || mode > PKFPFilterCommand::kModeRun) return 0;
  PKWFPFilterProcess process(shortName, filterId, 2, 0, 0, titleId);
  if (mode == PKFPFilterCommand::kModeRun) {
    KxWaitCursor wait;
    Filtering filtering;
    filtering.LoadParams(block, 0);
    if (!filtering.Run()) return 0;
    filtering.SetFinished(1);
    return 1;
  }
  Filtering filtering;
  filtering.LoadParams(block, 0);
  {
    Dialog dialog(&filtering);
    if (dialog.RunLoop(nullptr, 0) != 1) return 0;
  }
  if (mode == PKFPFilterCommand::kModeDialogOnly) {
    filtering.SaveParams(block);
    return 1;
  }
  KxWaitCursor wait;
  if (!filtering.Run()) return 0;
  filtering.SetFinished(1);
  filtering.SaveParams(block);
  return 1;
}

}  // namespace

// ---- Settings records ----

bool PKFPDistortionSettingsData::Open(PKFPParamReader& r) const {
  r.Begin(m_block.GetData(), m_block.GetLength());
  return r.GetFilterId() == m_filterId;
}

void PKFPDistortionSettingsData::FormatFixed(KxString& out, uint32_t stringId, int tag, int tag2) const {
  out.Empty();
  PKFPParamReader r;
  if (!Open(r) || !r.Find(static_cast<int16_t>(tag), kPKFPFixed)) return;
  const double first = r.GetReal();
  double second = 0;
  if (tag2) {
    if (!r.Find(static_cast<int16_t>(tag2), kPKFPFixed)) return;
    second = r.GetReal();
  }
  KxString format;
  LoadCommandString(format, stringId);
  char text[256];
  if (tag2)
    std::snprintf(text, sizeof text, format.GetStr(), first, second);
  else
    std::snprintf(text, sizeof text, format.GetStr(), first);
  out = text;
}

void PKFPPolarCdFilterSettingsData::Describe(KxString& out, int line) {
  out.Empty();
  PKFPParamReader r;
  int32_t first = 0, mode = -1;
  if (line != 0 || !Open(r) || !r.Find(1, kPKFPPair)) return;
  r.GetPair(first, mode);
  if (mode >= 0 && mode <= 2) LoadCommandString(out, static_cast<uint32_t>(18155 + mode));
}

void PKFPSimpleWaveFilterSettingsData::Describe(KxString& out, int line) {
  out.Empty();
  if (line >= 0 && line < 3) FormatFixed(out, static_cast<uint32_t>(18158 + line), line + 1);
}

void PKFPSpiralFilterSettingsData::Describe(KxString& out, int line) {
  out.Empty();
  if (line >= 0 && line < 2) FormatFixed(out, static_cast<uint32_t>(18161 + line), line + 1);
}

void PKFZigzagFilterSettingsData::Describe(KxString& out, int line) {
  out.Empty();
  if (line >= 0 && line < 2) FormatFixed(out, static_cast<uint32_t>(18163 + line), line + 1);
}

void PKFPWaveformFilterSettingsData::Describe(KxString& out, int line) {
  out.Empty();
  PKFPParamReader r;
  if (!Open(r)) return;
  int32_t first = 0, value = 0;
  switch (line) {
    case 0:
      if (!r.Find(1, kPKFPPair)) return;
      r.GetPair(first, value);
      if (first == 1 && value >= 1 && value <= 3) LoadCommandString(out, static_cast<uint32_t>(18319 + value));
      return;
    case 1: {
      if (!r.Find(3, kPKFPInteger)) return;
      KxString format;
      LoadCommandString(format, 18325);
      char text[256];
      std::snprintf(text, sizeof text, format.GetStr(), r.GetInt());
      out = text;
      return;
    }
    case 2: FormatFixed(out, 18326, 4, 5); return;
    case 3: FormatFixed(out, 18327, 6, 7); return;
    case 4: FormatFixed(out, 18328, 8, 9); return;
    case 5:
      if (!r.Find(2, kPKFPPair)) return;
      r.GetPair(first, value);
      if (first == 2 && (value == 1 || value == 2)) LoadCommandString(out, static_cast<uint32_t>(18322 + value));
      return;
    default: return;
  }
}

// ---- Commands ----

void PKFPPolarCdFilterCommand::CreateSettingsRecord() {
  if (!PKCommandBase::GetSettings()) SetSettings(new PKFPPolarCdFilterSettingsData());
}
int PKFPPolarCdFilterCommand::Run(PKFPParam& block, int mode) {
  return RunDistortion<PKFPPolarCdFiltering, PKWFPPolarCdFilterDialog>(block, mode, "Plrcr", 10113, 17601);
}

void PKFPSimpleWaveFilterCommand::CreateSettingsRecord() {
  if (!PKCommandBase::GetSettings()) SetSettings(new PKFPSimpleWaveFilterSettingsData());
}
int PKFPSimpleWaveFilterCommand::Run(PKFPParam& block, int mode) {
  return RunDistortion<PKFPSimpleWaveFiltering, PKWFPSimpleWaveFilterDialog>(block, mode, "Smpwv", 10114, 17602);
}

void PKFPSpiralFilterCommand::CreateSettingsRecord() {
  if (!PKCommandBase::GetSettings()) SetSettings(new PKFPSpiralFilterSettingsData());
}
int PKFPSpiralFilterCommand::Run(PKFPParam& block, int mode) {
  return RunDistortion<PKFPSpiralFiltering, PKWFPSpiralFilterDialog>(block, mode, "Sprl", 10115, 17603);
}

void PKFPZigzagFilterCommand::CreateSettingsRecord() {
  if (!PKCommandBase::GetSettings()) SetSettings(new PKFZigzagFilterSettingsData());
}
int PKFPZigzagFilterCommand::Run(PKFPParam& block, int mode) {
  return RunDistortion<PKFPZigzagFiltering, PKWFPZigzagFilterDialog>(block, mode, "Zgzg", 10116, 17604);
}

void PKFPWaveformFilterCommand::CreateSettingsRecord() {
  if (!PKCommandBase::GetSettings()) SetSettings(new PKFPWaveformFilterSettingsData());
}
int PKFPWaveformFilterCommand::Run(PKFPParam& block, int mode) {
  return RunDistortion<PKFPWaveformFiltering, PKWFPWaveformFilterDialog>(block, mode, "Wvfrm", 10119, 17625);
}

// ---- Cloud ----

void PKFPCloudFilterSettingsData::Describe(KxString& out, int) { out.Empty(); }

void PKFPCloudFilterCommand::CreateSettingsRecord() {
  if (!PKCommandBase::GetSettings()) SetSettings(new PKFPCloudFilterSettingsData());
}

int PKFPCloudFilterCommand::Run(PKFPParam& block, int mode) {
  PKWFPFilterProcess process("Cloud", 11903, 2, 0, 0, 17622);
  if (mode == kModeDialogOnly) return 0;
  if (mode != kModeDialogAndRun && mode != kModeRun) return 0;
  KxTime now;
  now.GetTime();
  const struct tm local = now;
  const int seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  PKFPCloudFiltering filtering(seconds);
  filtering.ApplyParams(block);
  KxWaitCursor wait;
  if (!filtering.Run()) return 0;
  filtering.SetFinished(1);
  // The seed used goes back to the caller, so a recorded step draws the same cloud again.
  filtering.SaveParams(block);
  return 1;
}

}  // namespace PKTOOL
