/*
 * Turns each guest admission request from the server into a name dialog on the window. The open
 * requests' keys are kept in one set shared by the handlers: a key goes in once its dialog exists
 * and comes out when that dialog closes.
 */
#include "ui/shell/guest_admissions.h"

#include "comm/mqtt/mqtt_server.h"
#include "core/json.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/dialogs/rename_dialog.h"

#include <QPointer>
#include <QSet>

#include <memory>

namespace mahal {

void askGuestAdmissions(MQTTServer& server, QWidget* window) {
    // Both broker clients deliver what the server sends: a request already
    // being asked is not asked again (nor answered twice).
    auto asking = std::make_shared<QSet<QString>>();
    QObject::connect(
        &server, &MQTTServer::guestAdmissionRequested, window,
        [s = QPointer<MQTTServer>(&server), window, asking](const GuestAdmissionRequest& request) {
            // The building is part of the key, so equal request ids from two buildings count as
            // two requests.
            const QString key =
                QString::number(request.buildingId) + u'/' + QString::fromStdString(dumpCompact(request.id));
            if (asking->contains(key)) return;
            auto* dialog = openDialog<RenameDialog>(window, request.guestName, request.question, 0,
                                                    [s, request](const QString& name) {
                                                        if (s) s->answerGuestAdmission(request, name);
                                                    });
            if (!dialog) return;
            // Marked only now: a request whose dialog did not open can be asked when delivered
            // again.
            asking->insert(key);
            QObject::connect(dialog, &DialogOverlay::closed, window, [asking, key] { asking->remove(key); });
        });
}

}  // namespace mahal
