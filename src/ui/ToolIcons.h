#pragma once

#include <QIcon>
#include <QString>

namespace wnk::ui {

// The toolbar's icons, drawn as vector shapes at whatever size and pixel ratio
// they are asked for, so they stay sharp on any screen. greyed: the washed-out
// look of a greyed button.
QIcon ToolIcon(const QString& key, bool greyed = false);

// The product logo of the start-up dialogs, drawn the same way.
QIcon LogoIcon();

} // namespace wnk::ui
