// Headers nearly every widget-free source includes; compiled once for all core libraries.
#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
