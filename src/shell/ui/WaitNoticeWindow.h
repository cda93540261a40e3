#pragma once

#include <QDialog>

class QLabel;

// The small window that says what a wait for another program holds the
// editor for (another run's save of the file it is about to save or open).
// It has no buttons: the wait ends by itself, or by a signal that ends the
// program. Shown and painted at once, since the wait holds the event loop.
// Asked to close (a window manager's Alt+F4 closes the active window, this
// one), it asks its parent, the main window, to close instead.
class WaitNoticeWindow : public QDialog {
    Q_OBJECT
public:
    WaitNoticeWindow(const QString& text, QWidget* parent);

    QString Text() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_text;
};
