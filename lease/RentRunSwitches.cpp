#include "lease/RentRunSwitches.h"

#include "shell/Globals.h"
#include "ui/BoundControls.h"

namespace eira::lease {

using shell::glo;

ui::BoundCheck* specifyCapitalShareCheck(QWidget* parent)
{
    return new ui::BoundCheck(QStringLiteral("Spesifiser kapitalandel"),
                              ui::boundNumber<bool>(glo().SpesifiserKapitalandel), parent,
                              QStringLiteral("Spesifiser kapitalandel og FDV-andel"));
}

ui::BoundCheck* commonCostsOnAccountCheck(QWidget* parent)
{
    return new ui::BoundCheck(QStringLiteral("Medta akonto felleskostnader i faktura"),
                              ui::boundNumber<bool>(glo().Felleskostader_faktura), parent);
}

} // namespace eira::lease
