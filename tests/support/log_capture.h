#pragma once
// Captures what the code under test logs through Qt's logging, so tests can
// assert that a failure was reported (and that no secret was printed).

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace mahal::test {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& lines() const { return lines_; }
    bool contains(const QString& fragment) const;
    QString joined() const { return lines_.join(u'\n'); }
    void clear() { lines_.clear(); }

private:
    static void handler(QtMsgType type, const QMessageLogContext& ctx, const QString& msg);
    QStringList lines_;
    QtMessageHandler previous_ = nullptr;
    LogCapture* outer_ = nullptr;
};

}  // namespace mahal::test
