#pragma once

#include <QString>

namespace kavrin {

// Message boxes with an OK button, behind a seam so that tests see what the user would see.
class UserMessages {
public:
    // Plain: no icon, as a box that just shows a text.
    enum class Icon { Information, Warning, Error, Question, Plain };
    virtual ~UserMessages() = default;
    virtual void show(Icon icon, const QString& caption, const QString& text) = 0;

    void information(const QString& caption, const QString& text) { show(Icon::Information, caption, text); }
    void warning(const QString& caption, const QString& text) { show(Icon::Warning, caption, text); }
    void error(const QString& caption, const QString& text) { show(Icon::Error, caption, text); }
    void plain(const QString& caption, const QString& text) { show(Icon::Plain, caption, text); }

    // The process-wide instance: real message boxes unless a test installed another.
    static UserMessages& instance();
    static void setInstance(UserMessages* messages); // nullptr restores the real one
};

// Modal message boxes. On a platform without a screen (offscreen, minimal) nobody could answer a
// box, so the text goes to the standard error stream instead.
class MessageBoxMessages : public UserMessages {
public:
    void show(Icon icon, const QString& caption, const QString& text) override;
};

} // namespace kavrin
