/*
 * Small helpers shared by the editor code: a control tag turned into a four-character code and a
 * table index, controls grouped and walked, whole numbers read, mask bits and data types tested.
 * CodeIndex and TagControls are each built once over a station or a form and then looked up by
 * tag.
 */
#include "editor/EditorSupport.h"

#include "editor/EditorContext.h"
#include "values/Lookup.h"
#include "values/NumberText.h"

namespace wnk::editor::detail {

namespace {

quint32 keyOf(const FixedText<4>& code) {
    quint32 key = 0;
    // Packs the four code bytes into one key, first character in the high byte, so each code maps
    // to one integer.
    for (std::size_t i = 0; i < 4; ++i) key = (key << 8) | static_cast<unsigned char>(code[i]);
    return key;
}

} // namespace

FixedText<4> CodeOf(const QString& tag) {
    const QByteArray bytes = tag.toLatin1();
    return FixedText<4>(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// notFound_ is one past LastIndex. For a code used twice, the first index wins.
CodeIndex::CodeIndex(const StationRecord& station) : notFound_(station.LastIndex + 1) {
    const int n = station.paramLimit();
    map_.reserve(n);
    for (int i = 0; i < n; ++i) {
        const quint32 key = keyOf(station.Params[static_cast<std::size_t>(i)].Code);
        if (!map_.contains(key)) map_.insert(key, i);
    }
}

int CodeIndex::find(const QString& tag) const {
    return map_.value(keyOf(CodeOf(tag)), notFound_);
}

TagControls::TagControls(const EditorSurface& form) {
    // Controls are grouped by their full tag in the order Text1, Combo1, TimeH, each array in
    // index order.
    for (ControlArray array : {ControlArray::Text1, ControlArray::Combo1, ControlArray::TimeH})
        ForEach(form, array, [&](ControlRef c) { map_[form.tag(c)].push_back(c); });
}

const std::vector<ControlRef>* TagControls::find(const QString& tag) const {
    const auto it = map_.constFind(tag);
    return it == map_.constEnd() ? nullptr : &it.value();
}

void ForEach(const EditorSurface& form, ControlArray array, const std::function<void(ControlRef)>& visit) {
    const int n = form.count(array);
    for (int k = 0; k < n; ++k) {
        const ControlRef c{array, k};
        // Indexes without a control are skipped, so visit sees only the existing members of the
        // array.
        if (form.exists(c)) visit(c);
    }
}

std::optional<ControlRef> FirstWithTag(const EditorSurface& form, ControlArray array, const QString& tag) {
    const int n = form.count(array);
    for (int k = 0; k < n; ++k) {
        const ControlRef c{array, k};
        if (form.exists(c) && form.tag(c) == tag) return c;
    }
    return std::nullopt;
}

ParamRecord& Param(EditorContext& ctx, int p) {
    // There is no bounds check here; the code here calls IsKnown before it.
    return ctx.current().Params[static_cast<std::size_t>(p)];
}

bool IsKnown(const EditorContext& ctx, int p) {
    return IsParamIndex(ctx.current(), p);
}

LimitResult ParseText(EditorContext& ctx, const QString& text, int p) {
    return ParseParamValue(ctx.current(), text, p, ctx.values.EditingSvValue == 1);
}

bool HasMaskBit(const ParamRecord& p) {
    // Word 0 with bit 0 counts as no mask bit. Otherwise the word must be below kMaskWordCount and
    // the bit below 32.
    return p.MaskWordIndex + p.MaskBit != 0 && p.MaskWordIndex >= 0 && p.MaskWordIndex < kMaskWordCount &&
           p.MaskBit < 32;
}

bool ShowAllRows(const StationRecord& s) {
    constexpr int32_t kShowAllBit = 32768;
    const int selector = s.OptionMaskSelector;
    // Tests bit 15 (32768) of the selected option mask word. A selector out of range means not all
    // rows are shown.
    return selector >= 0 && selector < kMaskWordCount &&
           (s.OptionMasks[static_cast<std::size_t>(selector)] & kShowAllBit) != 0;
}

int32_t WholeNumber(const QString& text) {
    const auto t = ReadDecimalText(text, false);
    // Rounds half to even, so "2.5" gives 2 and "3.5" gives 4. Unreadable text gives 0, and
    // results beyond the 32-bit range are saturated.
    return t ? SaturateToInt32(RoundDecimal(*t, 0, Rounding::HalfEven)) : 0;
}

bool IsRangeDependent(uint8_t dataType) {
    // Data types 0, 1, 7 and 9 count as range-dependent; any other, 8 included, does not.
    return dataType == 0 || dataType == 1 || dataType == 7 || dataType == 9;
}

} // namespace wnk::editor::detail
