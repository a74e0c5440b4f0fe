#include "files/AtomicFile.h"

#include <QSaveFile>

namespace wnk {

bool WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Unbuffered, so that a short write (a full disk, a size limit) shows in the
    // count: a buffered one can reach the disk cut and still commit.
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes) == bytes.size() &&
        file.commit())
        return true;
    file.cancelWriting();
    return false;
}

} // namespace wnk
