#pragma once

#include <QString>

namespace eira::property {

// Who changed a record, and when (a day number).
struct RegistrationStamp {
    qint32 date = 0;
    QString ident;
};

} // namespace eira::property
