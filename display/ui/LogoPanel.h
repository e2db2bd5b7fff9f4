#pragma once
// `pbLogo`: the product logo above the lower value area, drawn as vector graphics in the
// layout's colours (a row of rising level bars and the product name), as wide as the right
// column. A click asks for the about window. User-interface thread.

#include <functional>

#include "display/ui/PanelWidget.h"

namespace dezimo {

class LogoPanel final : public PanelWidget {
public:
    explicit LogoPanel(QWidget* parent = nullptr);

    std::function<void()> onClicked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace dezimo
