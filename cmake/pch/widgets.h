// Headers nearly every window source includes; compiled once for the kit and all window libraries.
#include "core.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoroSignal>
#include <QCoroTask>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
