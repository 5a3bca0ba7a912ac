#pragma once
// What a request to the account server is made with: the login state (its
// token, its touch-panel wrapping, its logout on a refused token) and the
// user messages (the server's refusals). Both are the engine's; a client is
// a small value that refers to them and is handed to whatever sends
// requests.
//
//     ApiManager api = account.request(Urls::getUsers);
#include "services/api_manager.h"

namespace mahal {

class Auth;
class UserMessages;

class AccountClient {
public:
    AccountClient(Auth& auth, UserMessages& messages) : auth_(&auth), messages_(&messages) {}

    // A request to the endpoint; withToken false: without the headers and
    // the token (the requests before a login).
    ApiManager request(Urls url, bool withToken = true) const { return ApiManager(*auth_, *messages_, url, withToken); }

    Auth& auth() const { return *auth_; }
    UserMessages& messages() const { return *messages_; }

private:
    Auth* auth_;
    UserMessages* messages_;
};

}  // namespace mahal
