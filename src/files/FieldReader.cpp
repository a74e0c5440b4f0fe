/*
 * Splits the comma and line-end separated bytes into fields, one per call. next skips blanks and
 * blank lines, reads one quoted or bare field, then steps over a single separator, so repeated
 * calls walk the data once through pos_. Bare fields come back trimmed, and a bare field of
 * exactly #TRUE# or #FALSE# becomes a Bool field.
 */
#include "files/FieldReader.h"

namespace wnk {

namespace {
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}
} // namespace

// Only Text fields convert: a Bool field or blank text gives nothing, and letters or values beyond
// 64 bits make toLongLong fail, while " 12 " gives 12.
std::optional<int64_t> Field::toInteger() const {
    if (kind != Kind::Text) return std::nullopt;
    const QByteArray t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return static_cast<int64_t>(v);
}

void FieldReader::skipBlanksAndBlankLines() {
    while (pos_ < bytes_.size() && (isBlank(bytes_[pos_]) || isLineEnd(bytes_[pos_]))) ++pos_;
}

bool FieldReader::atEnd() {
    skipBlanksAndBlankLines();
    return pos_ >= bytes_.size();
}

std::optional<Field> FieldReader::next() {
    skipBlanksAndBlankLines();
    if (pos_ >= bytes_.size()) return std::nullopt;

    Field field;
    if (bytes_[pos_] == '"') {
        field.quoted = true;
        const qsizetype close = bytes_.indexOf('"', pos_ + 1);
        if (close < 0) {
            // An unclosed quote runs to the end of the data.
            field.text = bytes_.mid(pos_ + 1);
            pos_ = bytes_.size();
            return field;
        }
        field.text = bytes_.mid(pos_ + 1, close - pos_ - 1);
        pos_ = close + 1;
        // Anything up to the separator after the closing quote is not part of the field.
        while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_])) ++pos_;
    } else {
        // An empty bare field, as between the two commas of "a,,b", comes back as empty Text, so
        // fields keep their places.
        const qsizetype start = pos_;
        while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_])) ++pos_;
        field.text = bytes_.mid(start, pos_ - start).trimmed();
        // Only the bare text turns logical; a quoted "#TRUE#" stays Text and keeps its quotes when
        // written back.
        if (field.text == "#TRUE#" || field.text == "#FALSE#") {
            field.kind = Field::Kind::Bool;
            field.logical = field.text == "#TRUE#";
        }
    }
    // Exactly one separator is consumed, and CR LF counts as one, so "a\r\nb" gives a then b;
    // blank lines after it are skipped by the next call.
    if (pos_ < bytes_.size() && bytes_[pos_] == ',') {
        ++pos_;
    } else if (pos_ < bytes_.size() && bytes_[pos_] == '\r') {
        ++pos_;
        if (pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
    } else if (pos_ < bytes_.size() && bytes_[pos_] == '\n') {
        ++pos_;
    }
    return field;
}

} // namespace wnk
