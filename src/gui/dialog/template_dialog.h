#pragma once
// Base of every window built from a dialog template: the dialog font, the
// template's caption and fixed size in dialog units, its controls created
// and reachable by id. The frame has a caption and a close button only.
#include "gui/dialog/dialog_template.h"

#include <QDialog>
#include <QMap>

namespace tolvane {

class CTemplateDlg : public QDialog {
    Q_OBJECT
public:
    CTemplateDlg(const DialogTemplate& tpl, QWidget* owner);

    // The control of the template with this id, or nullptr.
    QWidget* control(int id) const { return m_controls.value(id); }
    template <class Control>
    Control* controlAs(int id) const {
        return qobject_cast<Control*>(control(id));
    }
    const DialogBaseUnits& baseUnits() const { return m_base; }

private:
    DialogBaseUnits m_base;
    QMap<int, QWidget*> m_controls;
};

}  // namespace tolvane
