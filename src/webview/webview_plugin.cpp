#include "webview/webview_plugin.h"

#include "webview/webengine_page.h"

#include <QCoreApplication>
#include <QOpenGLContext>

QT_BEGIN_NAMESPACE
// Qt's own hook for the context every OpenGL context of the process shares
// with (what the application object makes at start when asked to).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace tolvane {

namespace {

// The engine shares its textures with the windows through one OpenGL
// context. An application makes it at start when asked to, but that would
// load the graphics driver into every run; it is made here instead, when
// the first page is wanted.
void ShareOneOpenGLContext() {
    if (QOpenGLContext::globalShareContext() != nullptr) return;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto* shared = new QOpenGLContext(QCoreApplication::instance());
    shared->create();
    qt_gl_set_global_share_context(shared);
}

}  // namespace

std::unique_ptr<WebPage> WebViewPlugin::CreatePage(QWidget* parent, QString* /*why*/) {
    ShareOneOpenGLContext();
    return std::make_unique<WebEnginePage>(parent);
}

}  // namespace tolvane
