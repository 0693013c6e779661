/*
 * Asks for a proxy in a modal dialog and hands the answer back as plain values. DialogProxyPrompt
 * fills in the known host and port, runs the dialog and reads the fields while it still exists.
 * The tag, not the result of exec(), decides whether there is an answer.
 */
#include "fmproxy.h"

#include "common/gui/usermessages.h"
#include "common/gui/windowplacement.h"
#include "ui_fmproxy.h"

#include <QKeyEvent>
#include <QProxyStyle>
#include <QRegularExpression>

namespace atualiza {

namespace {

constexpr QSize kClientSize(230, 160);

// The password field shows every character as "*", whatever the desktop style draws.
class AsteriskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

TFmProxy::TFmProxy(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFmProxy>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientSize);
    auto* style = new AsteriskStyle;
    // QWidget::setStyle does not take ownership, so the field is made the parent and deletes the
    // style with itself.
    style->setParent(ui->Edit4);
    ui->Edit4->setStyle(style);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &TFmProxy::BitBtn2Click);
    connect(ui->BitBtn3, &QPushButton::clicked, this, &TFmProxy::BitBtn3Click);
}

TFmProxy::~TFmProxy() = default;

void TFmProxy::setProxy(const QString& host, int port) {
    ui->Edit1->setText(host);
    ui->Edit2->setText(QString::number(port));
}

QString TFmProxy::proxyHost() const {
    return ui->Edit1->text();
}

QString TFmProxy::portText() const {
    return ui->Edit2->text();
}

int TFmProxy::port() const {
    // Text that is no integer gives 0 here; after OK that cannot happen, because BitBtn2Click has
    // already turned such text away.
    return parsePort(ui->Edit2->text()).value_or(0);
}

QString TFmProxy::user() const {
    return ui->Edit3->text();
}

QString TFmProxy::password() const {
    return ui->Edit4->text();
}

std::optional<int> TFmProxy::parsePort(const QString& text) {
    // The pattern settles the form and toInt the size: " +3128 " gives 3128 and "0080" gives 80,
    // being read as decimal, while "80a" and empty text fail the pattern. "99999999999" passes it
    // but overflows an int, so it too gives nothing.
    static const QRegularExpression pattern(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

void TFmProxy::BitBtn2Click() {
    if (!parsePort(ui->Edit2->text())) {
        kavrin::UserMessages::instance().information(QString(), kPortMessage);
        return;
    }
    m_tag = 1;
    accept();
}

void TFmProxy::BitBtn3Click() {
    // Puts back the starting value, so a dialog accepted earlier does not keep a stale 1.
    m_tag = 0;
    reject();
}

void TFmProxy::FormKeyDown(int key) {
    if (key == Qt::Key_Escape)
        BitBtn3Click();
}

void TFmProxy::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Handled here rather than by QDialog, so that Escape takes the same path as the cancel
        // button and resets the tag.
        FormKeyDown(event->key());
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFmProxy::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        kavrin::centreOnScreen(*this);
    }
}

std::optional<ProxyPrompt::Answer> DialogProxyPrompt::ask(const QString& host, int port) {
    TFmProxy dialog(m_parent);
    dialog.setProxy(host, port);
    dialog.exec();
    // The dialog is new on each call and its tag starts at 0, so closing it by the title bar
    // counts as no answer too.
    if (dialog.tag() != 1)
        return std::nullopt;
    return Answer{dialog.proxyHost(), dialog.port(), dialog.user(), dialog.password()};
}

} // namespace atualiza
