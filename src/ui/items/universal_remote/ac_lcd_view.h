#pragma once
// The air conditioner's display, drawn as the unit's own: a square olive
// card, always left to right, with three rows. The mode row: "Mode", the
// cool, dry, fan and heat icons and "Auto", the current mode lit and the
// others dim (the unknown mode lights none). The middle row, three times as
// high: the room-temperature card when the room temperature is known, the
// set temperature in seven-segment digits ("OFF" while off, nothing in fan
// mode), and while on the swing's air-flow icon above the unit ("°C", blank
// in fan mode). The fan row: "Fan", then "Auto", "1", "2", "3" with the
// current speed lit.
#include "model/items/universal_remote/ac_remote.h"
#include "ui/images/icon_font.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace mahal {

class ACLCDView : public QWidget {
    Q_OBJECT
public:
    struct State {
        ACFan fan = ACFan::auto_;
        ACMode mode = ACMode::cool;
        std::int64_t temp = kACMinTemp;
        bool off = false;
        std::optional<std::int64_t> realTemp{};
        bool swing = false;
        bool operator==(const State&) const = default;
    };

    // One mark of a row: a word or an icon, lit or dim.
    struct Mark {
        QString text;
        std::optional<Icon> icon{};
        bool lit = false;
        bool segments = false;  // in the seven-segment face
    };
    // What the display shows for a state, as it is drawn.
    struct Face {
        std::vector<Mark> modeRow;
        std::optional<QString> roomText;  // the room-temperature card's text
        QString setText;                  // the set temperature, "OFF" or empty
        bool unitColumn = false;          // the swing icon over the unit
        bool swingLit = false;
        QString unitText;
        std::vector<Mark> fanRow;
    };
    static Face faceOf(const State& s);

    explicit ACLCDView(const State& state, QWidget* parent = nullptr);

    void setState(const State& s);
    const State& state() const { return state_; }
    Face face() const { return faceOf(state_); }

    QSize sizeHint() const override { return {250, 250}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return w; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    State state_;
};

}  // namespace mahal
