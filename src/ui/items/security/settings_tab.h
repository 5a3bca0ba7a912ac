#pragma once
// The alarm panel's settings page (apart from the building settings' tab):
// the activation delay and the alarm cut-off, each picked from a list and
// sent at once with the whole panel state; the change of the security
// password (a verification code from the account server, then the
// recovery dialog); and, when the building's main board has a voice
// recorder, the panel's voice message, chosen among the recorder's files
// or deleted. Every value is read from the panel; the board's report
// brings what it really keeps.
#include "ui/items/security/security_page_parts.h"

#include <QString>

#include <utility>
#include <vector>

class QPushButton;

namespace mahal {

class Security;
class SecurityRow;
struct Tr;

class SecuritySettingsTab : public SecurityPage {
    Q_OBJECT
public:
    SecuritySettingsTab(ShellContext& ctx, std::int64_t buildingId, std::int64_t panelId, QWidget* parent = nullptr);

    void refresh() override;

    // The pickers' entries: the shown text and the value (seconds for the
    // delay, minutes for the cut-off).
    static std::vector<std::pair<QString, std::int64_t>> delayEntries();
    static std::vector<std::pair<QString, std::int64_t>> cutOffEntries();
    // The rows' texts for a panel's values.
    static QString delayText(std::int64_t seconds);
    static QString cutOffText(std::int64_t seconds);

    SecurityRow* delayRow() const { return delay_; }
    SecurityRow* cutOffRow() const { return cutOff_; }
    SecurityRow* passwordRow() const { return password_; }
    SecurityRow* voiceRow() const { return voice_; }
    QPushButton* voiceDelete() const { return voiceDelete_; }

private:
    void pickDuration(const Tr& title, std::vector<std::pair<QString, std::int64_t>> entries,
                      std::int64_t Security::*field, std::int64_t scale);
    void pickDelay();
    void pickCutOff();
    void pickVoice();
    void forgetPassword();

    ShellContext& ctx_;
    std::int64_t buildingId_;
    std::int64_t panelId_;
    SecurityRow* delay_ = nullptr;
    SecurityRow* cutOff_ = nullptr;
    SecurityRow* password_ = nullptr;
    SecurityRow* voice_ = nullptr;
    QPushButton* voiceDelete_ = nullptr;
};

}  // namespace mahal
