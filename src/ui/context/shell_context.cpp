/*
 * Makes a new AccountClient at each call; engine.auth and engine.messages must be set by then.
 */
#include "ui/context/shell_context.h"

#include "services/account_client.h"

namespace mahal {

AccountClient ShellContext::account() const { return AccountClient(*engine.auth, *engine.messages); }

}  // namespace mahal
