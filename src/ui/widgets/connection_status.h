#pragma once
// Two small status icons of the app bars.
//
// ConnectionStatus: how one board is reached now: Wi-Fi on the local
// network; through the broker, signal bars when the board's last broker
// ping said it is on a mobile link (connection type 3), else a globe; a
// tree when it is wired behind another board; a warning when it is not
// reached; a no-entry sign when it refused the user. Made from the board
// as it is; the callers make a new one when a board's connection changes.
//
// ServerConnectionStatus: a cloud with a tick while at least one broker
// client is connected, a crossed-out cloud otherwise; it looks again every
// 2 s while it is shown.
#include "model/connection_mode.h"

#include <QTimer>
#include <QToolButton>

#include <functional>
#include <optional>

namespace mahal {

class KnxDevice;

class ConnectionStatus : public QToolButton {
    Q_OBJECT
public:
    enum class Picture { Wifi, SignalBars, Globe, Tree, Warning, Blocked };
    // mode: the mode to show instead of the board's own (a board's mode
    // behind the main board).
    explicit ConnectionStatus(const KnxDevice& board, std::optional<ConnectionMode> mode = std::nullopt,
                              QWidget* parent = nullptr);

    static Picture pictureFor(ConnectionMode mode, std::int64_t connType);
    // Lit bars of four for a signal strength of 0 to 31.
    static int litBars(std::int64_t signal);

    Picture picture() const { return picture_; }
    int lit() const { return lit_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Picture picture_;
    int lit_ = 0;
};

class ServerConnectionStatus : public QToolButton {
    Q_OBJECT
public:
    using Probe = std::function<bool()>;  // whether a broker client is connected
    static constexpr int kIntervalMs = 2000;

    // probe: the program's broker road's (none: never connected).
    explicit ServerConnectionStatus(QWidget* parent = nullptr, Probe probe = {});
    bool connected() const { return connected_; }
    // Looks at the clients again (the timer's tick).
    void recheck();
    QTimer& timer() { return timer_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Probe probe_;
    QTimer timer_;
    bool connected_ = false;
};

}  // namespace mahal
