// The framework's gallery panels: each builds its controls in their main
// states, checks a few pixels so a control that stops painting is noticed, and
// adds its windows to the shot.
#pragma once

#include "PkGalleryShot.h"

void FrameworkControlsGallery(PkGalleryShot& shot);
void BarsGallery(PkGalleryShot& shot);
void ColourControlsGallery(PkGalleryShot& shot);
