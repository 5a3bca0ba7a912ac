#pragma once
// The alarm panel's test world, for its model, screens and renders: user 12
// logged in with building 5 (main board 7), whose alarm panel 60 "Alarm"
// guards the motion sensors 70 "Hall" (output 5) and 71 "Kitchen" (output 6)
// and a zone 72 whose item is a key input, no motion sensor. The building's
// users are 12 (mobile 09123456789) and 30, the panel's admin (mobile
// 09350000030); the panel's users are 12 with password "1234" and 30 with
// "9876", each enciphered under its own mobile number as the account server
// stores it.
//
//   class Panel : public ::testing::Test, public test::FamilyWorld {
//       void SetUp() override { logIn(test::securityUser({})); }
//   };
//   auto panel = item<Security>(60);
#include "core/json.h"

#include <QString>

namespace mahal::test {

struct SecurityWorld {
    bool owner = true;       // user 12 owns the building (its admin flag)
    bool employee = false;   // user 12 is an active employee of the building
    bool panelUser = true;   // user 12 is one of the panel's users
    bool panelAdmin = true;  // the panel has its admin user 30
    int panels = 1;          // a second panel 61 "Villa alarm" with the same users
};

// A security password as the account server keeps it (its peer's cipher).
QString enciphered(const QString& mobile, const QString& plain);

Json securityUser(const SecurityWorld& world);

}  // namespace mahal::test
