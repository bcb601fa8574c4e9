#pragma once

// The naming rule every place that adds a layer follows: a new layer's name
// differs from the names of the layers already in its list.

class KxString;

namespace PKTOOL {

class PKLayerArray;

// Leaves name alone when no layer of layers bears it and returns 0. Otherwise
// replaces its trailing number (the run of digits and blanks after the last
// double-byte character) by " 2", " 3", ... up to " 9999", takes the first
// one no layer bears and returns that number; 0 when all are taken or layers
// is null.
int pkMakeUniqueLayerName(const PKLayerArray* layers, KxString& name);

}  // namespace PKTOOL
