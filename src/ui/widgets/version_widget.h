#pragma once
// The application's version text, left to right, in a given size (points).
#include <QLabel>

namespace mahal {

class ThemeManager;

class VersionWidget : public QLabel {
    Q_OBJECT
public:
    explicit VersionWidget(int points, const ThemeManager& theme, QWidget* parent = nullptr);
};

}  // namespace mahal
