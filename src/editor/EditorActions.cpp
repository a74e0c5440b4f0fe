/*
 * Handlers for the parameter editor form. They set up the form's fixed contents on load, fill it
 * on activation, filter typed keys, move the focus on Enter by tab order, show or hide the adjust
 * page on modifier keys, flip an option mask bit when a parameter label is clicked, commit the
 * focused edit, and check for edits not yet written. Each handler works on an EditorContext (the
 * current station, the mode, the editor state, messages) and an EditorSurface (controls addressed
 * by array and index). Filling, checks and row colouring are delegated to helpers.
 */
#include "editor/EditorActions.h"

#include "editor/EditorContext.h"
#include "editor/EditorPopulation.h"
#include "editor/EditorRules.h"
#include "editor/EditorSupport.h"
#include "values/Codec.h"
#include "values/Lookup.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace wnk::editor {

using namespace detail;

namespace {

constexpr int kCommListIndex = 8; // Combo1(8): the :COM list

bool reachedByEnter(const EditorSurface& form, ControlRef c) {
    const int tab = form.tabPosition(c);
    // Only tab positions from 0 up to, but not including, kEnterTabLimit take part in Enter
    // navigation.
    return tab >= 0 && tab < kEnterTabLimit;
}

} // namespace

void LoadEditorForm(EditorContext& ctx, EditorSurface& form) {
    form.setPageVisible(kAdjustPage, false);
    const ControlRef com{ControlArray::Combo1, kCommListIndex};
    // The three items go in before the loop below, so index 0 exists in this list when it is
    // selected.
    for (const char* item : {"0:Odd", "1:Even", "2:NO"}) form.addListItem(com, QString::fromLatin1(item));
    QString caption = QStringLiteral("Parameter setting");
    // The station number is shown 1-based: CurrentStation 0 shows as 1.
    if (ctx.ModbusMode) caption += QStringLiteral("(Station No.=%1)").arg(ctx.stations.CurrentStation + 1);
    form.setCaption(caption);
    form.setText({ControlArray::PilcT, 1}, QStringLiteral("Serial No."));
    ForEach(form, ControlArray::Combo1, [&](ControlRef c) { form.setListIndex(c, 0); });
    if (ctx.ModbusMode) {
        form.setToolTip({ControlArray::Frame2, kCommFrame},
                        QStringLiteral("You cannot chane the station No. and Parity when you are in MODBUS "
                                       "communication mode."));
        DisableCommControls(ctx, form);
    }
}

void ActivateEditor(EditorContext& ctx, EditorSurface& form) {
    // No control takes input while it is half filled.
    form.setFormEnabled(false);
    PopulateEditor(ctx, form);
    RefreshRows(ctx, form);
    form.setFormEnabled(true);
}

std::optional<QChar> FilterEditorKey(EditorContext& ctx, const EditorSurface& form, ControlRef control,
                                     QChar typed) {
    // Backspace always passes, so any text can still be deleted.
    if (typed == kBackspace) return typed;
    const char16_t ch = typed.unicode();
    const bool digit = ch >= u'0' && ch <= u'9';
    const int p = FindParamByCode(ctx.current(), CodeOf(form.tag(control)).view());
    // DataType 8 takes hex digits only, with lower case raised: 'b' becomes 'B'. Every other
    // parameter takes digits, '.' and '-'. nullopt swallows the key.
    if (IsKnown(ctx, p) && Param(ctx, p).DataType == 8) {
        if (digit || (ch >= u'A' && ch <= u'F')) return typed;
        if (ch >= u'a' && ch <= u'f') return QChar(static_cast<char16_t>(ch - u'a' + u'A'));
        return std::nullopt;
    }
    if (digit || ch == u'.' || ch == u'-') return typed;
    return std::nullopt;
}

std::optional<ControlRef> NextEnterControl(const EditorSurface& form) {
    // With no focused control, current is -1, so the lowest eligible tab is chosen.
    int current = -1;
    if (const auto focus = form.activeControl()) current = form.tabPosition(*focus);

    std::optional<ControlRef> next, first;
    int nextTab = kEnterTabLimit, firstTab = kEnterTabLimit;
    const auto consider = [&](ControlRef c) {
        if (!reachedByEnter(form, c)) return;
        const int tab = form.tabPosition(c);
        if (tab < firstTab) {
            firstTab = tab;
            first = c;
        }
        if (tab > current && tab < nextTab) {
            nextTab = tab;
            next = c;
        }
    };
    for (ControlArray array : {ControlArray::Text1, ControlArray::TimeH, ControlArray::TimeM,
                               ControlArray::Pilc, ControlArray::Combo1})
        ForEach(form, array, [&](ControlRef c) {
            if (form.isVisible(c) && form.isEnabled(c)) consider(c);
        });
    // The selected button of each pair. A disabled one (the MODBUS communication
    // pair) cannot take the focus, so Enter passes it by.
    for (ControlArray array : {ControlArray::OnButton, ControlArray::OffButton})
        ForEach(form, array, [&](ControlRef c) {
            if (form.isChecked(c) && form.isVisible(c) && form.isEnabled(c)) consider(c);
        });
    // The lowest tab above the focused one, else a wrap to the lowest overall. Eligible tabs 2, 5
    // and 9 with the focus on 5 give 9; with the focus on 9 they give 2.
    return next ? next : first;
}

bool MoveFocusOnEnter(EditorSurface& form) {
    const auto target = NextEnterControl(form);
    // False when no visible, enabled control lies within the Enter range.
    if (!target) return false;
    form.setFocus(*target);
    return true;
}

// Shift+Ctrl hides the adjust page and Ctrl+Alt shows it; true means the keys were handled. Any
// other mix is left alone.
bool ApplyModifierKeys(EditorContext& ctx, EditorSurface& form, bool shift, bool control, bool alt) {
    if (shift && control && !alt) {
        form.setPageVisible(kAdjustPage, false);
        ctx.editor.AdjustMode = false;
        return true;
    }
    if (control && alt && !shift) {
        form.setPageVisible(kAdjustPage, true);
        ctx.editor.AdjustMode = true;
        return true;
    }
    return false;
}

void ToggleMask(EditorContext& ctx, EditorSurface& form, int label) {
    const ControlRef clicked{ControlArray::Block1Para, label};
    if (!form.exists(clicked)) return;
    StationRecord& s = ctx.current();
    const int p = FindParamByCode(s, CodeOf(form.tag(clicked)).view());
    const bool known = IsParamIndex(s, p);
    // Without a known parameter, w and b stay 0 and hasBit is false, so the mask word is never
    // read for them.
    const int w = known ? s.Params[static_cast<std::size_t>(p)].MaskWordIndex : 0;
    const int b = known ? s.Params[static_cast<std::size_t>(p)].MaskBit : 0;
    const bool hasBit = known && HasMaskBit(s.Params[static_cast<std::size_t>(p)]);

    // Every parameter sharing the bit, then their code labels, code by code.
    std::vector<int> rows;
    if (known) {
        const auto key = [](const FixedText<4>& code) {
            return QByteArray(code.view().data(), static_cast<qsizetype>(code.size()));
        };
        QHash<QByteArray, std::vector<int>> labels; // rows by code, ascending
        ForEach(form, ControlArray::Block1Para,
                [&](ControlRef c) { labels[key(CodeOf(form.tag(c)))].push_back(c.index); });
        QSet<QByteArray> seen;
        for (int i = 0; i < s.paramLimit(); ++i) {
            const ParamRecord& q = s.Params[static_cast<std::size_t>(i)];
            if (q.MaskWordIndex != w || q.MaskBit != b) continue;
            const QByteArray code = key(q.Code);
            // Each code is looked up once, so a code shared by several parameters does not add its
            // rows twice.
            if (seen.contains(code)) continue;
            seen.insert(code);
            const auto found = labels.constFind(code);
            if (found != labels.constEnd()) rows.insert(rows.end(), found->begin(), found->end());
        }
    }
    // The clicked label alone when no sharing rows were found.
    if (rows.empty()) rows.push_back(label);
    ctx.editor.MaskToggleRows = rows;

    const bool showAll = ShowAllRows(s);
    // The bit before the flip below.
    const bool bitSet =
        hasBit && ((static_cast<uint32_t>(s.OptionMasks[static_cast<std::size_t>(w)]) >> b) & 1u) != 0;

    // The other rows take the colour that the toggle below gives.
    for (std::size_t k = 0; k + 1 < rows.size(); ++k)
        SetRowAvailability(form, rows[k], showAll || !hasBit || bitSet);

    // The last row collected is the one whose colour follows the messages or the flip.
    const int last = rows.back();
    if (showAll) {
        ctx.messages.showMessage(msg::MaskSwitchedOff);
        SetRowAvailability(form, last, true);
        return;
    }
    if (!hasBit) {
        ctx.messages.showMessage(msg::NoMaskBit);
        SetRowAvailability(form, last, true);
        return;
    }
    int32_t& word = s.OptionMasks[static_cast<std::size_t>(w)];
    // XOR flips only bit b: word 0b0101 with b = 2 becomes 0b0001.
    word = static_cast<int32_t>(static_cast<uint32_t>(word) ^ (1u << b));
    // The DP parameter holds the whole mask word, named by a two-digit index: w = 3 gives "DP03".
    // Its value and every Text1 tagged with it are refreshed.
    const QString dpCode = QStringLiteral("DP%1").arg(w, 2, 10, QLatin1Char('0'));
    const int dp = FindParamByCode(s, CodeOf(dpCode).view());
    if (IsParamIndex(s, dp)) {
        s.Params[static_cast<std::size_t>(dp)].Value = word;
        RefreshParamMarks(ctx, form, dp);
        const QString text = FormatParamValue(ctx.current(), dp);
        ForEach(form, ControlArray::Text1, [&](ControlRef c) {
            if (form.tag(c) == dpCode) form.setText(c, text);
        });
    }
    // bitSet is the state before the flip, so the row shows available exactly when the bit is now
    // clear.
    SetRowAvailability(form, last, bitSet);
}

void CommitActiveEdit(EditorContext& ctx, EditorSurface& form) {
    // Only on the editor form itself; the dispatch below goes by the focused control's array, and
    // any other array is left as it is.
    if (form.formTag() != kEditorFormTag) return;
    const auto active = form.activeControl();
    if (!active) return;
    switch (active->array) {
    case ControlArray::Text1:
        CheckTextEdit(ctx, form, *active);
        break;
    case ControlArray::TimeH:
    case ControlArray::TimeM:
        CheckTimeEdit(ctx, form, *active, active->index);
        break;
    case ControlArray::Combo1:
        CheckListEdit(ctx, form, *active);
        break;
    default:
        break;
    }
}

bool HasUnwrittenEdits(EditorContext& ctx, EditorSurface& form) {
    if (!HasChangedValues(ctx, form)) return false; // commits the editor
    const StationRecord& s = ctx.current();
    // Any station DataState other than false counts as unwritten.
    if (s.DataState != kFalse16) return true;
    for (int i = 0; i < s.paramLimit(); ++i) {
        const ParamRecord& p = s.Params[static_cast<std::size_t>(i)];
        // A marked value counts only when it differs from both the value read and the default.
        if (p.ChangeMark != kFalse16 && p.Value != p.ReadValue && p.Value != p.DefaultValue) return true;
    }
    return false;
}

// Runs the callback when one is given, and always returns false.
bool HandleEditorCloseRequest(const std::function<void()>& form1TagQueryUnload) {
    if (form1TagQueryUnload) form1TagQueryUnload();
    return false;
}

} // namespace wnk::editor
