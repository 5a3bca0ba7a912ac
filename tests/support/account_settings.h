#pragma once
// Points the program's account roads (the main and the CRM host) at a peer
// account server on loopback, trusting the certificate authority it signs
// with, for as long as the settings guard lives.
#include "peers/account_server.h"
#include "support/state_guards.h"

namespace mahal::test {

inline void useAccountServer(SettingsGuard& settings, const AccountServer& server) {
    const std::string host = server.hostSetting().toStdString();
    settings.set("account.mainHost", host).set("account.crmHost", host).set("account.extraCaFile",
                                                                          server.caFile().toStdString());
}

}  // namespace mahal::test
