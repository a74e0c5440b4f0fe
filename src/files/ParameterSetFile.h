#pragma once

// Parameter set files (".wnk"): records of a code and a value, one a line,
// fields separated by commas, CR LF line ends. Codes are quoted; a value is a
// quoted text ("CODE","text"), a bare number ("CODE",4) or a logical
// ("CODE",#TRUE# or #FALSE#).

#include "files/FieldReader.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace wnk {

// A file of a few kilobytes holds every control; anything far larger is no
// parameter set and is refused before it is read.
constexpr qint64 kMaxParameterSetFileSize = 1024 * 1024;

// What the file dialog is asked for: a name to save to or to open, with the
// type filter (message 5). The answer is the chosen path, empty when cancelled.
struct FileNameRequest {
    bool save = false;
    QString filter;
};
using AskFileName = std::function<QString(const FileNameRequest&)>;

// True for a name whose last four characters are ".wnk" in any case.
bool IsParameterSetName(const QString& name);

struct ParameterSetRecord {
    QString code;
    Field value;
};

ParameterSetRecord TextRecord(const QString& code, const QString& text);
ParameterSetRecord NumberRecord(const QString& code, int number);
ParameterSetRecord LogicalRecord(const QString& code, bool on);

// The file's bytes for the records, in their order.
QByteArray ParameterSetBytes(const std::vector<ParameterSetRecord>& records);

struct ParameterSet {
    std::vector<ParameterSetRecord> records;
    // The data ends inside a record, is no text or holds no record at all. The
    // records before the damage are kept.
    bool damaged = false;
};

ParameterSet ReadParameterSet(const QByteArray& bytes);

enum class ParameterSetFileError { None, Missing, Unreadable };

// Reads the file at path into set. Only a regular file of at most
// kMaxParameterSetFileSize bytes is read; anything else is Unreadable.
ParameterSetFileError ReadParameterSetFile(const QString& path, ParameterSet& set);

// Writes the records all or nothing: false when the write failed, and then the
// previous file is as it was.
bool WriteParameterSetFile(const QString& path, const std::vector<ParameterSetRecord>& records);

} // namespace wnk
