#pragma once

#include <QString>

namespace wnk {

// "Version " + major.minor.revision of the program's own version.
QString BuildVersionText();

// The program's licence, as About names it.
inline const QString kLicenceText =
    QStringLiteral("Licence: GNU General Public License, version 3 or later (GPL-3.0-or-later)");

} // namespace wnk
