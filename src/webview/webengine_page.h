#pragma once
// The embedded page on Qt WebEngine: an off-the-record profile, navigation
// kept to http and https, no new windows, no context menu.
#include "gui/web/web_page.h"

class QWebEngineView;

namespace tolvane {

class WebEnginePage final : public WebPage {
public:
    explicit WebEnginePage(QWidget* parent);

    QWidget* widget() override;
    void Navigate(const QUrl& address) override;
    void SetLoadFinished(LoadFinished done) override;

private:
    QWebEngineView* m_view;
    LoadFinished m_done;
    QString m_lastError;
};

}  // namespace tolvane
