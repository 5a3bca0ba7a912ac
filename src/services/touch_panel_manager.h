#pragma once
// The one touch-panel manager of the process, in its least form: it knows
// the address of its periodic find ping. Registration and the find ping
// itself build on this.
#include "core/settings.h"

#include <QObject>
#include <QString>

namespace mahal {

inline const Setting<QString> kTouchPanelFindAddress{"touchpanel.findAddress", QStringLiteral("255.255.255.255")};

class TouchPanelManager : public QObject {
    Q_OBJECT
public:
    explicit TouchPanelManager(QString findAddress, QObject* parent = nullptr);
    const QString& findAddress() const { return findAddress_; }

    // The process's one instance, made by the start-up sequence.
    static TouchPanelManager* instance();
    static void setInstance(TouchPanelManager* m);

private:
    QString findAddress_;
};

}  // namespace mahal
