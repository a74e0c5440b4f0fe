#include "files/ParameterSetFile.h"

#include "app/AppContext.h"
#include "editor/EditorPopulation.h"
#include "editor/EditorRules.h"
#include "editor/EditorSurface.h"
#include "files/AtomicFile.h"
#include "files/FieldReader.h"

#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <optional>

namespace wnk {

using editor::ControlArray;
using editor::ControlRef;
using editor::EditorSurface;

namespace {

QByteArray Quoted(const QString& text) {
    return '"' + text.toLatin1() + '"';
}

void AppendRecord(QByteArray& out, const QString& code, const QByteArray& value) {
    out += Quoted(code) + ',' + value + "\r\n";
}

// Calls visit for every existing, visible element of an array, index 0 upward.
template <class Visit> void ForVisible(const EditorSurface& form, ControlArray array, Visit visit) {
    const int n = form.count(array);
    for (int k = 0; k < n; ++k) {
        const ControlRef c{array, k};
        if (form.exists(c) && form.isVisible(c)) visit(c);
    }
}

// Text and control characters other than tab and line ends do not mix: such a
// file is no parameter set.
bool LooksLikeText(const QByteArray& bytes) {
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') return false;
    }
    return true;
}

struct Record {
    Field code;
    Field value;
};

// One record: a code and a value. Empty at the end of the data; Damaged when the
// data ends between the two.
std::optional<Record> NextRecord(FieldReader& reader, bool& damaged) {
    auto code = reader.next();
    if (!code) return std::nullopt;
    auto value = reader.next();
    if (!value) {
        damaged = true;
        return std::nullopt;
    }
    return Record{*code, *value};
}

std::optional<bool> AsLogical(const Field& f) {
    if (f.kind == Field::Kind::Bool) return f.logical;
    if (const auto n = f.toInteger()) return *n != 0;
    return std::nullopt;
}

QString ValueText(const Field& f) {
    return f.toQString();
}

} // namespace

bool IsParameterSetName(const QString& name) {
    return name.right(4).compare(QStringLiteral(".wnk"), Qt::CaseInsensitive) == 0;
}

QByteArray ParameterSetBytes(const EditorSurface& form) {
    QByteArray out;
    ForVisible(form, ControlArray::Text1,
               [&](ControlRef c) { AppendRecord(out, form.tag(c), Quoted(form.text(c))); });
    ForVisible(form, ControlArray::TimeH, [&](ControlRef c) {
        const ControlRef minutes{ControlArray::TimeM, c.index};
        AppendRecord(out, form.tag(c), Quoted(form.text(c)));
        AppendRecord(out, form.tag(minutes), Quoted(form.text(minutes)));
    });
    ForVisible(form, ControlArray::Combo1,
               [&](ControlRef c) { AppendRecord(out, form.tag(c), QByteArray::number(form.listIndex(c))); });
    ForVisible(form, ControlArray::OnButton, [&](ControlRef c) {
        AppendRecord(out, form.tag(c),
                     form.isChecked(c) ? QByteArrayLiteral("#TRUE#") : QByteArrayLiteral("#FALSE#"));
    });
    return out;
}

ApplyResult ApplyParameterSet(AppContext& app, EditorSurface& form, const QByteArray& bytes) {
    if (!LooksLikeText(bytes)) return ApplyResult::Damaged;
    FieldReader reader(bytes);
    bool damaged = false;
    int records = 0;
    // A text that is no number would be taken as 0: the file is damaged.
    const auto setNumber = [&](ControlRef field, const Field& value) {
        const QString text = ValueText(value);
        if (!editor::IsFieldText(app.editorContext(), form, field, text)) return false;
        form.setText(field, text);
        return true;
    };
    while (const auto record = NextRecord(reader, damaged)) {
        ++records;
        const bool logical = record->value.kind == Field::Kind::Bool;
        const auto target = editor::FindRecordTarget(form, record->code.toQString(), logical);
        if (!target) continue;
        const int k = target->indexes.front();
        switch (target->array) {
        case ControlArray::Text1:
            if (!setNumber({ControlArray::Text1, k}, record->value)) return ApplyResult::Damaged;
            break;
        case ControlArray::TimeH: {
            if (!setNumber({ControlArray::TimeH, k}, record->value)) return ApplyResult::Damaged;
            // The minutes follow as the next record, whatever its code.
            const auto minutes = NextRecord(reader, damaged);
            if (!minutes || !setNumber({ControlArray::TimeM, k}, minutes->value)) return ApplyResult::Damaged;
            break;
        }
        case ControlArray::Combo1: {
            const auto index = record->value.toInteger();
            if (!index || *index < INT32_MIN || *index > INT32_MAX ||
                !form.setListIndex({ControlArray::Combo1, k}, static_cast<int>(*index)))
                return ApplyResult::Damaged;
            break;
        }
        default: {
            const auto on = AsLogical(record->value);
            if (!on) return ApplyResult::Damaged;
            for (const int pair : target->indexes) {
                form.setChecked({ControlArray::OnButton, pair}, *on);
                form.setChecked({ControlArray::OffButton, pair}, !*on);
            }
            break;
        }
        }
    }
    // A file without a single record is no parameter set.
    return damaged || records == 0 ? ApplyResult::Damaged : ApplyResult::Done;
}

void SaveParameterSet(AppContext& app, EditorSurface& form, const AskFileName& askName) {
    app.window().setMainWindowEnabled(false);
    const QString name = askName(FileNameRequest{true, app.message(msg::ParameterFileFilter)});
    if (!name.isEmpty() && IsParameterSetName(name)) {
        // The previous file is replaced only by a complete new one.
        if (!WriteFileAtomically(name, ParameterSetBytes(form))) app.showMessage(msg::SaveFailed);
    }
    app.window().setMainWindowEnabled(true);
    app.window().focusForm(form);
}

void LoadParameterSet(AppContext& app, EditorSurface& form, const AskFileName& askName) {
    app.window().setMainWindowEnabled(false);
    const QString name = askName(FileNameRequest{false, app.message(msg::ParameterFileFilter)});
    int failure = 0;
    if (!name.isEmpty() && IsParameterSetName(name)) {
        QFile file(name);
        if (!QFileInfo::exists(name)) {
            failure = msg::FileNotFound;
        } else if (!QFileInfo(name).isFile() || !file.open(QIODevice::ReadOnly) ||
                   file.size() > kMaxParameterSetFileSize) {
            // Opening a named pipe or a device would wait for a writer: only regular files are read.
            failure = msg::ReadFailed;
        } else {
            const QByteArray bytes = file.read(kMaxParameterSetFileSize + 1);
            if (bytes.size() > kMaxParameterSetFileSize || file.error() != QFileDevice::NoError ||
                ApplyParameterSet(app, form, bytes) != ApplyResult::Done)
                failure = msg::ReadFailed;
        }
    }
    if (failure != 0) {
        app.showMessage(failure);
    } else {
        editor::CommitEditor(app.editorContext(), form, true);
        editor::RefreshRows(app.editorContext(), form);
    }
    app.window().setMainWindowEnabled(true);
    app.window().focusForm(form);
}

} // namespace wnk
