#pragma once

#include "atualiza/net/connectioncheck.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFmProxy;
} // namespace Ui

namespace atualiza {

// The proxy dialog: proxy host and port, user name and password. Its texts are fixed (not from
// the text tables). Its tag is its result: 1 after OK, 0 otherwise. What is typed lives only in
// the dialog and in the HTTP client's memory.
class TFmProxy : public QDialog {
    Q_OBJECT

public:
    static inline const QString kPortMessage =
        QStringLiteral("The proxy port must be a valid integer value!");

    explicit TFmProxy(QWidget* parent = nullptr);
    ~TFmProxy() override;

    void setProxy(const QString& host, int port);
    QString proxyHost() const;
    QString portText() const;
    int port() const; // valid after OK
    QString user() const;
    QString password() const;
    int tag() const { return m_tag; }

    // OK: a port that is not an integer shows the port message and the dialog stays open with
    // what was typed; otherwise the tag becomes 1 and the dialog closes.
    void BitBtn2Click();
    // Cancelar, and Escape (FormKeyDown): the dialog closes without accepting.
    void BitBtn3Click();
    void FormKeyDown(int key);

    // The port rule: an optional sign and decimal digits that fit an integer, blanks around
    // allowed.
    static std::optional<int> parsePort(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TFmProxy> ui;
    int m_tag = 0;
    bool m_placed = false;
};

// The proxy prompt of the running updater: the dialog, shown modally over a parent window.
class DialogProxyPrompt : public ProxyPrompt {
public:
    explicit DialogProxyPrompt(QWidget* parent) : m_parent(parent) {}
    std::optional<Answer> ask(const QString& host, int port) override;

private:
    QWidget* m_parent;
};

} // namespace atualiza
