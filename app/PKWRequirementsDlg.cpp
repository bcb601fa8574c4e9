/*
 * Fills in and runs a notice that lists recommended and minimum memory and disk sizes, driven by
 * the shortfall bits the caller puts in m_flags beforehand. OnInitDialog picks the icon, builds
 * each size line through FormatRequirementSize, and enables the lines whose bits are set. OnOK
 * turns the check box into m_result, which the caller reads afterwards. The icon handle belongs to
 * the dialog and is released with it.
 */
#include "PKWRequirementsDlg.h"

#include <cstdio>

#include "PKApp.h"
#include "PKAppTemplates.h"
#include "PKWApp.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

constexpr unsigned kStringIntro = 233, kStringRequired = 700, kStringRecommended = 701;
constexpr const char* kProductName = "Quillpage Max";

}  // namespace

PKWRequirementsDlg::PKWRequirementsDlg() = default;

PKWRequirementsDlg::~PKWRequirementsDlg() {
  Destroy();
  // A copy of the shared system icon, so destroying it leaves the shared one.
  if (m_hIcon) ::DestroyIcon(m_hIcon);
}

const PkDialogTemplate* PKWRequirementsDlg::GetTemplate() { return LoadAppTemplate(kTemplateId); }

void PKWRequirementsDlg::BindControls() { RegisterControl(&m_icon, kIconId); }

// The steps run from largest to smallest, so the first one reached wins. Most thresholds lie a
// little under the size they name: 536870912 bytes pass 524288000 and give "512MB", while
// 500000000 fall through to "400MB".
KxString PKWRequirementsDlg::FormatRequirementSize(uint64_t bytes) {
  static const struct {
    uint64_t bytes;
    const char* text;
  } steps[] = {{3145728000ull, "3GB"},  {2097152000ull, "2GB"},  {1048576000ull, "1GB"},
               {524288000ull, "512MB"}, {419430400ull, "400MB"}, {262144000ull, "256MB"},
               {131072000ull, "128MB"}};
  for (const auto& step : steps)
    if (bytes >= step.bytes) return KxString(step.text);
  return KxString("64MB");
}

int PKWRequirementsDlg::OnInitDialog() {
  ::CheckDlgButton(m_hWnd, kHideId, BST_UNCHECKED);
  // Recommendation bits alone keep the information icon: m_flags of 8 gives 0 here, 4 gives the
  // error icon.
  const bool minimumMissed = m_flags & (kCpuBelowMinimum | kMemoryBelowMinimum | kDiskBelowMinimum);
  if (HICON shared = ::LoadIconA(nullptr, minimumMissed ? IDI_ERROR : IDI_INFORMATION)) {
    m_hIcon = ::CopyIcon(shared);
    ::SendMessageA(m_icon.GetHandle(), STM_SETICON, (WPARAM)m_hIcon, 0);
  }
  char text[512];
  snprintf(text, sizeof text, LoadAppString(kStringIntro).GetStr(), kProductName);
  ::SetDlgItemTextA(m_hWnd, kTextId, text);

  // Kept as named locals because the table below holds references to them.
  const KxString required = LoadAppString(kStringRequired), recommended = LoadAppString(kStringRecommended);
  const struct {
    int id;
    uint64_t bytes;
    const KxString& tail;
  } lines[] = {{kMemoryMinimumId, PKWApp::kMinimumMemory, required},
               {kMemoryRecommendedId, PKWApp::kRecommendedMemory, recommended},
               {kDiskMinimumId, PKWApp::kMinimumDisk, required},
               {kDiskRecommendedId, PKWApp::kRecommendedDisk, recommended}};
  for (const auto& line : lines) {
    KxString value = FormatRequirementSize(line.bytes);
    value += " ";
    value += line.tail;
    ::SetDlgItemTextA(m_hWnd, line.id, value.GetStr());
  }
  // A recommendation line also applies when the minimum is missed.
  const struct {
    int id;
    uint16_t flags;
  } enabling[] = {{kCpuMinimumId, kCpuBelowMinimum},
                  {kCpuRecommendedId, kCpuBelowMinimum | kCpuBelowRecommended},
                  {kMemoryMinimumId, kMemoryBelowMinimum},
                  {kMemoryRecommendedId, kMemoryBelowMinimum | kMemoryBelowRecommended},
                  {kDiskMinimumId, kDiskBelowMinimum},
                  {kDiskRecommendedId, kDiskBelowMinimum | kDiskBelowRecommended}};
  // With only kMemoryBelowMinimum (4) set, the recommended line tests 4 & 12 and is enabled too.
  for (const auto& line : enabling) ::EnableWindow(::GetDlgItem(m_hWnd, line.id), (m_flags & line.flags) != 0);
  return 1;
}

int PKWRequirementsDlg::OnOK() {
  // Written only here, so m_result keeps its 0 unless the dialog ends through OnOK.
  m_result = ::IsDlgButtonChecked(m_hWnd, kHideId) == BST_CHECKED ? 1 : 0;
  return 1;
}

}  // namespace PKTOOL
