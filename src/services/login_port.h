#pragma once
// What the splash and check-phone pages ask of the login service. The login
// service decides where the user goes and navigates itself.
#include "core/json_fwd.h"

#include <QString>

#include <functional>
#include <optional>

namespace mahal {

class LoginPort {
public:
    virtual ~LoginPort() = default;
    // The start-up login: restores the stored login or sends to check-phone.
    virtual void auth(std::function<void()> done) = 0;
    virtual void authGuest(const QString& code, std::function<void()> done) = 0;
    // Asks for a one-time code; the whole reply, or nullopt when the request failed.
    virtual void checkPhone(const QString& mobile, std::function<void(std::optional<Json>)> done) = 0;
    // Logs in with the code (and a new user's name); true on success.
    virtual void login(const QString& code, const std::optional<QString>& name,
                       std::function<void(bool)> done) = 0;
    // The masked e-mail address of the last check-phone reply.
    virtual QString minifiedEmail() const = 0;
};

}  // namespace mahal
