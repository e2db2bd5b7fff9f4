/*
 * Writes the "IamRunning" flag and saves at once: true on construction, false on destruction, so
 * the file holds true while the object lives. A failing save is only logged.
 */
#include "app/startup/RunningMark.h"

#include <utility>

#include "settings/SettingsStore.h"

namespace dezimo {

RunningMark::RunningMark(SettingsStore& store, std::function<void(const std::string&)> logProblem)
    : m_store(store), m_logProblem(std::move(logProblem)) {
    write(true);
}

RunningMark::~RunningMark() {
    write(false);
}

void RunningMark::write(bool running) {
    m_store.writeBool("IamRunning", running);
    if (const Status saved = m_store.save(); !saved) {
        m_logProblem(saved.error());
    }
}

}  // namespace dezimo
