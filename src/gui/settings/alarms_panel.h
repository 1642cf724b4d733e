#pragma once
// The scrolling panel of the custom alert window: the catalogue's headings
// (magenta) and alert kinds as check boxes (red for vip kinds, yellow for
// the others) on black, scrolled by pixels with the rows moving together.
#include "core/settings/alert_catalogue.h"

#include <QWidget>

#include <string>
#include <vector>

class QCheckBox;
class QLabel;

namespace tolvane {

class ListScrollBar;

class CAlarms : public QWidget {
    Q_OBJECT
public:
    explicit CAlarms(QWidget* parent);

    // Creates one control per row at the panel's present size; the scroll
    // bar shows when the rows are taller than the panel.
    void Build(const AlertCatalogue& catalogue);

    // Ticks each kind the selection names; the others keep their state.
    void TickFrom(const std::string& selection);
    // The ticked kinds' tokens in row order ("" when none is ticked).
    std::string CollectSelection() const;

    // A scroll request code (see list_scroll.h): 2 page up, 3 page down ...
    void ApplyScrollCode(int code);
    int scrollPos() const { return m_lastPos; }
    int contentHeight() const { return m_nextTop; }

    // The rows' controls in creation order, and their ids.
    const std::vector<QLabel*>& headings() const { return m_headings; }
    const std::vector<QCheckBox*>& items() const { return m_items; }
    int itemId(std::size_t i) const { return m_itemIds[i]; }
    ListScrollBar* scrollBar() const { return m_scrollBar; }
    // The area the rows live in: the panel less the scroll bar when shown.
    QWidget* contents() const { return m_contents; }

    // Text colour by control id: headings magenta, vip kinds red, others yellow.
    static QColor RowColour(int id);

private:
    void MoveContentsTo(int pos);

    QWidget* m_contents;
    ListScrollBar* m_scrollBar;
    std::vector<QLabel*> m_headings;
    std::vector<QCheckBox*> m_items;
    std::vector<int> m_itemIds;
    int m_nextTop = 0;  // content y of the next row
    int m_lastPos = 0;  // the scroll position the contents are drawn at
};

}  // namespace tolvane
