#include "ui/FormEnvironment.h"

namespace eira::ui {

FormEnvironment& formEnvironment()
{
    static FormEnvironment environment;
    return environment;
}

} // namespace eira::ui
