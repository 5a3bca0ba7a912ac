/*
 * Converts the picture to 8-bit grey, copies it into a buffer without row padding and has zbar
 * scan it with only QR decoding switched on. A null image, a failed scan and a picture without
 * codes all give an empty list.
 */
#include "support/qr_reader.h"

#include <zbar.h>

#include <memory>

namespace mahal::test {

using namespace zbar;

QStringList readQrCodes(const QImage& image) {
    QStringList out;
    if (image.isNull()) return out;
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const int w = grey.width(), h = grey.height();
    // zbar wants tightly packed rows.
    QByteArray packed(w * h, '\0');
    // QImage aligns scan lines to 4 bytes: a 21 pixel wide picture has 24 bytes per line, so one
    // block copy would skew the rows.
    for (int y = 0; y < h; ++y) memcpy(packed.data() + y * w, grey.constScanLine(y), std::size_t(w));

    std::unique_ptr<zbar_image_scanner_t, void (*)(zbar_image_scanner_t*)> scanner(zbar_image_scanner_create(),
                                                                                    zbar_image_scanner_destroy);
    // ZBAR_NONE addresses every symbology, so this must come before QR is enabled.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    std::unique_ptr<zbar_image_t, void (*)(zbar_image_t*)> img(zbar_image_create(), zbar_image_destroy);
    zbar_image_set_format(img.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(img.get(), unsigned(w), unsigned(h));
    // No cleanup handler is given: packed keeps the bytes and must outlive img.
    zbar_image_set_data(img.get(), packed.constData(), unsigned(packed.size()), nullptr);
    if (zbar_scan_image(scanner.get(), img.get()) <= 0) return out;
    for (const zbar_symbol_t* s = zbar_image_first_symbol(img.get()); s; s = zbar_symbol_next(s))
        out << QString::fromUtf8(zbar_symbol_get_data(s), int(zbar_symbol_get_data_length(s)));
    return out;
}

}  // namespace mahal::test
