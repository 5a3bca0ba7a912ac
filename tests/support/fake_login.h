/*
 * Acts as the login service in page tests without contacting a server. Each request is noted as
 * text in calls and its callback is parked until the test releases it with answerCheck(),
 * answerLogin() or finishAuth(). There is one slot per kind of request, shared by auth() and
 * authGuest(), so a second request replaces a callback still waiting.
 */
#pragma once
// A login service for page tests: records what the pages ask and answers
// when the test says so.
#include "core/json.h"
#include "services/login_port.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace mahal::test {

class FakeLogin : public LoginPort {
public:
    void auth(std::function<void()> done) override {
        calls << QStringLiteral("auth");
        pendingAuth = std::move(done);
    }
    void authGuest(const QString& code, std::function<void()> done) override {
        calls << QStringLiteral("authGuest:") + code;
        pendingAuth = std::move(done);
    }
    void checkPhone(const QString& mobile, std::function<void(std::optional<Json>)> done) override {
        calls << QStringLiteral("checkPhone:") + mobile;
        pendingCheck = std::move(done);
        if (autoReply) answerCheck(*autoReply);
    }
    void login(const QString& code, const std::optional<QString>& name, std::function<void(bool)> done) override {
        // A missing name is noted as "-": code 1234 gives "login:1234:-", while an empty name
        // gives "login:1234:".
        calls << QStringLiteral("login:") + code + QStringLiteral(":") + name.value_or(QStringLiteral("-"));
        pendingLogin = std::move(done);
    }
    QString minifiedEmail() const override { return email; }

    void answerCheck(std::optional<Json> reply) {
        // The slot is emptied before the call, so a callback that asks again can park its next
        // one, and a second answer does nothing.
        auto f = std::move(pendingCheck);
        pendingCheck = nullptr;
        if (f) f(std::move(reply));
    }
    void answerLogin(bool ok) {
        auto f = std::move(pendingLogin);
        pendingLogin = nullptr;
        if (f) f(ok);
    }
    void finishAuth() {
        auto f = std::move(pendingAuth);
        pendingAuth = nullptr;
        if (f) f();
    }

    QStringList calls;
    QString email = QStringLiteral("al***ce@example.com");
    // The outer optional says whether to answer at once, the inner one is the answer. An automatic
    // reply without JSON therefore needs an engaged outer value holding an empty inner one.
    std::optional<std::optional<Json>> autoReply;
    std::function<void()> pendingAuth;
    std::function<void(std::optional<Json>)> pendingCheck;
    std::function<void(bool)> pendingLogin;
};

}  // namespace mahal::test
