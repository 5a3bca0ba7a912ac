#pragma once
// The building page's strip of feature buttons: along the bottom in
// portrait, along the side in landscape. First the apps button, which opens
// the feature menu (FlowMenuDialog); then the scenarios, programs, alarm
// panel, music and settings buttons, each shown only when the user may use
// it on this building and, for three of them, only when the strip is long
// enough. While the building records a scenario the strip is empty.
#include <QWidget>

#include <cstdint>
#include <vector>

class QPushButton;

namespace mahal {

struct ShellContext;
class Building;

enum class FlowButton { Apps, Scenarios, Programs, Security, Music, Settings };

// The buttons for building on a strip of length (the window's width in
// portrait, its height less the strip in landscape), in order.
std::vector<FlowButton> flowMenuButtons(const Building& building, int length);

class FlowMenu : public QWidget {
    Q_OBJECT
public:
    // The length below which the scenarios (330), programs (260) and music
    // (400) buttons are left out: the strip must be longer.
    static constexpr int kScenariosFrom = 330, kProgramsFrom = 260, kMusicFrom = 400;

    FlowMenu(ShellContext& ctx, Building& building, Qt::Orientation orientation, int length, QWidget* parent = nullptr);

    Qt::Orientation orientation() const { return orientation_; }
    std::vector<FlowButton> shown() const { return shown_; }
    QPushButton* button(FlowButton which) const;
    const QList<QPushButton*>& buttons() const { return buttons_; }

    void press(FlowButton which);

private:
    ShellContext& ctx_;
    std::int64_t buildingId_;
    Qt::Orientation orientation_;
    std::vector<FlowButton> shown_;
    QList<QPushButton*> buttons_;
};

}  // namespace mahal
