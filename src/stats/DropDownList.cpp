#include "stats/DropDownList.h"

namespace tamberlyn {

DropDownList::DropDownList(const QString &objectName, const QStringList &items, QWidget *parent) : QComboBox(parent)
{
    setObjectName(objectName);
    setEditable(false);
    addItems(items);
    // The list sets its hint when it drops down, not when the pointer passes over it.
    setAttribute(Qt::WA_NoMousePropagation);
}

void DropDownList::showPopup()
{
    Q_EMIT DropDown();
    QComboBox::showPopup();
}

} // namespace tamberlyn
