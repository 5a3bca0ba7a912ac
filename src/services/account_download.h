#pragma once
// File downloads from the account server for the file helpers: the endpoint
// is named as in the endpoint table ("displayImage").
#include "core/files/file_manager.h"

namespace mahal {

FileDownloader accountDownloader();

}  // namespace mahal
