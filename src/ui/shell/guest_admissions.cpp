#include "ui/shell/guest_admissions.h"

#include "comm/mqtt/mqtt_server.h"
#include "ui/dialogs/dialog_stack.h"
#include "ui/dialogs/rename_dialog.h"

#include <QPointer>

namespace mahal {

void askGuestAdmissions(MQTTServer& server, QWidget* window) {
    QObject::connect(&server, &MQTTServer::guestAdmissionRequested, window,
                     [s = QPointer<MQTTServer>(&server), window](const GuestAdmissionRequest& request) {
                         openDialog<RenameDialog>(window, request.guestName, request.question, 0,
                                                  [s, request](const QString& name) {
                                                      if (s) s->answerGuestAdmission(request, name);
                                                  });
                     });
}

}  // namespace mahal
