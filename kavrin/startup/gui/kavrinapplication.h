#pragma once

#include <QApplication>
#include <functional>
#include <memory>

class QWidget;

namespace kavrin {

// The catalogue's application object. Errors that escape an event handler end up here: with a
// handler installed they go to it (the catalogue drops them silently once started); without one
// the user sees the error text.
class KavrinApplication : public QApplication {
    Q_OBJECT
public:
    KavrinApplication(int& argc, char** argv);
    ~KavrinApplication() override;

    using ExceptionHandler = std::function<void(const std::exception* error)>;
    void setExceptionHandler(ExceptionHandler handler) { m_exceptionHandler = std::move(handler); }
    bool hasExceptionHandler() const { return static_cast<bool>(m_exceptionHandler); }

    bool notify(QObject* receiver, QEvent* event) override;

    static KavrinApplication* instance();

private:
    void handle(const std::exception* error);
    ExceptionHandler m_exceptionHandler;
    // Windows only: the hidden top-level window other programs address the catalogue by.
    std::unique_ptr<QWidget> m_applicationWindow;
};

} // namespace kavrin
