#include "ui/RunProgress.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QThread>

using namespace eira;

namespace {

QProgressDialog* shownProgress()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

} // namespace

// A run whose length is not known still gets its window once it has lasted a moment; "Avbryt" stops the
// run at its next step; the wait cursor goes with the window.
TEST(RunProgressTest, ShowsAfterAMomentCancelsAndGivesTheCursorBack)
{
    {
        ui::RunProgress progress(nullptr, QStringLiteral("Kjøring"), QStringLiteral("Arbeider …"));
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(progress.tell(0, 0));
        EXPECT_EQ(shownProgress(), nullptr) << "a run that ends at once shows nothing";
        QThread::msleep(450);
        EXPECT_TRUE(progress.tell(1, 0, QStringLiteral("Linje 1")));
        QProgressDialog* dialog = shownProgress();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Kjøring"));
        EXPECT_EQ(dialog->labelText(), QStringLiteral("Linje 1"));
        dialog->cancel();
        EXPECT_FALSE(progress.tell(2, 0));
        EXPECT_TRUE(progress.cancelled());
        progress.finish();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(shownProgress(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "finishing twice gives the cursor back once";
}
