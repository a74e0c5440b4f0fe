/*
 * Keeps the current station's table in step with the editor surface. CommitEditor is the central
 * path: on the editor form it first rebuilds the key-setting cache through RefreshKeySettings,
 * then walks the text boxes, hour boxes, lists and option buttons. It stores each visible value
 * and either marks it for download or adds it to the limit report and the station's
 * LimitErrorIndexes. RecheckLimitedValues later reads those entries back and settles each one as
 * its own kind. EditingSvValue is shared state: it is set per text box before parsing and reset to
 * 0 after the text and hour boxes.
 */
#include "editor/EditorRules.h"

#include "editor/EditorContext.h"
#include "editor/EditorPopulation.h"
#include "editor/EditorSupport.h"
#include "values/Codec.h"
#include "values/Lookup.h"

#include <algorithm>

namespace wnk::editor {

using namespace detail;

namespace {

// The line end of every report line and of the report head.
const QString kCrLf = QStringLiteral("\r\n");

// The range text for the tool tips of the input range boxes, by the number of decimals d. Any d
// other than 1 or 2, 0 included, gives the whole-number range.
QString rangeText(int32_t d) {
    if (d == 1) return QStringLiteral("-199.9 - 999.9");
    if (d == 2) return QStringLiteral("-19.99 - 99.99");
    return QStringLiteral("-1999 - 9999");
}

// Parses the text of field into the cache field when its code is in the table.
void parseInto(EditorContext& ctx, const CodeIndex& codes, const EditorSurface& form, ControlRef field,
               int32_t& target) {
    const int p = codes.find(form.tag(field));
    if (IsKnown(ctx, p)) target = ParseText(ctx, form.text(field), p).value;
}

// One setting of a lower/upper pair: its code and the cache field of its partner, as CrossLimit
// reads them.
struct Pair {
    const char* code;
    // A member pointer into StationRecord. It is read from ctx.current() at check time, so the
    // partner is the cached value, not the text now in the partner's box.
    int32_t StationRecord::*partner;
    bool lower; // the lower setting of its pair: kept at or below the partner
};

// Each pair is listed twice, once from each side: ":SVL" is checked against KeySvHigh and ":SVH"
// against KeySvLow.
constexpr Pair kPairs[] = {
    {":SVL", &StationRecord::KeySvHigh, true},    {":SVH", &StationRecord::KeySvLow, false},
    {":PVB", &StationRecord::KeyRangeHigh, true}, {":PVF", &StationRecord::KeyRangeLow, false},
    {"PLC1", &StationRecord::KeyOut1High, true},  {"PHC1", &StationRecord::KeyOut1Low, false},
    {"PLC2", &StationRecord::KeyOut2High, true},  {"PHC2", &StationRecord::KeyOut2Low, false},
    {":AOL", &StationRecord::KeyAoHigh, true},    {":AOH", &StationRecord::KeyAoLow, false},
};

// Records the control for the download's re-check and adds one report line. The line is added even
// when LimitIndexList::append refuses the entry as already listed or full.
void reportLimited(EditorContext& ctx, EditorSurface& form, int p, LimitErrorEntry entry) {
    ctx.editor.LimitErrorIndexes[static_cast<std::size_t>(ctx.stations.currentIndex())].append(entry);
    AppendLimitError(ctx, Param(ctx, p).Code.trimmedQString(), ctx.messages.message(msg::LimitedValue), form);
}

// Stores one text box or hour box into the table. When quiet is set, it stores the value without
// marking or reporting it.
void commitBox(EditorContext& ctx, EditorSurface& form, const CodeIndex& codes, ControlRef box, bool quiet) {
    const QString tag = form.tag(box);
    const int p = codes.find(tag);
    // Chooses the SV parse mode of ParseText for this box. It is set even for an unknown code and
    // stays set until CommitEditor resets it after the last box.
    ctx.values.EditingSvValue = IsSvCode(tag) ? 1 : 0;
    if (!IsKnown(ctx, p)) return;
    ParamRecord& param = Param(ctx, p);
    bool limited = false;
    if (box.array == ControlArray::Text1) {
        // ParseText parses and limits the text. A non-zero flag means the text had to be changed
        // to fit.
        const LimitResult r = ParseText(ctx, form.text(box), p);
        param.Value = r.value;
        limited = r.flag != 0;
    } else {
        // An hour box is stored as typed; its limits only decide the report.
        const int64_t total = int64_t(WholeNumber(form.text(box))) * 60 +
                              WholeNumber(form.text({ControlArray::TimeM, box.index}));
        // The 64-bit sum is clamped so that a huge hour count cannot overflow the 32-bit value.
        param.Value = static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
        limited = LimitTo(param.Value, param.HighLimit, param.LowLimit).flag != 0;
    }
    // A disabled control (the link settings in MODBUS mode) is never written:
    // neither marked nor reported.
    if (quiet || !form.isEnabled(box)) return;
    // A value within its limits is marked for download. A limited one is not marked but is listed,
    // so RecheckLimitedValues can settle it later.
    if (!limited) {
        param.ChangeMark = kTrue16;
    } else {
        const auto kind =
            box.array == ControlArray::Text1 ? LimitEntryKind::TextBox : LimitEntryKind::HourBox;
        reportLimited(ctx, form, p, LimitErrorEntry{kind, static_cast<int16_t>(box.index)});
    }
}

} // namespace

// A fourth character outside the accepted ranges, as in "SV=0" or "SV17", gives false.
bool IsSvCode(QStringView tag) {
    if (tag == u"FNSV") return true;
    if (tag.size() != 4) return false;
    if (tag.startsWith(u"SV=")) return tag[3] >= u'1' && tag[3] <= u'9';
    if (tag.startsWith(u"SV1")) return tag[3] >= u'0' && tag[3] <= u'6';
    return false;
}

void RefreshKeySettings(EditorContext& ctx, EditorSurface& form) {
    StationRecord& s = ctx.current();
    const CodeIndex codes(s);

    // d stays 0 when there is no :PVD list. KeyInputType keeps its cached value when there is no
    // :PVT list.
    int32_t d = 0;
    ForEach(form, ControlArray::Combo1, [&](ControlRef c) {
        const QString tag = form.tag(c);
        if (tag == u":PVD") d = form.listIndex(c);
        if (tag == u":PVT") s.KeyInputType = form.listIndex(c);
    });
    // Thermocouple and RTD inputs show at most one decimal.
    if (s.KeyInputType < 15 && d == 2) d = 1;
    s.KeyDecimalPoint = d;
    const QString range = rangeText(d);

    bool low = false, high = false;
    const int n = form.count(ControlArray::Text1);
    // The walk ends once both :PVB and :PVF have been seen. Both are parsed with the decimal point
    // just stored and get the matching range text.
    for (int k = 0; k < n && !(low && high); ++k) {
        const ControlRef c{ControlArray::Text1, k};
        if (!form.exists(c)) continue;
        const QString tag = form.tag(c);
        if (tag == u":PVB") {
            parseInto(ctx, codes, form, c, s.KeyRangeLow);
            form.setToolTip(c, range);
            low = true;
        } else if (tag == u":PVF") {
            parseInto(ctx, codes, form, c, s.KeyRangeHigh);
            form.setToolTip(c, range);
            high = true;
        }
    }

    // The output limit pairs are parsed after the input range.
    ForEach(form, ControlArray::Text1, [&](ControlRef c) {
        const QString tag = form.tag(c);
        int32_t* target = nullptr;
        if (tag == u":AOL")
            target = &s.KeyAoLow;
        else if (tag == u":AOH")
            target = &s.KeyAoHigh;
        else if (tag == u"PLC1")
            target = &s.KeyOut1Low;
        else if (tag == u"PHC1")
            target = &s.KeyOut1High;
        else if (tag == u"PLC2")
            target = &s.KeyOut2Low;
        else if (tag == u"PHC2")
            target = &s.KeyOut2High;
        if (target) parseInto(ctx, codes, form, c, *target);
    });

    // The SV limits and alarm types last: their parses use the range set above.
    ForEach(form, ControlArray::Text1, [&](ControlRef c) {
        const QString tag = form.tag(c);
        int32_t* target = nullptr;
        if (tag == u":SVL")
            target = &s.KeySvLow;
        else if (tag == u":SVH")
            target = &s.KeySvHigh;
        else if (tag.size() == 4 && tag.startsWith(u"DO") && tag.endsWith(u'T') && tag[2] >= u'1' &&
                 tag[2] <= u'5')
            target = &s.KeyAlarmType[static_cast<std::size_t>(tag[2].unicode() - u'0')];
        if (target) parseInto(ctx, codes, form, c, *target);
    });
}

// Example: ":SVL" typed as 500 while KeySvHigh is 400 gives {400, 1}. ":SVH" typed as 300 with
// KeySvLow 350 gives {350, 2}. A tag that matches no pair returns the value unchanged with flag 0.
LimitResult CrossLimit(EditorContext& ctx, int32_t value, const EditorSurface& form, ControlRef control) {
    const QString tag = form.tag(control);
    const StationRecord& s = ctx.current();
    for (const Pair& pair : kPairs) {
        if (tag != QLatin1String(pair.code)) continue;
        const int32_t partner = s.*pair.partner;
        if (pair.lower && value > partner) return {partner, 1};
        if (!pair.lower && value < partner) return {partner, 2};
        // Each code appears once in kPairs, so the search ends at the first match.
        break;
    }
    return {value, 0};
}

void CommitEditor(EditorContext& ctx, EditorSurface& form, bool quiet) {
    // Only the editor form rebuilds the key cache and commits hour boxes. Other forms commit only
    // text boxes, lists and option buttons.
    const bool editor = form.formTag() == kEditorFormTag;
    if (editor) RefreshKeySettings(ctx, form);
    const CodeIndex codes(ctx.current());

    ForEach(form, ControlArray::Text1, [&](ControlRef c) {
        if (form.isVisible(c)) commitBox(ctx, form, codes, c, quiet);
    });
    if (editor)
        ForEach(form, ControlArray::TimeH, [&](ControlRef c) {
            if (form.isVisible(c)) commitBox(ctx, form, codes, c, quiet);
        });
    // Reset here so that parses after the commit are not taken as set values.
    ctx.values.EditingSvValue = 0;

    ForEach(form, ControlArray::Combo1, [&](ControlRef c) {
        if (!form.isVisible(c)) return;
        const int p = codes.find(form.tag(c));
        if (!IsKnown(ctx, p)) return;
        ParamRecord& param = Param(ctx, p);
        const int index = form.listIndex(c);
        // The flag comes from the raw index. Example: index 6 with limits 0..4 is stored as 6 and
        // reported.
        const bool limited = LimitTo(index, param.HighLimit, param.LowLimit).flag != 0;
        // The chosen entry is stored even beyond the limits; the report tells.
        param.Value = index;
        if (quiet || !form.isEnabled(c)) return;
        if (limited)
            reportLimited(ctx, form, p, LimitErrorEntry{LimitEntryKind::List, static_cast<int16_t>(c.index)});
        else
            param.ChangeMark = kTrue16;
    });

    // Option buttons store 1 when the on-button is checked and 0 otherwise. They are never limited
    // or reported.
    ForEach(form, ControlArray::OnButton, [&](ControlRef c) {
        if (!form.isVisible(c)) return;
        const int p = codes.find(form.tag(c));
        if (!IsKnown(ctx, p)) return;
        ParamRecord& param = Param(ctx, p);
        param.Value = form.isChecked(c) ? 1 : 0;
        if (!quiet && form.isEnabled(c)) param.ChangeMark = kTrue16;
    });
}

void AppendLimitError(EditorContext& ctx, QStringView code, const QString& message,
                      const EditorSurface& form) {
    // The caption is the text of the first code label whose tag equals the code exactly. With no
    // such label, the code itself stands.
    QString caption = code.toString();
    const int n = form.count(ControlArray::Block1Para);
    for (int i = 0; i < n; ++i) {
        const ControlRef label{ControlArray::Block1Para, i};
        if (form.exists(label) && form.tag(label) == code) {
            caption = form.text(label);
            break;
        }
    }
    ctx.editor.LimitErrorText += QStringLiteral(" *\"") + caption + message + kCrLf;
    ctx.editor.LimitErrorsFound = kTrue16;
}

void ShowListValue(EditorContext& ctx, EditorSurface& form, ControlRef list) {
    // Both functions look the parameter up by the control's code. An unknown code leaves the
    // control unchanged.
    ShowListValueAt(ctx, form, list, FindParamByCode(ctx.current(), CodeOf(form.tag(list)).view()));
}

void ShowButtonValue(EditorContext& ctx, EditorSurface& form, ControlRef on, ControlRef off) {
    ShowButtonValueAt(ctx, form, on, off, FindParamByCode(ctx.current(), CodeOf(form.tag(on)).view()));
}

// Commits first, so it marks and reports like a real commit. Only a marked parameter whose Value
// differs from ReadValue counts: an unmarked edit does not, and neither does a marked, unchanged
// value.
bool HasChangedValues(EditorContext& ctx, EditorSurface& form) {
    CommitEditor(ctx, form, false);
    const StationRecord& s = ctx.current();
    for (int i = 0; i < s.paramLimit(); ++i) {
        const ParamRecord& p = s.Params[static_cast<std::size_t>(i)];
        if (p.ChangeMark != 0 && p.Value != p.ReadValue) return true;
    }
    return false;
}

void RevertValues(EditorContext& ctx) {
    StationRecord& s = ctx.current();
    // Walks up to paramLimit(), the same bound that HasChangedValues uses.
    for (int i = 0; i < s.paramLimit(); ++i) {
        ParamRecord& p = s.Params[static_cast<std::size_t>(i)];
        p.Value = p.ReadValue;
        p.ChangeMark = kFalse16;
    }
}

// A slot whose code is missing keeps what it held before; it is not reset to -1 here.
void ExcludeCommParams(EditorContext& ctx) {
    if (!ctx.ModbusMode) return;
    static const char* const kCodes[] = {"STNO", ":COM", "COM1", ":SCC"};
    const CommParamSlot commSlots[] = {kSlotStno, kSlotCom, kSlotCom1, kSlotScc};
    for (int k = 0; k < 4; ++k) {
        const int p = FindParamByCode(ctx.current(), kCodes[k]);
        // A code the table does not hold is left alone.
        if (!IsKnown(ctx, p)) continue;
        Param(ctx, p).ChangeMark = kFalse16;
        ctx.editor.CommParamIndexes[static_cast<std::size_t>(commSlots[k])] = static_cast<int16_t>(p);
    }
    // The protocol selector is a link setting too: written, it would switch the
    // controller to the other protocol. It has no slot of its own.
    const int protocol = FindParamByCode(ctx.current(), "PCOL");
    if (IsKnown(ctx, protocol)) Param(ctx, protocol).ChangeMark = kFalse16;
}

void ResetLimitReport(EditorContext& ctx) {
    ctx.editor.LimitErrorsFound = kFalse16;
    ctx.editor.LimitErrorText = ctx.messages.message(msg::LimitReportHead) + kCrLf;
}

void ClearLimitErrorIndexes(EditorContext& ctx, int first, int last) {
    // The bounds are clamped to 0..kLimitReportStations-1. A first greater than last clears
    // nothing.
    for (int k = std::max(first, 0); k <= std::min(last, kLimitReportStations - 1); ++k)
        ctx.editor.LimitErrorIndexes[static_cast<std::size_t>(k)].clear();
}

void RecheckLimitedValues(EditorContext& ctx, EditorSurface& form) {
    // The checks below never add entries; a copy keeps the walk independent anyway.
    const LimitIndexList entries =
        ctx.editor.LimitErrorIndexes[static_cast<std::size_t>(ctx.stations.currentIndex())];
    for (const LimitErrorEntry& entry : entries) {
        if (entry.kind == LimitEntryKind::TextBox) {
            const ControlRef box{ControlArray::Text1, entry.index};
            // A disabled control is never written, so it is not checked again either.
            if (!form.exists(box) || !form.isEnabled(box)) continue;
            // CheckTextEditNow runs while DownloadActive is set, so a limited value is taken
            // without asking; the mark follows.
            CheckTextEditNow(ctx, form, box);
            const int p = FindParamByCode(ctx.current(), CodeOf(form.tag(box)).view());
            if (IsKnown(ctx, p)) Param(ctx, p).ChangeMark = kTrue16;
            continue;
        }
        if (entry.kind == LimitEntryKind::List) {
            const ControlRef list{ControlArray::Combo1, entry.index};
            if (!form.exists(list) || !form.isEnabled(list)) continue;
            const int p = FindParamByCode(ctx.current(), CodeOf(form.tag(list)).view());
            if (!IsKnown(ctx, p)) continue;
            // The table value is limited and the list shows it; it follows as a
            // chosen entry does.
            ShowListValueAt(ctx, form, list, p);
            // Brings the dependent settings in line and repopulates the editor before the marks
            // are refreshed.
            AfterParamEdit(ctx, form, p);
            RefreshParamMarks(ctx, form, p);
            Param(ctx, p).ChangeMark = kTrue16;
            continue;
        }
        const ControlRef hours{ControlArray::TimeH, entry.index};
        const ControlRef minutes{ControlArray::TimeM, entry.index};
        if (!form.exists(hours) || !form.isEnabled(hours)) continue;
        const int p = FindParamByCode(ctx.current(), CodeOf(form.tag(hours)).view());
        if (!IsKnown(ctx, p)) continue;
        ParamRecord& param = Param(ctx, p);
        // The accepted time goes out limited, as a text box's value does.
        const int64_t total = int64_t(WholeNumber(form.text(hours))) * 60 + WholeNumber(form.text(minutes));
        const int32_t limited =
            LimitTo(static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX)), param.HighLimit,
                    param.LowLimit)
                .value;
        param.Value = limited;
        form.setText(hours, QString::number(limited / 60));
        form.setText(minutes, QString::number(limited % 60));
        RefreshParamMarks(ctx, form, p);
        param.ChangeMark = kTrue16;
    }
}

std::optional<RecordTarget> FindRecordTarget(const EditorSurface& form, QStringView code, bool logical) {
    const auto matches = [&](ControlRef c) {
        // A control matches only when it is visible and its tag equals the code without regard to
        // case.
        return form.isVisible(c) && form.tag(c).compare(code, Qt::CaseInsensitive) == 0;
    };
    if (!logical) {
        // A non-logical value takes the first match in Text1, then TimeH, then Combo1. When none
        // matches, it falls through to the option pairs as a logical value does.
        for (ControlArray array : {ControlArray::Text1, ControlArray::TimeH, ControlArray::Combo1}) {
            const int n = form.count(array);
            for (int k = 0; k < n; ++k) {
                const ControlRef c{array, k};
                if (form.exists(c) && matches(c)) return RecordTarget{array, {k}};
            }
        }
    }
    // Collects every matching visible on-button, so one record may set several pairs.
    RecordTarget pairs{ControlArray::OnButton, {}};
    ForEach(form, ControlArray::OnButton, [&](ControlRef c) {
        if (matches(c)) pairs.indexes.push_back(c.index);
    });
    if (pairs.indexes.empty()) return std::nullopt;
    return pairs;
}

bool IsFieldText(EditorContext& ctx, const EditorSurface& form, ControlRef field, const QString& text) {
    // Blank text and fields of unknown codes are accepted without a number check.
    if (text.trimmed().isEmpty()) return true;
    const int p = FindParamByCode(ctx.current(), CodeOf(form.tag(field)).view());
    if (!IsKnown(ctx, p)) return true;
    // Hours and minutes are decimal whatever the parameter's kind.
    const uint8_t dataType = field.array == ControlArray::Text1 ? Param(ctx, p).DataType : 0;
    return IsParamNumberText(dataType, text);
}

// ---- internal forms -------------------------------------------------------------

void detail::ShowListValueAt(EditorContext& ctx, EditorSurface& form, ControlRef list, int p) {
    if (!IsKnown(ctx, p)) return;
    ParamRecord& param = Param(ctx, p);
    // The limited value is written back into the table before the selection is made.
    param.Value = LimitTo(param.Value, param.HighLimit, param.LowLimit).value;
    const int items = form.listCount(list);
    // Example: value 7 in a list of 5 items selects index 4. An empty list gives -1.
    int index = param.Value >= items ? items - 1 : param.Value;
    // A negative value (limits below 0) selects nothing rather than an index the list refuses.
    if (index < 0) index = -1;
    form.setListIndex(list, index);
}

void detail::ShowButtonValueAt(EditorContext& ctx, EditorSurface& form, ControlRef on, ControlRef off,
                               int p) {
    if (!IsKnown(ctx, p)) return;
    // Checks only the button that matches the value and never unchecks the other one itself.
    if (Param(ctx, p).Value == 0)
        form.setChecked(off, true);
    else
        form.setChecked(on, true);
}

} // namespace wnk::editor
