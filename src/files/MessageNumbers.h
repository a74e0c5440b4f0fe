/*
 * Names the message table entries the program shows, so callers pass msg::FileNotFound instead of
 * 20 to Messages::showMessage, which reads it from its 129-entry table.
 */
#pragma once

// Numbers of the message file's entries that the program shows, one name each.
namespace wnk::msg {

// Only the entries shown are named; the numbers skip the rest, such as 1 and 3.
constexpr int BreakQuestion = 0;
constexpr int CommFailure = 2;
constexpr int StoreNotConfirmed = 4;
constexpr int ParameterFileFilter = 5;
constexpr int ReportFileFilter = 6;
constexpr int LimitReportHead = 7;
constexpr int LimitedValue = 8;
constexpr int WriteLimitedValues = 9;
constexpr int NotANumber = 12;
constexpr int OutsideLimits = 13;
constexpr int AddressOutOfRange = 14;
constexpr int OutsidePartnerLimit = 15;
constexpr int MaskSwitchedOff = 16;
constexpr int NoMaskBit = 17;
constexpr int SaveFailed = 18;
constexpr int ReadFailed = 19;
constexpr int FileNotFound = 20;
constexpr int UploadOwn = 21;
constexpr int UploadModbus = 22;
constexpr int TooManyStations = 26;
constexpr int MultiConfirm = 27;
constexpr int MultiFinished = 30;
constexpr int MultiIdle = 31;
constexpr int Quit = 33;
constexpr int NotSupported = 34;
constexpr int OwnConnection = 36;
constexpr int DefinitionMissing = 39;
// Shown with the definition file's name added after the message text.
constexpr int DefinitionDamaged = 40;
constexpr int StoppedByUser = 42;
constexpr int DownloadConfirm = 45;

} // namespace wnk::msg
