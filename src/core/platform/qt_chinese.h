#pragma once
// Qt's own texts in Chinese, whatever the system locale: the buttons of
// message boxes ("是", "否", "确定"), the file dialog, the calendar's months
// and weekdays. The program's own texts are Chinese everywhere; Qt's must
// not be the only English on the screen.
#include <QString>

class QCoreApplication;

namespace tolvane {

// Loads Qt's Chinese translations (from Qt's translations folder, or
// `folder` when given) into the application and makes Chinese (China) the
// default locale, for dates and the calendar. False when no translation
// could be loaded; the locale is set all the same.
bool UseChineseForQtTexts(QCoreApplication& app, const QString& folder = {});

}  // namespace tolvane
