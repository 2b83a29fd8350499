#include "skin/Accessibility.h"

#include "skin/Artwork.h"
#include "skin/Controls.h"
#include "skin/FocusMark.h"
#include "skin/SkinnedWindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMenu>
#include <QTextDocumentFragment>

namespace tamberlyn {

namespace {
// What a screen reader sees of a label button: a button named by its accessible name or else its
// caption as it stands now, described by its hint, with the press action, which clicks it as the
// mouse does.
class LabelButtonAccessible : public QAccessibleWidget {
public:
    explicit LabelButtonAccessible(LabelButton *button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        const auto *button = static_cast<const LabelButton *>(widget());
        if (t == QAccessible::Accelerator && !button->AccessKey().isNull())
            return QStringLiteral("Alt+") + button->AccessKey();
        if (t != QAccessible::Name || !button->accessibleName().isEmpty())
            return QAccessibleWidget::text(t);
        // A rich-text caption (an underlined access key) reads as its plain text.
        if (button->textFormat() == Qt::RichText || Qt::mightBeRichText(button->text()))
            return QTextDocumentFragment::fromHtml(button->text()).toPlainText();
        return button->text();
    }
    QStringList actionNames() const override
    {
        return widget()->isEnabled() ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction() && widget()->isEnabled())
            static_cast<LabelButton *>(widget())->Press();
    }
};

bool IsDecoration(const QObject *o)
{
    return qobject_cast<const Shape *>(o) || qobject_cast<const Picture *>(o) || qobject_cast<const FocusMark *>(o);
}

// A window of the program: a frame named by its title row (the skin sets the name), whose
// children are its controls, without the frames and pictures that only decorate it.
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::Window) {}

    int childCount() const override { return int(Children().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = Children();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(Children().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }

private:
    QList<QWidget *> Children() const
    {
        QList<QWidget *> list;
        for (QObject *o : widget()->children())
            if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow() && !IsDecoration(w))
                list << w;
        return list;
    }
};

// What a screen reader sees of a title row: a button named by the window's title and described by
// what its keys do, whose press opens the settings, as Space does. AT-SPI has no role of a title
// bar (Qt's reads as "read only text"), and Orca reads a button's name and description in full.
class TitleRowAccessible : public QAccessibleWidget {
public:
    explicit TitleRowAccessible(TitleRow *title) : QAccessibleWidget(title, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const TitleRow *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.hasPopup = true;
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &actionName) override
    {
        if (auto *window = qobject_cast<SkinnedWindow *>(widget()->window()); window && actionName == pressAction())
            window->ShowSettingsMenu();
    }
};

QAccessibleInterface *CreateAccessible(const QString &className, QObject *object)
{
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    auto *w = static_cast<QWidget *>(object);
    if (className == QLatin1String("tamberlyn::LabelButton"))
        return new LabelButtonAccessible(static_cast<LabelButton *>(object));
    if (className == QLatin1String("tamberlyn::TitleRow"))
        return new TitleRowAccessible(static_cast<TitleRow *>(object));
    if (className == QLatin1String("tamberlyn::Announcement"))
        return new QAccessibleWidget(w, QAccessible::Notification);
    // Every window class of the program (the first class asked about is the most derived one);
    // the settings menu, a window of its own, is a menu whose items Qt shows.
    if (w->isWindow() && className.startsWith(QLatin1String("tamberlyn::")) && !qobject_cast<QMenu *>(w))
        return new WindowAccessible(w);
    return nullptr;
}
} // namespace

void InstallAccessibility()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(CreateAccessible);
        installed = true;
    }
}

} // namespace tamberlyn
