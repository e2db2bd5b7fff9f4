#pragma once
// The round check box of the program's own dialogs, drawn into a paint area: a circle filled
// with the accent colour when ticked, then the label. It is not a widget: several boxes can share
// one paint area as rows (see SelBoxPanel), and the owner maps clicks to them. Setters return
// whether anything changed. User-interface thread.

#include <QString>

class QPainter;
class QRect;

namespace dezimo {

class TSelBox {
public:
    // myState values.
    static constexpr int kTickedEnabled = 1;
    static constexpr int kClearEnabled = 2;
    static constexpr int kTickedDisabled = 3;
    static constexpr int kClearDisabled = 4;

    // Not ticked, enabled, visible, at the scale of the primary screen.
    TSelBox();

    bool SetStatus(bool isOn, bool isEnabled);
    // Ticks or clears the box; only while it is enabled.
    bool SetSelected(bool isSelected);
    bool GetIsSelected() const { return myState == kTickedEnabled || myState == kTickedDisabled; }
    // Enables or disables the box, keeping its tick; only while it is visible.
    bool SetEnable(bool isEnabled);
    bool GetIsEnabled() const { return myState == kTickedEnabled || myState == kClearEnabled; }
    bool SetVisible(bool showMe);
    bool GetIsVisible() const { return myVisible; }
    bool SetLabel(const QString& newLabel);
    // The text of text id `newLabelId` in the current language.
    bool SetLabel(int newLabelId);
    const QString& GetLabel() const { return myLabel; }
    void SetScale(double scale) { myScale = scale; }
    int GetState() const { return myState; }

    // A click on an enabled box toggles its tick; a disabled box ignores it.
    bool DoClick();

    // Clears `target` with the window background and, when visible, draws circle and label.
    void Paint(QPainter& painter, const QRect& target, double dpiSf, const QString& theLabel) const;
    void Paint(QPainter& painter, const QRect& target) const;

    // Width needed for circle, gap and label.
    int GetWidth(const QString& theLabel, double dpiSf) const;
    int GetWidth() const { return GetWidth(myLabel, myScale); }

private:
    static int stateOf(bool ticked, bool enabled);

    int myState = kClearEnabled;
    QString myLabel;
    double myScale;
    bool myVisible = true;
};

}  // namespace dezimo
