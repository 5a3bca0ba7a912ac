#pragma once
// What a panel without a user shows: its registration QR code and its
// identity (device id, type, version), or "waiting for data" while it has
// none. While it is shown it takes the installer's registration datagrams
// and answers them; a registration rebuilds it.
#include "services/touch_panel_registration.h"

#include <QWidget>

class QBoxLayout;

namespace mahal {

struct ShellContext;

class TouchPanelRegistrationPage : public QWidget {
    Q_OBJECT
public:
    explicit TouchPanelRegistrationPage(ShellContext& ctx, QWidget* parent = nullptr);
    ~TouchPanelRegistrationPage() override;

    TouchPanelRegistrar& registrar() { return registrar_; }
    // Builds the body again from the identity as it is now.
    void rebuild();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void placeBlocks();

    ShellContext& ctx_;
    TouchPanelRegistrar registrar_;
    QWidget* body_ = nullptr;
    QBoxLayout* blocks_ = nullptr;
};

}  // namespace mahal
