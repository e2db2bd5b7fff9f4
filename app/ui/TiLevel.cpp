/*
 * Builds the headroom warning: a bold header and a plain-text explanation in the limit colour
 * beside a warning symbol, then an editable box holding the record's limit statement. Below them
 * are three buttons whose result codes are Cancel, Calibrate and MeasureAnyway. After exec the
 * caller reads the edited statement with GetLimitText, whichever button closed the dialog.
 */
#include "app/ui/TiLevel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/PreStartDialogParts.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/ScreenPlacement.h"
#include "display/ui/UiScale.h"
#include "texts/TextIds.h"

namespace dezimo {
namespace {

constexpr int kTextWidth = 460;
// The statement box is sized for four lines: with a line spacing of 17 pixels at scale 1 it is 17
// × 4 + 12 = 80 pixels high.
constexpr int kLimitLines = 4;

}  // namespace

TiLevel::TiLevel(const QString& header, const QString& text, const QString& limitText, QWidget* owner)
    : QDialog(owner) {
    setObjectName(QStringLiteral("iLevel"));
    const double sf = ScreenScale(owner);
    setFont(DialogFont(sf));
    setWindowTitle(UiText(kTextHeadroomCaption));

    auto* headerLabel = new QLabel(header, this);
    headerLabel->setObjectName(QStringLiteral("header_text"));
    headerLabel->setFont(DialogFont(sf, true));
    headerLabel->setWordWrap(true);
    auto* infoLabel = new QLabel(text, this);
    infoLabel->setObjectName(QStringLiteral("info_text"));
    infoLabel->setWordWrap(true);
    // Plain text, so the explanation is never read as markup, unlike the header label.
    infoLabel->setTextFormat(Qt::PlainText);
    infoLabel->setStyleSheet(QStringLiteral("color: %1;").arg(ToColor(CurrentPalette().stateLimit).name()));
    infoLabel->setMinimumWidth(static_cast<int>(kTextWidth * sf));
    mLimit = new QPlainTextEdit(limitText, this);
    mLimit->setObjectName(QStringLiteral("mLimit"));
    // Tab moves the focus to the buttons instead of inserting a tab character into the statement.
    mLimit->setTabChangesFocus(true);
    mLimit->setFixedHeight(mLimit->fontMetrics().lineSpacing() * kLimitLines + static_cast<int>(12 * sf));

    auto* texts = new QVBoxLayout;
    texts->addWidget(headerLabel);
    texts->addWidget(infoLabel);
    auto* body = new QHBoxLayout;
    body->addWidget(NewPreStartSymbol(PreStartSymbol::Warning, sf, this), 0, Qt::AlignTop);
    body->addLayout(texts, 1);

    QPushButton* cancel =
        NewResultButton(QStringLiteral("pbAbbruch"), UiText(kTextCancelMeasurement), Cancel, true, this);
    QPushButton* calibrate =
        NewResultButton(QStringLiteral("pbCal"), UiText(kTextStartCalibration), Calibrate, true, this);
    QPushButton* anyway =
        NewResultButton(QStringLiteral("pbTrotzdem"), UiText(kTextMeasureAnyway), MeasureAnyway, true, this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(mLimit);
    layout->addSpacing(static_cast<int>(12 * sf));
    layout->addLayout(ThreeButtonRow(cancel, calibrate, anyway));
}

QString TiLevel::GetLimitText() const {
    // Returns the edited text without any formatting.
    return mLimit->toPlainText();
}

void TiLevel::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The size is fitted to the scaled texts first, so centring uses the final size.
    adjustSize();
    PlaceCentredOver(this, parentWidget());
}

}  // namespace dezimo
