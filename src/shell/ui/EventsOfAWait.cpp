/*
 * Holds back the user input that piled up during a lock wait. DeliverEventsOfAWait installs an
 * application-wide filter for a single processEvents pass. Events that are not input, such as
 * closes, go through. Input and shortcut events are swallowed, except that Alt+F4 becomes a call
 * to closeAsked.
 */
#include "shell/ui/EventsOfAWait.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QShortcutEvent>

namespace {

// Takes every input event, and the accelerators' events, from their
// receivers; Alt+F4 calls `closeAsked` instead.
class InputOfAWait : public QObject {
public:
    explicit InputOfAWait(const std::function<void()>& closeAsked) : m_closeAsked(closeAsked) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Shortcut) {
            if (static_cast<QShortcutEvent*>(event)->key() == CloseWindowKeys())
                m_closeAsked();
            // Every shortcut event is eaten, so no accelerator fires during the pass.
            return true;
        }
        if (!event->isInputEvent())
            return false;
        // Alt+F4 can arrive as a key press or as a shortcut override, so both are checked.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (QKeySequence(key->keyCombination()) == CloseWindowKeys())
                m_closeAsked();
        }
        return true;
    }

private:
    // The reference stays valid because the filter lives only inside DeliverEventsOfAWait.
    const std::function<void()>& m_closeAsked;
};

} // namespace

QKeySequence CloseWindowKeys()
{
    return QKeySequence(Qt::ALT | Qt::Key_F4);
}

void DeliverEventsOfAWait(const std::function<void()>& closeAsked)
{
    InputOfAWait input(closeAsked);
    QCoreApplication::instance()->installEventFilter(&input);
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(&input);
}
