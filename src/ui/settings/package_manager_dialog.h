#pragma once
// A package: a main board and the sub-devices reserved under it on the
// account server. The installer looks the main board up by its uid, edits
// the list of sub-devices, saves it, and hands the package to the package
// database uploader.
#include "core/json.h"
#include "ui/dialogs/base_dialog_structure.h"

#include <optional>
#include <vector>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace mahal {

class Auth;
struct ShellContext;
class User;
struct Version;

class PackageManagerDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    explicit PackageManagerDialog(ShellContext& ctx);

    // 400 × 600 in both orientations.
    static QSize dialogSize(QSize window);
    // A board's type: the first of the user's versions whose type name
    // occurs in the uid; none when no type matches.
    static const Version* findFromUIDVersion(const User* user, const QString& uid);

    bool validateMainDevice(const QString& uid) const;
    bool validateSubDevice(const QString& uid) const;
    void checkMainDevice(const QString& uid);
    void addSubDevice(const QString& uid);
    void saveChanges();

    bool checking() const { return checking_; }
    bool deviceFound() const { return deviceFound_; }
    bool hasChanges() const { return hasChanges_; }
    bool savedOnServer() const { return savedOnServer_; }
    const std::optional<Json>& device() const { return device_; }
    const std::vector<Json>& subVersions() const { return subVersions_; }
    const std::vector<Json>& reservedDevices() const { return reservedDevices_; }

    QLineEdit* uidField() const { return uidField_; }
    QPushButton* sendButton() const { return send_; }
    QPushButton* saveButton() const { return save_; }

private:
    void rebuild();
    QWidget* mainDeviceCard(QWidget* parent);
    QWidget* subDeviceWidget(const Json& entry, QWidget* parent);
    QWidget* versionCard(const QString& name, const QString& uid, const QString& typeName, std::int64_t versionId,
                         bool saved, QWidget* parent);
    void removeSubDevice(const QString& uid);
    void clearMainDevice();

    ShellContext& ctx_;
    Auth& auth_;
    bool checking_ = false;
    bool deviceFound_ = false;
    bool hasChanges_ = false;
    bool savedOnServer_ = false;
    std::optional<Json> device_;
    std::vector<Json> subVersions_;
    std::vector<Json> reservedDevices_;
    QString typed_;  // the uid field's text across redraws

    QWidget* body_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QLineEdit* uidField_ = nullptr;
    QPushButton* send_ = nullptr;
    QPushButton* save_ = nullptr;
};

}  // namespace mahal
