#include "app/SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

namespace wnk {

QString SingleInstance::defaultLockPath() {
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
    return QDir(QDir::tempPath()).filePath(QStringLiteral("wnk-setkeeper-%1.lock").arg(user));
}

SingleInstance::SingleInstance(const QString& lockPath)
    : lock_(std::make_unique<QLockFile>(lockPath.isEmpty() ? defaultLockPath() : lockPath)) {
    lock_->setStaleLockTime(0); // only a dead owner makes a lock stale, never its age
    acquired_ = lock_->tryLock(0);
}

} // namespace wnk
