#pragma once

#include <QString>

namespace wnk {

// "Version " + major.minor.revision of the program's own version.
QString BuildVersionText();

} // namespace wnk
