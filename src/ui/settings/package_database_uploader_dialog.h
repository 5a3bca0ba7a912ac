#pragma once
// Builds the default board database of a package (a main board and its
// reserved sub-devices) from the items each board type brings by default,
// and gets it onto the main board: a temporary record of the main board
// carrying the database joins the user's boards, the ordinary connection
// logic logs in to it and uploads the database as the default one. Three
// rows show the preparation, the connection and the upload.
//
// The temporary board leaves the user's boards once the upload is done and
// whenever the dialog goes; a transfer still running to it then is given up.
#include "core/json.h"
#include "model/board_db/package_db.h"
#include "ui/dialogs/base_dialog_structure.h"

#include <QByteArray>

#include <optional>
#include <vector>

class QTimer;
class QVBoxLayout;

namespace mahal {

class Auth;
class FtpDataList;
class KnxDevice;
class ServiceManager;
struct ShellContext;
class UserMessages;

class PackageDatabaseUploaderDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    static constexpr int kTickMs = 1000;

    // device: the main board's object from the account server; subDevices:
    // the reserved boards. Their "address" values are numbered here.
    PackageDatabaseUploaderDialog(ShellContext& ctx, Json device, std::vector<Json> subDevices);
    ~PackageDatabaseUploaderDialog() override;

    // 400 × 600 in both orientations.
    static QSize dialogSize(QSize window);

    const Json& device() const { return device_; }
    const std::vector<Json>& subDevices() const { return subDevices_; }
    std::optional<bool> prepared() const { return prepared_; }
    std::optional<bool> sent() const { return sent_; }
    // The connection row's state: none while there is no board.
    std::optional<bool> connected() const;
    KnxDevice* board() const { return package_.board; }
    const QByteArray& databaseBytes() const { return bytes_; }
    // The state a row shows: "none", "busy" or "done".
    static QString markOf(std::optional<bool> state);

    // The 1 s step: the board's upload flag into sent, without a redraw.
    void tick();

private:
    void getDefaultItems();
    void generateBoardDB();
    void rebuild();
    QWidget* section(std::optional<bool> state, const QString& text, const QString& name);
    void dropBoard();
    void boardLoggedIn();

    Auth& auth_;
    ServiceManager& services_;
    FtpDataList& transfers_;
    UserMessages& messages_;
    Json device_;
    std::vector<Json> subDevices_;
    std::vector<Json> defaultItemTypes_;
    QByteArray bytes_;
    package_db::PackageBoard package_;
    std::optional<bool> prepared_;
    std::optional<bool> sent_;
    QTimer* timer_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
};

}  // namespace mahal
