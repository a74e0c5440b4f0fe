#pragma once

// Process-wide state of the parameter editor: the adjustment mode, the limit
// report that a commit collects for the download, the rows of the last mask
// toggle, the link parameters a download leaves out and whether a download runs.
// Owned by the application object, so every run starts from a fresh one.

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace wnk {

// Limit reports are kept for station records 0..256.
constexpr int kLimitReportStations = 257;
// A station's list never holds more entries than the table has parameters.
constexpr int kLimitIndexCapacity = 501;

// Which control array an entry of the limit report names: a text box (Text1), an
// hour box (Time_h) or a list (Combo1). The download re-checks each entry as its
// own kind.
enum class LimitEntryKind : uint8_t { TextBox, HourBox, List };

struct LimitErrorEntry {
    LimitEntryKind kind = LimitEntryKind::TextBox;
    int16_t index = 0;
    friend bool operator==(const LimitErrorEntry&, const LimitErrorEntry&) = default;
};

// One station's list of limited controls. A control is listed once: a second
// commit before the list is emptied (stations whose lists the download command
// never empties) adds nothing, so the list stays within its capacity.
class LimitIndexList {
public:
    int count() const { return static_cast<int>(entries_.size()); }
    const LimitErrorEntry& operator[](int k) const { return entries_[static_cast<std::size_t>(k)]; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    // False when the entry is already listed or the list is full.
    bool append(LimitErrorEntry entry);
    void clear() { entries_.clear(); }

private:
    std::vector<LimitErrorEntry> entries_;
};

struct EditorState {
    // True while the hidden adjustment page is shown; the report then uses the
    // adjustment template.
    bool AdjustMode = false;

    // The limit report of the last commit: message 7 and one line per limited value.
    QString LimitErrorText;
    int16_t LimitErrorsFound = 0; // all ones once a line was appended
    std::array<LimitIndexList, kLimitReportStations> LimitErrorIndexes;

    // Code label rows collected by the last mask toggle.
    std::vector<int> MaskToggleRows;

    // The link parameters a MODBUS download leaves out (STNO, :COM, COM1, :SCC),
    // -1 for none. The next row refresh leaves their change marks as they are,
    // then forgets them.
    std::array<int16_t, 4> CommParamIndexes{-1, -1, -1, -1};
    // The main window's download command is running.
    bool DownloadActive = false;
};

inline bool LimitIndexList::append(LimitErrorEntry entry) {
    if (count() >= kLimitIndexCapacity) return false;
    for (const auto& e : entries_)
        if (e == entry) return false;
    entries_.push_back(entry);
    return true;
}

} // namespace wnk
