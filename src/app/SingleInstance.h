#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace wnk {

// Held for the whole run: a second copy cannot take it, and a lock left behind by
// a copy that died is taken over.
class SingleInstance {
public:
    // lockPath empty: a per-user lock file in the temporary folder.
    explicit SingleInstance(const QString& lockPath = QString());
    bool acquired() const { return acquired_; }
    static QString defaultLockPath();

private:
    std::unique_ptr<QLockFile> lock_;
    bool acquired_ = false;
};

inline const QString kAlreadyOpenedText = QStringLiteral("System is already opened");

} // namespace wnk
