#include "skin/MessageBox.h"

#include "core/mdlDeclars.h"

#include <QMessageBox>

namespace tamberlyn {

namespace {
std::function<void(QWidget *, const QString &)> &Handler()
{
    static std::function<void(QWidget *, const QString &)> handler;
    return handler;
}
} // namespace

void ShowMessage(QWidget *parent, const QString &text)
{
    if (Handler()) {
        Handler()(parent, text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, kProgramTitle, text, QMessageBox::Ok, parent);
    // Above the top-most windows that asked for it.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, mdlDeclars::Settings.StayOnTop);
    box.exec();
}

void SetMessageBoxHandler(std::function<void(QWidget *, const QString &)> handler)
{
    Handler() = std::move(handler);
}

namespace {
std::function<bool(QWidget *, const QString &)> &QuestionHandler()
{
    static std::function<bool(QWidget *, const QString &)> handler;
    return handler;
}
} // namespace

bool AskYesNo(QWidget *parent, const QString &text)
{
    if (QuestionHandler())
        return QuestionHandler()(parent, text);
    QMessageBox box(QMessageBox::Question, kProgramTitle, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, mdlDeclars::Settings.StayOnTop);
    return box.exec() == QMessageBox::Yes;
}

void SetQuestionHandler(std::function<bool(QWidget *, const QString &)> handler)
{
    QuestionHandler() = std::move(handler);
}

} // namespace tamberlyn
