#pragma once

// The folder the data files (message file, definitions, report templates) are
// read from, and how it was found. The programs name it (About, --version).

#include <QString>
#include <QStringList>

namespace wnk {

struct DataFolder {
    QString path;
    QString origin;       // how it was found: "--data-dir", "beside the program", ...
    bool found = false;   // a folder was given, or one of the places holds the files
    QStringList searched; // the places looked at, in order
};

// The places looked at, in this order: the folder given (--data-dir, taken as
// it is), the folder beside the program, and ../share/setkeeper beside the
// program, so that an installed or unpacked tree works wherever it lies. The
// first that holds the marker file is taken; with none, the folder beside the
// program (whose missing files the program then reports).
DataFolder FindDataFolder(const QString& given, const QString& programDir, const QString& marker);

// "Data folder: PATH", with "(ORIGIN)" when given: for the About box and --version.
QString DataFolderText(const QString& path, const QString& origin = {});

// For a terminal when no place held the files: the marker and every folder searched.
QString DataFolderMissingText(const DataFolder& folder, const QString& marker);

} // namespace wnk
