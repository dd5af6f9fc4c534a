/*
 * Passes on the theme's warning and destructive text colours for the settings' captions.
 */
#include "app/settings/SettingsColors.h"

namespace nivlet::SettingsColors {

const ThemeColor& warning()
{
    return Theme::warningTextColor();
}

const ThemeColor& error()
{
    return Theme::destructiveTextColor();
}

} // namespace nivlet::SettingsColors
