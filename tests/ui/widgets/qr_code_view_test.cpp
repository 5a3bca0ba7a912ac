// The QR codes the program shows read back, with a phone's reader, to the
// very text they were made from.
#include "support/qr_reader.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/qr_code_view.h"

#include <gtest/gtest.h>

namespace mahal {
namespace {

TEST(QrCodeView, TheDrawnCodeReadsBackToItsText) {
    const QStringList texts = {
        QStringLiteral("https://example.com/guest?token=a1B2c3D4e5F6g7H8&x=1"),
        QStringLiteral("مهمان ۱۲۳ — ضيف"),  // Persian and Arabic travel as UTF-8
        QString(600, QLatin1Char('7')),
    };
    for (const QString& text : texts) {
        const ThemeManager theme;
        QrCodeView view(theme);
        view.resize(320, 240);  // not square: the code stays square and whole
        view.setText(text);
        const QImage shot = view.grab().toImage();
        EXPECT_EQ(test::readQrCodes(shot), QStringList{text}) << text.toStdString();
        EXPECT_EQ(test::readQrCodes(qrCodeImage(text, theme)), QStringList{text});
    }
}

TEST(QrCodeView, AnEmptyOrOversizedTextDrawsNoCode) {
    const ThemeManager theme;
        QrCodeView view(theme);
    view.resize(200, 200);
    EXPECT_TRUE(view.modules().empty());
    EXPECT_TRUE(test::readQrCodes(view.grab().toImage()).isEmpty());
    view.setText(QString(8000, QLatin1Char('x')));  // beyond the largest symbol
    EXPECT_TRUE(view.modules().empty());
    EXPECT_TRUE(qrCodeImage(view.text(), theme).isNull());
}

}  // namespace
}  // namespace mahal
