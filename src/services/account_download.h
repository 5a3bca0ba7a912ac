#pragma once
// File downloads from the account server for the file helpers: the endpoint
// is named as in the endpoint table ("displayImage").
#include "core/files/file_manager.h"
#include "services/account_client.h"

namespace mahal {

// The downloads go with account.
FileDownloader accountDownloader(const AccountClient& account);

}  // namespace mahal
