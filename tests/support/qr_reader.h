#pragma once
// Reads a QR code in a picture back to its text (zbar), as a phone would.
#include <QImage>
#include <QString>
#include <QStringList>

namespace mahal::test {

// The texts of every QR code found in the image (usually one).
QStringList readQrCodes(const QImage& image);

}  // namespace mahal::test
