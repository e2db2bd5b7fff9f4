#pragma once
// The questions and notices that GUI-free code puts to the user. The desktop program implements
// this with its own message windows; tests and dezimo-cli implement it with scripted answers.
// Subsystems that need more than a message (a password prompt, a file choice) declare their own
// small port next to their code.

#include <deque>
#include <string>
#include <vector>

namespace dezimo {

// The answer to ShowMyMessage: the button that closed the message window, or Closed for its close
// icon, Escape or any other way of closing. The values cross one boundary inside the program:
// the message window hands them through QDialog's integer result; none is stored or sent.
enum class MessageButton { Closed = 1, Left = 2, Right = 4, Centre = 8 };

class UserInterfacePort {
public:
    virtual ~UserInterfacePort() = default;
    // Shows `text` with the caption of text id captionId and buttons with the texts of the given
    // ids (an id <= 0 means no such button). Returns the user's answer.
    virtual MessageButton ShowMyMessage(const std::string& text, int captionId, int leftId, int rightId,
                                        int centreId) = 0;
};

// Answers each question with the next scripted answer (MessageButton::Closed when the script is
// used up) and keeps every question asked, for tests and headless runs.
class ScriptedUserInterface final : public UserInterfacePort {
public:
    struct Question {
        std::string text;
        int captionId, leftId, rightId, centreId;
    };

    explicit ScriptedUserInterface(std::deque<MessageButton> answers = {}) : m_answers(std::move(answers)) {}

    MessageButton ShowMyMessage(const std::string& text, int captionId, int leftId, int rightId,
                                int centreId) override {
        m_asked.push_back({text, captionId, leftId, rightId, centreId});
        if (m_answers.empty()) {
            return MessageButton::Closed;
        }
        const MessageButton answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    void addAnswer(MessageButton answer) { m_answers.push_back(answer); }
    const std::vector<Question>& asked() const { return m_asked; }

private:
    std::deque<MessageButton> m_answers;
    std::vector<Question> m_asked;
};

}  // namespace dezimo
