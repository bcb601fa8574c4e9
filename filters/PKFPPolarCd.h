// Polar coordinates: rectangular to polar (the angle about the area's centre becomes the
// column, the distance the row), polar to rectangular, and an exchange of centre and rim
// inside the inscribed ellipse. Its filtering reads from its own full copy of the layer
// image at the layer's depth, taken when it is made.
#pragma once

#include "PKFPTransform.h"

class PKFPPolarCd {
 public:
  PKFPPolarCd();
  virtual ~PKFPPolarCd() = default;
  PKFPTransform& GetTransform() { return m_transform; }
  int SetMode(int32_t mode);
  int32_t GetMode() const { return m_mode; }
  void MapToPolar(int& x, int& y);
  void MapFromPolar(int& x, int& y);
  int MapExchange(int& x, int& y);

 private:
  PKFPTransform m_transform;
  int32_t m_mode = 0;
};

class PKFPPolarCdFiltering : public PKFPFiltering {
 public:
  static constexpr uint32_t kFilterId = 10113;
  PKFPPolarCdFiltering();
  void LoadParams(const PKFPParam& block, int fromFile) override;
  void SaveParams(PKFPParam& block) override;
  int SetPair(int tag, int32_t first, int32_t second) override;
  void FilterBlock(PKFPBlockImage& view) override { Filter(view, nullptr); }
  void FilterMaskedBlock(PKFPBlockImage& view, PKFPBlockImage& mask) override { Filter(view, &mask); }
  PKFPPolarCd& GetTransformObject() { return m_transform; }

 private:
  void Filter(PKFPBlockImage& view, PKFPBlockImage* mask);
  int Read(int x, int y) const;
  PKFPOffscreenImage m_source;
  PKFPPolarCd m_transform;
};
