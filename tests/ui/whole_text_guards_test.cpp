// Every check of outside or typed text that is meant to take the whole text
// refuses the text with one more line after it: a final newline (or a
// "%0A" a link decodes to) must not slip past a pattern's end. Each guard
// takes its plain text, and refuses the same text with "\n" after it.
#include "core/json.h"
#include "core/whole_text.h"
#include "services/auth.h"
#include "services/scenario_backups.h"
#include "services/update_check.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/items/music_player/bluetooth_config_dialog.h"
#include "ui/scenarios/conditions/meter_condition_dialogs.h"
#include "ui/settings/camera_dialogs.h"
#include "ui/settings/find_device_dialog.h"
#include "ui/settings/users_tab.h"

#include <gtest/gtest.h>

#include <functional>

namespace mahal::test {
namespace {

TEST(WholeTextGuards, AFinalNewlineIsNeverTakenAsPartOfTheText) {
    struct Guard {
        const char* name;
        QString plain;
        std::function<bool(const QString&)> takes;
    };
    const std::vector<Guard> guards = {
        {"scene or program id of a backup", QStringLiteral("12"),
         [](const QString& t) { return restorableEntryId(Json{{"id", t.toStdString()}}).has_value(); }},
        {"board QR code", QStringLiteral("Ab_9-x"),
         [](const QString& t) { return FindDeviceDialog::registrationLink(t).has_value(); }},
        {"host name label", QStringLiteral("example.net"), [](const QString& t) { return isValidHostName(t); }},
        {"Bluetooth PIN", QStringLiteral("123456"), [](const QString& t) { return isBluetoothPin(t); }},
        {"dialable number", QStringLiteral("+98912"), [](const QString& t) { return isDialableNumber(t); }},
        {"meter value", QStringLiteral("12.5"),
         [](const QString& t) { return MultiMeterConditionDialog::parsed(t).has_value(); }},
        {"camera address", QStringLiteral("192.168.1.10"), [](const QString& t) { return AddCameraDialog::ipAccepted(t); }},
        {"camera port", QStringLiteral("554"), [](const QString& t) { return AddCameraDialog::portAccepted(t); }},
        {"camera password", QStringLiteral("p@ss"),
         [](const QString& t) { return AddCameraDialog::passwordCharactersAccepted(t); }},
        {"rename dialog's whole-text check", QStringLiteral("123456"),
         [](const QString& t) { return RenameDialog::matches(wholeText(QStringLiteral("^[0-9]{6}$")), t); }},
        {"whole-text pattern", QStringLiteral("abc"),
         [](const QString& t) { return wholeText(QStringLiteral("^[a-z]+$")).match(t).hasMatch(); }},
    };
    for (const Guard& g : guards) {
        SCOPED_TRACE(g.name);
        EXPECT_TRUE(g.takes(g.plain));
        EXPECT_FALSE(g.takes(g.plain + u'\n'));
        EXPECT_FALSE(g.takes(g.plain + QStringLiteral("\r\n")));
        EXPECT_FALSE(g.takes(u'\n' + g.plain));
    }
    // An address that is masked keeps a final newline out of its form: it
    // is shown as it came, not masked as if it were an address.
    EXPECT_EQ(Auth::minifyEmail(QStringLiteral("someone@example.net")), QStringLiteral("so***ne@example.net"));
    EXPECT_EQ(Auth::minifyEmail(QStringLiteral("someone@example.net\n")), QStringLiteral("someone@example.net\n"));
}

}  // namespace
}  // namespace mahal::test
