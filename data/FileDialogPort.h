#pragma once
// The questions that loading a measurement file puts to the user: the message window, the same
// window with a caption that is no table text (a file name), and the password prompt of an
// encrypted file. The desktop program implements it with its windows; dezimo-cli with a terminal
// prompt or a file descriptor; tests with `ScriptedFileDialogs`. Called on the loading thread.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "common/UserInterfacePort.h"

namespace dezimo {

class FileDialogPort : public UserInterfacePort {
public:
    // The message window with `caption` as its caption; buttons and answers as ShowMyMessage.
    virtual MessageButton ShowMyMessageCaption(const std::string& text, const std::string& caption,
                                               int leftId, int rightId, int centreId) = 0;
    // Asks for the password of the encrypted file `fileName` (shown without its folder).
    // Empty when the user cancels.
    virtual std::optional<std::string> AskPassword(const std::string& fileName) = 0;
    // Waits `seconds` before the password is asked again after repeated wrong entries.
    virtual void PauseBeforeRetry(int seconds) = 0;
};

// Answers from scripts and records every question, for tests and headless runs. A message
// without a scripted answer is closed (MessageButton::Closed); a password prompt without one is
// cancelled.
class ScriptedFileDialogs final : public FileDialogPort {
public:
    struct Question {
        std::string text;
        int captionId;        // 0 when the caption was given as text
        std::string caption;  // the caption text, when given as text
        int leftId, rightId, centreId;
    };

    void addAnswer(MessageButton answer) { m_answers.push_back(answer); }
    void addPassword(std::optional<std::string> password) { m_passwords.push_back(std::move(password)); }

    MessageButton ShowMyMessage(const std::string& text, int captionId, int leftId, int rightId,
                                int centreId) override {
        m_asked.push_back({text, captionId, {}, leftId, rightId, centreId});
        return nextAnswer();
    }
    MessageButton ShowMyMessageCaption(const std::string& text, const std::string& caption, int leftId,
                                       int rightId, int centreId) override {
        m_asked.push_back({text, 0, caption, leftId, rightId, centreId});
        return nextAnswer();
    }
    std::optional<std::string> AskPassword(const std::string& fileName) override {
        m_passwordPrompts.push_back(fileName);
        if (m_passwords.empty()) {
            return std::nullopt;
        }
        std::optional<std::string> pw = std::move(m_passwords.front());
        m_passwords.pop_front();
        return pw;
    }
    void PauseBeforeRetry(int seconds) override { m_pauses.push_back(seconds); }

    const std::vector<Question>& asked() const { return m_asked; }
    const std::vector<std::string>& passwordPrompts() const { return m_passwordPrompts; }
    const std::vector<int>& pauses() const { return m_pauses; }

private:
    MessageButton nextAnswer() {
        if (m_answers.empty()) {
            return MessageButton::Closed;
        }
        const MessageButton answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    std::deque<MessageButton> m_answers;
    std::deque<std::optional<std::string>> m_passwords;
    std::vector<Question> m_asked;
    std::vector<std::string> m_passwordPrompts;
    std::vector<int> m_pauses;
};

}  // namespace dezimo
