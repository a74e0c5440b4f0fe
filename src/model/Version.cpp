/*
 * Builds the version text from three build-time numbers: 1, 4 and 0 give "Version 1.4.0".
 */
#include "model/Version.h"

#include "SetkeeperVersion.h"

namespace wnk {

QString BuildVersionText() {
    return QStringLiteral("Version %1.%2.%3")
        .arg(SETKEEPER_VERSION_MAJOR)
        .arg(SETKEEPER_VERSION_MINOR)
        .arg(SETKEEPER_VERSION_PATCH);
}

} // namespace wnk
