#pragma once

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "platform/core/ScriptedMessageBox.h"
#include "shell/ChoiceLists.h"
#include "shell/FileNames.h"
#include "shell/Globals.h"
#include "shell/Passwords.h"
#include "tests/support/AllRights.h"
#include "tests/support/CurrentDataset.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ReadValue.h"
#include "tests/support/TempDataset.h"
#include "tests/support/Windows.h"
#include "ui/Context.h"
#include "ui/FormEnvironment.h"

#include <gtest/gtest.h>

namespace eira::test {

// A dataset on disk made current, with the users, rights and staff that a
// test puts into it, and message boxes answered by script. Passwords are
// stored at the least cost: at the program's, hashing took most of the time
// of these tests (the stored form names its cost, so they match all the same).
class UsersFixture : public ::testing::Test {
protected:
    // Every user may do everything, as the shell would have filled the slot.
    test::AllRights allRights_;

    UsersFixture() : installed_(script)
    {
        shell::Passwords::setCost(shell::Passwords::kLeast);
        makeCurrent(dataset);
        shell::glo().Ident = QString();
        shell::Sett_filnavn(layer);
        shell::choiceLists().fill(shell::glo());
    }
    ~UsersFixture() override
    {
        closeWindowsLeftOpen();
        ui::formEnvironment() = ui::FormEnvironment();
        shell::glo().Ident = QString();
        shell::Passwords::setCost(programCost_);
    }

    // A user with a password; blank stores none, as a new dataset's administrator has.
    void addUser(const QString& ident, const QString& password = {})
    {
        data::FileManager& users = layer.file(Tables::Saksbehandlere);
        users.prime();
        users.record().set(SBH::IDENT, ident);
        if (!password.isEmpty())
            users.record().set(SBH::PASSORD, *shell::Passwords::hash(password));
        ASSERT_EQ(users.insert(), data::Result::Ok);
    }

    void addRight(const QString& ident, const QString& name, int klasse)
    {
        data::FileManager& rights = layer.file(Tables::Rettighet);
        rights.prime();
        rights.record().set(RET::IDENT, ident);
        rights.record().set(RET::TABELL, name);
        rights.record().set(RET::KLASSE, klasse);
        ASSERT_EQ(rights.insert(), data::Result::Ok);
    }

    // A staff member, or new names for one the test has.
    void addStaff(const QString& ident, const QString& first, const QString& last,
                  const QString& position = {})
    {
        data::FileManager& staff = layer.file(Tables::Medarbeidere);
        staff.record().clear();
        staff.record().set(MED::IDENT, ident);
        const bool known = staff.tryFetch(MED::MEDARBEIDERE_KEY);
        if (!known) {
            staff.prime();
            staff.record().set(MED::IDENT, ident);
        }
        staff.record().set(MED::FORNAVN, first);
        staff.record().set(MED::ETTERNAVN, last);
        staff.record().set(MED::STILLING, position);
        ASSERT_EQ(known ? staff.update() : staff.insert(), data::Result::Ok);
    }

    // The user as stored, read afresh; a blank record when there is none.
    data::Record storedUser(const QString& ident)
    {
        data::DataLayer fresh;
        shell::Sett_filnavn(fresh);
        data::FileManager& users = fresh.file(Tables::Saksbehandlere);
        users.record().set(SBH::IDENT, ident);
        users.fetch(SBH::SAKSBEHANDLER_KEY);
        return users.record();
    }

    // The rights rows of a user as stored, "name=class" in key order.
    QStringList storedRights(const QString& ident)
    {
        data::DataLayer fresh;
        shell::Sett_filnavn(fresh);
        data::KeyRead read;
        read.key = RET::RETTIGHET_KEY;
        read.range = {ident};
        read.limit = 1000;
        QStringList out;
        for (const data::Record& r : eira::test::readValue(fresh.file(Tables::Rettighet).read(read)))
            out << r.text(RET::TABELL) + QLatin1Char('=') + QString::number(r.number(RET::KLASSE));
        return out;
    }

    QStringList askedTexts() const
    {
        QStringList out;
        for (const platform::MessageRequest& r : script.asked())
            out << r.text;
        return out;
    }

    template <class W> W* windowOf(ui::Context& context)
    {
        settle();
        for (QWidget* w : context.windows())
            if (auto* found = qobject_cast<W*>(w))
                return found;
        return nullptr;
    }

    TempDataset dataset;
    platform::ScriptedMessageBox script;
    data::DataLayer layer;

private:
    const shell::Passwords::Cost programCost_ = shell::Passwords::cost();
    platform::ScopedMessageBox installed_;
};

} // namespace eira::test
