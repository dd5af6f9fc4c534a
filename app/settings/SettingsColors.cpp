#include "app/settings/SettingsColors.h"

namespace nivlet::SettingsColors {

const ThemeColor& warning()
{
    static const ThemeColor color = dynamicColor(QColor(0xff, 0x95, 0x00), QColor(0xff, 0x9f, 0x0a));
    return color;
}

const ThemeColor& error()
{
    return Theme::destructiveTextColor();
}

} // namespace nivlet::SettingsColors
