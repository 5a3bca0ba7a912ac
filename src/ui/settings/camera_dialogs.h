#pragma once
// The camera management's two dialogs, each a call to the account server
// whose answer replaces one of the building's lists (then saved with the
// user's record):
// - AddCameraDialog: a recorder or camera of one of the user's camera types,
//   its name, numeric IPv4 address, port (1-65535), user name and password
//   (masked; only the characters the recorders take can be typed); checked
//   when "save" is pressed, each field's message under it. It closes itself
//   once the server took it; the result callback hears true after any
//   answer, false when the form was refused.
// - AddToRegionDialog: a link of a camera to a region, with the values of
//   the camera type's parameters (a field per non-empty title). It closes,
//   saying so, once the server took it.
#include "services/account_client.h"
#include "ui/dialogs/base_dialog_structure.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mahal {

class Auth;
class Building;
struct Camera;
struct CameraType;
class BusyIndicator;

// The logged-in user's record of the building; none once it has gone.
Building* cameraBuilding(const Auth& auth, std::int64_t id);

// A camera call's answer: when its "msg" is "ok", its list under key
// ("cameras" or "cameraRegions") replaces the building's (a new link list
// empties every camera's found links), the user's record is saved and true
// is returned; any other answer, or one that cannot be read, changes nothing.
bool takeCameraAnswer(Auth& auth, const QString& reply, std::int64_t buildingId, const char* key);

class AddCameraDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    AddCameraDialog(const AccountClient& account, Building& building, std::function<void(bool)> result);
    // min(0.8 × width, 350) by min(0.8 × height, 650).
    static QSize dialogSize(QSize window);

    // The form's rules, each field alone.
    static bool ipAccepted(const QString& ip);
    static bool portAccepted(const QString& port);
    // Whether a text may stand in the password field.
    static bool passwordCharactersAccepted(const QString& text);

    void save();
    bool busy() const { return busy_; }
    QComboBox* typeBox() const { return type_; }
    QLineEdit* nameField() const { return name_; }
    QLineEdit* ipField() const { return ip_; }
    QLineEdit* portField() const { return port_; }
    QLineEdit* userField() const { return user_; }
    QLineEdit* passwordField() const { return password_; }
    QPushButton* saveButton() const { return save_; }
    // The message under a field (hidden when it is accepted): "type", "name",
    // "ip", "port", "user", "password".
    QLabel* message(const QString& field) const;

private:
    void addCamera();
    Auth& auth_;
    AccountClient account_;
    std::int64_t buildingId_;
    std::function<void(bool)> result_;
    bool busy_ = false;
    QComboBox* type_ = nullptr;
    QLineEdit *name_ = nullptr, *ip_ = nullptr, *port_ = nullptr, *user_ = nullptr, *password_ = nullptr;
    QPushButton* save_ = nullptr;
    BusyIndicator* spinner_ = nullptr;
};

class AddToRegionDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    AddToRegionDialog(const AccountClient& account, Building& building, std::shared_ptr<Camera> camera);
    // min(0.8 × width, 350) by min(0.8 × height, 350).
    static QSize dialogSize(QSize window);

    void save();
    bool busy() const { return busy_; }
    QComboBox* regionBox() const { return region_; }
    // The parameters' fields; null when the type has no such title.
    QLineEdit* firstField() const { return first_; }
    QLineEdit* secondField() const { return second_; }
    QPushButton* saveButton() const { return save_; }
    QLabel* message() const { return message_; }

private:
    void addCameraToRegion();
    Auth& auth_;
    AccountClient account_;
    std::int64_t buildingId_;
    std::shared_ptr<Camera> camera_;
    std::shared_ptr<CameraType> type_;
    bool busy_ = false;
    QComboBox* region_ = nullptr;
    QLineEdit *first_ = nullptr, *second_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* save_ = nullptr;
    BusyIndicator* spinner_ = nullptr;
};

}  // namespace mahal
