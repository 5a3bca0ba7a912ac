#pragma once
// A listener on every share topic ("ShareItem/#") of a broker, for tests: a
// libmosquitto client on the library's own thread, subscribed at QoS 2 so
// that each message arrives at the QoS it was published with. It records
// the topic, the payload as it travelled, the QoS and the retain flag.
#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

struct mosquitto;
struct mosquitto_message;

namespace mahal::test {

class ShareTopicWatcher {
public:
    struct Heard {
        QString topic;
        QByteArray payload;
        int qos = -1;
        bool retained = false;
        // The payload's Base64 decoded as UTF-8 (empty when it is not Base64).
        QString text() const;
    };

    ShareTopicWatcher(QString host, int port, QString caFile);
    // The same listener on other topics (a filter such as "<uid>/TouchPanel").
    ShareTopicWatcher(QString host, int port, QString caFile, QString topicFilter);
    ~ShareTopicWatcher();
    ShareTopicWatcher(const ShareTopicWatcher&) = delete;
    ShareTopicWatcher& operator=(const ShareTopicWatcher&) = delete;

    // Connects and waits for the subscription to be acknowledged.
    bool start(QString* error);
    void stop();

    // Publishes text the way the application does (Base64, QoS 2).
    void publishText(const QString& topic, const QString& text);
    // Publishes these bytes as they are.
    void publishRaw(const QString& topic, const QByteArray& payload);

    std::vector<Heard> heard() const;
    void clear();

private:
    static void onMessage(mosquitto*, void* self, const mosquitto_message* msg);

    QString host_;
    int port_;
    QString caFile_;
    std::string filter_ = "ShareItem/#";
    mosquitto* mosq_ = nullptr;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool subscribed_ = false;
    std::vector<Heard> heard_;
};

}  // namespace mahal::test
