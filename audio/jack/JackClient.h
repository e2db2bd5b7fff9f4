#pragma once
// Opening a client on a named JACK server that must already run (never starting one), with
// libjack's own printing to standard error switched off: failures are results.
//
// Thread affinity: any thread.

#include <jack/jack.h>

#include <string>

#include "common/Result.h"

namespace dezimo::audio {

// A client named `name` (JACK appends a number when the name is taken) on `server`; the error
// is the message that the server cannot be opened.
Result<jack_client_t*> openJackClient(const char* name, const std::string& server);

}  // namespace dezimo::audio
