#pragma once

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

namespace eira::test {

// The window of a procedure that is on screen now, of any context.
template <class W> W* shownWindow(const QString& procedure)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<W*>(w);
            window && window->isVisible() && window->procedure() == procedure)
            return window;
    return nullptr;
}

// The control in the row of a prompt, as a user finds it: the control itself, or
// the one a row keeps beside its buttons and looked-up names.
template <class C = QLineEdit> C* formControl(QWidget* within, const QString& prompt)
{
    for (QFormLayout* layout : within->findChildren<QFormLayout*>()) {
        for (int row = 0; row < layout->rowCount(); ++row) {
            QLayoutItem* label = layout->itemAt(row, QFormLayout::LabelRole);
            auto* text = label ? qobject_cast<QLabel*>(label->widget()) : nullptr;
            if (!text || text->text() != prompt)
                continue;
            QWidget* field = layout->itemAt(row, QFormLayout::FieldRole)->widget();
            if (auto* c = qobject_cast<C*>(field))
                return c;
            return field->findChild<C*>();
        }
    }
    return nullptr;
}

// The entries of a drop list as the user reads them; none without a list.
inline QStringList itemsOf(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; box && i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Picks an entry of a drop list as the user does: it is shown, then taken as chosen.
inline void pick(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Closes the windows a test left on screen and lets everything that waits on them end, so that the
// next test starts with none and no procedure is left waiting when the program ends: a closed
// window's procedure resumes from a call posted to the application, the window is deleted later,
// and the lists inside it, deleted with it, post their own procedures' ends in turn.
inline void closeWindowsLeftOpen()
{
    // A procedure window never shown still names its procedure to the error manager until it closes.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() || w->inherits("eira::ui::ProcedureWindow"))
            w->close();
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Types a value into an entry and leaves it.
inline void typeInto(QLineEdit* entry, const QString& text)
{
    entry->setText(text);
    emit entry->editingFinished();
}

} // namespace eira::test
