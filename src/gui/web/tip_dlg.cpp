#include "gui/web/tip_dlg.h"

#include "gui/platform/message_box.h"
#include "gui/platform/url_opener.h"

#include <QLabel>
#include <QPointer>

namespace tolvane {

namespace {

const DialogTemplate& TipTemplate() {
    static const DialogTemplate t{132, QStringLiteral("Tolvane"), 295, 369, {}};
    return t;
}

}  // namespace

CTipDlg::CTipDlg(QWidget* owner, UrlOpener& fallback, WebPageLoader loader)
    : CPopupDlg(TipTemplate(), owner),
      m_fallback(fallback),
      m_loader(std::move(loader)),
      m_message(new QLabel(this)) {
    // The page fills the window but for a pixel at the left, right and bottom.
    m_message->setGeometry(1, 0, width() - 2, height() - 1);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setAutoFillBackground(true);
    m_message->hide();
    CentreOnScreen();
}

CTipDlg::~CTipDlg() = default;

QString CTipDlg::messageText() const { return m_message->text(); }

bool CTipDlg::messageShown() const { return m_message->isVisibleTo(this); }

void CTipDlg::Navigate(const QString& address) {
    // The address comes from the server: only a web address is ever loaded.
    if (!IsOpenableAddress(address)) {
        ShowMessage(QStringLiteral("帮助页面无法打开：地址无效"));
        show();
        return;
    }
    QString whyNoPage;
    if (!m_page) {
        m_page = m_loader ? m_loader(this, &whyNoPage) : nullptr;
        if (m_page) {
            m_page->widget()->setGeometry(1, 0, width() - 2, height() - 1);
            m_page->widget()->show();
            m_page->SetLoadFinished(
                [this](bool ok, const QString& error) { OnLoadFinished(ok, error); });
        } else if (whyNoPage != QString::fromUtf8(kNoWebPlugin)) {
            qWarning("the embedded web page is not available: %s", qPrintable(whyNoPage));
        }
    }
    if (m_page) {
        m_page->Navigate(QUrl(address));
        return;
    }
    OpenInBrowser(address, whyNoPage);
}

void CTipDlg::OpenInBrowser(const QString& address, const QString& whyNoPage) {
    // Without the package that brings the page window, that is the thing to
    // tell; a plugin that is there but failed gets its reason.
    const QString remedy =
        whyNoPage == QString::fromUtf8(kNoWebPlugin)
            ? QStringLiteral("安装 tolvane-help 软件包后，帮助页面在本程序的窗口中显示。")
            : QStringLiteral("内置网页窗口无法打开：%1").arg(whyNoPage);
    const QPointer<CTipDlg> self(this);
    m_fallback.OpenThen(address, [self, address, remedy](bool opened) {
        if (!self) return;
        if (opened) {
            // Said once a run: the browser shows the page each time after.
            if (self->m_fallbackTold) return;
            self->m_fallbackTold = true;
            ShowMessageBox(self->parentWidget(),
                           QStringLiteral("帮助页面已在浏览器中打开。\n%1").arg(remedy),
                           kCaptionNotice, BoxButtons::Ok);
            return;
        }
        ShowMessageBox(
            self->parentWidget(),
            QStringLiteral(
                "帮助页面无法打开：没有可以打开它的网页浏览器。\n%1\n\n帮助页面的地址：%2")
                .arg(remedy, address),
            kCaptionNotice, BoxButtons::Ok);
    });
}

void CTipDlg::OnLoadFinished(bool ok, const QString& error) {
    if (ok) {
        m_message->hide();
    } else {
        ShowMessage(QStringLiteral("帮助页面无法打开：%1").arg(error));
    }
    show();
}

void CTipDlg::ShowMessage(const QString& text) {
    m_message->setText(text);
    m_message->show();
    m_message->raise();
}

}  // namespace tolvane
