#pragma once

#include "atualiza/core/updatejob.h"
#include "atualiza/core/updatermode.h"
#include "atualiza/core/updatersettings.h"

#include <QByteArray>
#include <QWidget>
#include <memory>

class QEventLoop;
class QLabel;
class QTimer;

namespace kavrin {
class SettingsStore;
} // namespace kavrin

namespace Ui {
class TFmDownload;
} // namespace Ui

namespace atualiza {

class HttpClient;
class ProxyPrompt;

// The updater's only window: a time-driven progress gauge, the days field of check mode, a help
// button, the cancel button and a status bar. The first tick of Timer1 runs the start sequence
// and the job of the mode; the window stays alive while a request waits.
class TFmDownload : public QWidget, public JobHost {
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("Kavrin Update");
    static inline const QString kDone = QStringLiteral("Done.");

    struct Context {
        UpdaterCommand command;
        // The folder of the running updater, with a trailing separator.
        QString catalogueFolder;
        JobFactory& jobs;
        // Optional: answers the proxy fallback instead of the proxy dialog.
        ProxyPrompt* proxyPrompt = nullptr;
        // The environment's proxy address (http_proxy), used where the settings name none.
        QByteArray httpProxyVariable;
    };

    explicit TFmDownload(Context context, QWidget* parent = nullptr);
    ~TFmDownload() override;

    // The start sequence and the job; runs once, on the first tick of Timer1.
    void Timer1Timer();
    // One step of the progress gauge; the next tick comes later with every step.
    void Timer2Timer();
    // Gauge to full, the connection dropped, the window closed.
    void BitBtn1Click();
    // The window's hint in a plain message box.
    void SpeedButton1Click();
    // Every change of the days field is written to the settings at once.
    void UpCatChange(int value);
    // Escape closes the window.
    void FormKeyDown(int key);
    // Gauge to full, the button reads "Fechar" without its picture; nothing when already full.
    void FinishProgress();

    QString hint() const { return m_hint; }
    QString statusText() const;

    // JobHost
    QString catalogueFolder() const override { return m_context.catalogueFolder; }
    const UpdaterCommand& command() const override { return m_context.command; }
    const ServerSettings& servers() const override { return m_servers; }
    kavrin::SettingsStore& settings() override { return *m_settings; }
    HttpClient& http() override { return *Kavrin; }
    void setStatus(const QString& text) override;
    void showWindow() override;
    void closeWindow() override;
    void finishProgress() override { FinishProgress(); }
    int days() const override;
    void pause(std::chrono::milliseconds duration) override;
    bool cancelled() const override { return m_cancelled; }

signals:
    // The window was closed: the updater ends.
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setHint(const QString& text);
    void runConnectionCheck();
    void prepareForJob();
    void runJob();
    void showError(const QString& message);

    std::unique_ptr<Ui::TFmDownload> ui;
    Context m_context;
    std::unique_ptr<kavrin::SettingsStore> m_settings;
    ServerSettings m_servers;
    QTimer* Timer1;
    QTimer* Timer2;
    HttpClient* Kavrin;
    QLabel* m_statusCaption;
    QLabel* m_statusMessage;
    QString m_hint;
    QEventLoop* m_pauseLoop = nullptr;
    bool m_cancelled = false;
    bool m_placed = false;
    bool m_closed = false;
};

} // namespace atualiza
