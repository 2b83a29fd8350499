#pragma once

#include <QComboBox>

namespace tamberlyn {

// A selection-only list that tells when it drops down, so that its window can show a hint.
class DropDownList : public QComboBox {
    Q_OBJECT
public:
    DropDownList(const QString &objectName, const QStringList &items, QWidget *parent);

    void showPopup() override;

Q_SIGNALS:
    void DropDown();
};

} // namespace tamberlyn
