#pragma once

// The parameter editor's layout as data: its pages, its rows in reading order
// and every control with its array index, tag, captions, list items, tool tip,
// maximum length, colour family and tab position. The Qt form and the headless
// editor surface are both built from this one table.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <vector>

namespace wnk::editor {

constexpr int kPageCount = 14;
constexpr int kAdjustPage = 13;   // "AdJ Ch 14", hidden at start
constexpr int kOutsidePages = -1; // beside or below the tab strip (mask frame, PILC fields)
constexpr int kNoFrame = -1;
constexpr int kCommFrame = 0;       // Frame2(0) on page 9
constexpr int kMaskFrame = 13;      // Frame2(13), "Parameter mask"
constexpr int kEnterTabLimit = 400; // Enter navigation never reaches positions from here on
constexpr int kNoTabPosition = -1;  // shapes take no part in the keyboard order

enum class RowKind {
    LabelOnly, // code label without a value control
    Number,    // Text1, decimal entry
    Hex,       // Text1, hexadecimal word
    List,      // Combo1
    Option,    // OnButton / OffButton in Frame1
    Time,      // Time_h / Time_m
    Pilc,      // a PILC field below the tab strip
};

enum class ControlArray {
    SSTab1,
    Frame2,
    Frame1,
    Block1Para, // block1_para
    ChangMark,
    Text1,
    Combo1,
    TimeH, // Time_h
    TimeM, // Time_m
    OnButton,
    OffButton,
    LaRampUnitH, // LaRampUnit_H
    LaRampUnitL, // LaRampUnit_L
    LaDlyUnit,
    Label1,
    Pilc,  // PILC
    PilcT, // PILCT
};
constexpr int kControlArrayCount = 17;

// The control array's name on the form ("Text1", "Time_h", "block1_para", ...).
QString ControlArrayName(ControlArray array);

enum class ColourFamily { Cyan, Green, Yellow };

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Label backgrounds: light = available row, dark = unavailable row.
Rgb LightColour(ColourFamily family);
Rgb DarkColour(ColourFamily family);
inline constexpr Rgb kAvailableFieldColour{255, 255, 255};
inline constexpr Rgb kUnavailableFieldColour{224, 224, 224};
inline constexpr Rgb kChangeMarkColour{255, 0, 0};

struct PageLayout {
    int index = 0;
    QString caption;
    bool hiddenAtStart = false;
    int linesPerColumn = 12; // rows placed top to bottom, then the next column
};

struct RowLayout {
    int row = 0;              // index of its block1_para and ChangMark
    int page = 0;             // 0..13, or kOutsidePages for the mask frame
    int frame = kNoFrame;     // Frame2 index holding the row
    int column = 0, line = 0; // place within its page or frame
    QString code;             // the parameter's Code: tag of the label and of the value control
    QString caption;          // front-panel form of the code
    RowKind kind = RowKind::LabelOnly;
    int valueIndex = -1;             // index in the array of its kind (Text1, Combo1, Time_h, OnButton, PILC)
    int maxLength = 0;               // text fields
    QString toolTip;                 // value control; for a time the hours field
    QString toolTip2;                // minutes field of a time
    QStringList items;               // list items as designed; the value is the item index
    QStringList itemsAppendedAtLoad; // appended by the form's load step (the :COM list)
    QString onCaption;               // caption of the value-1 button
    QString offCaption;              // caption of the value-0 button
    QString unit;                    // fixed unit text after the value control, if any
    ColourFamily colour = ColourFamily::Cyan;
    bool reachedByEnter = true; // value control's tab position below kEnterTabLimit
};

struct ControlLayout {
    ControlArray array = ControlArray::Text1;
    int index = 0;
    int row = -1; // owning row, -1 for none
    QString tag;  // Code for value controls and code labels; empty otherwise
    int page = kOutsidePages;
    int frame = kNoFrame; // Frame2 holding the control
    QString text;         // caption or initial text
    QString toolTip;
    int maxLength = 0; // text fields only
    QStringList items; // lists only (designed items)
    int tabPosition = kNoTabPosition;
    Rgb background;
    bool visibleAtStart = true;
};

struct EditorLayout {
    std::vector<PageLayout> pages;
    std::vector<RowLayout> rows;
    std::vector<ControlLayout> controls;

    // Number of elements of a control array (highest index + 1).
    int count(ControlArray array) const;
    const ControlLayout* control(ControlArray array, int index) const;
    // First row whose code equals code exactly; null when none.
    const RowLayout* findRow(QStringView code) const;
    std::vector<const RowLayout*> rowsWithCode(QStringView code) const;
    // Every control whose tag equals code, in table order.
    std::vector<const ControlLayout*> controlsWithTag(QStringView code) const;
    // The value control of a row (Text1, Combo1, Time_h, OnButton or PILC); null for label only.
    const ControlLayout* valueControl(const RowLayout& row) const;
    // The distinct codes of all rows and value controls (PILC(1)'s "SNO." included), in table order.
    QStringList codes() const;

    std::array<std::vector<int>, kControlArrayCount> byArray; // array -> index -> position in controls
};

const EditorLayout& TheEditorLayout();

} // namespace wnk::editor
