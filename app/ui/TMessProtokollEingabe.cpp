/*
 * Edits the report data of a TDaten record in two tabs of fields, and imports parts of that data
 * from another .dzm file chosen in a third tab. One table of field entries drives all of it: it
 * builds the rows of each tab, names each widget and keys it in m_fields, and moves text between
 * widgets and a record through member-pointer getters and setters, converting memo text with the
 * record's line-break rules. SetData fills both field tabs and GetData writes every field back.
 * The import tab previews the header of the selected file without a password, and its import
 * button loads the file again in the HeaderWithPassword mode before overwriting the PA tab, the
 * event tab or both.
 */
#include "app/ui/TMessProtokollEingabe.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <array>
#include <memory>

#include "app/control/RunTexts.h"
#include "app/ui/MemoText.h"
#include "common/Clock.h"
#include "data/DzmFile.h"
#include "data/TDaten.h"
#include "display/ui/UiScale.h"
#include "texts/TextIds.h"

namespace dezimo {

// One line of text shortened in the middle when it does not fit, at any width.
class MiddleElidedLine final : public QFrame {
public:
    // The Ignored horizontal policy lets the layout give the line less width than its text needs;
    // paintEvent then shortens the text instead of the line widening the dialog.
    explicit MiddleElidedLine(QWidget* parent) : QFrame(parent) {
        setFrameShape(QFrame::StyledPanel);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    void setText(const QString& text) {
        m_text = text;
        // The tooltip keeps the whole text readable while the painted text is shortened.
        setToolTip(text);
        update();
    }
    // Twenty average characters wide; one text line high plus the frame above and below plus 2
    // pixels, e.g. 16 + 2·1 + 2 = 20 for a 16-pixel font and a 1-pixel frame.
    QSize sizeHint() const override {
        return {fontMetrics().averageCharWidth() * 20, fontMetrics().height() + 2 * frameWidth() + 2};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        QPainter painter(this);
        // A 2-pixel inset on each side keeps the text off the frame, and the elision width is
        // measured on this narrowed area.
        const QRect area = contentsRect().adjusted(2, 0, -2, 0);
        // ElideMiddle keeps both ends of the text, so a long path keeps its root and its file name
        // and loses folders from the middle.
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(m_text, Qt::ElideMiddle, area.width()));
    }

private:
    QString m_text;
};

namespace {

// Unscaled pixels: the constructor multiplies width and height by the screen scale, e.g. 1.5 gives
// 1050 × 840.
constexpr int kWidth = 700;
constexpr int kHeight = 560;
constexpr int kPreviewMargin = 5;

// Chooses how a field's widget text becomes record text; the two memo kinds pass
// FinalLineBreak::Yes or ::No to RecordTextFromMemo.
enum class FieldKind {
    OneLine,
    Memo,              // CR LF after every line, the last too
    MemoNoFinalBreak,  // CR LF between lines only
};

// One field of the dialog and the record text it edits.
struct FieldEntry {
    // Object name of the widget and its key in m_fields, so each name must be unique in the table.
    const char* control;
    TMessProtokollEingabe::Tab tab;
    // With 0, the field joins the row of the entry before it, so edVAOrt sits beside edVAPLZ with
    // no label of its own.
    int labelId;    // 0: on the row of the field before
    bool required;  // required in a report after DIN 15905-5: bold label
    FieldKind kind;
    // Called as (daten.*get)() and (daten.*set)(text), so one loop serves every field.
    std::string (TDaten::*get)() const;
    void (TDaten::*set)(const std::string&);
};

constexpr auto kEvent = TMessProtokollEingabe::kTabEvent;
constexpr auto kPA = TMessProtokollEingabe::kTabPA;

// The order in this table is the order of the rows in each tab, and an entry with labelId 0 must
// come directly after the entry whose row it joins: 8 entries fill the event tab and 5 fill the PA
// tab.
const std::array<FieldEntry, 13> kFields{{
    {"edVAName", kEvent, kTextEventName, false, FieldKind::OneLine, &TDaten::GetVeranstaltung,
     &TDaten::SetVeranstaltung},
    {"edVeranstalter", kEvent, kTextOrganiser, true, FieldKind::OneLine, &TDaten::GetVeranstalter,
     &TDaten::SetVeranstalter},
    {"mVAOrt", kEvent, kTextVenue, true, FieldKind::MemoNoFinalBreak, &TDaten::GetLocationText,
     &TDaten::SetLocationText},
    {"edVAAnschrift", kEvent, kTextAddress, true, FieldKind::OneLine, &TDaten::GetAdresse,
     &TDaten::SetAdresse},
    {"edVAPLZ", kEvent, kTextPostcodeTown, true, FieldKind::OneLine, &TDaten::GetPLZ, &TDaten::SetPLZ},
    {"edVAOrt", kEvent, 0, true, FieldKind::OneLine, &TDaten::GetORT, &TDaten::SetORT},
    {"edVAZeit", kEvent, kTextEventPeriod, false, FieldKind::OneLine, &TDaten::GetZeitraum,
     &TDaten::SetZeitraum},
    {"mHinweise", kEvent, kTextFurtherNotes, false, FieldKind::Memo, &TDaten::GetHinweisText,
     &TDaten::SetHinweisText},
    {"edMessFA", kPA, kTextMeasuringCompany, true, FieldKind::OneLine, &TDaten::GetMessFirma,
     &TDaten::SetMessFirma},
    {"edUnterzeichnung", kPA, kTextReportAuthor, true, FieldKind::OneLine, &TDaten::GetUnterzeichner,
     &TDaten::SetUnterzeichner},
    {"edPATel", kPA, kTextPhoneEmail, false, FieldKind::OneLine, &TDaten::GetPAKontakt,
     &TDaten::SetPAKontakt},
    {"edPATeam", kPA, kTextSoundOperators, false, FieldKind::OneLine, &TDaten::GetPATeam, &TDaten::SetPATeam},
    {"mPAInfo", kPA, kTextSoundSystemDescription, false, FieldKind::Memo, &TDaten::GetPAText,
     &TDaten::SetPAText},
}};

// buildFieldTab creates only QLineEdit and QPlainTextEdit, so any widget that is not a line edit
// is treated as a plain text edit.
QString fieldText(const QWidget* field) {
    if (const auto* line = qobject_cast<const QLineEdit*>(field)) {
        return line->text();
    }
    return static_cast<const QPlainTextEdit*>(field)->toPlainText();
}

// One-line text is passed through unchanged and memo text is converted with the final-break rule
// of its kind; the closing return is reached only by a kind outside the enumeration.
std::string recordText(const FieldEntry& entry, const QWidget* field) {
    switch (entry.kind) {
        case FieldKind::OneLine:
            return fieldText(field).toStdString();
        case FieldKind::Memo:
            return RecordTextFromMemo(fieldText(field), FinalLineBreak::Yes);
        case FieldKind::MemoNoFinalBreak:
            return RecordTextFromMemo(fieldText(field), FinalLineBreak::No);
    }
    return {};
}

// The reverse of recordText: a memo shows MemoFromRecordText of the record text, a line edit the
// text as it is; an empty string clears either kind.
void setRecordText(QWidget* field, const std::string& text) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->setText(QString::fromStdString(text));
    } else {
        static_cast<QPlainTextEdit*>(field)->setPlainText(MemoFromRecordText(text));
    }
}

QPushButton* newButton(const char* name, int textId, QWidget* parent) {
    auto* button = new QPushButton(UiText(textId), parent);
    button->setObjectName(QString::fromLatin1(name));
    // Without auto-default, a focused button does not become the default, so Enter goes to the one
    // button marked default.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TMessProtokollEingabe::TMessProtokollEingabe(QWidget* mainWindow, const std::filesystem::path& importFolder,
                                             FileDialogPort& dialogs, const Clock& clock)
    : QDialog(mainWindow), m_dialogs(dialogs), m_clock(clock) {
    setObjectName(QStringLiteral("MessProtokollEingabe"));
    const double sf = ScreenScale(mainWindow);
    setFont(DialogFont(sf));
    setWindowTitle(UiText(kTextReportDataCaption));
    resize(static_cast<int>(kWidth * sf), static_cast<int>(kHeight * sf));

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    // The order of addTab makes the tab indices; currentTab and clearShownTab compare these
    // indices with the Tab values, so kTabEvent, kTabPA and kTabImport must match this order.
    m_tabs->addTab(buildFieldTab(kTabEvent), UiText(kTextEvent));
    m_tabs->addTab(buildFieldTab(kTabPA), UiText(kTextPaAndSoundCompany));
    m_tabs->addTab(buildImportTab(importFolder), UiText(kTextImportTab));
    auto* boldNote = new QLabel(UiText(kTextBoldIsRequired), this);
    boldNote->setObjectName(QStringLiteral("lBold"));
    boldNote->setFont(DialogFont(sf, true));

    auto* cancel = newButton("pbCancel", kTextCancel, this);
    m_clear = newButton("pbClear", kTextReset, this);
    auto* ok = newButton("pbOk", kTextApply, this);
    ok->setDefault(true);  // Enter outside the memos
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_clear);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(boldNote);
    layout->addLayout(buttons);

    // The import tab has no fields to reset; the event tab is shown first, so the button starts
    // visible.
    connect(m_tabs, &QTabWidget::currentChanged, this,
            [this](int tab) { m_clear->setVisible(tab != kTabImport); });
    connect(m_clear, &QPushButton::clicked, this, &TMessProtokollEingabe::clearShownTab);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Accepting only closes the dialog; field text reaches a record only through GetData.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// Each labelled entry opens a form row holding a horizontal layout, so an unlabelled entry can be
// added to that row; stretch 1 against 3 gives postcode one quarter and town three quarters of the
// row.
QWidget* TMessProtokollEingabe::buildFieldTab(Tab tab) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(tab == kTabEvent ? "tsEvent" : "tsPA"));
    auto* form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    QHBoxLayout* row = nullptr;
    for (const FieldEntry& entry : kFields) {
        if (entry.tab != tab) {
            continue;
        }
        QWidget* field = nullptr;
        if (entry.kind == FieldKind::OneLine) {
            field = new QLineEdit(page);
        } else {
            auto* memo = new QPlainTextEdit(page);
            // Tab moves to the next field instead of typing a tab character into the memo.
            memo->setTabChangesFocus(true);
            field = memo;
        }
        field->setObjectName(QString::fromLatin1(entry.control));
        // Later lookups use m_fields.at, which throws for a name that no tab has built.
        m_fields[entry.control] = field;
        // An unlabelled entry with no row before it gets a row of its own with the label of text
        // id 0.
        if (entry.labelId == 0 && row != nullptr) {
            row->addWidget(field, 3);
            continue;
        }
        auto* label = new QLabel(UiText(entry.labelId), page);
        // Labels of required fields are bold, to match the note below the tabs.
        label->setFont(DialogFont(ScreenScale(this), entry.required));
        label->setBuddy(field);
        row = new QHBoxLayout;
        row->addWidget(field, 1);
        form->addRow(label, row);
    }
    return page;
}

QWidget* TMessProtokollEingabe::buildImportTab(const std::filesystem::path& importFolder) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsImport"));
    m_files = new QFileSystemModel(page);
    // The model lists folders and .dzm files only, and setNameFilterDisables(false) hides other
    // files instead of showing them greyed out.
    m_files->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    m_files->setNameFilters({QStringLiteral("*.dzm")});  // letter case ignored
    m_files->setNameFilterDisables(false);
    m_files->setRootPath(QDir::rootPath());
    m_tree = new QTreeView(page);
    m_tree->setObjectName(QStringLiteral("fs2"));
    m_tree->setModel(m_files);
    m_tree->setRootIndex(m_files->index(QDir::rootPath()));
    // Only the name column stays visible.
    for (int column = 1; column < m_files->columnCount(); ++column) {
        m_tree->hideColumn(column);
    }
    m_tree->header()->hide();
    // The model reads folders in the background: the tree opens on the import folder once the
    // folders on its way have been read.
    const QString startFolder = QString::fromStdString(importFolder.string());
    // Until the folders on the way have been read, the index for startFolder may not yet reach the
    // folder, so this is run again as they load.
    const auto openStartFolder = [this, startFolder] {
        const QModelIndex start = m_files->index(startFolder);
        m_tree->setCurrentIndex(start);
        m_tree->expand(start);
        m_tree->scrollTo(start, QAbstractItemView::PositionAtTop);
    };
    openStartFolder();
    // The connection is kept in a shared pointer that the lambda holds, so the lambda can
    // disconnect itself.
    auto opening = std::make_shared<QMetaObject::Connection>();
    *opening = connect(m_files, &QFileSystemModel::directoryLoaded, this,
                       [startFolder, openStartFolder, opening](const QString& path) {
                           // Only folders on the way to the start folder count: with start
                           // "/data/runs", a load of "/data" passes and one of "/home" is ignored.
                           if (!startFolder.startsWith(path)) {
                               return;
                           }
                           openStartFolder();
                           // After the start folder itself has loaded, folders read later as the
                           // user browses no longer move the selection back.
                           if (path == startFolder) {
                               QObject::disconnect(*opening);  // open: from now on the user chooses
                           }
                       });
    // Every change of the current item, including those made by openStartFolder and those landing
    // on folders, reaches selectImportFile; updatePreview turns away anything not ending in .dzm.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { selectImportFile(m_files->filePath(current)); });

    m_fileName = new MiddleElidedLine(page);
    m_fileName->setObjectName(QStringLiteral("pbFileName"));
    auto* kindLabel = new QLabel(UiText(kTextDataToImport), page);
    m_importKind = new QComboBox(page);
    m_importKind->setObjectName(QStringLiteral("cbImportArt"));
    m_importKind->addItems({UiText(kTextImportPa), UiText(kTextImportEvent), UiText(kTextImportAll)});
    // The combo items are added in the order PA, event, all, which must match kImportPA,
    // kImportEvent and kImportAll.
    m_importKind->setCurrentIndex(kImportPA);
    auto* frame = new QFrame(page);
    frame->setObjectName(QStringLiteral("pProtDaten"));
    frame->setFrameShape(QFrame::StyledPanel);
    m_preview = new QLabel(frame);
    m_preview->setWordWrap(true);
    m_preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(kPreviewMargin, kPreviewMargin, kPreviewMargin, kPreviewMargin);
    frameLayout->addWidget(m_preview);
    m_import = newButton("pbImport", kTextImportData, page);

    auto* right = new QVBoxLayout;
    right->addWidget(kindLabel);
    right->addWidget(m_importKind);
    right->addWidget(frame, 1);
    right->addWidget(m_import, 0, Qt::AlignRight);
    auto* columns = new QHBoxLayout;
    columns->addWidget(m_tree, 1);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(columns, 1);
    layout->addWidget(m_fileName);

    connect(m_importKind, &QComboBox::currentIndexChanged, this, &TMessProtokollEingabe::updatePreview);
    connect(m_import, &QPushButton::clicked, this, &TMessProtokollEingabe::importSelected);
    // Starting with the folder as the selection normally gives the "please select a file" text and
    // a hidden import button.
    m_selected = QString::fromStdString(importFolder.string());
    updatePreview();
    return page;
}

void TMessProtokollEingabe::SetData(const TDaten& daten) {
    fillTab(kTabEvent, daten);
    fillTab(kTabPA, daten);
}

// Every field of the tab is overwritten, also with empty text from the record.
void TMessProtokollEingabe::fillTab(Tab tab, const TDaten& daten) {
    for (const FieldEntry& entry : kFields) {
        if (entry.tab == tab) {
            setRecordText(m_fields.at(entry.control), (daten.*entry.get)());
        }
    }
}

// Writes all 13 fields, changed or not, converting memos back to record text.
void TMessProtokollEingabe::GetData(TDaten& daten) const {
    for (const FieldEntry& entry : kFields) {
        (daten.*entry.set)(recordText(entry, m_fields.at(entry.control)));
    }
}

// Linear search by control name; an unknown name gives an empty string.
std::string TMessProtokollEingabe::recordTextOf(std::string_view control) const {
    for (const FieldEntry& entry : kFields) {
        if (control == entry.control) {
            return recordText(entry, m_fields.at(entry.control));
        }
    }
    return {};
}

// These wrappers reach single memos by control name with the same conversions as GetData and
// SetData.
std::string TMessProtokollEingabe::GetHinweisText() const {
    return recordTextOf("mHinweise");
}

void TMessProtokollEingabe::SetHinweisText(const std::string& text) {
    setRecordText(m_fields.at("mHinweise"), text);
}

std::string TMessProtokollEingabe::GetVAOrtText() const {
    return recordTextOf("mVAOrt");
}

void TMessProtokollEingabe::SetVAOrtText(const std::string& text) {
    setRecordText(m_fields.at("mVAOrt"), text);
}

std::string TMessProtokollEingabe::GetPAText() const {
    return recordTextOf("mPAInfo");
}

void TMessProtokollEingabe::SetPaText(const std::string& text) {
    setRecordText(m_fields.at("mPAInfo"), text);
}

int TMessProtokollEingabe::currentTab() const {
    return m_tabs->currentIndex();
}

void TMessProtokollEingabe::showTab(int tab) {
    m_tabs->setCurrentIndex(tab);
}

// On the import tab the index matches no entry, so nothing is cleared.
void TMessProtokollEingabe::clearShownTab() {
    const int shown = currentTab();
    for (const FieldEntry& entry : kFields) {
        if (entry.tab == shown) {
            setRecordText(m_fields.at(entry.control), {});
        }
    }
}

void TMessProtokollEingabe::selectImportFile(const QString& path) {
    m_selected = path;
    m_fileName->setText(path);
    updatePreview();
}

// Runs on each selection and each change of the import kind, and reads the file header again every
// time.
void TMessProtokollEingabe::updatePreview() {
    // The case-insensitive test matches the tree's name filter, which also ignores letter case.
    if (!m_selected.endsWith(QStringLiteral(".dzm"), Qt::CaseInsensitive)) {
        m_displayText = UiText(kTextPleaseSelectFile);
        m_import->hide();
        m_preview->setText(m_displayText);
        return;
    }
    TDaten record(m_clock);
    // Header only: an encrypted file fails without asking for its password.
    const bool loaded =
        LoadFromFile(record, m_selected.toStdString(), LoadMode::Header, m_dialogs) == LoadResult::Succeeded;
    QString text = QFileInfo(m_selected).fileName() + QLatin1Char('\n');
    // Any failed header load shows this text, not only one of an encrypted file.
    if (!loaded) {
        text += UiText(kTextFileIsProtected);
    } else {
        const int kind = m_importKind->currentIndex();
        text += QString::fromStdString(record.GetVeranstaltung()) + QLatin1Char('\n') +
                UiText(kTextStartLabel) + QString::fromStdString(FormatDateAndTime(record.GetStartTime())) +
                QStringLiteral("\n\n");
        // The preview shows the same sections that importSelected would copy for the chosen kind.
        if (kind == kImportEvent || kind == kImportAll) {
            text += MemoFromRecordText(record.GetLocationText()) + QLatin1Char('\n');
            if (!record.GetAdresse().empty()) {
                text += QString::fromStdString(record.GetAdresse()) + QLatin1Char('\n');
            }
            text += QString::fromStdString(record.GetPLZ() + " " + record.GetORT()) + QStringLiteral("\n\n");
        }
        if (kind == kImportPA || kind == kImportAll) {
            text += MemoFromRecordText(record.GetPAText());
        }
    }
    m_displayText = text;
    // The button is shown for every .dzm file, also when the header did not load, because
    // importSelected loads again in a mode that may ask for a password.
    m_import->show();
    m_preview->setText(m_displayText);
}

void TMessProtokollEingabe::importSelected() {
    // A hidden button means no .dzm file is selected; the file test turns away folders and files
    // that have gone since selection.
    if (m_import->isHidden() || !QFileInfo(m_selected).isFile()) {
        return;
    }
    TDaten record(m_clock);
    if (LoadFromFile(record, m_selected.toStdString(), LoadMode::HeaderWithPassword, m_dialogs) !=
        LoadResult::Succeeded) {
        // Only a fully loaded record reaches the field tabs, so they stay unchanged after a
        // failure.
        return;  // a failed or cancelled load imports nothing
    }
    const int kind = m_importKind->currentIndex();
    if (kind == kImportPA || kind == kImportAll) {
        fillTab(kTabPA, record);
    }
    if (kind == kImportEvent || kind == kImportAll) {
        fillTab(kTabEvent, record);
    }
    // After the import, the PA tab is shown for a PA import and the event tab for an event or full
    // import.
    showTab(kind == kImportPA ? kTabPA : kTabEvent);
}

}  // namespace dezimo
