/*
 * Makes check boxes bound to shared settings; each call gives a new control, but those made by the
 * same function show and change one value.
 */
#include "lease/RentRunSwitches.h"

#include "shell/Settings.h"
#include "ui/BoundControls.h"

namespace eira::lease {

ui::BoundCheck* specifyCapitalShareCheck(QWidget* parent)
{
    return new ui::BoundCheck(shell::settings::SpesifiserKapitalandel.shared<bool>(), parent,
                              QStringLiteral("Spesifiser kapitalandel og FDV-andel"));
}

ui::BoundCheck* commonCostsOnAccountCheck(QWidget* parent)
{
    return new ui::BoundCheck(shell::settings::Felleskostader_faktura.shared<bool>(), parent);
}

} // namespace eira::lease
