/*
 * Reads a station's parameter definitions from a definition file as a stream of fields through
 * FieldReader. ReadDefinitionFile checks the file, reads a header (last index, a skipped field,
 * image start and end, a skipped field, the title) and then one twelve-field record per parameter
 * from 0 to LastIndex. On Load it first clears every parameter, sets each value to its default
 * and, with a table given, copies the header and every definition into each station of that table.
 * ReadStationDefinitions resolves the name against the program folder and shows the missing or
 * damaged message; ReloadStationDefinitions does the same without clearing or spreading.
 */
#include "files/DefinitionFile.h"

#include "files/FieldReader.h"
#include "files/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

namespace wnk {

namespace {

// A definition file is a few tens of kilobytes; anything far larger is not one.
constexpr qint64 kMaxDefinitionFileSize = 16 * 1024 * 1024;

// Each call consumes exactly one field and returns false at the end of input or for a value it
// cannot use.
class DefinitionParser {
public:
    explicit DefinitionParser(QByteArray bytes) : reader_(std::move(bytes)) {}

    bool text(QByteArray& out) {
        auto f = reader_.next();
        if (!f) return false;
        out = f->text;
        return true;
    }
    // The range defaults to T's own range, so a value that does not fit T fails instead of being
    // truncated; callers narrow it further, as the last index does with -1 to kMaxLastIndex.
    // Example: 40000 read into an int16_t fails.
    template <typename T>
    bool integer(T& out, int64_t low = std::numeric_limits<T>::min(),
                 int64_t high = std::numeric_limits<T>::max()) {
        auto f = reader_.next();
        if (!f) return false;
        const auto v = f->toInteger();
        if (!v || *v < low || *v > high) return false;
        out = static_cast<T>(*v);
        return true;
    }
    bool skip() { return reader_.next().has_value(); }

private:
    FieldReader reader_;
};

// Fills a copy and writes it back only when all twelve fields were read, so a failed record leaves
// p as it was; the copy keeps p's Value, which Reload relies on.
bool readParam(DefinitionParser& in, ParamRecord& p) {
    QByteArray code, name;
    ParamRecord r = p;
    if (!in.text(code) || !in.text(name)) return false;
    r.Code.assign(std::string_view(code.constData(), static_cast<std::size_t>(code.size())));
    r.Name.assign(std::string_view(name.constData(), static_cast<std::size_t>(name.size())));
    if (!in.integer(r.DataType) || !in.integer(r.DisplayKind) || !in.integer(r.LimitSource) ||
        !in.integer(r.MaskWordIndex) || !in.integer(r.MaskBit) || !in.integer(r.LowLimit) ||
        !in.integer(r.HighLimit) || !in.integer(r.Address) || !in.integer(r.Spare) ||
        !in.integer(r.DefaultValue))
        return false;
    p = r;
    return true;
}

// Copies the definition fields and sets Value to the default; fields not listed here keep what the
// target held.
void copyDefinition(const ParamRecord& from, ParamRecord& to) {
    to.Code = from.Code;
    to.Name = from.Name;
    to.DataType = from.DataType;
    to.DisplayKind = from.DisplayKind;
    to.LimitSource = from.LimitSource;
    to.MaskWordIndex = from.MaskWordIndex;
    to.MaskBit = from.MaskBit;
    to.DefaultValue = from.DefaultValue;
    to.Address = from.Address;
    to.Spare = from.Spare;
    to.LowLimit = from.LowLimit;
    to.HighLimit = from.HighLimit;
    to.Value = from.DefaultValue;
}

} // namespace

// On Load every parameter of the station is reset first, even when the file then proves missing or
// damaged; Reload overwrites the definitions record by record and keeps the current values.
DefinitionFileError ReadDefinitionFile(const QString& path, StationRecord& station, DefinitionRead mode,
                                       StationTable* spreadTo) {
    const bool load = mode == DefinitionRead::Load;
    if (load)
        for (auto& p : station.Params) p = ParamRecord{};

    QFile file(path);
    if (!file.exists()) return DefinitionFileError::Missing;
    // Opening a named pipe or a device would wait for a writer: only regular files are read.
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxDefinitionFileSize)
        return DefinitionFileError::Damaged;
    const QByteArray bytes = file.readAll();
    // A read error after a successful open also counts as damage.
    if (file.error() != QFileDevice::NoError) return DefinitionFileError::Damaged;
    file.close();

    DefinitionParser in(bytes);
    int16_t lastIndex = 0;
    // A count beyond the table would lead every whole-table loop outside it.
    if (!in.integer(lastIndex, -1, kMaxLastIndex) || !in.skip()) return DefinitionFileError::Damaged;
    station.LastIndex = lastIndex;
    int32_t imageStart = 0, imageEnd = 0;
    if (!in.integer(imageStart)) return DefinitionFileError::Damaged;
    station.ImageStart = imageStart;
    if (!in.integer(imageEnd)) return DefinitionFileError::Damaged;
    station.ImageEnd = imageEnd;
    if (!in.skip()) return DefinitionFileError::Damaged;

    // The header is spread before any parameter is read, so if a later record is damaged the other
    // stations already carry the new header while their parameters were overwritten only up to the
    // last record read.
    if (load && spreadTo) {
        for (auto& other : *spreadTo) {
            other.LastIndex = station.LastIndex;
            other.ImageStart = station.ImageStart;
            other.ImageEnd = station.ImageEnd;
        }
    }
    if (!in.skip()) return DefinitionFileError::Damaged; // header 3: the title

    // Indices run from 0 to LastIndex inclusive; a LastIndex of -1 reads no records.
    for (int p = 0; p <= station.LastIndex; ++p) {
        auto& param = station.Params[static_cast<std::size_t>(p)];
        if (!readParam(in, param)) return DefinitionFileError::Damaged;
        if (!load) continue;
        param.Value = param.DefaultValue;
        if (spreadTo)
            for (auto& other : *spreadTo) copyDefinition(param, other.Params[static_cast<std::size_t>(p)]);
    }
    return DefinitionFileError::None;
}

// Only Load passes the whole table for spreading. On failure the message text is followed directly
// by the file name.
bool ReadStationDefinitions(Stations& stations, Messages& messages, const QString& appDir,
                            const QString& fileName, DefinitionRead mode) {
    const DefinitionFileError error =
        ReadDefinitionFile(QDir(appDir).filePath(fileName), stations.current(), mode,
                           mode == DefinitionRead::Load ? &stations.table() : nullptr);
    if (error == DefinitionFileError::None) return true;
    const int message =
        error == DefinitionFileError::Missing ? msg::DefinitionMissing : msg::DefinitionDamaged;
    messages.showText(messages.message(message) + fileName);
    return false;
}

// Rereads with Reload, so only the current station's definitions change and its values stay.
bool ReloadStationDefinitions(Stations& stations, Messages& messages, const DefinitionSettings& settings) {
    return ReadStationDefinitions(stations, messages, settings.AppDir, settings.DefinitionFileName,
                                  DefinitionRead::Reload);
}

} // namespace wnk
