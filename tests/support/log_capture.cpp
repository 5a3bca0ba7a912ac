/*
 * Collects Qt log messages in the innermost live capture and does not pass them on to the handler
 * it replaced; captures nest, so they must end in reverse order of creation.
 */
#include "support/log_capture.h"

namespace mahal::test {
namespace {
LogCapture* current = nullptr;
}

LogCapture::LogCapture() : outer_(current) {
    current = this;
    previous_ = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture() {
    qInstallMessageHandler(previous_);
    current = outer_;
}

bool LogCapture::contains(const QString& fragment) const {
    for (const auto& l : lines_)
        if (l.contains(fragment)) return true;
    return false;
}

void LogCapture::handler(QtMsgType, const QMessageLogContext& ctx, const QString& msg) {
    if (!current) return;
    // A message with no category, or in Qt's "default" one, is kept bare; the rest become
    // "category: text", so contains() can match on the category too.
    const QString category = ctx.category ? QString::fromLatin1(ctx.category) : QString();
    current->lines_.append(category.isEmpty() || category == u"default"
                               ? msg
                               : category + QStringLiteral(": ") + msg);
}

}  // namespace mahal::test
