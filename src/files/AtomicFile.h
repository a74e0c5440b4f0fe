#pragma once

#include <QByteArray>
#include <QString>

namespace wnk {

// Writes the bytes to path so that the file is replaced only once they are all
// on disk; on any failure the previous file stays as it was.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace wnk
