/*
 * Draws the four value fields into two widget areas and handles clicks on them. ValueFieldArea
 * only forwards its paint, resize and mouse events to the ValueFields that owns it. ValueFields
 * keeps the field rectangles, one style per field with a change counter, and two cached pixmaps
 * per field. New inputs go through composeAll, which builds the model views and then the caption
 * fonts, and then through repaintChanged, which invalidates only the fields whose shown pixmap
 * changed. Resizes go through layOutArea, which sets the rectangles and refits the fonts; clicks
 * lead to the explanation window, OpenDisplaySelection and ApplyDisplaySelection.
 */
#include "display/ui/ValueFields.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "common/CommandSink.h"
#include "display/DisplayKinds.h"
#include "display/FieldGeometry.h"
#include "display/MainInfo.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/InfoWindowHost.h"
#include "display/ui/TSelectDisplay.h"
#include "display/ui/UiScale.h"
#include "texts/LevelNames.h"
#include "texts/TextIds.h"

namespace dezimo {
namespace {
// Titles of the explanation window for fields 1 to 4.
constexpr int kFieldTitles[] = {94, 93, 90, 91};
// Passed to ShowInfoWindow as the explanation window's timeout, so 5000 means five seconds.
constexpr int kExplanationTimeoutMs = 5000;
// Reference size the caption fit is measured in.
constexpr int kCaptionReferencePx = 20;

// Rounds the left, top, right and bottom edges separately, so neighbouring fields share an edge
// without a gap. QRect's corner constructor includes the bottom-right pixel, so 1 is subtracted:
// left 10.4 and right 30.7 become the pixels 10 to 30, a width of 21.
QRect toPixels(const FieldRect& r) {
    const int left = static_cast<int>(std::lround(r.x));
    const int top = static_cast<int>(std::lround(r.y));
    return QRect(QPoint(left, top), QPoint(static_cast<int>(std::lround(r.right())) - 1,
                                           static_cast<int>(std::lround(r.bottom())) - 1));
}

// Decides whether a field needs a new style generation. Only these five members are compared; the
// colours in FieldStyle are not part of the test.
bool sameStyle(const FieldStyle& a, const FieldStyle& b) {
    return a.layoutId == b.layoutId && a.sf == b.sf && a.digitFont == b.digitFont &&
           a.captionFont == b.captionFont && a.previewFont == b.previewFont;
}

}  // namespace

// --- ValueFieldArea ---------------------------------------------------------------------------

ValueFieldArea::ValueFieldArea(ValueFields& owner, bool upper, QWidget* parent)
    : QWidget(parent), m_owner(owner), m_upper(upper) {
    // Both areas get object names so they can be found by name, for example fields 1–2 under pbTop
    // and 3–4 under pbMitte.
    setObjectName(upper ? QStringLiteral("pbTop") : QStringLiteral("pbMitte"));
    // Every pixel is painted by paintEvent; nothing needs to be erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ValueFieldArea::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Clipping to the damaged region keeps a single-field update() from overdrawing the rest of
    // the area, although paintArea draws every field.
    painter.setClipRegion(event->region());
    m_owner.paintArea(*this, painter);
}

// A new size changes the rectangles of both fields in this area, so layout, fonts and pictures all
// follow from here.
void ValueFieldArea::resizeEvent(QResizeEvent*) {
    m_owner.layOutArea(m_upper);
}

void ValueFieldArea::mousePressEvent(QMouseEvent* event) {
    m_owner.areaPressed(*this, event);
}

// --- ValueFields ------------------------------------------------------------------------------

ValueFields::ValueFields(DisplaySettings& settings, QWidget* parent) : QObject(parent), m_settings(settings) {
    // The assignment is set before anything composes. The order is top, middle, bottom left,
    // bottom right, which matches the indexes storeAssignment writes back.
    m_model.SetAssignment(
        {settings.fieldTop, settings.fieldMiddle, settings.fieldBottomLeft, settings.fieldBottomRight});
    // The areas are children of `parent`, not of this object, and each holds a reference to its
    // owner. For that reason the destructor deletes them itself.
    m_top = new ValueFieldArea(*this, true, parent);
    m_middle = new ValueFieldArea(*this, false, parent);
    // A layout switch changes the palette and the layout id in every style, so the fonts are
    // refitted to start new style generations before the views are repainted.
    connect(&DisplayLayout::instance(), &DisplayLayout::changed, this, [this] {
        fitDigitFonts();
        Refresh();
    });
    // At this point m_rects are still empty, so the digit fonts fit zero-sized fields and
    // preparePicture paints nothing. The real sizes arrive with the first resize through
    // layOutArea.
    fitDigitFonts();
    Relabel();
}

ValueFields::~ValueFields() {
    // Hidden at once and deleted through the event loop, so a dialog whose own handler is still
    // running is not destroyed under it.
    if (m_dialog != nullptr) {
        m_dialog->hide();
        m_dialog->deleteLater();
    }
    // The areas paint through this object: they go with it.
    delete m_top;
    delete m_middle;
}

ValueFieldArea* ValueFields::areaOf(int field) const {
    // Any number above 2, including an invalid one, maps to the lower area.
    return field <= 2 ? m_top : m_middle;
}

QRect ValueFields::fieldRect(int field) const {
    return field >= 1 && field <= kFieldCount ? m_rects[static_cast<std::size_t>(field - 1)] : QRect();
}

const FieldView& ValueFields::fieldView(int field) const {
    // A shared empty view, so a field number outside 1..4 still gets a valid reference.
    static const FieldView kNone;
    return field >= 1 && field <= kFieldCount ? m_fields[static_cast<std::size_t>(field - 1)].view : kNone;
}

QPixmap ValueFields::fieldPicture(int field) const {
    if (field < 1 || field > kFieldCount) {
        return {};
    }
    const FieldPictures& slot = m_fields[static_cast<std::size_t>(field - 1)];
    // shown stays -1 until preparePicture first paints the field, which happens only once it has a
    // non-empty rectangle.
    return slot.shown < 0 ? QPixmap() : slot.pictures[static_cast<std::size_t>(slot.shown)].pixmap;
}

TSelectDisplay* ValueFields::selectionDialog() const {
    return m_dialog;
}

void ValueFields::UpdateLevelDisplays(const FieldInputs& in) {
    // The widest sample value depends only on the decimals and the separator. It is compared
    // before m_inputs is overwritten, and only a change in these two costs a refit.
    const bool refit = in.decimals != m_inputs.decimals || in.decimalSeparator != m_inputs.decimalSeparator;
    m_inputs = in;
    if (refit) {
        fitDigitFonts();
    }
    composeAll();
    repaintChanged();
    // The blink counter runs with the updates of the upper area.
    m_model.AdvanceBlink();
}

void ValueFields::Refresh() {
    composeAll();
    repaintChanged();
}

// Rereads the four kinds from the settings in the same order the constructor uses.
void ValueFields::ReloadAssignment() {
    m_model.SetAssignment(
        {m_settings.fieldTop, m_settings.fieldMiddle, m_settings.fieldBottomLeft, m_settings.fieldBottomRight});
    Relabel();
    Refresh();
}

void ValueFields::Relabel() {
    m_top->setToolTip(m_settings.showInfo ? UiText(kTextUpperHint) : QString());
    m_middle->setToolTip(m_settings.showInfo ? UiText(kTextLowerHint) : QString());
    Refresh();
}

void ValueFields::SetBoldValues(bool bold) {
    // Bold digits are wider, so the fonts are fitted again. The new fonts start a new style
    // generation, and every picture is repainted.
    if (bold != m_bold) {
        m_bold = bold;
        fitDigitFonts();
        Refresh();
    }
}

void ValueFields::SetSuppressValues(bool suppress) {
    if (suppress != m_suppress) {
        m_suppress = suppress;
        Refresh();
    }
}

void ValueFields::SetFindPeak(bool on) {
    // The model holds the search state; setting the same value again does nothing.
    if (on != m_model.FindPeak()) {
        m_model.SetFindPeak(on);
        Refresh();
    }
}

bool ValueFields::AssignForMeasurement(bool leqSlotActive, bool shortSlotActive) {
    // On false the settings are left unchanged and nothing is redrawn.
    if (!m_model.AssignForMeasurement(leqSlotActive, shortSlotActive)) {
        return false;
    }
    storeAssignment();
    Refresh();
    return true;
}

void ValueFields::storeAssignment() {
    // Index 0..3 is top, middle, bottom left and bottom right, the order SetAssignment takes.
    const auto& kinds = m_model.Assignment();
    m_settings.fieldTop = kinds[0];
    m_settings.fieldMiddle = kinds[1];
    m_settings.fieldBottomLeft = kinds[2];
    m_settings.fieldBottomRight = kinds[3];
}

void ValueFields::composeAll() {
    for (int field = 1; field <= kFieldCount; ++field) {
        m_fields[static_cast<std::size_t>(field - 1)].view =
            m_model.Compose(field, m_inputs, m_settings.showProgress, m_suppress);
    }
    // Captions can change with the composed views, so their font size is fitted only after all
    // four views exist.
    fitCaptionFonts();
}

void ValueFields::setStyle(int field, const FieldStyle& style) {
    const auto index = static_cast<std::size_t>(field - 1);
    // An equal style keeps its generation, and the cached pictures stay valid. A different style
    // bumps the counter, so every picture painted in the old look stops matching in
    // preparePicture.
    if (!sameStyle(m_styles[index], style)) {
        m_styles[index] = style;
        ++m_styleGenerations[index];
    }
}

// Digit and preview fonts follow the field sizes (ranked: the largest field shows the largest
// digits), the decimals, the bold option and the layout.
void ValueFields::fitDigitFonts() {
    // Both areas use the scale of the upper area's screen.
    const double sf = ScreenScale(m_top);
    const QString sample =
        QString::fromStdString(WidestValueSample(m_inputs.decimals, m_inputs.decimalSeparator));
    // The sample is measured once at the reference size. DigitFontPx then derives each field's
    // size from that measurement and the field's rectangle.
    const QFont reference = ProgramFont(kDigitReferencePx, m_bold);
    const qreal sampleWidth = ValueTextWidth(sample, QStringLiteral("dB"), reference);
    const qreal sampleHeight = QFontMetricsF(reference).height();
    std::array<int, kFieldCount> digitPx{};
    std::array<double, kFieldCount> areas{};
    for (int field = 1; field <= kFieldCount; ++field) {
        const QRect rect = fieldRect(field);
        const auto index = static_cast<std::size_t>(field - 1);
        digitPx[index] = DigitFontPx(sampleWidth, sampleHeight, rect.width(), rect.height());
        areas[index] = static_cast<double>(rect.width()) * rect.height();
    }
    // Reorders the sizes by field area, so a larger field never gets smaller digits than a smaller
    // one.
    digitPx = RankDigitSizes(digitPx, areas);
    for (int field = 1; field <= kFieldCount; ++field) {
        const QRect rect = fieldRect(field);
        // The field's previous style is copied, so its caption font survives this refit.
        FieldStyle style = m_styles[static_cast<std::size_t>(field - 1)];
        style.colours = CurrentPalette();
        // Any layout other than the sunny one is treated as the dark one.
        style.layoutId = DisplayLayout::instance().current() == kLayoutSunny ? kLayoutSunny : kLayoutDark;
        style.sf = sf;
        style.digitFont = ProgramFont(digitPx[static_cast<std::size_t>(field - 1)], m_bold);
        style.previewFont = ProgramFont(
            PreviewFontPx(
                FieldRect{0, 0, static_cast<double>(rect.width()), static_cast<double>(rect.height())}, sf),
            m_bold);
        // Before fitCaptionFonts has run, the caption font has no pixel size. The reference size
        // stands in until then, so the style always holds a usable caption font.
        if (style.captionFont.pixelSize() <= 0) {
            style.captionFont = ProgramFont(kCaptionReferencePx);
        }
        setStyle(field, style);
    }
}

// Captions of one area share a size: the longer caption fits the area width.
void ValueFields::fitCaptionFonts() {
    // All captions are measured at the 20 px reference. CaptionFontPx then scales that width to
    // fit the area.
    const QFont reference = ProgramFont(kCaptionReferencePx);
    const QFontMetricsF metrics(reference);
    // Fields 1–2 belong to the upper area and fields 3–4 to the lower one. Each pair gets one
    // size, taken from its longer caption.
    for (const bool upper : {true, false}) {
        const ValueFieldArea* area = upper ? m_top : m_middle;
        const int first = upper ? 1 : 3;
        qreal longest = 0.0;
        for (int field = first; field < first + 2; ++field) {
            longest = std::max(longest,
                               metrics.horizontalAdvance(QString::fromStdString(fieldView(field).caption)));
        }
        // The two areas pass different pairs of bounds to CaptionFontPx, so lower captions are
        // sized by other rules than upper ones.
        const int px =
            upper ? CaptionFontPx(longest, kCaptionReferencePx, area->width(), area->height(), 0.07, 0.99)
                  : CaptionFontPx(longest, kCaptionReferencePx, area->width(), area->height(), 0.15, 0.40);
        for (int field = first; field < first + 2; ++field) {
            FieldStyle style = m_styles[static_cast<std::size_t>(field - 1)];
            style.captionFont = ProgramFont(px);
            setStyle(field, style);
        }
    }
}

void ValueFields::layOutArea(bool upper) {
    const double sf = ScreenScale(m_top);
    ValueFieldArea* area = upper ? m_top : m_middle;
    const auto rects = upper ? UpperFieldRects(area->width(), area->height(), sf)
                             : LowerFieldRects(area->width(), area->height(), sf);
    // m_rects is indexed from 0, so the upper area fills slots 0–1 and the lower area slots 2–3.
    const int first = upper ? 0 : 2;
    m_rects[static_cast<std::size_t>(first)] = toPixels(rects[0]);
    m_rects[static_cast<std::size_t>(first) + 1] = toPixels(rects[1]);
    // New rectangles change the digit, preview and caption sizes. Size is also part of each
    // picture's key, so resized fields are painted again.
    fitDigitFonts();
    fitCaptionFonts();
    // The whole area is invalidated because the margins between the fields move as well.
    area->update();
}

// Makes slot.shown point at a picture that matches the current view, style generation, size and
// device pixel ratio. Returns whether the shown picture changed, so callers know whether to
// invalidate the field.
bool ValueFields::preparePicture(int field) {
    FieldPictures& slot = m_fields[static_cast<std::size_t>(field - 1)];
    const QRect rect = fieldRect(field);
    // With no room to draw, shown keeps its old value, or -1 if nothing was drawn yet.
    if (rect.isEmpty()) {
        return false;
    }
    const qreal dpr = areaOf(field)->devicePixelRatioF();
    const int generation = m_styleGenerations[static_cast<std::size_t>(field - 1)];
    // A new Picture carries generation -1 and the counters start at 0, so an unpainted slot never
    // matches.
    const auto matches = [&](const Picture& p) {
        return p.styleGeneration == generation && p.size == rect.size() && p.dpr == dpr &&
               p.view == slot.view;
    };
    // With a blinking field, views A and B alternate. The first two updates paint slot 0 and then
    // slot 1; from the third on, only the index switches and nothing is painted.
    for (int i = 0; i < 2; ++i) {
        if (matches(slot.pictures[static_cast<std::size_t>(i)])) {
            const bool changed = slot.shown != i;
            slot.shown = i;
            return changed;
        }
    }
    // Paint into the picture that is not shown, so a blinking field keeps its other phase.
    const int target = slot.shown == 0 ? 1 : 0;
    Picture& picture = slot.pictures[static_cast<std::size_t>(target)];
    picture.view = slot.view;
    picture.size = rect.size();
    picture.dpr = dpr;
    picture.styleGeneration = generation;
    picture.pixmap =
        PaintValueField(slot.view, rect.size(), dpr, m_styles[static_cast<std::size_t>(field - 1)]);
    // Counts only real paints, not index switches, so tests can check the caching.
    ++m_paintedPictures;
    slot.shown = target;
    return true;
}

void ValueFields::repaintChanged() {
    for (int field = 1; field <= kFieldCount; ++field) {
        if (preparePicture(field)) {
            // Only the field's own rectangle is invalidated; unchanged fields and margins are not
            // repainted.
            areaOf(field)->update(fieldRect(field));
        }
    }
}

void ValueFields::paintArea(ValueFieldArea& area, QPainter& painter) {
    // The margins around the fields in the window background; the fields from their pictures.
    const int first = area.isUpper() ? 1 : 3;
    // WA_OpaquePaintEvent means Qt erases nothing. The area minus its two field rectangles is
    // filled with the background so no stale pixels remain.
    QRegion margins(area.rect());
    for (int field = first; field < first + 2; ++field) {
        margins -= fieldRect(field);
    }
    for (const QRect& r : margins) {
        painter.fillRect(r, ToColor(CurrentPalette().background));
    }
    for (int field = first; field < first + 2; ++field) {
        const QRect rect = fieldRect(field);
        if (rect.isEmpty()) {
            continue;
        }
        // Run again here because the device pixel ratio may have changed since the last update.
        // Its result is ignored because the field is drawn anyway, and for a non-empty rectangle
        // it leaves shown at a valid index.
        preparePicture(field);
        const FieldPictures& slot = m_fields[static_cast<std::size_t>(field - 1)];
        painter.drawPixmap(rect.topLeft(), slot.pictures[static_cast<std::size_t>(slot.shown)].pixmap);
    }
}

void ValueFields::areaPressed(ValueFieldArea& area, QMouseEvent* event) {
    const QPointF at = event->position();
    if (event->button() == Qt::RightButton) {
        // In the lower area a right click always resets. In the upper area it resets only while no
        // measurement runs, and only in the peak search with a callback set.
        const bool resets = !area.isUpper() || !m_inputs.measuring;
        if (resets && m_model.FindPeak() && onResetRmsMaxima) {
            onResetRmsMaxima(true, true);
        }
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // The lower area's hit test also needs the screen scale; both tests return 0 for a point
    // outside every field.
    const int field = area.isUpper()
                          ? UpperFieldAt(at.x(), at.y(), area.width(), area.height())
                          : LowerFieldAt(at.x(), at.y(), area.width(), area.height(), ScreenScale(&area));
    if (field == 0) {
        return;
    }
    // In the peak search, field 3 resets the Leq-slot weighting and field 4 the peak-slot
    // weighting. The click then goes on to FieldClick like any other.
    if (m_model.FindPeak() && field >= 3 && onResetRmsMaxima) {
        onResetRmsMaxima(field == 3, field == 4);
    }
    FieldClick(field, event->globalPosition().toPoint());
}

void ValueFields::FieldClick(int field, const QPoint& screenPoint) {
    if (field < 1 || field > kFieldCount) {
        return;
    }
    // Remembered even when no window opens, so OpenDisplaySelection later works on this field.
    m_fieldToChange = field;
    if (!m_settings.showInfo || m_infoHost == nullptr) {
        return;
    }
    const int kind = m_model.KindOf(field);
    const bool findPeak = m_model.FindPeak();
    // Made again after a language switch while the window is open.
    const auto texts = [inputs = m_inputs, kind, findPeak, field] {
        return InfoTexts{UiText(kFieldTitles[field - 1]),
                         QString::fromStdString(GetDisplayInfo(kind, inputs)), UiText(kTextClose),
                         findPeak ? QString() : UiText(kTextChangeDisplay)};
    };
    m_infoHost->ShowInfoWindow(screenPoint.x(), screenPoint.y(), texts, InfoAnchor::TopLeft, 0,
                               kInfoActionSelectDisplay, kInfoActionClose, kExplanationTimeoutMs);
}

void ValueFields::OpenDisplaySelection() {
    // Only one dialog exists at a time. The old one is hidden and deleted later, and the QPointer
    // is then overwritten by the new dialog.
    if (m_dialog != nullptr) {
        m_dialog->hide();
        m_dialog->deleteLater();
    }
    DisplayKindTexts texts;
    texts.leqFilterLetter =
        QString::fromStdString(GetFilterLetter(m_inputs.regulation[kFieldSlotLeq].filter));
    texts.peakFilterLetter =
        QString::fromStdString(GetFilterLetter(m_inputs.regulation[kFieldSlotPeak].filter));
    // Reads m_inputs when it is called, so explanations show the values of the latest update
    // rather than those at opening time.
    texts.explanation = [this](int kind) { return QString::fromStdString(GetDisplayInfo(kind, m_inputs)); };
    m_dialog = new TSelectDisplay(std::move(texts), m_top->window());
    m_dialog->SetMeHa(m_sink);
    const int field = m_fieldToChange;
    // m_fieldToChange starts at 0, so with no field clicked yet the dialog gets kind 0.
    m_dialog->SetCurrentId(field >= 1 && field <= kFieldCount ? m_model.Assignment()[field - 1] : 0, field);
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

bool ValueFields::ApplyDisplaySelection(qint64 p) {
    bool stored = false;
    // p ≤ 0 means no choice; the dialog is still closed. For example, p = 131086 = (2 << 16) | 14
    // selects kind 14 for field 2.
    if (p > 0) {
        const int field = static_cast<int>((p >> 16) & 0xFF);
        const int kind = static_cast<int>(p & 0xFF);
        // The kind must be known and the model must accept it. Only then is the assignment written
        // to the settings and redrawn.
        if (IsKnownKind(kind) && m_model.SetKind(field, kind)) {
            storeAssignment();
            Refresh();
            stored = true;
        }
    }
    if (m_dialog != nullptr) {
        m_dialog->hide();
        m_dialog->deleteLater();
        // Set to null so a later OpenDisplaySelection finds no dialog to close.
        m_dialog = nullptr;
    }
    return stored;
}

}  // namespace dezimo
