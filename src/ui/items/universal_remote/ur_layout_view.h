#pragma once
// The views of a remote's key groups: each of the 15 kinds draws its fixed
// buttons, and each button stands for the group's key at a fixed position
// in its key list (the key's kind and code are not read). A press reports
// (key, false), a long press (hold, right click or the context-menu key)
// (key, true); the view does nothing else. With clickable false the
// buttons are drawn disabled and report nothing (the editor's pictures).
// Keypad, KeypadFour and Alphabet read left to right in every language,
// and the Navigator's cross keeps its Right key at the right; the other
// kinds follow the text direction.
#include "ui/images/icon_font.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QTimer>

class QHBoxLayout;

#include <functional>
#include <optional>
#include <vector>

namespace mahal {

struct URKey;
struct URLayout;
struct URRow;

using KeyHandler = std::function<void(URKey& key, bool longPress)>;

class RemoteKeyButton : public QAbstractButton {
    Q_OBJECT
public:
    // round: a circle (Power, Input, Mute, digits, letters); otherwise a part
    // of its card, filled only while pressed.
    RemoteKeyButton(int keyIndex, bool round, QColor color, QWidget* parent = nullptr);
    void setGlyph(Icon glyph) { glyph_ = glyph; }
    void setLabel(const QString& text, int pixelSize);

    int keyIndex() const { return keyIndex_; }
    bool round() const { return round_; }
    QColor color() const { return color_; }
    std::optional<Icon> glyph() const { return glyph_; }
    QString label() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {20, 20}; }

Q_SIGNALS:
    void keyPressed(bool longPress);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int keyIndex_;
    bool round_;
    QColor color_;
    std::optional<Icon> glyph_;
    QString text_;
    int textPx_ = 20;
    QTimer hold_;
    bool longPressed_ = false;
};

class URLayoutView : public QWidget {
    Q_OBJECT
public:
    URLayoutView(URLayout& layout, KeyHandler handler, bool clickable, QWidget* parent = nullptr);
    // In the kind's reading order.
    const std::vector<RemoteKeyButton*>& buttons() const { return buttons_; }
    bool clickable() const { return clickable_; }
    // The column card's label ("VOL", "P"); empty for the other kinds.
    QString caption() const { return caption_; }
    // The card behind the buttons, empty for the round kinds.
    QRect cardRect() const { return card_; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    RemoteKeyButton* add(int keyIndex, bool round, const QColor& color);
    void report(int keyIndex, bool longPress);
    void place();

    URLayout* layout_;
    KeyHandler handler_;
    bool clickable_;
    std::vector<RemoteKeyButton*> buttons_;
    QRect card_;
    QRect captionBox_;
    QString caption_;
    int cardRadius_ = 12;
};

// The group's view.
URLayoutView* getWidget(URLayout& layout, KeyHandler handler, bool clickable = true, QWidget* parent = nullptr);

// One remote row laid out by the row rule: its groups' views (appended to
// views, in group order) beside the spacers, all of the row's tallest
// height.
QHBoxLayout* rowLine(URRow& row, const KeyHandler& handler, bool clickable, QWidget* parent,
                     std::vector<URLayoutView*>& views);

}  // namespace mahal
