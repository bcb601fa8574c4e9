// What the layer model asks of the pixel filter engine when a raster layer of
// the newer kind becomes one of the older kinds: an 8-bit grey image reduced
// into a 1- or 2-bit image of the same size. The engine lives with the
// filters, above the layer model; the program wires it into the services
// registry (PKServices::greyReducer). Densities: 0 no ink, 255 full ink.
#pragma once

class KxVOffscreen;

namespace PKTOOL {

class PKGreyReducer {
public:
  virtual ~PKGreyReducer();
  // Ink where the density is above threshold, none elsewhere.
  virtual void Threshold(KxVOffscreen* target, KxVOffscreen* source, int threshold) = 0;
  // The engine's ordered dither.
  virtual void OrderedDither(KxVOffscreen* target, KxVOffscreen* source) = 0;
  // The engine's error diffusion.
  virtual void ErrorDiffuse(KxVOffscreen* target, KxVOffscreen* source) = 0;
};

}  // namespace PKTOOL
