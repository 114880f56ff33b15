/*
 * Holds the one environment that forms share, built on first call, and the logged fallback that
 * answers 0 for rights.
 */
#include "ui/FormEnvironment.h"

#include <QtGlobal>

namespace eira::ui {

int FormEnvironment::noRightsYet(const QString& name)
{
    qCritical("The rights for \"%s\" were asked before the slot was filled: no right is given.",
              qUtf8Printable(name));
    return 0;
}

FormEnvironment& formEnvironment()
{
    static FormEnvironment environment;
    return environment;
}

} // namespace eira::ui
