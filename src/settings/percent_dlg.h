#pragma once
// Custom alert settings (template 104), built from the server's catalogue.
// Until its panel is built it counts the build requests it receives.
#include "dialog/popup_dialog.h"

namespace tolvane {

class CPercentDlg : public CPopupDlg {
    Q_OBJECT
public:
    explicit CPercentDlg(QWidget* owner);
    void BuildCatalogue(const char* selection);
    int buildRequests() const { return m_buildRequests; }

private:
    int m_buildRequests = 0;
};

}  // namespace tolvane
