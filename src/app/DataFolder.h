#pragma once

// The folder the data files (message file, definitions, report templates) are
// read from, and how it was found. The program names it (About, --version) and
// never takes another folder than the working one without saying so.

#include <QString>

namespace wnk {

struct DataFolder {
    QString path;
    QString origin;        // how it was found: "--data-dir", "the working folder", ...
    bool announce = false; // taken in place of the working folder: said at start-up
};

// The places looked at, in this order: the folder given (--data-dir, taken as it
// is), the working folder, the folder beside the program, ../share/setkeeper
// beside the program, and last the source tree's data folder, only when the
// program runs from inside the build tree it was built in. The first that holds
// the message file is taken; with none, the working folder (whose missing message
// file then ends the run).
struct DataFolderPlaces {
    QString given;
    QString workingDir;
    QString programDir;
    QString buildTree;  // empty: no build tree to run from
    QString sourceData; // the data folder of that build tree's sources
};
DataFolder ChooseDataFolder(const DataFolderPlaces& places);

// This program's places: the working folder, its own folder, and the build
// tree and source data folder it was built with.
DataFolderPlaces ProgramDataFolderPlaces(const QString& given, const QString& programDir);

// "Data folder: PATH", with "(ORIGIN)" when given: for the About box and --version.
QString DataFolderText(const QString& path, const QString& origin = {});

// The start-up notice for a folder taken in place of the working folder.
QString DataFolderNotice(const DataFolder& folder);

} // namespace wnk
