#pragma once
// The command API the browser pages call by POST: the command is the request path without its
// leading "/" and without a following "js/", recognised without regard to case. Value texts,
// captions, the event name and the status list come from the published snapshot; actions go
// through the remote port when their condition holds. An empty reply is sent as "---".
//
// Thread affinity: any (the server's threads).

#include <string>
#include <string_view>

#include "remote/web/WebRemotePort.h"
#include "remote/web/WebState.h"

namespace dezimo {

std::string AnswerCommand(std::string_view path, const WebSnapshot& snapshot, WebRemotePort& port);

}  // namespace dezimo
