/*
 * Carries the airbrush values between the tool's parameters and three numeric edits with popup
 * sliders, plus a check box. BindControls pairs the members with dialog ids, OnInitDialog sets the
 * formats and creates the preview, Refresh copies the parameters into the controls, and
 * OnViewMessage copies each edit back. Every path looks the parameter parts up again from the
 * current tool, so no pointer to them is kept between messages.
 */
#include "PKWBrushAirbrushOptionView.h"

#include "KxLength.h"
#include "PKBrushAirbrushParam.h"
#include "PKBrushGeneralParam.h"
#include "PKBrushParam.h"
#include "PKCustombrushOptionRows.h"
#include "PKTool.h"
#include "PKToolParamParts.h"
#include "PKToolPreview.h"
#include "win32/user.h"
#include "win32/user_dlg.h"

namespace PKTOOL {

namespace {

// A length takes a new number and keeps its unit and resolution.
void SetNumber(KxLength& length, double value) { length.Set(value, KxLength::kUnitKeep, 0.0); }

}  // namespace

PKWBrushAirbrushOptionView::PKWBrushAirbrushOptionView()
    : PKWToolOptionView(kOptionPanelBrushAirbrush, kTemplate) {}

PKWBrushAirbrushOptionView::~PKWBrushAirbrushOptionView() {
  // The preview's window goes first, while its control object still exists. The pointer can be
  // null here, because OnInitDialog drops a preview it could not create.
  DestroyOwnWindows({m_preview.get()});
  m_preview.reset();
}

KxWEdit& PKWBrushAirbrushOptionView::Edit(int id) {
  // An id other than the spray size or the density yields the particle edit, so an unknown id
  // gives no error.
  return id == kSpraySize ? m_spray.edit : id == kDensity ? m_density.edit : m_particle.edit;
}

void PKWBrushAirbrushOptionView::BindControls() {
  RegisterControls({{&m_spray.edit, kSpraySize}, {&m_density.edit, kDensity}, {&m_particle.edit, kParticleSize},
                    {&m_spray.popup, kSpraySlider}, {&m_density.popup, kDensitySlider},
                    {&m_particle.popup, kParticleSlider}});
}

int PKWBrushAirbrushOptionView::OnInitDialog() {
  m_spray.edit.SetRealFormat(1, 100, 1, 10, 0, "%.1f");
  m_spray.edit.SetUnitText("mm");
  m_density.edit.SetRealFormat(0, 16, 1, 4, 0, "%d");
  m_particle.edit.SetRealFormat(1, 10, 0.1, 0.5, 0, "%.1f");
  m_particle.edit.SetUnitText("mm");
  m_spray.BindPopup(1);
  m_density.BindPopup(0);
  m_particle.BindPopup(1);
  m_preview = std::make_unique<PKWPenHeadCtrl>();
  // A failed creation leaves m_preview null. UpdatePreview tests for that, and the rest of the
  // view works without a head.
  if (!CreateCustombrushPreview(*m_preview, m_hWnd, m_spray.popup.GetHandle())) m_preview.reset();
  return PKWToolOptionView::OnInitDialog();
}

void PKWBrushAirbrushOptionView::Refresh() {
  PKBrushAirbrushParam* airbrush = GetToolAirbrushParam(tool);
  PKBrushGeneralParam* general = GetToolGeneralParam(tool);
  // The values are split over two parts: the particle size is in the general one, the rest in the
  // airbrush one. If either is absent, the controls keep what they show.
  if (!airbrush || !general) return;
  // The airbrush's particle is its brush size.
  m_particle.edit.SetReal(general->brushSize.GetData(), nullptr);
  m_spray.edit.SetReal(airbrush->spraySize.GetData(), nullptr);
  m_density.edit.SetInt(airbrush->density);
  ::CheckDlgButton(m_hWnd, kRandom, airbrush->dotRandom ? BST_CHECKED : BST_UNCHECKED);
  UpdatePreview();
}

void PKWBrushAirbrushOptionView::UpdatePreview() {
  PKBrushAirbrushParam* airbrush = GetToolAirbrushParam(tool);
  if (!airbrush || !m_preview) return;
  auto* brush = dynamic_cast<PKBrushParam*>(tool->GetParam());
  // A tool whose parameters are no PKBrushParam has no zoom setting to pass on, so 0 stands in for
  // it.
  UpdatePenHeadCtrl(m_preview.get(), tool, &airbrush->spraySize, brush ? brush->syncViewScale : 0, 1);
}

int PKWBrushAirbrushOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND) return 0;
  PKBrushAirbrushParam* airbrush = GetToolAirbrushParam(tool);
  PKBrushGeneralParam* general = GetToolGeneralParam(tool);
  if (!airbrush || !general) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  double real = 0;
  int whole = 0;
  // Edits are read quietly: the text stays as typed until the edit is left.
  if (id == kSpraySize && code == EN_CHANGE) {
    m_spray.edit.GetReal(&real, 0);
    SetNumber(airbrush->spraySize, real);
    // Only this branch redraws the head, since the preview is drawn from the spray size and not
    // from particle size or density.
    UpdatePreview();
  } else if (id == kParticleSize && code == EN_CHANGE) {
    m_particle.edit.GetReal(&real, 0);
    SetNumber(general->brushSize, real);
  } else if (id == kDensity && code == EN_CHANGE) {
    m_density.edit.GetInt(&whole, 0);
    airbrush->density = whole;
  } else if (id == kRandom && code == BN_CLICKED) {
    airbrush->dotRandom = ::IsDlgButtonChecked(m_hWnd, kRandom) == BST_CHECKED ? 1 : 0;
  } else {
    // The message stays unclaimed and *result untouched.
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
