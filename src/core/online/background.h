#pragma once

#include <functional>

namespace online {

// Runs work on a worker thread and waits for it in a local event loop, so that the windows stay
// painted and posted status texts arrive while the network is slow. User input waits until the
// work is done (no second start, no handler running under the work). A failure thrown by work
// is thrown again here.
void runOffUiThread(const std::function<void()>& work);

}  // namespace online
