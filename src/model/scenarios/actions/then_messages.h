#pragma once
// The GSM module's actions: an SMS (type 2) and a call (type 5), to a
// building user's mobile number (id) or, when id is 0, a typed number.
#include "model/scenarios/actions/then.h"

namespace mahal {

class ThenSms : public Then {
public:
    ThenSms() { type = 2; }
    // "message", "id", "type", "delay", "item_id", "number".
    Json toJson(const QString& programId) const override;
    const char* getIcon() const override { return "Sms"; }
    QString generateString(const Building& building) const override;

    QString message;
    std::int64_t id = 0;      // a building user (0: none)
    QString number;           // used when id is 0
    std::int64_t itemId = 0;  // the GSM module item that sends it

protected:
    void read(const Json& j) override;
};

class ThenCall : public Then {
public:
    ThenCall() { type = 5; }
    // "id", "type", "delay", "number", "record_name", "recorder_id", "item_id".
    Json toJson(const QString& programId) const override;
    const char* getIcon() const override { return "Call"; }
    QString generateString(const Building& building) const override;

    std::int64_t recorderId = 0;  // the voice recorder item (0: none)
    QString recordName;           // the recorded file played (empty: none)
    std::int64_t id = 0;          // a building user (0: none)
    QString number;               // used when id is 0
    std::int64_t itemId = 0;      // the GSM module item that calls

protected:
    // "id" a required integer.
    void read(const Json& j) override;
};

}  // namespace mahal
