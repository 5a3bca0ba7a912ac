#pragma once
// The in-app log: a short in-memory list of events the user reads per
// building. Building id 0 stands for the application as a whole.
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

namespace mahal {

struct Log {
    Log(int buildingId, QString text);
    QString text;
    QDateTime time;
    int buildingId = 0;
};

class LoggerController : public QObject {
    Q_OBJECT
public:
    explicit LoggerController(QObject* parent = nullptr);  // adds "Initialized"

    void add(int buildingId, const QString& text);
    const QList<Log>& logs() const { return logs_; }
    // Records of that building and of building 0, in the order added.
    QList<Log> getLogs(int buildingId) const;

Q_SIGNALS:
    void changed();

private:
    QList<Log> logs_;
};

}  // namespace mahal
