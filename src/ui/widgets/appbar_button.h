#pragma once
// The compact button of app bars: corners of radius 10, at least 10 wide, 5
// free above and below it, in a colour and inner padding of the caller's
// (the theme's button padding when none). Pressing it runs the action;
// without an action it is disabled.
#include <QColor>
#include <QPushButton>

#include <functional>
#include <optional>

namespace mahal {

class ThemeManager;

class AppbarButton : public QPushButton {
    Q_OBJECT
public:
    struct Options {
        std::function<void()> action{};
        std::optional<QColor> background{};  // none: transparent
        std::optional<int> padding{};        // none: the theme's button padding
    };

    AppbarButton(const QString& text, const ThemeManager& theme, Options options, QWidget* parent = nullptr);
};

}  // namespace mahal
