#pragma once

#include "platform/core/RowLook.h"

#include <QStringView>

namespace eira::lease {

// The colour of a lease's status (L_A:AVTALE_STATUS) where a list shows it:
// yellow "Tilbud", red "Avsluttet", light red "Oppsigelse", green "Løpende".
platform::RowColour leaseStatusColour(QStringView status);

// The lease type's icon (L_A:AVTALETYPE) in the list of a room's leases
// (`Leieavtale_rom`): 1 "Innleie", 3 "Utleie Internt", 2 otherwise.
int roomLeaseTypeIcon(QStringView avtaletype);

// The dataset's warning period (DAT:VARSELFRIST), in days: how long before a
// deadline or an end date the lists begin to warn of it.
qint32 warningDays();

} // namespace eira::lease
