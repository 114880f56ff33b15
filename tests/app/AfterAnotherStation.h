#pragma once

// What the walks of every registered window after another station's write share: the windows over a dataset
// with a row in each register, the real message box counted, and the rows read back as stored.

#include "data/DataLayer.h"
#include "data/FileManager.h"
#include "shell/FileNames.h"
#include "shell/Globals.h"
#include "tests/app/KeyPaths.h"
#include "tests/app/RegisteredWindows.h"
#include "tests/app/SeededRegisters.h"
#include "ui/Context.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QString>

#include <algorithm>
#include <optional>
#include <vector>

namespace eira::test {

// Every registered window over a dataset with a row in each register, the real message box in place of the
// scripted one.
class AfterAnotherStation : public testing::Test {
protected:
    AfterAnotherStation()
    {
        seedEveryRegister();
        shell::glo().Aar = QString::number(QDate::currentDate().year());
    }
    ~AfterAnotherStation() override { shell::glo().Aar = year_; }

    const QString year_ = shell::glo().Aar.text();
    RegisteredWindows windows_{QSize(1366, 768)};
    CountedBoxes boxes_;
};

// The row stored at a place, read by a context of its own as another window would read it.
inline std::optional<data::Record> rowStoredAt(data::TableRef table, qint64 position)
{
    auto c = ui::Context::create();
    shell::Sett_filnavn(c->data());
    data::FileManager& file = c->data().file(table);
    if (file.fetchPosition(position) != data::Result::Ok)
        return std::nullopt;
    return file.record();
}

// A text of the table that no key holds and no registration stamp is, at least `width` long: what another
// station types; -1 where there is none.
inline int textOtherStationsType(const data::TableDef& def, qsizetype width)
{
    std::vector<int> keySlots;
    for (const data::KeyDef& key : def.keys)
        for (const int component : key.components)
            def.expand(component, keySlots);
    for (int f = 0; f < int(def.fields.size()); ++f) {
        const data::FieldDef& field = def.fields[size_t(f)];
        if (!field.isGroup() && field.dim == 1 && field.isText() && field.type != data::FieldType::Memo &&
            field.textWidth() >= width && !field.name.startsWith(QLatin1String("REG_")) &&
            std::find(keySlots.begin(), keySlots.end(), field.slot) == keySlots.end())
            return f;
    }
    return -1;
}

} // namespace eira::test
