#pragma once

#include "platform/core/RowLook.h"

#include <QStringList>
#include <QStringView>

namespace eira::lease {

// The colour of a lease's status (L_A:AVTALE_STATUS) where a list shows it:
// yellow "Tilbud", red "Avsluttet", light red "Oppsigelse", green "Løpende".
platform::RowColour leaseStatusColour(QStringView status);

// The icons of a lease's type, in the order leaseTypeIcon() numbers them.
inline const QStringList kLeaseTypeIcons = {QStringLiteral("~Innleie.ico"), QStringLiteral("~Utleie.ico"),
                                            QStringLiteral("~Utleie_intern.ico")};
// The icon of a lease's type (L_A:AVTALETYPE) among kLeaseTypeIcons: 1 "Innleie",
// 3 "Utleie Internt", 2 otherwise.
int leaseTypeIcon(QStringView avtaletype);

// The dataset's warning period (DAT:VARSELFRIST), in days: how long before a
// deadline or an end date the lists begin to warn of it.
qint32 warningDays();

} // namespace eira::lease
