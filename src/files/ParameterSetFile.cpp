/*
 * Writes and reads parameter set files. The record builders wrap a code and a value in a Field,
 * and ParameterSetBytes turns records into lines of quoted code, comma, value and CR LF.
 * ReadParameterSet pairs fields from a FieldReader back into records. ReadParameterSetFile checks
 * existence, regular-file status and size before parsing, and writing goes through
 * WriteFileAtomically.
 */
#include "files/ParameterSetFile.h"

#include "files/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

namespace wnk {

namespace {

QByteArray Quoted(const QByteArray& text) {
    return '"' + text + '"';
}

// Bool values are written from logical, not text, and quoted texts get their quotes back, so a
// record read from a file is written in the same form.
QByteArray ValueBytes(const Field& value) {
    if (value.kind == Field::Kind::Bool)
        return value.logical ? QByteArrayLiteral("#TRUE#") : QByteArrayLiteral("#FALSE#");
    return value.quoted ? Quoted(value.text) : value.text;
}

// Text and control characters other than tab and line ends do not mix: such a
// file is no parameter set.
bool LooksLikeText(const QByteArray& bytes) {
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') return false;
    }
    return true;
}

} // namespace

bool IsParameterSetName(const QString& name) {
    // Compares case-insensitively, so "SET.WNK" qualifies; a name shorter than four characters
    // fails.
    return name.right(4).compare(QStringLiteral(".wnk"), Qt::CaseInsensitive) == 0;
}

ParameterSetRecord TextRecord(const QString& code, const QString& text) {
    // Marked quoted so that a text such as "1,2" keeps its comma when read back.
    return {code, Field{Field::Kind::Text, text.toLatin1(), true, false}};
}

ParameterSetRecord NumberRecord(const QString& code, int number) {
    return {code, Field{Field::Kind::Text, QByteArray::number(number), false, false}};
}

ParameterSetRecord LogicalRecord(const QString& code, bool on) {
    return {code, Field{Field::Kind::Bool, on ? "#TRUE#" : "#FALSE#", false, on}};
}

QByteArray ParameterSetBytes(const std::vector<ParameterSetRecord>& records) {
    QByteArray out;
    for (const ParameterSetRecord& r : records)
        out += Quoted(r.code.toLatin1()) + ',' + ValueBytes(r.value) + "\r\n";
    return out;
}

ParameterSet ReadParameterSet(const QByteArray& bytes) {
    ParameterSet set;
    if (!LooksLikeText(bytes)) {
        set.damaged = true;
        return set;
    }
    FieldReader reader(bytes);
    bool cut = false;
    // Fields are taken in pairs, code then value, whatever the line breaks, because FieldReader
    // treats commas and line ends alike.
    while (const auto code = reader.next()) {
        const auto value = reader.next();
        if (!value) {
            cut = true; // the data ends between a code and its value
            break;
        }
        set.records.push_back({code->toQString(), *value});
    }
    // Data of only blanks and blank lines gives no records and also counts as damaged.
    set.damaged = cut || set.records.empty();
    return set;
}

ParameterSetFileError ReadParameterSetFile(const QString& path, ParameterSet& set) {
    if (!QFileInfo::exists(path)) return ParameterSetFileError::Missing;
    QFile file(path);
    // Opening a named pipe or a device would wait for a writer: only regular files are read.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) ||
        file.size() > kMaxParameterSetFileSize)
        return ParameterSetFileError::Unreadable;
    // Reading one byte past the limit catches a file that grew after the size check.
    const QByteArray bytes = file.read(kMaxParameterSetFileSize + 1);
    if (bytes.size() > kMaxParameterSetFileSize || file.error() != QFileDevice::NoError)
        return ParameterSetFileError::Unreadable;
    // Damaged content still returns None; the caller learns of it from set.damaged.
    set = ReadParameterSet(bytes);
    return ParameterSetFileError::None;
}

bool WriteParameterSetFile(const QString& path, const std::vector<ParameterSetRecord>& records) {
    return WriteFileAtomically(path, ParameterSetBytes(records));
}

} // namespace wnk
