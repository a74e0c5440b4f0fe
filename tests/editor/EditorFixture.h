#pragma once

// The parameter editor without a window: an application object with the shipped
// definitions (or a small map written by the test) and a headless form that went
// through its load step.

#include "TestSupport.h"
#include "app/Definitions.h"
#include "editor/EditorActions.h"
#include "editor/HeadlessSurface.h"
#include "values/Lookup.h"

#include <QTest>

namespace wnk::test {

struct EditorFixture {
    // Shipped definitions when map is empty; otherwise the given definition file.
    explicit EditorFixture(const QByteArray& map = {}, bool modbus = false) {
        f.app.settings.ModbusMode = modbus;
        if (map.isEmpty()) {
            loaded = f.loadShippedDefinitions();
        } else {
            f.writeFile("map.dat", map);
            loaded = LoadDefinitions(f.app, "map.dat");
        }
        editor::LoadEditorForm(f.app.editorContext(), form);
    }

    AppContext& app() { return f.app; }
    EditorContext& ctx() { return f.app.editorContext(); }
    StationRecord& station() { return f.app.current(); }

    int index(const char* code) { return FindParamByCode(station(), code); }
    ParamRecord& param(const char* code) { return station().Params[static_cast<std::size_t>(index(code))]; }

    // The first control of an array whose tag is code; index -1 when there is none.
    editor::ControlRef find(editor::ControlArray array, const char* code) const {
        const QString tag = QString::fromLatin1(code);
        for (int k = 0; k < form.count(array); ++k)
            if (form.exists({array, k}) && form.tag({array, k}) == tag) return {array, k};
        return {array, -1};
    }
    editor::ControlRef text(const char* code) const { return find(editor::ControlArray::Text1, code); }
    editor::ControlRef list(const char* code) const { return find(editor::ControlArray::Combo1, code); }
    editor::ControlRef on(const char* code) const { return find(editor::ControlArray::OnButton, code); }
    editor::ControlRef off(const char* code) const { return find(editor::ControlArray::OffButton, code); }
    editor::ControlRef hours(const char* code) const { return find(editor::ControlArray::TimeH, code); }
    editor::ControlRef minutes(const char* code) const {
        return {editor::ControlArray::TimeM, hours(code).index};
    }
    editor::ControlRef label(const char* code) const { return find(editor::ControlArray::Block1Para, code); }
    editor::ControlRef mark(const char* code) const {
        return {editor::ControlArray::ChangMark, label(code).index};
    }

    // As after an upload: every value read back, DataState True.
    void markUploaded() {
        for (int i = 0; i < station().paramLimit(); ++i) {
            auto& p = station().Params[static_cast<std::size_t>(i)];
            p.ReadValue = p.Value;
            p.ChangeMark = 0;
        }
        station().DataState = kTrue16;
    }

    QStringList asked() const { return f.answers.texts(); }

    Fixture f;
    editor::HeadlessSurface form;
    bool loaded = false;
};

// A definition file of the given records
// ("CODE","NAME",type,kind,source,word,bit,low,high,address,spare,default).
inline QByteArray SmallMap(const QList<QByteArray>& records) {
    QByteArray file = QByteArray::number(records.size() - 1) + ",0\r\n0,100,0\r\n\"small\"\r\n";
    for (const auto& r : records) file += r + "\r\n";
    return file;
}

} // namespace wnk::test
