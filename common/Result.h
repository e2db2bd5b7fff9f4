/*
 * Result<T> holds either a value or an Error in one variant. The Result<void> specialization
 * (Status) keeps only an optional message, so a default-constructed Status means success.
 */
#pragma once
// Errors are results, not exceptions: a value or a message for the user or the log.

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace dezimo {

struct Error {
    std::string message;
};

template <typename T>
class [[nodiscard]] Result {
public:
    // Both constructors are implicit, so a function returning Result<T> can return a plain T or an
    // Error{...} directly.
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }
    // std::get throws std::bad_variant_access when value() is called on an error or error() on a
    // value, so check ok() first.
    const T& value() const& { return std::get<T>(m_state); }
    T& value() & { return std::get<T>(m_state); }
    T&& value() && { return std::get<T>(std::move(m_state)); }
    const std::string& error() const { return std::get<Error>(m_state).message; }

private:
    std::variant<T, Error> m_state;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error.message)) {}

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    // Call only when ok() is false.
    const std::string& error() const { return *m_error; }

private:
    std::optional<std::string> m_error;
};

using Status = Result<void>;

}  // namespace dezimo
