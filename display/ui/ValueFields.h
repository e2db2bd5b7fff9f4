#pragma once
// The four main value fields of the main window in their two paint areas: fields 1 and 2 in the
// upper area `pbTop`, fields 3 and 4 side by side in the lower area `pbMitte`. The main window
// puts the two areas into its left part and calls UpdateLevelDisplays on every level update
// (command 45); the fields work only on the copy of the values they are given.
//
// Drawing: each field is painted into an off-screen picture keyed by what it shows (value, unit,
// caption, drawn state, progress, size, look). An update repaints only the fields whose picture
// changed; a blinking field alternates between two kept pictures without painting them again.
//
// Mouse: a left click on a field remembers it as the field to change and, with the "ShowInfo"
// option, opens the explanation window at the mouse with "Schließen" (action 0) and "Anzeige
// ändern" (action 3, which the main window answers with OpenDisplaySelection). In the
// loudest-location search a left click on field 3 or 4 resets the highest RMS of its weighting,
// and a right click (upper area only while no measurement runs) resets both.
//
// Thread affinity: the user-interface thread.

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <array>
#include <functional>

#include "display/FieldInputs.h"
#include "display/ValueFieldModel.h"
#include "display/ui/ValueFieldPainter.h"
#include "settings/DezimoSettings.h"

namespace dezimo {

class CommandSink;
class InfoWindowHost;
class TSelectDisplay;
class ValueFields;

// One of the two paint areas.
class ValueFieldArea final : public QWidget {
    Q_OBJECT
public:
    ValueFieldArea(ValueFields& owner, bool upper, QWidget* parent);
    bool isUpper() const { return m_upper; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    ValueFields& m_owner;
    bool m_upper;
};

class ValueFields final : public QObject {
    Q_OBJECT
public:
    // `settings` holds the assignment ("Oben", "Mitte", "UntenL", "UntenR", written back when the
    // user chooses another kind) and the "ShowInfo" and "showProgress" options; it must outlive
    // this object. The areas are created as children of `parent` (the main window's left part).
    ValueFields(DisplaySettings& settings, QWidget* parent);
    ~ValueFields() override;

    ValueFieldArea* pbTop() const { return m_top; }
    ValueFieldArea* pbMitte() const { return m_middle; }

    // Where the explanation window and the display selection dialog report (the main window's
    // information window host and command sink).
    void SetInfoWindowHost(InfoWindowHost* host) { m_infoHost = host; }
    void SetCommandSink(CommandSink* sink) { m_sink = sink; }

    // New values: every field is composed again, the blink counter advances, and the fields whose
    // picture changed are repainted.
    void UpdateLevelDisplays(const FieldInputs& in);
    // Draws the last values again after a change of language, layout, assignment or options.
    void Refresh();
    // The hints of the two areas in the current language (and whether they show at all).
    void Relabel();
    // Takes the kinds of the four fields from the settings again (the options changed them).
    void ReloadAssignment();

    void SetBoldValues(bool bold);
    // Shows empty fields instead of values (nothing to show).
    void SetSuppressValues(bool suppress);
    // The loudest-location search: fields 1 to 4 show kinds 14, 20, 102 and 103.
    void SetFindPeak(bool on);
    // Called with (Leq-slot weighting, peak-slot weighting) to reset the highest RMS slow values
    // (loudest-location search).
    std::function<void(bool leqWeighting, bool peakWeighting)> onResetRmsMaxima;

    // At the start of a measurement: kinds 2 and 1 into field 1 or 2 when the Leq slot and the
    // short-Leq slot of the regulation are active (status > 0) and no field shows them. Returns
    // whether the assignment changed (it is then stored in the settings).
    bool AssignForMeasurement(bool leqSlotActive, bool shortSlotActive);

    // A left click on field 1..4 at a global screen position.
    void FieldClick(int field, const QPoint& screenPoint);
    // Opens the display selection dialog for the field clicked last (action 3 of the
    // explanation window); one dialog at a time.
    void OpenDisplaySelection();
    // The dialog's answer (command 322): p > 0 stores kind (bits 0..7) for field (bits 16..23)
    // and repaints; the dialog is closed in every case. Returns whether a kind was stored.
    bool ApplyDisplaySelection(qint64 p);

    const ValueFieldModel& model() const { return m_model; }
    int fieldToChange() const { return m_fieldToChange; }
    const FieldInputs& inputs() const { return m_inputs; }
    TSelectDisplay* selectionDialog() const;
    // A field's rectangle in its area (fields 1 and 2 in pbTop, 3 and 4 in pbMitte).
    QRect fieldRect(int field) const;
    // The view a field draws now.
    const FieldView& fieldView(int field) const;
    // The picture a field shows now (null before the field was first drawn), and the pictures
    // painted since construction (for tests of the drawing and its caching).
    QPixmap fieldPicture(int field) const;
    int paintedPictures() const { return m_paintedPictures; }

private:
    friend class ValueFieldArea;

    struct Picture {
        FieldView view;
        QSize size;
        qreal dpr = 0.0;
        int styleGeneration = -1;  // the look (layout, fonts) the picture was painted in
        QPixmap pixmap;
    };
    struct FieldPictures {
        std::array<Picture, 2> pictures;  // the two pictures of a blinking field
        int shown = -1;                   // index into pictures, -1 before the first paint
        FieldView view;                   // what the field draws now
    };

    void composeAll();
    bool preparePicture(int field);
    void repaintChanged();
    void layOutArea(bool upper);
    void fitDigitFonts();
    void fitCaptionFonts();
    void setStyle(int field, const FieldStyle& style);
    void storeAssignment();
    void paintArea(ValueFieldArea& area, QPainter& painter);
    void areaPressed(ValueFieldArea& area, QMouseEvent* event);
    ValueFieldArea* areaOf(int field) const;

    DisplaySettings& m_settings;
    ValueFieldModel m_model;
    FieldInputs m_inputs;
    bool m_bold = false;
    bool m_suppress = false;
    int m_fieldToChange = 0;
    int m_paintedPictures = 0;
    int m_fittedDecimals = -1;
    char m_fittedSeparator = 0;

    QPointer<ValueFieldArea> m_top;
    QPointer<ValueFieldArea> m_middle;
    std::array<QRect, 4> m_rects;
    std::array<FieldStyle, 4> m_styles;
    std::array<int, 4> m_styleGenerations{};  // counts the changes of each field's style
    std::array<FieldPictures, 4> m_fields;

    InfoWindowHost* m_infoHost = nullptr;
    CommandSink* m_sink = nullptr;
    QPointer<TSelectDisplay> m_dialog;
};

}  // namespace dezimo
