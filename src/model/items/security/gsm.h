#pragma once
// The GSM module beside the alarm panel: its signal and operator as the
// board reports them, the last USSD answer, the SIM card's internet switch
// and the module's own number (kept on the account server, read from the
// item's options).
//
// Reports are guarded: a key of the wrong type, or a "hexResult" that is
// not hex, ends the packet there without a redraw; the keys before it stay
// applied. The actions only send; the fields change on the board's report.

#include "model/items/device_item.h"

#include <QByteArray>

#include <optional>

namespace mahal {

class Gsm : public DeviceItem {
public:
    // Throws ModelError when the options' "mobile" is present and not a text.
    explicit Gsm(const Item& item);
    std::optional<ItemTypes> kind() const override { return ItemTypes::GSM_Module; }

    // The actions send nothing while the building records a scene.
    bool recording() const;
    // Asks the module for its state; the answer is a report of the item.
    void getGsmInfo() const;
    // A tap: the state is asked for (the dialog opens beside it).
    void onClick(QObject* context) override;
    // Runs a USSD code (cancel 1 for the balance inquiries, 0 for a typed
    // code).
    void sendUssd(const QString& code, std::int64_t cancel) const;
    // Lets the board use the SIM card's internet, or stops it.
    void sendConfig(bool enable) const;

    // The text of a USSD answer sent as hex digits, or none when the text is
    // of odd length or holds a pair that is not hex. The bytes read as UTF-8
    // when they are valid UTF-8, unless that reading holds control
    // characters (other than tab, line feed and carriage return) and the
    // UCS-2 reading of an even number of bytes holds none: then, and when
    // they are not UTF-8 at all, as UCS-2 big-endian; the empty text when
    // neither fits.
    static std::optional<QString> hexToString(const QString& hex);
    // Two bytes a character, big-endian; none for an odd number of bytes.
    static std::optional<QString> decodeUCS2Bytes(const QByteArray& bytes);

    std::int64_t signal = 0;  // 0 (none) to 31 (full)
    QString operatorName;
    QString result;
    bool enableInternet = true;
    QString mobile;

protected:
    void applyReport(const Json& packet) override;
};

}  // namespace mahal
