#pragma once
// The five popup windows the main window owns. Each starts hidden; until its
// own feature is built it is an empty window of the right caption and size,
// with the calls the rest of the program makes already in place.
#include "app/popup_dialog.h"

#include <string>

namespace tolvane {

// Web page window: shows the help page.
class CTipDlg : public CPopupDlg {
    Q_OBJECT
public:
    explicit CTipDlg(QWidget* owner);
    void Navigate(const QString& address);
};

// Custom alert settings, built from the server's catalogue.
class CPercentDlg : public CPopupDlg {
    Q_OBJECT
public:
    explicit CPercentDlg(QWidget* owner);
    void BuildCatalogue(const char* selection);
    int buildRequests() const { return m_buildRequests; }

private:
    int m_buildRequests = 0;
};

// Filter options: boards and the per-stock alert cap.
class CFilterDlg : public CPopupDlg {
    Q_OBJECT
public:
    explicit CFilterDlg(QWidget* owner);
    void ApplyFilterSettings(const std::string& notifyCnt, const std::string& market);
    const std::string& notifyCnt() const { return m_notifyCnt; }
    const std::string& market() const { return m_market; }

private:
    std::string m_notifyCnt;
    std::string m_market;
};

// Stock pool, docked beside the main window.
class CCandidateDlg : public CPopupDlg {
    Q_OBJECT
public:
    explicit CCandidateDlg(QWidget* owner);
    void SavePool();
};

// Fund journal chart.
class CFinanceDlg : public CPopupDlg {
    Q_OBJECT
public:
    explicit CFinanceDlg(QWidget* owner);
    void SaveJournal();
};

}  // namespace tolvane
