/*
 * Finds a parameter's index in a station's table by its code or by its name, scanning in order up
 * to paramLimit, so among duplicates the first match wins.
 */
#include "values/Lookup.h"

namespace wnk {

namespace {
std::string_view trimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    return s;
}
} // namespace

int FindParamByCode(const StationRecord& station, std::string_view code) {
    // The code is compared as a FixedText<4>, the stored field's own type.
    const FixedText<4> wanted(code);
    const int n = station.paramLimit();
    for (int i = 0; i < n; ++i)
        if (station.Params[static_cast<std::size_t>(i)].Code == wanted) return i;
    return station.LastIndex + 1;
}

int FindParamByName(const StationRecord& station, std::string_view name) {
    const std::string_view wanted = trimRight(name);
    const int n = station.paramLimit();
    for (int i = 0; i < n; ++i)
        if (station.Params[static_cast<std::size_t>(i)].Name.trimmedRight() == wanted) return i;
    return station.LastIndex + 1;
}

} // namespace wnk
