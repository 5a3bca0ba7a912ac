/*
 * Covers a board's Wi-Fi exchange: the state report with its network list, and the requests to
 * join or leave a network. The report is both read and written, while the other two are only
 * written. It also supplies the display text of each security mode.
 */
#include "protocol/commands/sys/wifi_commands.h"

#include "core/json.h"

namespace mahal {

QString wifiSecurityText(WifiSecurity s) {
    // Indexed by the enum's value, so the order must match WifiSecurity: Wpa2Psk is 4 and picks
    // "WPA2/PSK". A new mode needs its text at the same position and a higher kWifiSecurityCount.
    static const char* const texts[kWifiSecurityCount] = {
        "Auto",     "None",         "WEP",      "WPA/PSK",       "WPA2/PSK", "WPA/WPA2/PSK",
        "WPA2 Enterprise", "WPA3/PSK", "WPA2/WPA3/PSK", "WAPI/PSK", "OWE",      "WPA3 ENT 192"};
    const auto i = wifiSecurityCode(s);
    // A cast can give the enum a value outside its list; 12, for instance, yields an empty text
    // instead of reading past the array.
    return i >= 0 && i < kWifiSecurityCount ? QString::fromLatin1(texts[i]) : QString();
}

WifiItem WifiItem::fromJson(const Json& j) {
    json_read::requireObject(j, "WifiItem");
    WifiItem w;
    w.isSecure = json_read::requiredBoolean(j, "isSecure");
    w.ssid = json_read::requiredText(j, "ssid");
    w.signal = json_read::requiredInteger(j, "signal");
    return w;
}

Json WifiItem::toJson() const {
    Json j = Json::object();
    j["isSecure"] = isSecure;
    j["ssid"] = toStd(ssid);
    j["signal"] = signal;
    return j;
}

COMM_SYS_WIFI_INFO COMM_SYS_WIFI_INFO::fromJson(const Json& j) {
    json_read::requireObject(j, "COMM_SYS_WIFI_INFO");
    COMM_SYS_WIFI_INFO c;
    c.mac = json_read::requiredText(j, "mac");
    c.connected = json_read::requiredBoolean(j, "connected");
    c.ssid = json_read::requiredText(j, "ssid");
    c.pass = json_read::requiredText(j, "pass");
    c.append = json_read::boolean(j, "append", false);
    list_read::checkInteger(j, "done");
    c.list = list_read::requiredEntries<WifiItem>(j, "list", WifiItem::fromJson);
    // Overrides the value for a missing "r", which becomes 0 here.
    c.readCommon(j, /*rAbsent=*/0);
    return c;
}

// Leaves out append, so a report written and read back has it false.
Json COMM_SYS_WIFI_INFO::toJson() const {
    Json j = Json::object();
    j["mac"] = toStd(mac);
    j["connected"] = connected;
    j["ssid"] = toStd(ssid);
    j["pass"] = toStd(pass);
    j["list"] = list_read::toJsonList(list, [](const WifiItem& w) { return w.toJson(); });
    appendCommon(j);
    return j;
}

Json COMM_SYS_WIFI_DISCONNECT::toJson() const {
    Json j = Json::object();
    j["uid"] = toStd(uid);
    appendCommon(j);
    return j;
}

// The constructor takes pass before ssid, both texts, so a swapped call compiles and sends each
// under the other's key.
Json COMM_SYS_WIFI_CONNECT::toJson() const {
    Json j = Json::object();
    j["ssid"] = toStd(ssid);
    j["pass"] = toStd(pass);
    j["uid"] = toStd(uid);
    j["auth"] = auth;
    j["sameAsMain"] = sameAsMain;
    appendCommon(j);
    return j;
}

}  // namespace mahal
