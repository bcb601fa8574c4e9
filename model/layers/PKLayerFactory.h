// The one way layers are made: from a type code, with a run-time id from a
// process-wide counter (never stored), the application's default properties
// for the kind and resolutions that follow the page.
#pragma once

#include <cstdint>

class KxString;

namespace PKTOOL {

class PKLayer;
class PKPageInfo;

// A new layer of the class for the code (the caller's), or null for a code
// without a class. rasterKind 1 finished, 2 draft, -1 keep the defaults.
PKLayer* CreateLayer(uint32_t typeCode, int rasterKind, PKPageInfo* pageInfo);

// The file extension of the layer's type (no point); unchanged for codes
// without a class.
void GetLayerFileExtension(const PKLayer* layer, KxString& out);
void GetLayerFileExtensionForType(uint32_t typeCode, KxString& out);

// The type code for a path's extension (any case); 0 when unknown.
uint32_t GetLayerTypeFromExtension(const char* path);

// Whether source can be merged into target, and whether it needs converting.
void CanMergeLayers(const PKLayer* source, const PKLayer* target, int& canMerge, int& needsConversion);

// The id counter (for tests and the page reader).
int32_t GetNextLayerId();
void SetNextLayerId(int32_t id);

}  // namespace PKTOOL
