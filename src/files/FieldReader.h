#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace wnk {

// One field of the comma and line-end separated text format that the definition
// file and the parameter set file share.
struct Field {
    enum class Kind { Text, Bool };
    Kind kind = Kind::Text;
    QByteArray text; // the raw characters (without quotes)
    bool quoted = false;
    bool logical = false; // for Kind::Bool: #TRUE# or #FALSE#

    // The field as a whole number; empty when it is not one or does not fit.
    std::optional<int64_t> toInteger() const;
    QString toQString() const { return QString::fromLatin1(text); }
};

// Reads fields in order: fields end at a comma or a line end; a field may be
// quoted, and then commas belong to it; leading blanks are skipped.
class FieldReader {
public:
    explicit FieldReader(QByteArray bytes) : bytes_(std::move(bytes)) {}

    // The next field; empty at the end of the data.
    std::optional<Field> next();
    bool atEnd();

private:
    void skipBlanksAndBlankLines();
    QByteArray bytes_;
    qsizetype pos_ = 0;
};

} // namespace wnk
