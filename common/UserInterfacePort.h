#pragma once
// The questions and notices that GUI-free code puts to the user. The desktop program implements
// this with its own message windows; tests and dezimo-cli implement it with scripted answers.
// Subsystems that need more than a message (a password prompt, a file choice) declare their own
// small port next to their code.

#include <deque>
#include <string>
#include <vector>

namespace dezimo {

// Return codes of ShowMyMessage.
inline constexpr int kMessageLeft = 2;
inline constexpr int kMessageRight = 4;
inline constexpr int kMessageCentre = 8;
inline constexpr int kMessageClosed = 1;

class UserInterfacePort {
public:
    virtual ~UserInterfacePort() = default;
    // Shows `text` with the caption of text id captionId and buttons with the texts of the given
    // ids (an id <= 0 means no such button). Returns kMessageLeft, kMessageRight, kMessageCentre
    // or kMessageClosed once the user has answered.
    virtual int ShowMyMessage(const std::string& text, int captionId, int leftId, int rightId, int centreId) = 0;
};

// Answers each question with the next scripted answer (kMessageClosed when the script is used
// up) and keeps every question asked, for tests and headless runs.
class ScriptedUserInterface final : public UserInterfacePort {
public:
    struct Question {
        std::string text;
        int captionId, leftId, rightId, centreId;
    };

    explicit ScriptedUserInterface(std::deque<int> answers = {}) : m_answers(std::move(answers)) {}

    int ShowMyMessage(const std::string& text, int captionId, int leftId, int rightId, int centreId) override {
        m_asked.push_back({text, captionId, leftId, rightId, centreId});
        if (m_answers.empty()) {
            return kMessageClosed;
        }
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    void addAnswer(int answer) { m_answers.push_back(answer); }
    const std::vector<Question>& asked() const { return m_asked; }

private:
    std::deque<int> m_answers;
    std::vector<Question> m_asked;
};

}  // namespace dezimo
