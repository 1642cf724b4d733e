#include "gui/web/tip_dlg.h"

#include "platform/gui/message_box.h"
#include "platform/gui/url_opener.h"

#include <QLabel>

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
    if (!m_page && !m_loadTried) {
        m_loadTried = true;
        QString why;
        m_page = m_loader ? m_loader(this, &why) : nullptr;
        if (m_page) {
            m_page->widget()->setGeometry(1, 0, width() - 2, height() - 1);
            m_page->widget()->show();
            m_page->SetLoadFinished(
                [this](bool ok, const QString& error) { OnLoadFinished(ok, error); });
        } else {
            qWarning("the embedded web page is not available: %s", qPrintable(why));
        }
    }
    if (m_page) {
        m_page->Navigate(QUrl(address));
        return;
    }
    m_fallback.Open(address);
    if (!m_fallbackTold) {
        m_fallbackTold = true;
        ShowMessageBox(parentWidget(),
                       QStringLiteral("内置网页窗口无法打开，帮助页面已在浏览器中打开。"),
                       kCaptionNotice, BoxButtons::Ok);
    }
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
