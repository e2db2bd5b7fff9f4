#pragma once
// The desktop program's answer to GUI-free code's questions: UserInterfacePort through the
// program's own message window, centred over the given owner window.

#include <QPointer>
#include <QWidget>

#include "common/UserInterfacePort.h"

namespace dezimo {

class MessageWindowPort final : public UserInterfacePort {
public:
    explicit MessageWindowPort(QWidget* owner = nullptr) : m_owner(owner) {}

    void setOwner(QWidget* owner) { m_owner = owner; }

    // Blocks until the user has answered. Meant for the user-interface thread; a call from
    // another thread is carried over to it and waits there for the answer.
    MessageButton ShowMyMessage(const std::string& text, int captionId, int leftId, int rightId,
                                int centreId) override;

private:
    QPointer<QWidget> m_owner;
};

}  // namespace dezimo
