#pragma once
// Messages that tell the user nothing, kept off standard error so that what
// is printed there is a real problem: Qt WebEngine's advice to make a shared
// OpenGL context before the application object (the help-page plugin makes
// its own when the engine is first loaded, so the advice does not apply) and
// its report of the GL set-up, an informational category.
#include <QString>
#include <QtGlobal>

namespace tolvane {

bool IsKnownNoise(QtMsgType type, const QString& text);

// Installs the filter in front of Qt's message handler and turns the GL
// report's category off. Once, before the application object is made.
void QuietKnownNoise();

}  // namespace tolvane
