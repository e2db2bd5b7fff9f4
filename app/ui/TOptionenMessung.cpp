/*
 * Builds the preset editor: three slot columns (Leq, short Leq, peak), an options area, one shared
 * menu of suggested levels and the load, save, cancel and OK buttons. Each user change goes
 * through `edit`, which applies it to `m_editing`, stores that as the user preset with the
 * corrected time, then calls `fillControls` so the controls show what `PresetEditing` made of the
 * change. `fillControls` sets `isStartUp`, so the change signals it fires itself are dropped by
 * `edit`. Loading replaces the editing copy from the handler; saving renames it, stores it, writes
 * it to a file and then rescans the preset data.
 */
#include "app/ui/TOptionenMessung.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>
#include <filesystem>

#include "common/Clock.h"
#include "common/UserInterfacePort.h"
#include "display/ui/SelBoxPanel.h"
#include "display/ui/UiScale.h"
#include "regulation/TDZPresetHandler.h"
#include "texts/TextFill.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// Multiplied by the screen scale in `buildSlot`: at a scale of 1.5 a column is at least 345 px
// wide.
constexpr int kColumnWidth = 230;  // px at sf 1
constexpr int kRowMonitored = 0;
constexpr int kRowInformation = 1;
// The order must match the labels given to `m_options` in `buildOptions`, because the toggled row
// index is mapped back through this enum.
enum OptionRow { kRowKalAb, kRowCheckH, kRowOffCheck, kRowEndDirect, kRowPreview, kOptionRows };
constexpr int kNameLength = 80;  // characters of the name field

QLabel* newLabel(int textId, QWidget* parent, bool bold = false) {
    auto* label = new QLabel(UiText(textId), parent);
    label->setWordWrap(true);
    if (bold) {
        label->setFont(DialogFont(ScreenScale(parent), true));
    }
    return label;
}

QComboBox* newList(const char* name, std::span<const PresetListEntry> entries, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    for (const PresetListEntry& e : entries) {
        list->addItem(UiText(e.textId), e.value);
    }
    // Lets the drop-down show all its entries without a scroll bar.
    list->setMaxVisibleItems(static_cast<int>(entries.size()));  // every entry at once
    return list;
}

void selectValue(QComboBox* list, int value) {
    // If no entry carries `value`, `findData` returns -1 and the list is left with no selection.
    list->setCurrentIndex(list->findData(value));
}

int selectedValue(const QComboBox* list) {
    // With no selection the data is invalid and `toInt` yields 0.
    return list->currentData().toInt();
}

// A warning field ends 1 dB below the top of the range, a limit field starts 1 dB above its bottom:
// the warning level always stays below the limit.
QSpinBox* newLevelField(const char* name, bool limit, QWidget* parent) {
    auto* field = new QSpinBox(parent);
    field->setObjectName(QString::fromLatin1(name));
    // Both fields share one bound at each end but are shifted by one step, so the warning's
    // highest value is always one below the limit's highest, and the limit's lowest is one above
    // the warning's lowest.
    field->setRange(limit ? kLowestLevelDb + 1 : kLowestLevelDb,
                    limit ? kHighestLevelDb : kHighestLevelDb - 1);
    // Without this, typing 85 would emit 8 first; `edit` would store that partial value and refill
    // the field before the user finishes.
    field->setKeyboardTracking(false);  // the rules act on the finished entry
    // The request is routed to `showLevelMenu` by the connection in `buildSlot`.
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    return field;
}

// "Name|*.dup" as a file dialog's filter "Name (*.dup)".
QString fileFilter(int textId) {
    const QString filter = UiText(textId);
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    // For "Presets|*.dup" the bar is at index 7: `left(7)` gives "Presets" and `mid(8)` gives
    // "*.dup". Text without a bar is used unchanged.
    return bar < 0 ? filter
                   : filter.left(bar) + QStringLiteral(" (") + filter.mid(bar + 1) + QLatin1Char(')');
}

void setBox(SelBoxPanel* panel, int row, bool ticked, bool enabled) {
    panel->box(row).SetStatus(ticked, enabled);
    // Schedules a repaint of the panel after the row's status has been set.
    panel->update();
}

}  // namespace

// `m_editing` starts as the handler's current user preset, so the controls open on what is stored
// now.
TOptionenMessung::TOptionenMessung(QWidget* owner, TDZPresetHandler& presets, UserInterfacePort& ui,
                                   const Clock& clock)
    : QDialog(owner),
      m_presets(presets),
      m_ui(ui),
      m_clock(clock),
      m_editing(presets.GetPreset(kPresetUser)) {
    setObjectName(QStringLiteral("OptionenMessung"));
    const double sf = ScreenScale(owner);
    setFont(DialogFont(sf));
    setWindowTitle(UiText(kTextPresetEditorCaption));

    auto* slotColumns = new QHBoxLayout;
    slotColumns->addWidget(
        buildSlot(kSlotLeq, kTextLeqParameters, kTextLeqDurationAndKind, kTextLeqWarnAbove, kTextLeqMaximum));
    slotColumns->addWidget(
        buildSlot(kSlotLeqK, kTextKindLeqShort, kTextLeqKDuration, kTextLeqKWarnAbove, kTextLeqKMaximum));
    slotColumns->addWidget(
        buildSlot(kSlotPeak, kTextPeakValues, kTextAveragingTime, kTextPeakWarnAbove, kTextPeakMaximum));

    // One menu serves all six level fields; `m_levelMenuField`, set in `showLevelMenu`, decides
    // which field a chosen value goes to.
    m_pmWerte = new QMenu(this);
    m_pmWerte->setObjectName(QStringLiteral("pmWerte"));
    m_pmWerte->addSection(UiText(kTextLimitSingular));
    for (const int dB : SuggestedLevels()) {
        QAction* value = m_pmWerte->addAction(QString::number(dB));
        connect(value, &QAction::triggered, this, [this, dB] {
            // Null until the menu has been opened from a field for the first time.
            if (m_levelMenuField != nullptr) {
                m_levelMenuField->setValue(dB);
            }
        });
    }

    auto* load = new QPushButton(UiText(kTextLoadPreset), this);
    load->setObjectName(QStringLiteral("pbLoad"));
    auto* save = new QPushButton(UiText(kTextSavePreset), this);
    save->setObjectName(QStringLiteral("pbSave"));
    auto* cancel = new QPushButton(UiText(kTextCancel), this);
    cancel->setObjectName(QStringLiteral("pbCancel"));
    auto* ok = new QPushButton(UiText(kTextOk), this);
    ok->setObjectName(QStringLiteral("pbOk"));
    ok->setDefault(true);
    // Only OK is a default button, so Enter in the dialog confirms instead of pressing the focused
    // Load or Save button.
    for (QPushButton* button : {load, save, cancel}) {
        button->setAutoDefault(false);
    }
    connect(load, &QPushButton::clicked, this, &TOptionenMessung::loadFile);
    connect(save, &QPushButton::clicked, this, &TOptionenMessung::saveFile);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(load);
    buttons->addWidget(save);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(slotColumns);
    layout->addSpacing(static_cast<int>(10 * sf));
    // Must come after the three slots are built: `buildOptions` connects `m_link`, which only
    // `buildSlot(kSlotLeqK)` creates.
    layout->addWidget(buildOptions());
    layout->addSpacing(static_cast<int>(10 * sf));
    layout->addLayout(buttons);

    // Connected after all controls exist and are populated, so filling the lists does not trigger
    // edits; `fillControls` then shows the preset.
    for (int slot = 0; slot < 3; ++slot) {
        connectSlot(slot);
    }
    fillControls();
}

QWidget* TOptionenMessung::buildSlot(int slot, int headingId, int durationLabelId, int warningLabelId,
                                     int limitLabelId) {
    auto* column = new QWidget(this);
    column->setMinimumWidth(static_cast<int>(kColumnWidth * ScreenScale(this)));
    // `at` throws for a slot outside the three array entries.
    SlotControls& c = m_slots.at(static_cast<std::size_t>(slot));
    switch (slot) {
        case kSlotLeq:
            c.duration = newList("cbLEQTime", LeqTimeEntries(), column);
            c.filter = newList("cbLEQFilter", FilterEntries(), column);
            c.warning = newLevelField("seAGelb", false, column);
            c.limit = newLevelField("seARot", true, column);
            break;
        case kSlotLeqK:
            c.duration = newList("cbLeq10", LeqKTimeEntries(), column);
            c.filter = newList("cbLeqKFilter", FilterEntries(), column);
            c.warning = newLevelField("seKGelb", false, column);
            c.limit = newLevelField("seKRot", true, column);
            break;
        // The peak slot, and any other slot value, takes the time-weighting list.
        default:
            c.duration = newList("cbMittelung", TimeWeightingEntries(), column);
            c.filter = newList("cbPeakMode", FilterEntries(), column);
            c.warning = newLevelField("seCGelb", false, column);
            c.limit = newLevelField("seCrot", true, column);
            break;
    }
    // Names the panels "status1" to "status3".
    const QString name = QStringLiteral("status%1").arg(slot + 1);
    c.status = SelBoxPanel::WithLabels(name.toLatin1().constData(), {kTextMonitorLimit, kTextInformationOnly}, column);

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(newLabel(headingId, column, true));
    // The peak slot names its weighting first, the equivalent levels their duration.
    if (slot == kSlotPeak) {
        layout->addWidget(newLabel(kTextWeighting, column));
        layout->addWidget(c.filter);
        layout->addWidget(newLabel(durationLabelId, column));
        layout->addWidget(c.duration);
    } else {
        layout->addWidget(newLabel(durationLabelId, column));
        layout->addWidget(c.duration);
        if (slot == kSlotLeqK) {
            // Only the short Leq column gets the link box; `m_link` stays null until this column
            // is built.
            m_link = SelBoxPanel::WithLabels("cbLinkLeqK", {kTextLeqKLinked}, column);
            layout->addWidget(m_link);
        }
        layout->addWidget(newLabel(kTextWeighting, column));
        layout->addWidget(c.filter);
    }
    layout->addWidget(newLabel(warningLabelId, column));
    layout->addWidget(c.warning);
    layout->addWidget(newLabel(limitLabelId, column));
    layout->addWidget(c.limit);
    layout->addWidget(c.status);
    layout->addStretch();
    // Both level fields open the shared suggested-value menu at the clicked point.
    for (QSpinBox* field : {c.warning, c.limit}) {
        connect(field, &QWidget::customContextMenuRequested, this,
                [this, field](const QPoint& at) { showLevelMenu(field, at); });
    }
    return column;
}

QWidget* TOptionenMessung::buildOptions() {
    auto* area = new QWidget(this);
    // The label order here defines the row numbers that the `toggled` handler below switches on.
    m_options = SelBoxPanel::WithLabels("pbOptionen",
                         {kTextCalibrationExpires, kTextCheckHeadroom, kTextFunctionTestAfterMeasurement,
                          kTextNoEndWindow, kTextPreviewLeqColour},
                         area);
    m_cbNKS = newList("cbNKS", DecimalEntries(), area);
    m_edInfo = new QLineEdit(area);
    m_edInfo->setObjectName(QStringLiteral("edInfo"));
    m_edInfo->setMaxLength(kNameLength);
    // Routes this field's keys through `eventFilter`, which keeps Enter and Escape from reaching
    // the dialog.
    m_edInfo->installEventFilter(this);

    auto* options = new QVBoxLayout;
    options->addWidget(newLabel(kTextEditorOptions, area, true));
    options->addWidget(m_options);
    options->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(newLabel(kTextDecimalsForDisplay, area, true));
    right->addWidget(m_cbNKS);
    right->addSpacing(static_cast<int>(8 * ScreenScale(this)));
    right->addWidget(newLabel(kTextInfoHeading, area, true));
    right->addWidget(m_edInfo);
    right->addStretch();
    auto* layout = new QHBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(options, 1);
    layout->addLayout(right, 1);

    connect(m_options, &SelBoxPanel::toggled, this, [this](int row, bool ticked) {
        edit([row, ticked](PresetEditing& e) {
            switch (row) {
                case kRowKalAb:
                    e.SetCalibrationExpires(ticked);
                    break;
                case kRowCheckH:
                    e.SetHeadroomCheck(ticked);
                    break;
                case kRowOffCheck:
                    e.SetFunctionTestAfter(ticked);
                    break;
                case kRowEndDirect:
                    e.SetNoEndWindow(ticked);
                    break;
                // `kRowPreview` and any unexpected row set the preview colour.
                default:
                    e.SetPreviewColour(ticked);
                    break;
            }
        });
    });
    connect(m_link, &SelBoxPanel::toggled, this,
            [this](int, bool ticked) { edit([ticked](PresetEditing& e) { e.SetLinked(ticked); }); });
    // The signal carries the index; the lambda reads the entry's value instead.
    connect(m_cbNKS, &QComboBox::currentIndexChanged, this,
            [this] { edit([v = selectedValue(m_cbNKS)](PresetEditing& e) { e.SetDecimals(v); }); });
    // `textEdited` fires only on user typing, not on the `setText` in `fillControls`.
    connect(m_edInfo, &QLineEdit::textEdited, this, [this](const QString& text) {
        edit([name = text.toStdString()](PresetEditing& e) { e.SetName(name); });
    });
    return area;
}

void TOptionenMessung::connectSlot(int slot) {
    const SlotControls& c = m_slots.at(static_cast<std::size_t>(slot));
    // The list pointer is captured by value, because `c` refers into `m_slots` and is only needed
    // for the connection.
    connect(c.duration, &QComboBox::currentIndexChanged, this, [this, slot, list = c.duration] {
        edit([slot, v = selectedValue(list)](PresetEditing& e) { e.SetDuration(slot, v); });
    });
    connect(c.filter, &QComboBox::currentIndexChanged, this, [this, slot, list = c.filter] {
        edit([slot, v = selectedValue(list)](PresetEditing& e) { e.SetFilter(slot, v); });
    });
    connect(c.warning, &QSpinBox::valueChanged, this,
            [this, slot](int dB) { edit([slot, dB](PresetEditing& e) { e.SetWarning(slot, dB); }); });
    connect(c.limit, &QSpinBox::valueChanged, this,
            [this, slot](int dB) { edit([slot, dB](PresetEditing& e) { e.SetLimit(slot, dB); }); });
    connect(c.status, &SelBoxPanel::toggled, this, [this, slot](int row, bool ticked) {
        edit([slot, row, ticked](PresetEditing& e) {
            if (row == kRowMonitored) {
                e.SetMonitored(slot, ticked);
            } else {
                e.SetInformation(slot, ticked);
            }
        });
    });
}

template <typename Edit>
void TOptionenMessung::edit(Edit&& change) {
    // Drops the signals raised while `fillControls` or `SetLeqTime` set the controls, so refilling
    // never writes back into the preset.
    if (isStartUp) {
        return;
    }
    // Change, store, refill: the refill shows any value the editing rules adjusted, such as a
    // linked short Leq.
    change(m_editing);
    storeUserPreset();
    fillControls();
}

void TOptionenMessung::storeUserPreset() {
    // Each stored change carries the corrected current time as its modification time.
    m_editing.SetLastModified(m_clock.NowCorrected());
    m_presets.SetPreset(kPresetUser, m_editing.preset());
}

void TOptionenMessung::InitUserPreset(const TDZPreset& newPreset) {
    m_editing = PresetEditing(newPreset);
    fillControls();
}

// Shows the edited preset in the controls; their change signals write nothing meanwhile.
void TOptionenMessung::fillControls() {
    // `edit` calls this after every change, so the guard must be reset at the end or further user
    // edits would be ignored.
    isStartUp = true;
    const TDZPreset& p = m_editing.preset();
    for (int slot = 0; slot < 3; ++slot) {
        const SlotControls& c = m_slots.at(static_cast<std::size_t>(slot));
        const TPresetMessung& m = p.messungen.at(static_cast<std::size_t>(slot));
        selectValue(c.duration, m.Dauer);
        selectValue(c.filter, m.Filter);
        // Levels are stored as floating point and rounded to the nearest whole dB for the spin
        // box: 84.6 shows as 85.
        c.warning->setValue(static_cast<int>(std::lround(m.Gelb)));
        c.limit->setValue(static_cast<int>(std::lround(m.Rot)));
        // A slot whose status is neither monitored nor information shows both rows unticked, which
        // is how "off" is displayed.
        setBox(c.status, kRowMonitored, m.Status == kStatusMonitored, true);
        setBox(c.status, kRowInformation, m.Status == kStatusInformation, true);
    }
    // While linked the short Leq takes the Leq's weighting and levels.
    const SlotControls& shortLeq = m_slots[kSlotLeqK];
    // Greyed out while linked; `showLevelMenu` also refuses these fields then.
    for (QWidget* w : std::initializer_list<QWidget*>{shortLeq.filter, shortLeq.warning, shortLeq.limit}) {
        w->setEnabled(!p.linkLeqK);
    }
    setBox(m_link, 0, p.linkLeqK, true);
    setBox(m_options, kRowKalAb, p.kalAb, true);
    setBox(m_options, kRowCheckH, p.checkH, true);
    setBox(m_options, kRowOffCheck, p.offCheck, true);
    // While the function test afterwards is ticked, the no-end-window row is shown unticked and
    // disabled; the stored `endDirect` value itself is not changed here.
    setBox(m_options, kRowEndDirect, p.endDirect && !p.offCheck, !p.offCheck);
    // Only colour mode 2 ticks the row; every other mode shows it unticked.
    setBox(m_options, kRowPreview, p.leqColorMode == 2, true);
    selectValue(m_cbNKS, p.naKoS);
    const std::string& name = CurrentLang() == kLangEnglish ? p.InfoE : p.InfoD;
    // `setText` would move the cursor to the end, so the field is only rewritten when the stored
    // name really differs from what the user is typing.
    if (m_edInfo->text().toStdString() != name) {
        m_edInfo->setText(QString::fromStdString(name));
    }
    isStartUp = false;
}

// Sets only the list; because of the guard the preset keeps its duration until the user changes
// the entry.
void TOptionenMessung::SetLeqTime(int leqTime) {
    isStartUp = true;
    selectValue(m_slots[kSlotLeq].duration, ShownLeqTime(leqTime));
    isStartUp = false;
}

int TOptionenMessung::GetLeqTime() const {
    return selectedValue(m_slots[kSlotLeq].duration);
}

void TOptionenMessung::showLevelMenu(QSpinBox* field, const QPoint& at) {
    // Disabled fields, such as the short Leq levels while linked, open no menu.
    if (!field->isEnabled()) {
        return;
    }
    field->setFocus();
    m_levelMenuField = field;
    // `at` is in the field's coordinates; the popup needs screen coordinates.
    m_pmWerte->popup(field->mapToGlobal(at));
}

// The name field keeps Enter and Escape to itself: they neither confirm nor cancel the editor.
bool TOptionenMessung::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edInfo &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            // Accepting the `ShortcutOverride` keeps the dialog's shortcuts from taking the key;
            // it is then delivered as a `KeyPress`, which the `true` below swallows before the
            // dialog sees it.
            event->accept();
            return event->type() == QEvent::KeyPress;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TOptionenMessung::accept() {
    // The repairs of the prepared preset count as a change.
    if (m_presets.GetPreset(kPresetUser) != m_editing.preset()) {
        storeUserPreset();
    }
    QDialog::accept();
}

void TOptionenMessung::loadFile() {
    QFileDialog dialog(this, UiText(kTextLoadPreset),
                       QString::fromStdString(m_presets.GetPresetDir().string()));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters({fileFilter(kTextUserPresetFilter), fileFilter(kTextStandardPresetFilter)});
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Cancelling or choosing no file leaves the preset untouched.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const std::filesystem::path file = dialog.selectedFiles().constFirst().toStdString();
    // On failure the editing copy and the stored user preset stay as they were.
    if (const Status loaded = m_presets.LoadUserPreset(file); !loaded) {
        m_ui.ShowMyMessage(GetText(kTextCannotOpenFile) + file.string() + "\r\n\r\n" + loaded.error(),
                           kTextLoadPreset, kTextOk, 0, 0);
        return;
    }
    // Reads back what the handler loaded; if preparing it for editing changed it, the adjusted
    // version is stored too.
    InitUserPreset(m_presets.GetPreset(kPresetUser));
    if (m_presets.GetPreset(kPresetUser) != m_editing.preset()) {
        storeUserPreset();
    }
}

void TOptionenMessung::saveFile() {
    const QString folder = QString::fromStdString(m_presets.GetPresetDir().string());
    QFileDialog dialog(this, UiText(kTextSavePreset), folder, fileFilter(kTextUserPresetFilter));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("dup"));
    // The proposed file name comes from the preset name in the current language.
    const std::string& name = CurrentLang() == kLangEnglish ? edited().InfoE : edited().InfoD;
    dialog.selectFile(QString::fromStdString(ProposedPresetFileName(name)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const std::filesystem::path file = dialog.selectedFiles().constFirst().toStdString();
    TDZPreset named = m_editing.preset();
    // Only the file name, not the folder, is kept in the preset.
    named.fn = file.filename().string();
    m_editing = PresetEditing(named);
    // Stored before writing, because `SavePresetToFile` writes the handler's user preset; if
    // writing fails, the handler still holds the preset with the new file name.
    storeUserPreset();
    if (const Status saved = m_presets.SavePresetToFile(file, kPresetUser); !saved) {
        m_ui.ShowMyMessage(
            FillText(GetText(kTextPresetNotWritten), file.string()) + "\r\n\r\n" + saved.error(),
            kTextSavePreset, kTextOk, 0, 0);
        return;
    }
    // Rescans the preset data only after a successful write.
    m_presets.ScanForData();
}

}  // namespace dezimo
