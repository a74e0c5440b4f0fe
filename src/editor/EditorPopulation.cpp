/*
 * Keeps the editor surface and the current station record in step. It moves parameter values into
 * the value controls, and edits typed or picked there back into the table, re-checking them
 * against their limits. PopulateEditor fills every Text1, time, list, option and PILC control from
 * the table. RefreshRows recolours each row from the option mask words and shows change marks
 * where the value differs from the one read. The Check*Edit handlers store a value and then call
 * AfterParamEdit, which updates the cached Key* settings, re-parses range-dependent fields when
 * the decimal point or limits move, and repopulates the form.
 */
#include "editor/EditorPopulation.h"

#include "editor/EditorContext.h"
#include "editor/EditorRules.h"
#include "editor/EditorSupport.h"
#include "values/Codec.h"
#include "values/Lookup.h"
#include "values/NumberText.h"

#include <algorithm>
#include <string>

namespace wnk::editor {

using namespace detail;

namespace {

// Input types 15 to 19 count as analogue inputs. Lower types are sensor inputs, which allow at
// most one decimal. Types above 19 count as neither.
constexpr int kFirstAnalogueInput = 15; // input types from here on are voltage and current inputs

bool isSet(int16_t flag) {
    return flag != 0;
}

// Sets target from the Value of the parameter named name, when the table holds it.
bool copyByName(const StationRecord& s, const char* name, int32_t& target) {
    const int p = FindParamByName(s, name);
    if (!IsParamIndex(s, p)) return false;
    target = s.Params[static_cast<std::size_t>(p)].Value;
    return true;
}

bool isAnalogueInput(int32_t type) {
    return type >= kFirstAnalogueInput && type <= 19;
}

// Whether p's mask bit leaves its row available.
bool maskAllows(const StationRecord& s, const ParamRecord& p) {
    if (!HasMaskBit(p)) return true;
    return ((static_cast<uint32_t>(s.OptionMasks[static_cast<std::size_t>(p.MaskWordIndex)]) >> p.MaskBit) &
            1u) == 0;
}

// The stored value is a count of minutes split into two fields, so 135 shows as 2 in Time_h and 15
// in Time_m.
void showTimeParts(EditorContext& ctx, EditorSurface& form, int k, int p) {
    const int32_t v = Param(ctx, p).Value;
    form.setText({ControlArray::TimeH, k}, QString::number(v / 60));
    form.setText({ControlArray::TimeM, k}, QString::number(v % 60));
}

int askLimited(EditorContext& ctx, int message) {
    return ctx.messages.showMessage(message, Buttons::YesNo);
}

} // namespace

// Caches the named parameters the range and limit logic reads into the Key* fields. Names the
// table lacks leave their cached value as it was.
void ReloadKeySettings(EditorContext& ctx) {
    StationRecord& s = ctx.current();
    copyByName(s, "INPUT_TYPE", s.KeyInputType);
    int32_t d = s.KeyDecimalPoint;
    if (copyByName(s, "DP_POS", d)) {
        // Two decimals only apply to analogue inputs, so a sensor input with DP_POS 2 is cached as
        // one decimal.
        if (d == 2 && s.KeyInputType < kFirstAnalogueInput) d = 1;
        s.KeyDecimalPoint = d;
    }
    copyByName(s, "SV_LIM_L", s.KeyRangeLow);
    copyByName(s, "SV_LIM_H", s.KeyRangeHigh);
    copyByName(s, "SV_LIMIT_L", s.KeySvLow);
    copyByName(s, "SV_LIMIT_H", s.KeySvHigh);
    copyByName(s, "ALM_H_TYPE", s.KeyAlarmType[1]);
    copyByName(s, "ALM_L_TYPE", s.KeyAlarmType[2]);
    copyByName(s, "ALM_3_TYPE", s.KeyAlarmType[3]);
    copyByName(s, "ALM_4_TYPE", s.KeyAlarmType[4]);
    copyByName(s, "ALM_5_TYPE", s.KeyAlarmType[5]);
    copyByName(s, "VAT_HLIM_L", s.KeyOut1Low);
    copyByName(s, "VAT_HLIM_H", s.KeyOut1High);
    copyByName(s, "VAT_CLIM_L", s.KeyOut2Low);
    copyByName(s, "VAT_CLIM_H", s.KeyOut2High);
    copyByName(s, "AO_SCAL_BS_SPN", s.KeyAoLow);
    copyByName(s, "AO_SCAL_BS_SPN+2", s.KeyAoHigh);
}

// Key settings are reloaded first, so every formatted value uses the current decimal point and
// range.
void PopulateEditor(EditorContext& ctx, EditorSurface& form) {
    ReloadKeySettings(ctx);
    const CodeIndex codes(ctx.current());

    ForEach(form, ControlArray::Text1, [&](ControlRef c) {
        const int p = codes.find(form.tag(c));
        if (IsKnown(ctx, p)) form.setText(c, FormatParamValue(ctx.current(), p));
    });
    // Time fields are filled only on the main editor form.
    if (form.formTag() == kEditorFormTag)
        ForEach(form, ControlArray::TimeH, [&](ControlRef c) {
            const int p = codes.find(form.tag(c));
            if (IsKnown(ctx, p)) showTimeParts(ctx, form, c.index, p);
        });
    ForEach(form, ControlArray::Combo1,
            [&](ControlRef c) { ShowListValueAt(ctx, form, c, codes.find(form.tag(c))); });
    ForEach(form, ControlArray::OnButton, [&](ControlRef on) {
        const ControlRef off{ControlArray::OffButton, on.index};
        // An option row is shown only when both halves of the button pair exist.
        if (form.exists(off)) ShowButtonValueAt(ctx, form, on, off, codes.find(form.tag(on)));
    });
    ForEach(form, ControlArray::Pilc, [&](ControlRef c) {
        const int p = codes.find(form.tag(c));
        // PILC fields whose code is not in the table are hidden instead of left blank.
        if (IsKnown(ctx, p))
            form.setText(c, FormatParamValue(ctx.current(), p));
        else
            form.setVisible(c, false);
    });
    DisableCommControls(ctx, form);
}

// Loads the mask words DISP_0, DISP_1 and so on until the first missing one. Then it sets each
// row's availability and change mark.
void RefreshRows(EditorContext& ctx, EditorSurface& form) {
    StationRecord& s = ctx.current();
    for (int i = 0; i < kMaskWordCount; ++i) {
        const int p = FindParamByName(s, "DISP_" + std::to_string(i));
        if (!IsParamIndex(s, p)) {
            // OptionMaskSelector becomes the index of the last word found, so -1 when DISP_0 is
            // absent. If every word exists, the selector is not touched.
            s.OptionMaskSelector = i - 1;
            break;
        }
        s.OptionMasks[static_cast<std::size_t>(i)] = s.Params[static_cast<std::size_t>(p)].Value;
    }
    // Without a single mask word (no "DISP_0") there is no show-all bit either.
    const bool showAll = ShowAllRows(s);

    const CodeIndex codes(s);
    const TagControls controls(form);
    const auto& comm = ctx.editor.CommParamIndexes;
    ForEach(form, ControlArray::Block1Para, [&](ControlRef label) {
        const int p = codes.find(form.tag(label));
        const bool known = IsParamIndex(s, p);
        // A label whose code is not in the table stays available, since no mask bit can hide it.
        const bool available = showAll || !known || maskAllows(s, s.Params[static_cast<std::size_t>(p)]);
        SetRowAvailability(form, label.index, available, &controls);

        const ControlRef mark{ControlArray::ChangMark, label.index};
        if (isSet(s.DataState)) {
            if (known) {
                // Rows listed in CommParamIndexes keep their mark as it is for this pass. The list
                // is cleared to -1 once all rows are done.
                const bool listed = std::find(comm.begin(), comm.end(), p) != comm.end();
                const ParamRecord& param = s.Params[static_cast<std::size_t>(p)];
                if (!listed) form.setVisible(mark, param.Value != param.ReadValue);
            } else {
                form.setVisible(mark, false); // a code the table does not hold has no value to differ
            }
        } else {
            form.setVisible(mark, false);
        }
        if (known) RefreshUnits(ctx, form, p);
    });
    ctx.editor.CommParamIndexes.fill(-1);
}

void SetRowAvailability(EditorSurface& form, int label, bool available) {
    detail::SetRowAvailability(form, label, available, nullptr);
}

// The label's colour family is recognised from its current light or dark background. A label in
// none of the three families is left alone, and so are its fields.
void detail::SetRowAvailability(EditorSurface& form, int label, bool available, const TagControls* controls) {
    const ControlRef ref{ControlArray::Block1Para, label};
    if (!form.exists(ref)) return;
    const Rgb back = form.backColour(ref);
    std::optional<ColourFamily> family;
    for (ColourFamily f : {ColourFamily::Cyan, ColourFamily::Green, ColourFamily::Yellow})
        if (back == LightColour(f) || back == DarkColour(f)) family = f;
    if (!family) return;
    form.setBackColour(ref, available ? LightColour(*family) : DarkColour(*family));

    const Rgb field = available ? kAvailableFieldColour : kUnavailableFieldColour;
    const QString tag = form.tag(ref);
    const auto colour = [&](ControlRef c) {
        form.setBackColour(c, field);
        // A time row's minutes field takes the same colour as its hours field.
        if (c.array == ControlArray::TimeH) form.setBackColour({ControlArray::TimeM, c.index}, field);
    };
    // With a tag cache, only the cached controls are recoloured. Without one, Text1, Combo1 and
    // Time_h are scanned for the tag.
    if (controls) {
        if (const auto* found = controls->find(tag))
            for (ControlRef c : *found) colour(c);
        return;
    }
    for (ControlArray array : {ControlArray::Text1, ControlArray::Combo1, ControlArray::TimeH})
        ForEach(form, array, [&](ControlRef c) {
            if (form.tag(c) == tag) colour(c);
        });
}

// Change marks are only touched while DataState is set. Every label with the parameter's code is
// updated, not just the first.
void RefreshParamMarks(EditorContext& ctx, EditorSurface& form, int p) {
    if (!IsKnown(ctx, p)) return;
    const StationRecord& s = ctx.current();
    const ParamRecord& param = Param(ctx, p);
    if (isSet(s.DataState))
        ForEach(form, ControlArray::Block1Para, [&](ControlRef label) {
            if (CodeOf(form.tag(label)) == param.Code)
                form.setVisible({ControlArray::ChangMark, label.index}, param.Value != param.ReadValue);
        });
    RefreshUnits(ctx, form, p);
}

bool ShowsChangeMarks(const EditorSurface& form) {
    for (int k = 0; k < form.count(ControlArray::ChangMark); ++k) {
        const ControlRef mark{ControlArray::ChangMark, k};
        if (form.exists(mark) && form.isVisible(mark)) return true;
    }
    return false;
}

// Updates the unit captions and tool tips that depend on a unit parameter. Parameters other than
// TIMU and DL1U to DL5U change nothing.
void RefreshUnits(EditorContext& ctx, EditorSurface& form, int p) {
    if (!IsKnown(ctx, p)) return;
    const ParamRecord& param = Param(ctx, p);
    const std::string_view code = param.Code.view();
    if (code == "TIMU") {
        // TIMU nonzero switches every ramp time to minutes and seconds. Zero means hours and
        // minutes.
        const bool minutes = param.Value != 0;
        ForEach(form, ControlArray::LaRampUnitH, [&](ControlRef c) {
            form.setText(c, minutes ? QStringLiteral("m") : QStringLiteral("h"));
            form.setText({ControlArray::LaRampUnitL, c.index},
                         minutes ? QStringLiteral("s") : QStringLiteral("m"));
            form.setToolTip({ControlArray::TimeH, c.index},
                            minutes ? QStringLiteral("0 - 99 m") : QStringLiteral("0 - 99 h"));
            form.setToolTip({ControlArray::TimeM, c.index},
                            minutes ? QStringLiteral("0 - 59 s") : QStringLiteral("0 - 59 m"));
        });
        return;
    }
    // Matches DL1U through DL5U. DL3U, for example, sets LaDlyUnit(2) and the tool tip of the
    // Text1 tagged DLY3. A value of exactly 1 means minutes, and anything else means seconds.
    if (code.size() == 4 && code.substr(0, 2) == "DL" && code[3] == 'U' && code[2] >= '1' && code[2] <= '5') {
        const int n = code[2] - '0';
        const bool minutes = param.Value == 1;
        form.setText({ControlArray::LaDlyUnit, n - 1}, minutes ? QStringLiteral("m") : QStringLiteral("S"));
        if (const auto field = FirstWithTag(form, ControlArray::Text1, QStringLiteral("DLY%1").arg(n)))
            form.setToolTip(*field, minutes ? QStringLiteral("0 - 9999m") : QStringLiteral("0 - 9999s"));
    }
}

// Edits are checked only while the form is the active window.
void CheckTextEdit(EditorContext& ctx, EditorSurface& form, ControlRef field) {
    if (!form.isActiveWindow()) return;
    CheckTextEditNow(ctx, form, field);
}

void detail::CheckTextEditNow(EditorContext& ctx, EditorSurface& form, ControlRef field) {
    const QString tag = form.tag(field);
    // The SV flag is set before the lookup, so it also follows fields that have no parameter.
    ctx.values.EditingSvValue = IsSvCode(tag) ? 1 : 0;
    const int p = FindParamByCode(ctx.current(), CodeOf(tag).view());
    if (!IsKnown(ctx, p)) return; // a field of no parameter stores nothing
    ParamRecord& param = Param(ctx, p);
    const QString text = form.text(field);
    // Text that is not a number for the parameter's data type leaves the stored value unchanged,
    // and the field is rewritten from it below.
    if (!IsParamNumberText(param.DataType, text)) {
        ctx.messages.showMessage(msg::NotANumber);
    } else {
        const bool quietly = ctx.editor.DownloadActive;
        // A limited value is taken when the user agrees (or during the download),
        // else the stored one stays.
        const auto take = [&](LimitResult r, int message) {
            // When the user refuses, the fallback is param.Value, which is still the old stored
            // value. So refusing the partner check also discards the first parsed value.
            return r.flag == 0 || quietly || askLimited(ctx, message) == kAnswerYes ? r.value : param.Value;
        };
        int32_t v = take(ParseText(ctx, text, p), msg::OutsideLimits);
        v = take(CrossLimit(ctx, v, form, field), msg::OutsidePartnerLimit);
        param.Value = v;
    }
    // The field is always rewritten from the stored value, so the user sees what was kept in its
    // display format.
    form.setText(field, FormatParamValue(ctx.current(), p));
    if (form.formTag() == kEditorFormTag) {
        AfterParamEdit(ctx, form, p);
        RefreshParamMarks(ctx, form, p);
    }
}

// k is the time row's index. Both fields are looked up through the hours field's tag.
void CheckTimeEdit(EditorContext& ctx, EditorSurface& form, ControlRef field, int k) {
    if (!form.isActiveWindow()) return;
    const ControlRef hoursField{ControlArray::TimeH, k};
    const ControlRef minutesField{ControlArray::TimeM, k};
    const int p = FindParamByCode(ctx.current(), CodeOf(form.tag(hoursField)).view());
    if (!IsKnown(ctx, p)) return;
    ParamRecord& param = Param(ctx, p);
    const bool hours = field.array == ControlArray::TimeH;
    const ControlRef own = hours ? hoursField : minutesField;
    const auto showStored = [&] {
        form.setText(own, QString::number(hours ? param.Value / 60 : param.Value % 60));
        RefreshParamMarks(ctx, form, p);
    };

    const auto typed = ReadDecimalText(form.text(own), true);
    if (!typed) {
        ctx.messages.showMessage(msg::NotANumber);
        showStored();
        return;
    }
    // The typed number is rounded half-to-even and limited to 0–99 for hours or 0–59 for minutes.
    const int32_t n = SaturateToInt32(RoundDecimal(*typed, 0, Rounding::HalfEven));
    const LimitResult limited = hours ? LimitTo(n, 99, 0) : LimitTo(n, 59, 0);
    const int32_t part = limited.value;
    // The total is rebuilt from the edited part and the other field's text. With 2 in hours and 30
    // in minutes it is 150.
    const int64_t total = hours ? int64_t(WholeNumber(form.text(minutesField))) + 60 * int64_t(part)
                                : int64_t(part) + 60 * int64_t(WholeNumber(form.text(hoursField)));
    // A limited part is stored only when the user agrees. Otherwise the edited field shows the
    // stored value again.
    if (limited.flag != 0 && askLimited(ctx, msg::OutsideLimits) != kAnswerYes) {
        showStored();
        return;
    }
    form.setText(own, QString::number(part));
    param.Value = static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
    RefreshParamMarks(ctx, form, p);
}

void CheckListEdit(EditorContext& ctx, EditorSurface& form, ControlRef list) {
    if (!form.isActiveWindow()) return;
    const int p = FindParamByCode(ctx.current(), CodeOf(form.tag(list)).view());
    if (!IsKnown(ctx, p)) return;
    // The stored value is the list item index.
    Param(ctx, p).Value = form.listIndex(list);
    AfterParamEdit(ctx, form, p);
    RefreshParamMarks(ctx, form, p);
}

// Unlike the other handlers, this one has no active-window check.
void CheckOptionEdit(EditorContext& ctx, EditorSurface& form, ControlRef button) {
    const int p = FindParamByCode(ctx.current(), CodeOf(form.tag(button)).view());
    if (!IsKnown(ctx, p)) return;
    // OnButton stores 1 and OffButton stores 0.
    Param(ctx, p).Value = button.array == ControlArray::OnButton ? 1 : 0;
    AfterParamEdit(ctx, form, p);
    RefreshParamMarks(ctx, form, p);
}

// Updates derived state for the edited parameter, dispatching on its trimmed name. The form is
// then always repopulated.
void AfterParamEdit(EditorContext& ctx, EditorSurface& form, int p) {
    if (!IsKnown(ctx, p)) return;
    StationRecord& s = ctx.current();
    const ParamRecord& param = Param(ctx, p);
    const std::string_view name = param.Name.trimmedRight();
    const int32_t v = param.Value;

    struct Copy {
        std::string_view name;
        int32_t* target;
        bool reparse;
    };
    // Each entry copies a plain key setting. Entries marked true also re-parse the range-dependent
    // fields, because the range, SV limits or alarm types changed.
    const Copy copies[] = {
        {"SV_LIM_L", &s.KeyRangeLow, true},        {"SV_LIM_H", &s.KeyRangeHigh, true},
        {"SV_LIMIT_L", &s.KeySvLow, true},         {"SV_LIMIT_H", &s.KeySvHigh, true},
        {"ALM_H_TYPE", &s.KeyAlarmType[1], true},  {"ALM_L_TYPE", &s.KeyAlarmType[2], true},
        {"ALM_3_TYPE", &s.KeyAlarmType[3], true},  {"ALM_4_TYPE", &s.KeyAlarmType[4], true},
        {"ALM_5_TYPE", &s.KeyAlarmType[5], true},  {"VAT_HLIM_L", &s.KeyOut1Low, false},
        {"VAT_HLIM_H", &s.KeyOut1High, false},     {"VAT_CLIM_L", &s.KeyOut2Low, false},
        {"VAT_CLIM_H", &s.KeyOut2High, false},     {"AO_SCAL_BS_SPN", &s.KeyAoLow, false},
        {"AO_SCAL_BS_SPN+2", &s.KeyAoHigh, false},
    };

    if (name == "DP_POS") {
        DecimalPointChanged(ctx, form, p);
        ReparseRangeValues(ctx, form);
    } else if (name == "INPUT_TYPE") {
        const int32_t old = s.KeyInputType;
        s.KeyInputType = v;
        const int dp = FindParamByName(s, "DP_POS");
        // With two decimals set, crossing between sensor and analogue inputs changes
        // how many decimals the range shows.
        if (IsParamIndex(s, dp) && s.Params[static_cast<std::size_t>(dp)].Value == 2 &&
            ((isAnalogueInput(v) && old < kFirstAnalogueInput) ||
             (isAnalogueInput(old) && !isAnalogueInput(v)))) {
            DecimalPointChanged(ctx, form, dp);
            ReparseRangeValues(ctx, form);
        }
    } else if (name.substr(0, 5) == "DISP_") {
        RefreshRows(ctx, form);
    } else {
        for (const Copy& c : copies) {
            if (c.name != name) continue;
            *c.target = v;
            if (c.reparse) ReparseRangeValues(ctx, form);
            break;
        }
    }
    PopulateEditor(ctx, form);
}

// Applies a new decimal point. It sets the range tool tip and working limits, rescales the SV
// limits for sensor inputs, and reformats range-dependent fields.
void DecimalPointChanged(EditorContext& ctx, EditorSurface& form, int p) {
    if (!IsKnown(ctx, p)) return;
    StationRecord& s = ctx.current();
    int32_t d = Param(ctx, p).Value;
    const bool sensor = s.KeyInputType < kFirstAnalogueInput;
    if (sensor && d == 2) d = 1;
    const auto setWorkRange = [&s](int32_t high, int32_t low) {
        s.WorkHighLimit = high;
        s.WorkLowLimit = low;
    };
    QString range;
    // For sensor inputs, the one- and no-decimal working limits are set below, and only when the
    // decimal point actually changed.
    if (d == 1) {
        range = QStringLiteral("-199.9 - 999.9");
        if (!sensor) setWorkRange(1000, -200);
    } else if (d == 2) {
        range = QStringLiteral("-19.99 - 99.99");
        setWorkRange(100, -20); // only analogue inputs keep two decimals
    } else {
        range = QStringLiteral("-1999 - 9999");
        if (!sensor) setWorkRange(9999, -1999);
    }

    bool low = false, high = false;
    const int n = form.count(ControlArray::Text1);
    // Only the first :PVB and the first :PVF field get the tool tip. The scan stops once both are
    // found.
    for (int k = 0; k < n && !(low && high); ++k) {
        const ControlRef c{ControlArray::Text1, k};
        if (!form.exists(c)) continue;
        const QString tag = form.tag(c);
        if ((tag == u":PVB" && !low) || (tag == u":PVF" && !high)) {
            form.setToolTip(c, range);
            (tag == u":PVB" ? low : high) = true;
        }
    }

    if (sensor) {
        // A cached two is treated as one, matching the clamp above.
        const int32_t previous = s.KeyDecimalPoint == 2 ? 1 : s.KeyDecimalPoint;
        if (d != previous) {
            const int lo = FindParamByName(s, "SV_LIM_L");
            const int hi = FindParamByName(s, "SV_LIM_H");
            for (const int q : {lo, hi}) {
                if (!IsParamIndex(s, q)) continue;
                int32_t& value = s.Params[static_cast<std::size_t>(q)].Value;
                // One decimal fewer rounds to the nearest count; one more keeps the
                // range within what the display can show.
                if (d == 0)
                    value = static_cast<int32_t>(FloorDiv(int64_t(value) + 5, 10));
                else if (d == 1)
                    value = static_cast<int32_t>(std::clamp<int64_t>(int64_t(value) * 10, -1999, 9999));
            }
            if (d == 0) setWorkRange(9999, -1999);
            if (d == 1) setWorkRange(1000, -200);
            if (IsParamIndex(s, lo)) s.KeyRangeLow = s.Params[static_cast<std::size_t>(lo)].Value;
            if (IsParamIndex(s, hi)) s.KeyRangeHigh = s.Params[static_cast<std::size_t>(hi)].Value;
        }
    }
    // Set after the comparison above, since that comparison needs the previous decimal point.
    s.KeyDecimalPoint = d;

    const CodeIndex codes(s);
    ForEach(form, ControlArray::Text1, [&](ControlRef c) {
        const int q = codes.find(form.tag(c));
        if (IsParamIndex(s, q) && IsRangeDependent(s.Params[static_cast<std::size_t>(q)].DataType))
            form.setText(c, FormatParamValue(ctx.current(), q));
    });
}

// Re-parses range-dependent values from the text the fields show, ignoring limit flags.
void ReparseRangeValues(EditorContext& ctx, EditorSurface& form) {
    StationRecord& s = ctx.current();
    // :SVH and :SVL are parsed first, and the key settings are reloaded from the updated table
    // before the second pass parses the other fields.
    for (const QString& code : {QStringLiteral(":SVH"), QStringLiteral(":SVL")}) {
        const auto field = FirstWithTag(form, ControlArray::Text1, code);
        if (!field) continue;
        const int p = FindParamByCode(s, CodeOf(code).view());
        if (IsParamIndex(s, p)) Param(ctx, p).Value = ParseText(ctx, form.text(*field), p).value;
    }
    ReloadKeySettings(ctx);
    const CodeIndex codes(s);
    ForEach(form, ControlArray::Text1, [&](ControlRef c) {
        const int p = codes.find(form.tag(c));
        if (IsParamIndex(s, p) && IsRangeDependent(s.Params[static_cast<std::size_t>(p)].DataType))
            Param(ctx, p).Value = ParseText(ctx, form.text(c), p).value;
    });
    // The form is repopulated to show the re-parsed values, then the rows are refreshed for their
    // marks and availability.
    PopulateEditor(ctx, form);
    RefreshRows(ctx, form);
}

void detail::DisableCommControls(EditorContext& ctx, EditorSurface& form) {
    // Applies only in Modbus mode. Just the first control found for each code is disabled.
    if (!ctx.ModbusMode) return;
    // The link the editor talks over is not to be changed from it.
    if (const auto c = FirstWithTag(form, ControlArray::Text1, QStringLiteral("STNO")))
        form.setEnabled(*c, false);
    if (const auto c = FirstWithTag(form, ControlArray::Combo1, QStringLiteral(":COM")))
        form.setEnabled(*c, false);
    for (const QString& code : {QStringLiteral("PCOL"), QStringLiteral(":SCC")})
        if (const auto on = FirstWithTag(form, ControlArray::OnButton, code)) {
            // Both halves of the button pair are disabled, so neither value can be picked.
            form.setEnabled(*on, false);
            form.setEnabled({ControlArray::OffButton, on->index}, false);
        }
    if (const auto c = FirstWithTag(form, ControlArray::Combo1, QStringLiteral("COM1")))
        form.setEnabled(*c, false);
}

} // namespace wnk::editor
