#pragma once

#include <QByteArray>
#include <QString>

#include <array>

namespace wnk {

class AppContext;

inline const QString kMessageFileName = QStringLiteral("MsgFileWNK.dat");
constexpr int kMessageFileEntries = 128;

// Splits the bytes of a message file into its entries (8-bit characters).
std::array<QString, kMessageFileEntries> ParseMessageFile(const QByteArray& bytes);

// Fills MessageTable from AppDir's message file; on failure shows
// "MsgFileWNK.dat file Error" and sets MessageFileFailed.
void ReadMessageFile(AppContext& app);

} // namespace wnk
