#pragma once

#include "shell/core/HubCenters.h"
#include "ui/Twips.h"

namespace hub {

// A button that opens a center, on the start screen or as a hub tab: its
// place, the key of its pictures, its caption and the center.
struct CenterButton {
    twips::Place place;
    const char *pictures;
    const char *caption;
    Center center;
};

} // namespace hub
