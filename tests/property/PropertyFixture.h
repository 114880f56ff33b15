/*
 * Sets up a test that runs the property register's windows against stored rows and recorded
 * messages. The constructor blanks the shared globals, fills the choice lists from them and
 * registers the procedures a test can then call. Rows are written and read back through a context
 * made for the purpose, so a check sees what was stored and not what an open form holds.
 */
#pragma once

#include "data/Fields.h"
#include "property/PropertyProcedures.h"
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/Windows.h"

namespace eira::test {

// Windows of the property register over a dataset on disk, with the
// register's procedures registered and the shared filters blank.
class PropertyWindowFixture : public WindowFixture {
protected:
    PropertyWindowFixture()
    {
        shell::glo() = shell::Globals();
        shell::choiceLists().fill(shell::glo());
        property::registerPropertyProcedures();
    }
    ~PropertyWindowFixture() override
    {
        // The windows go first, while the globals they were opened with are still in place.
        closeWindows();
        shell::glo() = shell::Globals();
    }

    // gab("0301", "12") pads to "0301", "   12" and four blanks, and the clipping leaves "0301
    // 12".
    static QString gab(const QString& knr, const QString& gnr, const QString& bnr = {})
    {
        // As stored: without trailing blanks.
        return data::Record::clipText(knr.leftJustified(4) + gnr.rightJustified(5) + bnr.rightJustified(4));
    }

    // The extra values are set last and as given: only gnr is padded here, so a GAB_BNR among them
    // needs its own blanks.
    void addProperty(const QString& knr, const QString& gnr, const QString& name,
                     std::initializer_list<std::pair<data::FieldRef, QVariant>> values = {})
    {
        auto c = newContext();
        data::FileManager& file = c->data().file(Tables::Eiendom);
        file.prime();
        file.record().set(EIE::GAB_KNR, knr);
        file.record().set(EIE::GAB_GNR, gnr.rightJustified(5));
        file.record().set(EIE::EIENDOMMENS_NAVN, name);
        for (const auto& [field, value] : values)
            file.record().set(field, value);
        ASSERT_EQ(file.insert(), data::Result::Ok);
    }

    std::optional<data::Record> storedProperty(const QString& gabNr)
    {
        auto c = newContext();
        return c->data().file(Tables::Eiendom).find(EIE::EIENDOM_KEY, {gabNr});
    }
    std::optional<data::Record> storedBuilding(const QString& number)
    {
        auto c = newContext();
        return c->data().file(Tables::Bygning).find(BYG::BYGNING_KEY1, {number});
    }

    QStringList askedTexts() const
    {
        QStringList out;
        for (const auto& m : messages.asked())
            out << m.text;
        return out;
    }
    int timesAsked(const QString& start) const
    {
        int n = 0;
        for (const auto& m : messages.asked())
            n += m.text.startsWith(start) ? 1 : 0;
        return n;
    }
};

} // namespace eira::test
