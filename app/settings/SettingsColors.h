#pragma once

#include "app/ui/ThemeColor.h"

namespace nivlet::SettingsColors {

// The warning and error colours of the settings' captions, light and dark.
const ThemeColor& warning();
const ThemeColor& error();

} // namespace nivlet::SettingsColors
