#pragma once

// The editor form on the shipped definitions, shown and active, for widget tests.

#include "TestSupport.h"

#include "editor/EditorLayout.h"
#include "ui/EditorForm.h"
#include "values/Lookup.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace wnk::test {

struct EditorFormFixture {
    explicit EditorFormFixture(bool modbus = true) {
        loaded = f.loadShippedDefinitions();
        f.app.settings.ModbusMode = modbus;
        form = std::make_unique<ui::WNK00Form1>(f.app);
    }

    // Shows the form as the active window and runs its activation.
    bool showActive() {
        form->show();
        QApplication::setActiveWindow(form.get());
        if (!QTest::qWaitForWindowActive(form.get())) return false;
        form->activateEditor();
        return true;
    }

    const editor::EditorLayout& layout() const { return editor::TheEditorLayout(); }
    const editor::RowLayout& row(const char* code) const {
        return *layout().findRow(QString::fromLatin1(code));
    }
    // The value control of the first row with this code.
    QWidget* value(const char* code) const {
        const editor::ControlLayout* c = layout().valueControl(row(code));
        return c ? form->widget(c->array, c->index) : nullptr;
    }
    QLineEdit* field(const char* code) const { return qobject_cast<QLineEdit*>(value(code)); }
    QWidget* label(const char* code) const {
        return form->widget(editor::ControlArray::Block1Para, row(code).row);
    }
    ParamRecord& param(const char* code) {
        return f.app.current().Params[static_cast<std::size_t>(FindParamByCode(f.app.current(), code))];
    }

    Fixture f;
    bool loaded = false;
    std::unique_ptr<ui::WNK00Form1> form;
};

} // namespace wnk::test
