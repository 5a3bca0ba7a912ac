#pragma once
// A guest asks to be let into one of the user's buildings: the broker's
// request opens the name dialog on the application window, titled with the
// question and prefilled with the guest's name. Confirming sends the
// admin's answer with the name as typed; closing the dialog sends nothing.
class QWidget;

namespace mahal {

class MQTTServer;

void askGuestAdmissions(MQTTServer& server, QWidget* window);

}  // namespace mahal
