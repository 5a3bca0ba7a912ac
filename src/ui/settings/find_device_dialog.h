#pragma once
// The search for boards on the local network: one board search per opening
// and per press of the refresh icon, sent by the path for boards without an
// address; the boards that answer are listed by their uid in arrival order,
// one card per uid. A free board (in no building), or one of the user's own,
// gets the buttons to register it on the maker's web site (when its QR code
// is a plain code) and to join it to a Wi-Fi network.
#include "core/json.h"
#include "ui/dialogs/base_dialog_structure.h"

#include <memory>
#include <vector>

class QGridLayout;
class QVariantAnimation;

namespace mahal {

class KnxDevice;
struct ShellContext;

class FindDeviceDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    explicit FindDeviceDialog(ShellContext& ctx);
    ~FindDeviceDialog() override;

    // min(window width, 400) × min(window height, 800).
    static QSize dialogSize(QSize window);
    // The registration link of a QR code: none when the code holds anything
    // but letters, digits, "_" and "-" (or is empty).
    static std::optional<QString> registrationLink(const QString& qrCode);

    void searchBoard();
    // The answers kept, in arrival order.
    const std::vector<Json>& found() const { return found_; }
    QList<QWidget*> cards() const;
    QPushButton* refreshButton() const { return refresh_; }

private:
    void onAnswer(const Json& answer);
    void rebuild();
    QWidget* card(const Json& answer, QWidget* parent);

    ShellContext& ctx_;
    std::unique_ptr<KnxDevice> target_;
    std::vector<Json> found_;
    QWidget* body_;
    QLayout* list_;
    QPushButton* refresh_;
    QVariantAnimation* turn_;
};

}  // namespace mahal
