#pragma once

namespace nivlet {

// Ends a snapshot or script run through the ordinary process exit, so the handlers registered for it (the removal
// of the run's throw-away settings store) still run. Standard output and error are flushed first.
[[noreturn]] void endProcess(int code);

} // namespace nivlet
