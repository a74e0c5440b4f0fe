#pragma once

#include "model/FixedText.h"

#include <array>
#include <cstdint>
#include <memory>

namespace wnk {

// Logical values of the tables are 16-bit: False 0, True -1.
constexpr int16_t kFalse16 = 0;
constexpr int16_t kTrue16 = -1;

constexpr int kStationCount = 256;
constexpr int kParamCount = 501;
constexpr int kMaxLastIndex = kParamCount - 1;
constexpr int kMaskWordCount = 32;

// ParamRecord::DataType: how a value is stored in the controller and shown.
enum ParamDataType : uint8_t {
    kSpanValue = 0,     // a value in the input range, raw in span units
    kSpanDeviation = 1, // a deviation or width, raw in span units
    kScaledNumber = 2,  // a plain number, its scale chosen by DisplayKind
    kEnumerated = 3,    // one byte: an entry of enumeration table DisplayKind
    kByteNumber = 4,    // one byte: a plain number
    kTimeValue = 5,     // hours and minutes (or minutes and seconds)
    kAlarmSetPoint = 7, // raw in span units, absolute or a deviation by the alarm type
    kHexWord = 8,       // a 16-bit pattern, unsigned
    kCountValue = 9,    // an engineering value in counts
    kBitFlags = 10,     // one byte: four bit flags
    kStationText = 15,  // the station's type code or serial number
};

struct ParamRecord {
    int16_t ChangeMark = 0;
    int32_t Value = 0;
    int32_t ReadValue = 0;
    int32_t DefaultValue = 0;
    int32_t Address = 0;
    int32_t Spare = 0;
    FixedText<4> Code;
    uint8_t DataType = 0;
    uint8_t DisplayKind = 0;
    uint8_t LimitSource = 0;
    int16_t MaskWordIndex = 0;
    uint8_t MaskBit = 0;
    int32_t LowLimit = 0;
    int32_t HighLimit = 0;
    FixedText<16> Name;
};

// Bytes a value of this kind takes in the controller's memory: one for the byte
// kinds, two (high byte first) for every other kind.
inline int StorageBytes(uint8_t dataType) {
    return (dataType == kEnumerated || dataType == kByteNumber || dataType == kBitFlags) ? 1 : 2;
}

// MapVersion of a controller whose parameter map this program serves, and the
// mark of a map that is not known but loaded anyway.
inline constexpr char kServedMapVersion[] = "R049";
inline constexpr char kUnknownMapVersion[] = "::::";

struct StationRecord {
    int16_t StationNo = 0;
    int16_t DataState = 0;
    int16_t LastIndex = 0;
    FixedText<4> MapVersion;
    FixedText<22> TypeCode;
    FixedText<10> SerialNo;
    int32_t ImageStart = 0;
    int32_t ImageEnd = 0;

    // Key-setting cache: the station's settings that every conversion depends on.
    int32_t KeyDecimalPoint = 0;
    int32_t KeyInputType = 0;
    int32_t KeyRangeLow = 0;
    int32_t KeyRangeHigh = 0;
    int32_t KeySvLow = 0;
    int32_t KeySvHigh = 0;
    std::array<int32_t, 6> KeyAlarmType{}; // 1..5 used, as the alarms are numbered
    int32_t KeyAoLow = 0;
    int32_t KeyAoHigh = 0;
    int32_t KeyOut1Low = 0;
    int32_t KeyOut1High = 0;
    int32_t KeyOut2Low = 0;
    int32_t KeyOut2High = 0;

    int32_t WorkHighLimit = 0;
    int32_t WorkLowLimit = 0;
    std::array<int32_t, kMaskWordCount> OptionMasks{};
    int32_t OptionMaskSelector = 0;

    std::array<ParamRecord, kParamCount> Params{};

    // Number of table entries that whole-table loops may visit (0..LastIndex),
    // bounded so that a bad count can never lead outside Params.
    int paramLimit() const {
        return LastIndex < 0 ? 0 : (LastIndex > kMaxLastIndex ? kParamCount : LastIndex + 1);
    }
};

// Index = station number - 1; index 255 exists but no station number selects it.
using StationTable = std::array<StationRecord, kStationCount>;

// Every number 0, every text empty, then StationNo = index + 1 for 0..254.
void ClearStationTable(StationTable& table);

// The station table and the record the program works on. CurrentStation outside
// the table selects record 0.
class Stations {
public:
    Stations();

    StationTable& table() { return *table_; }
    const StationTable& table() const { return *table_; }
    StationRecord& operator[](std::size_t i) { return (*table_)[i]; }
    const StationRecord& operator[](std::size_t i) const { return (*table_)[i]; }
    StationRecord& current() { return (*table_)[static_cast<std::size_t>(currentIndex())]; }
    const StationRecord& current() const { return (*table_)[static_cast<std::size_t>(currentIndex())]; }
    auto begin() { return table_->begin(); }
    auto end() { return table_->end(); }
    auto begin() const { return table_->cbegin(); }
    auto end() const { return table_->cend(); }
    int currentIndex() const {
        return (CurrentStation < 0 || CurrentStation >= kStationCount) ? 0 : CurrentStation;
    }

    int16_t CurrentStation = 0;

private:
    std::unique_ptr<StationTable> table_; // 256 full records: too large for the stack
};

} // namespace wnk
