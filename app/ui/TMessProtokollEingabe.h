#pragma once
// `TMessProtokollEingabe`: the documentation dialog (modal), where the texts of the event data
// record are entered that a report names: the event tab, the sound-system tab, and an import tab
// that takes the texts of either tab, or of both, over from another measurement file. The dialog
// edits only its own fields: SetData fills them from a record and GetData writes them into one,
// so nothing reaches a record unless the caller takes the fields after OK.
//
// Enter closes with OK except in the three memos (a new line there); Esc cancels.
// User-interface thread.

#include <QDialog>
#include <QString>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeView;
class QWidget;

namespace dezimo {

class Clock;
class FileDialogPort;
class MiddleElidedLine;
class TDaten;

class TMessProtokollEingabe final : public QDialog {
    Q_OBJECT
public:
    // The order of the tabs (and of the remembered tab `lastPindex`).
    enum Tab { kTabEvent = 0, kTabPA = 1, kTabImport = 2 };
    // The entries of the import list: what an import takes over.
    enum ImportKind { kImportPA = 0, kImportEvent = 1, kImportAll = 2 };

    // `importFolder` is where the import tab opens; `dialogs` asks for the password of an
    // encrypted file when it is imported; `clock` serves the temporary records of the import.
    TMessProtokollEingabe(QWidget* mainWindow, const std::filesystem::path& importFolder,
                          FileDialogPort& dialogs, const Clock& clock);

    // Fills both tabs from `daten`.
    void SetData(const TDaten& daten);
    // Writes every field into `daten`.
    void GetData(TDaten& daten) const;

    std::string GetHinweisText() const;
    void SetHinweisText(const std::string& text);
    std::string GetVAOrtText() const;
    void SetVAOrtText(const std::string& text);
    std::string GetPAText() const;
    void SetPaText(const std::string& text);

    int currentTab() const;
    void showTab(int tab);

    // The import tab's selection (as a click in its tree makes it), and its preview text.
    void selectImportFile(const QString& path);
    QString previewText() const { return m_displayText; }

private:
    QWidget* buildFieldTab(Tab tab);
    QWidget* buildImportTab(const std::filesystem::path& importFolder);
    void clearShownTab();
    void updatePreview();
    void importSelected();
    // Fills the fields of `tab` from `daten`.
    void fillTab(Tab tab, const TDaten& daten);
    // The record text of the field `control`.
    std::string recordTextOf(std::string_view control) const;

    FileDialogPort& m_dialogs;
    const Clock& m_clock;
    QTabWidget* m_tabs = nullptr;
    std::map<std::string, QWidget*> m_fields;  // by control name
    QPushButton* m_clear = nullptr;
    QFileSystemModel* m_files = nullptr;
    QTreeView* m_tree = nullptr;
    MiddleElidedLine* m_fileName = nullptr;  // the selected path
    QComboBox* m_importKind = nullptr;
    QLabel* m_preview = nullptr;
    QPushButton* m_import = nullptr;
    QString m_selected;
    QString m_displayText;
};

}  // namespace dezimo
