#include "shell/ui/WaitNoticeWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QVBoxLayout>
#include <QWindow>

WaitNoticeWindow::WaitNoticeWindow(const QString& text, QWidget* parent)
    : QDialog(parent)
    , m_text(new QLabel(text, this))
{
    setModal(false);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setWindowTitle(parent ? parent->windowTitle() : QString());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(m_text);
    // The size is fixed before the window is shown: a resize of a shown
    // window may move it under X11 (see CProgressDlg).
    setFixedSize(sizeHint().expandedTo(QSize(260, 0)));
    show();
    // The window system shows the window a moment later; it is painted once
    // it is on the screen, or after a fifth of a second at the most.
    QElapsedTimer shown;
    shown.start();
    do
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    while (!(windowHandle() && windowHandle()->isExposed()) && shown.elapsed() < 200);
    repaint();
}

QString WaitNoticeWindow::Text() const
{
    return m_text->text();
}

void WaitNoticeWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (parentWidget())
        parentWidget()->close();
}
